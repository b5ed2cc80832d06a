#include "SkinTool.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <optional>
#include <unistd.h>

#include "SkinRender.h"
#include "platform/Drives.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/Ini.h"
#include "platform/Paths.h"

namespace skintool {

namespace {

constexpr const char* kUsage = "usage: vornaly-skin check PACKAGE [--config config.ini] [--json]\n"
                               "       vornaly-skin render PACKAGE OUT.png [--config config.ini]\n";

struct CommandLine {
    std::string command;
    std::vector<std::string> operands;
    std::optional<std::string> config;
    bool json = false;
};

std::optional<CommandLine> parse(const std::vector<std::string>& args)
{
    if (args.empty())
        return std::nullopt;
    CommandLine line;
    line.command = args[0];
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--json") {
            line.json = true;
        } else if (args[i] == "--config") {
            if (++i == args.size())
                return std::nullopt;
            line.config = args[i];
        } else if (args[i].size() > 1 && args[i][0] == '-') {
            return std::nullopt;
        } else {
            line.operands.push_back(args[i]);
        }
    }
    const size_t want = line.command == "check" ? 1 : line.command == "render" ? 2 : 0;
    if (want == 0 || line.operands.size() != want || (line.json && line.command != "check"))
        return std::nullopt;
    return line;
}

QByteArray absoluteHostPath(const std::string& path)
{
    QByteArray host = QByteArray::fromStdString(path);
    if (host.startsWith('/'))
        return host;
    char buffer[4096];
    const QByteArray cwd = ::getcwd(buffer, sizeof buffer) ? QByteArray(buffer) : QByteArray("/");
    return cwd + (cwd.endsWith('/') ? "" : "/") + host;
}

// The package a command line names: a file, or a folder holding "Skin.kzp"; a host path, or a
// system path with its drive ("C:\skins\demo") as the program takes them.
QByteArray packageSystemPath(const std::string& operand)
{
    const QByteArray given = QByteArray::fromStdString(operand);
    QByteArray path = platform::toSystemPath(platform::driveLetterOf(given) ? given : absoluteHostPath(operand));
    if (platform::directoryExists(path)) {
        if (!path.endsWith('\\'))
            path += '\\';
        path += "Skin.kzp";
    }
    return path;
}

// The program's set-up from a config.ini: its drive table and its skin encoding.
bool readConfig(const std::optional<std::string>& given, CheckInput& input, std::ostream& err)
{
    QByteArray path;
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
        out += i ? ",\n {" : "\n {";
        out += "\"severity\": ";
        appendJsonString(out, f.severity == Severity::Error ? "error" : "warning");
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
    if (!readConfig(line->config, input, err))
        return 2;
    input.packagePath = packageSystemPath(line->operands[0]);
    const CheckResult result = checkPackage(input);

    if (line->command == "render") {
        const QImage picture = renderFace(result.face);
        if (!picture.save(QString::fromStdString(line->operands[1]), "PNG")) {
            err << "vornaly-skin: cannot write " << line->operands[1] << "\n";
            return 2;
        }
        out << line->operands[1] << ": " << picture.width() << " x " << picture.height() << "\n";
        if (hasErrors(result.findings))
            err << "vornaly-skin: the package has errors; vornaly-skin check lists them\n";
        return 0;
    }
    if (line->json) {
        out << findingsAsJson(result.findings);
    } else {
        size_t errors = 0;
        for (const Finding& f : result.findings) {
            out << formatFinding(f) << "\n";
            errors += f.severity == Severity::Error;
        }
        out << input.packagePath.constData() << ": " << errors << (errors == 1 ? " error, " : " errors, ")
            << result.findings.size() - errors << (result.findings.size() - errors == 1 ? " warning\n" : " warnings\n");
    }
    return hasErrors(result.findings) ? 1 : 0;
}

} // namespace skintool
