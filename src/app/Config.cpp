#include "app/Config.h"

#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/Ini.h"
#include "platform/Paths.h"

#include <vector>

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
    // Written the Linux way from the root: a host path, not below the base.
    if (relative[0] == '/') return platform::toSystemPath(relative).toStdString();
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
    const bool separatorLast = !value.empty() && (value.back() == '\\' || value.back() == '/');
    if (!endsWithKzp(value)) value += separatorLast ? "Skin.kzp" : "\\Skin.kzp";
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

std::string locateSkinPackage(const std::string& programDir)
{
    const auto value = platform::readProfileString(programDir + "config.ini", "Skin", "DefaultSkinDir");
    return skinPackagePath(value.toStdString(), programDir);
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
