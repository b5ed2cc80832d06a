#include "browse/Dispatch.h"

#include "platform/Logging.h"

#include <QString>

namespace browse {

namespace {

JumpDecision navigateDecision(const std::string& address)
{
    JumpDecision d;
    d.action = JumpAction::Navigate;
    d.address = address;
    return d;
}

JumpDecision addressCommand(const std::string& address, const std::string& parameters, const std::string& skinDir,
                            const RelativePathResolver& resolveRelativePath)
{
    const std::string code = parameters.substr(0, 2);
    const std::string value = parameters.size() > 2 ? parameters.substr(2) : std::string();
    JumpDecision d;
    if (code == "I:") {
        d.action = JumpAction::ExternalBrowser;
        d.file = "iexplore.exe";
        d.parameters = address;
        return d;
    }
    if (code == "O:") {
        d.action = JumpAction::FurtherWindow;
        d.packagePath = resolveRelativePath ? resolveRelativePath(value, skinDir) : value;
        d.address = address;
        return d;
    }
    return navigateDecision(address);
}

JumpDecision programDecision(const std::string& program, const std::string& parameters, bool autoSearch)
{
    JumpDecision d;
    d.action = JumpAction::StartProgram;
    d.file = program;
    d.parameters = parameters;
    d.autoSearch = autoSearch;
    return d;
}

} // namespace

std::string skinRelativeParameters(const std::string& parameters, const std::string& skinDir)
{
    std::string text;
    if (parameters.empty())
        return text;
    std::size_t start = 0;
    for (;;) {
        const std::size_t blank = parameters.find(' ', start);
        text += ' ';
        text += skinDir;
        text.append(parameters, start, blank == std::string::npos ? std::string::npos : blank - start);
        if (blank == std::string::npos)
            break;
        start = blank + 1;
    }
    return text;
}

std::string bareFileName(const std::string& path)
{
    // The slash too: paths are mapped with either separator, and no file name holds one.
    const std::size_t cut = path.find_last_of("\\:/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

JumpDecision decideJump(const JumpEntry& entry, const std::string& skinDir,
                        const RelativePathResolver& resolveRelativePath)
{
    const std::string& t = entry.target;
    if (t.size() < 5)
        return navigateDecision(t);
    const std::string prefix = t.substr(0, 5);
    const std::string rest = t.substr(5);
    if (prefix == "HTML:")
        return addressCommand(rest, entry.parameters, skinDir, resolveRelativePath);
    if (prefix == "FILE:")
        return navigateDecision("file:\\" + skinDir + rest);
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
        host.navigateTo(host.addressText());
        return;
    case JumpAction::ExternalBrowser:
        host.shellOpen(d.file, d.parameters, std::string());
        return;
    case JumpAction::FurtherWindow:
        host.startFurtherWindow(d.packagePath, d.address);
        return;
    case JumpAction::StartProgram:
        break;
    }

    if (host.shellOpen(d.file, d.parameters, std::string()) > 32 || !d.autoSearch)
        return;
    host.setStatusText(kSearchNotice);
    host.setWaitCursor(true);
    const std::string name = bareFileName(d.file);
    qCInfo(lcBrowse) << "searching" << kSearchRoot << "for" << QString::fromLocal8Bit(name);
    std::string foundDirectory;
    const bool found = host.searchFile(name, kSearchRoot, foundDirectory);
    host.setWaitCursor(false);
    if (found)
        host.shellOpen(name, d.parameters, foundDirectory);
    else
        host.showMessage(kNotFoundMessage + name);
}

} // namespace browse
