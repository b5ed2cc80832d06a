/*
 * Turns a jump button's record into a JumpDecision and carries it out through a JumpHost, so the
 * choice is testable without a window. decideJump reads a five-character prefix of the target,
 * addressCommand a two-character code at the start of the parameters, and executeJump navigates,
 * starts a window or program, or searches for a program whose start failed.
 */
#include "browse/Dispatch.h"

#include "platform/Charset.h"
#include "platform/Drives.h"
#include "platform/Logging.h"

namespace browse {

namespace {

JumpDecision navigateDecision(const QByteArray& address)
{
    JumpDecision d;
    d.action = JumpAction::Navigate;
    d.address = address;
    return d;
}

JumpDecision addressCommand(const QByteArray& address, const QByteArray& parameters, const QByteArray& skinDir,
                            const RelativePathResolver& resolveRelativePath)
{
    // Parameters shorter than two characters give a code matching neither "I:" nor "O:", so the
    // address is simply navigated.
    const QByteArray code = parameters.left(2);
    const QByteArray value = parameters.mid(2);
    JumpDecision d;
    if (code == "I:") {
        d.action = JumpAction::ExternalBrowser;
        d.file = "iexplore.exe";
        d.parameters = address;
        return d;
    }
    if (code == "O:") {
        d.action = JumpAction::FurtherWindow;
        // Without a resolver the path after "O:" is used as written.
        d.packagePath = resolveRelativePath ? resolveRelativePath(value, skinDir) : value;
        d.address = address;
        return d;
    }
    return navigateDecision(address);
}

JumpDecision programDecision(const QByteArray& program, const QByteArray& parameters, bool autoSearch)
{
    JumpDecision d;
    d.action = JumpAction::StartProgram;
    d.file = program;
    d.parameters = parameters;
    d.autoSearch = autoSearch;
    return d;
}

} // namespace

QByteArray skinRelativeParameters(const QByteArray& parameters, const QByteArray& skinDir)
{
    QByteArray text;
    if (parameters.isEmpty())
        return text;
    for (const QByteArray& piece : parameters.split(' ')) {
        text += ' ';
        text += skinDir;
        text += piece;
    }
    return text;
}

QByteArray bareFileName(const QByteArray& path)
{
    // The slash too: paths are mapped with either separator, and no file name holds one.
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (path[i] == '\\' || path[i] == ':' || path[i] == '/')
            return path.mid(i + 1);
    return path;
}

JumpDecision decideJump(const JumpEntry& entry, const QByteArray& skinDir,
                        const RelativePathResolver& resolveRelativePath)
{
    const QByteArray& t = entry.target;
    // A target under five characters cannot carry a prefix and is opened as an address as it
    // stands.
    if (t.size() < 5)
        return navigateDecision(t);
    const QByteArray prefix = t.left(5);
    const QByteArray rest = t.mid(5);
    if (prefix == "HTML:")
        return addressCommand(rest, entry.parameters, skinDir, resolveRelativePath);
    if (prefix == "FILE:")
        return navigateDecision("file:\\" + platform::joinPath(skinDir, rest));
    if (prefix == "EXE::")
        return programDecision(rest, entry.parameters, entry.autoSearch);
    if (prefix == "EXE :")
        return programDecision(rest, skinRelativeParameters(entry.parameters, skinDir), entry.autoSearch);
    return navigateDecision(t);
}

void executeJump(const JumpDecision& d, JumpHost& host)
{
    switch (d.action) {
    case JumpAction::Navigate:
        host.setAddressText(d.address);
        // The host's text is read back, so the address opened is what the address box holds after
        // being set, not the decision field itself.
        host.navigateTo(host.addressText());
        return;
    case JumpAction::ExternalBrowser: host.shellOpen(d.file, d.parameters, QByteArray()); return;
    case JumpAction::FurtherWindow: host.startFurtherWindow(d.packagePath, d.address); return;
    case JumpAction::StartProgram: break;
    }

    // A start result above 32 means it worked; when it failed and the entry asks for no search,
    // nothing more happens and no message is shown.
    if (host.shellOpen(d.file, d.parameters, QByteArray()) > 32 || !d.autoSearch)
        return;
    host.setStatusText(kSearchNotice);
    host.setWaitCursor(true);
    // Only the bare name is searched for, and the second start uses that name with the found
    // directory, dropping any path the entry gave.
    const QByteArray name = bareFileName(d.file);
    qCInfo(lcBrowse) << "searching" << kSearchRoot << "for" << platform::fromAnsi(name);
    QByteArray foundDirectory;
    const bool found = host.searchFile(name, kSearchRoot, foundDirectory);
    // The wait cursor is cleared before the outcome is shown, whether or not the file was found.
    host.setWaitCursor(false);
    if (found)
        host.shellOpen(name, d.parameters, foundDirectory);
    else
        host.showMessage(QByteArray(kNotFoundMessage) + name);
}

} // namespace browse
