/*
 * Turns an address held as system text into what the embedded browser is given, and opens it.
 * windowsFilePath recognises a Windows-style file address, browserAddress splits off a fragment,
 * and fileUrl builds a percent-encoded host file URL; any other address is only decoded from the
 * system charset.
 */
#include "browse/Navigate.h"

#include "browse/WebBrowser.h"
#include "platform/Charset.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/Logging.h"

#include <QDir>
#include <QFile>

namespace browse {

namespace {

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// True for a file address written the Windows way; `path` is then the path after the scheme.
bool windowsFilePath(const QByteArray& address, QByteArray& path)
{
    if (!address.left(5).toLower().startsWith("file:"))
        return false;
    qsizetype i = 5;
    while (i < address.size() && isSeparator(address[i]))
        ++i;
    const QByteArray rest = address.mid(i);
    const bool drive =
        rest.size() >= 2 && isLetter(rest[0]) && rest[1] == ':' && (rest.size() == 2 || isSeparator(rest[2]));
    if (!drive && !address.mid(5).contains('\\'))
        return false;
    path = rest;
    return true;
}

QString fileUrl(const QByteArray& systemPath)
{
    QByteArray host = platform::toHostPath(systemPath);
    if (host.isEmpty())
        return {};
    // A relative host path is anchored at the current directory, so the URL built is absolute.
    if (!host.startsWith('/')) {
        QByteArray cwd = QFile::encodeName(QDir::currentPath());
        if (!cwd.endsWith('/'))
            cwd += '/';
        host.prepend(cwd);
    }
    return QString::fromLatin1("file://" + host.toPercentEncoding("/"));
}

} // namespace

QString browserAddress(const QByteArray& address)
{
    QByteArray path;
    if (!windowsFilePath(address, path))
        return platform::fromAnsi(address);
    QByteArray fragment;
    const qsizetype hash = path.lastIndexOf('#');
    // A "#" starts a fragment only when the whole path is not an existing file, so an existing
    // file named "a#b.htm" opens as that file.
    const bool hasFragment = hash >= 0 && !platform::fileExists(path);
    if (hasFragment) {
        fragment = path.mid(hash + 1);
        path.truncate(hash);
    }
    const QString url = fileUrl(path);
    if (url.isEmpty())
        return platform::fromAnsi(address);
    if (hasFragment)
        return url + QLatin1Char('#') + QString::fromLatin1(fragment.toPercentEncoding());
    return url;
}

void navigateTo(TWebBrowser_V1& browser, const QByteArray& address)
{
    qCInfo(lcBrowse).noquote() << "navigateTo" << platform::fromAnsi(address);
    // The length is counted in bytes of the system text.
    if (address.size() > kMaxAddressLength || address.isEmpty())
        return;
    browser.Navigate(browserAddress(address));
}

} // namespace browse
