/*
 * Runs the vornaly-skin command line: parse splits the arguments, readConfig reads the config.ini
 * and sets the program's drive table and skin encoding, packageSystemPath turns the package
 * operand into the system path the program would use, and a CurrentFolder switches to --cwd while
 * checkPackage runs. Render then saves the face as a PNG; check prints the findings as lines with
 * a summary, or as JSON. Paths given on the command line are made absolute before the folder
 * changes, since they are relative to the shell's folder. Exit status is 2 for a bad command line,
 * an unreadable --config, a missing --cwd folder or an unwritable picture, 1 when any finding is
 * an error, else 0.
 */
#include "SkinTool.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cstdio>
#include <optional>
#include <unistd.h>

#include "Checker.h"
#include "SkinRender.h"
#include "app/Config.h"
#include "platform/Drives.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/Ini.h"
#include "platform/Paths.h"

namespace skintool {

namespace {

constexpr const char* kUsage =
    "usage: vornaly-skin check PACKAGE [--config config.ini] [--cwd DIR] [--json]\n"
    "       vornaly-skin render PACKAGE OUT.png [--config config.ini] [--cwd DIR]\n"
    "  --cwd DIR  the folder Vornaly is taken to run in (default: this one); programs, music\n"
    "             and relative paths are looked for from it\n";

struct CommandLine {
    std::string command;
    std::vector<std::string> operands;
    std::optional<std::string> config;
    std::optional<std::string> cwd;
    bool json = false;
};

// Options may stand anywhere after the command and a repeated --config or --cwd keeps the last
// value; a lone "-" counts as an operand, since only longer arguments starting with '-' are
// refused.
std::optional<CommandLine> parse(const std::vector<std::string>& args)
{
    if (args.empty())
        return std::nullopt;
    CommandLine line;
    line.command = args[0];
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--json") {
            line.json = true;
        } else if (args[i] == "--config" || args[i] == "--cwd") {
            if (i + 1 == args.size())
                return std::nullopt;
            (args[i] == "--config" ? line.config : line.cwd) = args[i + 1];
            ++i;
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return std::nullopt;
        } else {
            line.operands.push_back(args[i]);
        }
    }
    // Any command other than check or render maps to 0 and fails, as do a wrong operand count and
    // --json with render.
    const size_t want = line.command == "check" ? 1 : line.command == "render" ? 2 : 0;
    if (want == 0 || line.operands.size() != want || (line.json && line.command != "check"))
        return std::nullopt;
    return line;
}

QByteArray absoluteHostPath(const std::string& path)
{
    QByteArray host = QByteArray::fromStdString(path);
    // A relative path is joined onto the shell's folder, or onto "/" if getcwd fails; cleanPath
    // then folds "." and "..", so "skins/../demo" in /home/u becomes "/home/u/demo".
    if (!host.startsWith('/')) {
        char buffer[4096];
        const QByteArray cwd = ::getcwd(buffer, sizeof buffer) ? QByteArray(buffer) : QByteArray("/");
        host = cwd + (cwd.endsWith('/') ? "" : "/") + host;
    }
    return QFile::encodeName(QDir::cleanPath(QFile::decodeName(host)));
}

// The package a command line names: a file, or a folder holding "Skin.kzp"; a system path with
// its drive ("C:\skins\demo") as written, or a host path named as the program names the package
// config.ini points it to: below config.ini's folder it is joined onto that folder's system name
// as DefaultSkinDir is, so ".." in a jump climbs the same folders ("D:\" for a skin folder that a
// drive maps would have none above it); elsewhere it is named by its drive, as the program names
// a package on its command line.
QByteArray packageSystemPath(const std::string& operand, const QByteArray& configHostPath)
{
    const QByteArray given = QByteArray::fromStdString(operand);
    QByteArray path;
    // An operand with a drive letter is already a system path.
    if (platform::driveLetterOf(given)) {
        path = platform::toSystemPath(given);
    } else {
        const QByteArray host = absoluteHostPath(operand);
        // configDir keeps its trailing slash, so "/opt/vx" never matches "/opt/v/"; adding '/' to
        // host lets the folder itself match with an empty relative part, which yields the base.
        // "/opt/v/skins/demo" gives "skins\demo", resolved against the config folder's system
        // name.
        const QByteArray configDir = configHostPath.left(configHostPath.lastIndexOf('/') + 1);
        if (!configDir.isEmpty() && (host + '/').startsWith(configDir)) {
            const QByteArray base = platform::extractFilePath(platform::toSystemPath(configHostPath));
            const QByteArray relative = host.mid(configDir.size()).replace('/', '\\');
            path = relative.isEmpty() ? base : resolveRelativePath(relative, base);
        } else {
            path = platform::toSystemPath(host);
        }
    }
    // A folder operand names the "Skin.kzp" inside it; the backslash is added only when missing.
    if (platform::directoryExists(path)) {
        if (!path.endsWith('\\'))
            path += '\\';
        path += "Skin.kzp";
    }
    return path;
}

// Runs the check in another current folder and goes back to this one.
class CurrentFolder {
public:
    explicit CurrentFolder(const QByteArray& hostPath)
    {
        char buffer[4096];
        if (::getcwd(buffer, sizeof buffer))
            saved_ = buffer;
        // changed_ stays false for an empty path or a failed chdir, which the caller reports as a
        // missing folder; if getcwd failed, saved_ is empty and the destructor does not go back.
        changed_ = !hostPath.isEmpty() && ::chdir(hostPath.constData()) == 0;
    }
    ~CurrentFolder()
    {
        if (changed_ && !saved_.isEmpty() && ::chdir(saved_.constData()) != 0)
            std::perror("vornaly-skin: cannot go back to the first current folder");
    }
    CurrentFolder(const CurrentFolder&) = delete;
    CurrentFolder& operator=(const CurrentFolder&) = delete;
    bool changed() const { return changed_; }

private:
    QByteArray saved_;
    bool changed_ = false;
};

