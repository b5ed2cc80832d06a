/*
 * Carries out shell-open requests given as Windows-style texts on the host. run() checks the
 * operation and the working directory, then takes one of three routes. Browser requests and
 * addresses go to xdg-open. Executable files start detached, with their system-path arguments
 * turned into host paths. Other existing files and directories open through the desktop. Results
 * are the kShell codes. shell() returns a HostShell unless setShell installed a replacement.
 * locateShellFile repeats run's lookup without starting anything.
 */
#include "platform/Shell.h"

#include "platform/Args.h"
#include "platform/CaseResolver.h"
#include "platform/Charset.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/Logging.h"
#include "platform/Paths.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <cctype>
#include <climits>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString hostToQString(const QByteArray& hostPath)
{
    return QFile::decodeName(hostPath);
}

QByteArray hostCurrentDirectory()
{
    char buffer[PATH_MAX];
    // When getcwd fails, the relative "." is used, so paths joined to it stay relative to the
    // process's current directory.
    return ::getcwd(buffer, sizeof buffer) ? QByteArray(buffer) : QByteArray(".");
}

bool hostIsDirectory(const QByteArray& path)
{
    struct stat st { };
    // stat follows symbolic links, so a link to a directory counts as a directory.
    return ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool hostExists(const QByteArray& path)
{
    struct stat st { };
    return ::stat(path.constData(), &st) == 0;
}

bool hostIsExecutableFile(const QByteArray& path)
{
    struct stat st { };
    // S_ISREG leaves out directories, even those whose search bit would pass the X_OK check.
    return ::stat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.constData(), X_OK) == 0;
}

QByteArray joinHost(const QByteArray& dir, QByteArrayView name)
{
    QByteArray path = dir;
    // Adding the slash only when it is missing keeps "/" plus "a" as "/a".
    if (!path.endsWith('/'))
        path.append('/');
    return path + name.toByteArray();
}

// "http:", "mailto:", "about:" ...; a single letter before the colon is a drive.
bool isAddress(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() &&
           (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '+' || text[i] == '-' || text[i] == '.'))
        ++i;
    return i >= 2 && i < text.size() && text[i] == ':' && std::isalpha(static_cast<unsigned char>(text[0]));
}

// A Windows-style file address ("file:\D:\cd\a.htm") as a host path; else empty.
QByteArray hostPathOfFileAddress(QByteArrayView address)
{
    if (!address.toByteArray().toLower().startsWith("file:"))
        return {};
    QByteArrayView rest = address.sliced(5);
    while (!rest.isEmpty() && (rest[0] == '\\' || rest[0] == '/'))
        rest = rest.sliced(1);
    return driveLetterOf(rest) ? toHostPath(rest) : QByteArray();
}

// An argument written as a system path ("D:\cd\doc.txt", or "skin\tools\run.sh" below a skin
// folder given relative to the current one) means nothing to a host program. A relative one counts
// as a path only when it names something in the folder the program starts in, so that any other
// argument with a backslash stays as written.
QString argumentForHost(const QByteArray& argument, const QByteArray& workDir)
{
    // Only "X:\..." or "X:/..." is mapped. If toHostPath gives nothing, the relative branch is not
    // tried, and the argument is passed as written.
    if (driveLetterOf(argument) && argument.size() > 2 && (argument[2] == '\\' || argument[2] == '/')) {
        const QByteArray host = toHostPath(argument);
        if (!host.isEmpty())
            return hostToQString(host);
    } else if (argument.contains('\\') && !argument.startsWith('\\') && !driveLetterOf(argument)) {
        QByteArray relative = argument;
        relative.replace('\\', '/');
        // For example, "skin\tools\run.sh" with the work directory /home/u becomes
        // /home/u/skin/tools/run.sh. It is used only if that path exists.
        const QByteArray host = resolveHostPathCase(joinHost(workDir, relative));
        if (hostExists(host))
            return hostToQString(host);
    }
    return fromAnsi(argument);
}

bool isThisProgram(const QByteArray& hostPath)
{
    char resolved[PATH_MAX];
    // realpath resolves links, so a link to this program also counts as this program.
    return ::realpath(hostPath.constData(), resolved) && programHostPath() == resolved;
}

bool startDetached(const QString& program, const QStringList& arguments, const QString& directory)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(directory);
    qint64 pid = 0;
    // The detached child does not depend on this QProcess object, which ends with the function;
    // the pid is only logged.
    const bool started = process.startDetached(&pid);
    qCInfo(lcApp).noquote() << "process start:" << program << arguments << "in" << directory
                            << (started ? QStringLiteral("pid %1").arg(pid) : QStringLiteral("failed"));
    return started;
}

int openWithDesktop(const QString& target, const QByteArray& workDir)
{
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty())
        return kShellNoAssociation;
    return startDetached(opener, {target}, hostToQString(workDir)) ? kShellStarted : kShellNoAssociation;
}

// "iexplore.exe" with an address: the desktop's web browser.
int openInBrowser(QByteArrayView parameters, const QByteArray& workDir)
{
    // Only the first argument is used as the address; the rest are ignored.
    const QList<QByteArray> args = splitArguments(parameters);
    if (args.isEmpty())
        return kShellNoAssociation;
    const QByteArray& address = args.first();
    if (const QByteArray host = hostPathOfFileAddress(address); !host.isEmpty())
        return openWithDesktop(hostToQString(host), workDir);
    if (isAddress(address))
        return openWithDesktop(fromAnsi(address), workDir);
    if (driveLetterOf(address) || address.startsWith('\\')) {
        const QByteArray host = toHostPath(address);
        if (!host.isEmpty() && hostExists(host))
            return openWithDesktop(hostToQString(host), workDir);
    }
    return openWithDesktop(QStringLiteral("http://") + fromAnsi(address), workDir);
}

