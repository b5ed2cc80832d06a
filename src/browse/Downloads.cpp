/*
 * Decides what becomes of a download and builds the status texts around it. decideDownload sends
 * anything that is not a file address to the save dialog, hands a local file to the shell only
 * when the page is local or the control itself was sent to that path, and refuses the rest. The
 * other functions build a file name and starting path for the dialog, sizes in units of 1024, and
 * progress, result and failure messages.
 */
#include "browse/Downloads.h"

#include <QDir>

#include <algorithm>

namespace browse {

namespace {

bool isLocalAddress(const QUrl& url)
{
    return url.scheme() == QLatin1String("file") &&
        (url.host().isEmpty() || url.host().compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0);
}

} // namespace

DownloadDecision decideDownload(const DownloadRequestFacts& facts)
{
    // Every other scheme, a page's own data included, goes to the save dialog and is never opened
    // directly.
    if (facts.url.scheme() != QLatin1String("file"))
        return {DownloadAction::AskWhereToSave, {}};
    // A file on another machine ("file://server/share") is not ours to start.
    if (!isLocalAddress(facts.url))
        return {DownloadAction::Refuse, {}};
    QUrl local = facts.url;
    local.setHost({});
    const QString path = local.toLocalFile();
    if (path.isEmpty())
        return {DownloadAction::Refuse, {}};
    // An empty page address counts as local, so a request with no page behind it is not refused on
    // that ground.
    const bool fromLocalPage = facts.pageUrl.isEmpty() || isLocalAddress(facts.pageUrl);
    QUrl navigated = facts.lastNavigated;
    navigated.setHost({});
    const bool asked = isLocalAddress(facts.lastNavigated) && navigated.toLocalFile() == path;
    if (!fromLocalPage && !asked)
        return {DownloadAction::Refuse, {}};
    return {DownloadAction::OpenWithShell, path};
}

QString safeDownloadName(const QString& suggested)
{
    QString name;
    name.reserve(suggested.size());
    for (const QChar c : suggested) {
        // Separators become "_" and control characters are dropped: "a/b", a tab and "c" give
        // "a_bc".
        if (c == u'/' || c == u'\\')
            name.append(u'_');
        else if (c.category() != QChar::Other_Control)
            name.append(c);
    }
    name = name.trimmed();
    // "." and ".." would name a folder once joined to the downloads folder, so they become
    // "download" as well.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QStringLiteral("download");
    return name;
}

QString proposedDownloadPath(const QString& downloadsFolder, const QString& suggested)
{
    const QString name = safeDownloadName(suggested);
    return downloadsFolder.isEmpty() ? name : QDir(downloadsFolder).filePath(name);
}

QString byteSizeText(qint64 bytes)
{
    // A negative size prints as "0 bytes".
    bytes = std::max<qint64>(bytes, 0);
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    if (bytes < 1024 * 1024)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    const char* units[] = {"MB", "GB", "TB"};
    double value = double(bytes) / (1024.0 * 1024.0);
    int unit = 0;
    // Stops at TB, so larger sizes stay in TB; example: 1572864 bytes is 1.5 after one division
    // and prints "1.5 MB".
    while (value >= 1024.0 && unit < 2) {
        value /= 1024.0;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(value, 0, 'f', 1).arg(QLatin1String(units[unit]));
}

QString downloadProgressText(const QString& name, qint64 received, qint64 total)
{
    // An unknown total (zero or less) shows only the received size, with no percent.
    if (total <= 0)
        return QStringLiteral("Downloading %1: %2").arg(name, byteSizeText(received));
    // Example: 512 of 2048 gives 25; received beyond the total is clamped to 100.
    const qint64 percent = std::clamp<qint64>(std::max<qint64>(received, 0) * 100 / total, 0, 100);
    // One pass over the markers, so a "%1" inside a file name stays as it is.
    return QStringLiteral("Downloading %1: %2% of %3").arg(name, QString::number(percent), byteSizeText(total));
}

QString downloadDoneText(const QString& name)
{
    return QStringLiteral("Download complete: %1").arg(name);
}

QString downloadFailedText(const QString& name, const QString& reason)
{
    if (reason.isEmpty())
        return QStringLiteral("Download failed: %1").arg(name);
    return QStringLiteral("Download failed: %1 (%2)").arg(name, reason);
}

QString downloadFailureReason(int interruptReason)
{
    switch (interruptReason) {
    case 0: // none
    // Both empty results make downloadFailedText print the name without a reason in brackets.
    case 40: return {}; // "cancelled by the user", which only ever came from the engine itself
    case 1: return QStringLiteral("the file could not be written");
    case 2: return QStringLiteral("no permission to write the file");
    case 3: return QStringLiteral("the disk is full");
    case 5: return QStringLiteral("the file name is too long");
    case 6: return QStringLiteral("the file is too large for the disk");
    case 7: return QStringLiteral("the file is infected");
    case 10: return QStringLiteral("the file could not be written for a moment");
    case 11: return QStringLiteral("the file is blocked");
    case 12: return QStringLiteral("the file failed a security check");
    case 13: return QStringLiteral("the part saved before is missing");
    case 14: return QStringLiteral("the part saved before does not match");
    case 20: return QStringLiteral("the network failed");
    case 21: return QStringLiteral("the network timed out");
    case 22: return QStringLiteral("the network is disconnected");
    case 23: return QStringLiteral("the server went away");
    case 24: return QStringLiteral("the request was not valid");
    case 30: return QStringLiteral("the server failed");
    case 31: return QStringLiteral("the server cannot resume the transfer");
    case 33: return QStringLiteral("the server does not have the file");
    case 34: return QStringLiteral("the server asks for a login");
    case 35: return QStringLiteral("the server's certificate is not valid");
    case 36: return QStringLiteral("the server refused access");
    case 37: return QStringLiteral("the server cannot be reached");
    case 38: return QStringLiteral("the transfer broke off before the whole file arrived");
    case 39: return QStringLiteral("the server sent it on to another site");
    case 41: return QStringLiteral("the program was closing");
    case 50: return QStringLiteral("the browser engine crashed");
    // A code not listed still gives its number as the reason: 99 gives "error 99".
    default: return QStringLiteral("error %1").arg(interruptReason);
    }
}

QString downloadCancelledText(const QString& name)
{
    return QStringLiteral("Download cancelled: %1").arg(name);
}

QString openedFileText(const QString& name)
{
    return QStringLiteral("Opened %1").arg(name);
}

QString cannotOpenFileText(const QString& name)
{
    return QStringLiteral("No program could open %1").arg(name);
}

QString refusedLocalFileText(const QString& name)
{
    return QStringLiteral("A web page may not open the local file %1").arg(name);
}

} // namespace browse