// The program's set-up from a config.ini: its drive table and its skin encoding. path: the host
// path of the config.ini read (or looked for).
bool readConfig(const std::optional<std::string>& given, CheckInput& input, QByteArray& path, std::ostream& err)
{
    // With --config an unreadable file is fatal; without it the config.ini beside the program is
    // optional, and a missing one is read as empty with configFound false.
    if (given) {
        path = absoluteHostPath(*given);
    } else {
        path = platform::programHostPath();
        path.truncate(path.lastIndexOf('/') + 1);
        path += "config.ini";
    }
    const auto bytes = platform::readWholeHostFile(path);
    if (!bytes && given) {
        err << "vornaly-skin: cannot read " << *given << "\n";
        return false;
    }
    input.configFound = bytes.has_value();
    input.config = platform::IniFile::fromBytes(bytes.value_or(QByteArray()));
    const QByteArray dir = path.left(path.lastIndexOf('/') + 1);
    platform::setDrives(platform::DriveTable::build(platform::MountTable::readCurrent(), input.config, dir));
    const platform::LegacyEncoding encoding(input.config.readString("Skin", "Encoding"));
    // An unknown encoding name falls back to a default-constructed LegacyEncoding.
    platform::setSkinEncoding(encoding.isValid() ? encoding : platform::LegacyEncoding());
    return true;
}

void appendJsonString(std::string& out, const std::string& text)
{
    // Bytes that are not UTF-8 become U+FFFD: JSON is UTF-8.
    const QByteArray utf8 = QString::fromUtf8(text.data(), qsizetype(text.size())).toUtf8();
    out += '"';
    for (const char ch : utf8) {
        const auto u = static_cast<unsigned char>(ch);
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (u < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
            out += escaped;
        } else {
            out += ch;
        }
    }
    out += '"';
}

} // namespace

std::string formatFinding(const Finding& f)
{
    std::string line = f.severity == Severity::Error ? "error: " : "warning: ";
    // The key and value are shown only with a section; "Buttons", "B1", "x.bmp" and "missing" give
    // "error: [Buttons] B1=x.bmp: missing".
    if (!f.section.empty()) {
        line += "[" + f.section + "]";
        if (!f.key.empty())
            line += " " + f.key + "=" + f.value;
    } else if (!f.value.empty()) {
        line += f.value;
    }
    return line + ": " + f.reason;
}

std::string findingsAsJson(const std::vector<Finding>& findings)
{
    std::string out = "[";
    for (size_t i = 0; i < findings.size(); ++i) {
        const Finding& f = findings[i];
        // Each object sits on its own line; no findings give "[]" and a newline.
        out += i ? ",\n {" : "\n {";
        out += "\"severity\": ";
        appendJsonString(out, f.severity == Severity::Error ? "error" : "warning");
        // All four fields are always written, empty ones as "".
        const std::pair<const char*, const std::string*> fields[] = {
            {"section", &f.section}, {"key", &f.key}, {"value", &f.value}, {"reason", &f.reason}};
        for (const auto& [name, text] : fields) {
            out += ", \"";
            out += name;
            out += "\": ";
            appendJsonString(out, *text);
        }
        out += "}";
    }
    return out + (findings.empty() ? "]\n" : "\n]\n");
}

int runSkinTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const auto line = parse(args);
    if (!line) {
        err << kUsage;
        return 2;
    }
    CheckInput input;
    QByteArray configPath;
    if (!readConfig(line->config, input, configPath, err))
        return 2;
    // Paths on the command line are the shell's, taken before the folder changes.
    input.packagePath = packageSystemPath(line->operands[0], configPath);
    // The picture path is made absolute here because the current folder may change below.
    const QString picturePath =
        line->command == "render" ? QFile::decodeName(absoluteHostPath(line->operands[1])) : QString();
    const QByteArray folder = line->cwd ? absoluteHostPath(*line->cwd) : QByteArray();
    // The guard lives until runSkinTool returns, so the summary's current folder is the --cwd one.
    const CurrentFolder current(folder);
    if (line->cwd && !current.changed()) {
        err << "vornaly-skin: no folder " << *line->cwd << "\n";
        return 2;
    }
    const CheckResult result = checkPackage(input);

    // Render prints no findings and exits 1 on errors even though the picture was written.
    if (line->command == "render") {
        const QImage picture = renderFace(result.face);
        if (!picture.save(picturePath, "PNG")) {
            err << "vornaly-skin: cannot write " << line->operands[1] << "\n";
            return 2;
        }
        out << line->operands[1] << ": " << picture.width() << " x " << picture.height() << "\n";
        if (hasErrors(result.findings)) {
            err << "vornaly-skin: the package has errors: vornaly-skin check lists them\n";
            return 1;
        }
        return 0;
    }
    if (line->json) {
        out << findingsAsJson(result.findings);
    } else {
        size_t errors = 0;
        for (const Finding& f : result.findings) {
            out << formatFinding(f) << "\n";
            // A true comparison adds 1, so errors counts the Error findings and the rest are
            // warnings.
            errors += f.severity == Severity::Error;
        }
        const size_t warnings = result.findings.size() - errors;
        out << input.packagePath.constData() << ": " << errors << (errors == 1 ? " error, " : " errors, ") << warnings
            << (warnings == 1 ? " warning" : " warnings") << " (current folder " << currentFolder().constData()
            << ")\n";
    }
    return hasErrors(result.findings) ? 1 : 0;
}

} // namespace skintool