// The host file a shell-open means, or empty when there is none.
QByteArray resolveFile(QByteArrayView file, const QByteArray& workDir)
{
    // A bare name is looked for in the work directory first, where anything that exists counts.
    // After that, each PATH entry is searched for an executable file. Empty PATH entries are
    // skipped.
    const bool bare = file.indexOf('\\') < 0 && file.indexOf('/') < 0 && file.indexOf(':') < 0;
    if (bare) {
        const QByteArray local = joinHost(workDir, file);
        if (hostExists(local))
            return local;
        const QByteArray path = qgetenv("PATH");
        for (const QByteArray& dir : path.split(':')) {
            if (dir.isEmpty())
                continue;
            const QByteArray candidate = joinHost(dir, file);
            if (hostIsExecutableFile(candidate))
                return candidate;
        }
        return {};
    }
    QByteArray host = toHostPath(file);
    if (host.isEmpty())
        return {};
    // A relative host path is made absolute against the work directory.
    if (!host.startsWith('/'))
        host = joinHost(workDir, host);
    return hostExists(host) ? host : QByteArray();
}

int run(QByteArrayView operation, QByteArrayView file, QByteArrayView parameters, QByteArrayView directory)
{
    // Only an empty operation or "open" (in any case) is accepted; "print", for example, gives no
    // association.
    if (!operation.isEmpty() && operation.toByteArray().toLower() != "open")
        return kShellNoAssociation;
    if (file.isEmpty())
        return kShellFileNotFound;

    QByteArray workDir;
    if (directory.isEmpty()) {
        workDir = hostCurrentDirectory();
    } else {
        workDir = toHostPath(directory);
        if (workDir.isEmpty() || !hostIsDirectory(workDir))
            return kShellPathNotFound;
        // A relative work directory is made absolute against the process's current directory.
        if (!workDir.startsWith('/'))
            workDir = joinHost(hostCurrentDirectory(), workDir);
    }

    // The browser check comes before any file lookup, so "iexplore.exe" does not need to exist on
    // the host.
    if (extractFileName(file).toLower() == "iexplore.exe")
        return openInBrowser(parameters, workDir);
    if (const QByteArray host = hostPathOfFileAddress(file); !host.isEmpty())
        return hostExists(host) ? openWithDesktop(hostToQString(host), workDir) : int(kShellFileNotFound);
    if (isAddress(file))
        return openWithDesktop(fromAnsi(file), workDir);

    const QByteArray host = resolveFile(file, workDir);
    if (host.isEmpty())
        return kShellFileNotFound;
    if (hostIsExecutableFile(host)) {
        // This program itself reads system paths, so its arguments stay as written.
        const bool self = isThisProgram(host);
        QStringList arguments;
        for (const QByteArray& a : splitArguments(parameters))
            arguments.append(self ? fromAnsi(a) : argumentForHost(a, workDir));
        // An executable that cannot be started is reported as a bad format.
        return startDetached(hostToQString(host), arguments, hostToQString(workDir)) ? kShellStarted : kShellBadFormat;
    }
    // A directory always goes to the desktop opener; a file must be readable, or the result is
    // access denied.
    if (!hostIsDirectory(host) && ::access(host.constData(), R_OK) != 0)
        return kShellAccessDenied;
    return openWithDesktop(hostToQString(host), workDir);
}

// Set by setShell; the caller keeps ownership.
Shell* replacementShell = nullptr;

} // namespace

bool isShellAddress(QByteArrayView text)
{
    return isAddress(text);
}

QByteArray locateShellFile(QByteArrayView file, QByteArrayView directory)
{
    // "iexplore.exe" and addresses name no host file, so they give an empty result here, although
    // run() accepts them. Unlike run(), there is no operation to check.
    if (file.isEmpty() || extractFileName(file).toLower() == "iexplore.exe")
        return {};
    QByteArray workDir = hostCurrentDirectory();
    if (!directory.isEmpty()) {
        workDir = toHostPath(directory);
        if (workDir.isEmpty() || !hostIsDirectory(workDir))
            return {};
        if (!workDir.startsWith('/'))
            workDir = joinHost(hostCurrentDirectory(), workDir);
    }
    if (const QByteArray host = hostPathOfFileAddress(file); !host.isEmpty())
        return hostExists(host) ? host : QByteArray();
    if (isAddress(file))
        return {};
    return resolveFile(file, workDir);
}

int HostShell::execute(QByteArrayView operation, QByteArrayView file, QByteArrayView parameters,
                       QByteArrayView directory)
{
    const int result = run(operation, file, parameters, directory);
    qCInfo(lcBrowse).noquote() << QStringLiteral("shell execute: \"%1\" \"%2\" \"%3\" in \"%4\" -> %5")
                                      .arg(fromAnsi(operation), fromAnsi(file), fromAnsi(parameters),
                                           fromAnsi(directory))
                                      .arg(result);
    return result;
}

bool HostShell::startProgramInstance(const QList<QByteArray>& arguments)
{
    QStringList args;
    for (const QByteArray& a : arguments)
        args.append(fromAnsi(a));
    return startDetached(hostToQString(programHostPath()), args, hostToQString(hostCurrentDirectory()));
}

Shell& shell()
{
    static HostShell host;
    // The static HostShell is built on the first call even when a replacement is installed.
    return replacementShell ? *replacementShell : host;
}

void setShell(Shell* replacement)
{
    // A null pointer brings back the HostShell.
    replacementShell = replacement;
}

} // namespace platform
