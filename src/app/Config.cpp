#include "app/Config.h"

#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/Ini.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFileInfo>
#include <cstdlib>
#include <algorithm>
#include <vector>

#ifndef VORNALY_INSTALL_CONFIG_DIR
#define VORNALY_INSTALL_CONFIG_DIR "../etc/xdg/vornaly"
#endif

namespace {

bool isDirectorySeparator(char c) { return c == '\\' || c == ':'; }

std::string::size_type lastSeparator(const std::string& path)
{
    return path.find_last_of("\\:");
}

// Cut at every delimiter; empty pieces stay, an empty text has no pieces.
std::vector<std::string> segments(const std::string& text, char delimiter)
{
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(delimiter, start);
        if (end == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

// The directory a path lives in, without the closing backslash unless that backslash belongs to
// a root ("c:\", "\", or a doubled one).
std::string directoryOf(const std::string& path)
{
    const auto sep = lastSeparator(path);
    if (sep == std::string::npos) return {};
    auto len = sep + 1;
    if (sep > 0 && path[sep] == '\\' && !isDirectorySeparator(path[sep - 1])) len = sep;
    return path.substr(0, len);
}

bool endsWithKzp(const std::string& value)
{
    const std::string tail = value.size() > 4 ? value.substr(value.size() - 4) : value;
    if (tail.size() != 4) return false;
    std::string upper;
    for (char c : tail) upper += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    return upper == ".KZP";
}

}  // namespace

std::string directoryPart(const std::string& path)
{
    return platform::extractFilePath(path).toStdString();
}

std::string fileNamePart(const std::string& path)
{
    return platform::extractFileName(path).toStdString();
}

std::string resolveRelativePath(const std::string& relative, const std::string& base)
{
    if (relative.empty()) return {};
    std::string trimmedBase = base;
    if (!trimmedBase.empty() && trimmedBase.back() == '\\') trimmedBase.pop_back();

    std::vector<std::string> result = segments(trimmedBase, '\\');
    for (const auto& seg : segments(directoryOf(relative), '\\')) {
        if (seg == "..") {
            if (!result.empty()) result.pop_back();
        } else if (seg != ".") {
            result.push_back(seg);
        }
    }
    std::string joined;
    for (const auto& seg : result) joined += seg + '\\';
    return joined + fileNamePart(relative);
}

std::string skinPackagePath(const std::string& defaultSkinDir, const std::string& programDir)
{
    std::string value = defaultSkinDir;
    if (!endsWithKzp(value)) value += (!value.empty() && value.back() == '\\') ? "Skin.kzp" : "\\Skin.kzp";
    return resolveRelativePath(value, programDir);
}

int versionNumber(const std::string& text)
{
    const auto parts = segments(text, '.');
    if (parts.size() < 3)
        throw VersionFormatError("'" + text + "' is not a valid version number (expected a.b.c)");
    std::string digits;
    for (std::size_t i = 0; i < 3; ++i) {
        for (char c : parts[i])
            if (c < '0' || c > '9')
                throw VersionFormatError("'" + text + "' is not a valid version number (expected a.b.c)");
        const std::string padded = "000" + parts[i];
        digits += padded.substr(padded.size() - 3);
    }
    return std::stoi(digits);
}

std::string programDirectory()
{
    return platform::extractFilePath(platform::programPath()).toStdString();
}

std::vector<std::string> configSearchPath(const std::string& programHostDir,
                                          const std::function<std::string(const char*)>& env)
{
    std::vector<std::string> folders;
    const std::string configHome = env("XDG_CONFIG_HOME");
    const std::string home = env("HOME");
    if (!configHome.empty() && configHome[0] == '/')
        folders.push_back(configHome);
    else if (!home.empty() && home[0] == '/')
        folders.push_back(home + "/.config");
    const std::string configDirs = env("XDG_CONFIG_DIRS");
    bool anyDir = false;
    for (const auto& dir : segments(configDirs, ':')) {
        if (dir.empty() || dir[0] != '/') continue;
        folders.push_back(dir);
        anyDir = true;
    }
    if (!anyDir) folders.push_back("/etc/xdg");

    std::vector<std::string> files;
    for (const auto& folder : folders)
        files.push_back(QDir::cleanPath(QString::fromStdString(folder + "/vornaly/config.ini")).toStdString());
    if (!programHostDir.empty()) {
        const std::string own = QDir::cleanPath(QString::fromStdString(
            programHostDir + "/" VORNALY_INSTALL_CONFIG_DIR "/config.ini")).toStdString();
        if (std::find(files.begin(), files.end(), own) == files.end()) files.push_back(own);
    }
    return files;
}

std::string configFilePath(const std::string& programDir)
{
    const std::string beside = programDir + "config.ini";
    if (platform::fileExists(beside)) return beside;
    const auto env = [](const char* name) {
        const char* value = std::getenv(name);
        return std::string(value ? value : "");
    };
    for (const auto& file : configSearchPath(platform::toHostPath(programDir).toStdString(), env))
        if (QFileInfo(QString::fromStdString(file)).isFile())
            return platform::toSystemPath(QByteArray::fromStdString(file)).toStdString();
    return beside;
}

void readConfigDrives(const std::string& programDir)
{
    const std::string file = configFilePath(programDir);
    if (file == programDir + "config.ini") return;
    QByteArray host = platform::toHostPath(QByteArray::fromStdString(file));
    const auto config = platform::IniFile::fromBytes(platform::readWholeHostFile(host).value_or(QByteArray()));
    host.truncate(host.lastIndexOf('/') + 1);
    platform::setDrives(platform::DriveTable::build(platform::mounts(), config, host));
}

std::string locateSkinPackage(const std::string& programDir)
{
    const std::string config = configFilePath(programDir);
    const auto value = platform::readProfileString(config, "Skin", "DefaultSkinDir");
    return skinPackagePath(value.toStdString(), directoryPart(config));
}

std::string locateSkinPackage()
{
    return locateSkinPackage(programDirectory());
}

int readVersionNumber(const std::string& path, const std::string& key)
{
    if (!platform::fileExists(path)) return -1;
    return versionNumber(platform::readProfileString(path, "Version", key).toStdString());
}
