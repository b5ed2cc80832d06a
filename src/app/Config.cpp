/*
 * Finds the program's config.ini and reads values from it, with paths in Windows-form system text.
 * resolveRelativePath splits the base and the relative path at backslashes and rebuilds them;
 * skinPackagePath and locateSkinPackage send the DefaultSkinDir value through that join against
 * the config file's folder. configFilePath prefers the file beside the program, then walks
 * configSearchPath's XDG list on the host side and turns a hit back into system form.
 * readConfigDrives and locateSkinPackage both start from it, and version texts become one
 * comparable integer.
 */
#include "app/Config.h"

#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/Ini.h"
#include "platform/Paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdlib>

#ifndef VORNALY_INSTALL_CONFIG_DIR
#define VORNALY_INSTALL_CONFIG_DIR "../etc/xdg/vornaly"
#endif

namespace {

// A colon counts as well, so the backslash of "c:\" is recognised as belonging to a root.
bool isDirectorySeparator(char c)
{
    return c == '\\' || c == ':';
}

// Cut at every delimiter; empty pieces stay, an empty text has no pieces.
QList<QByteArray> segments(const QByteArray& text, char delimiter)
{
    return text.isEmpty() ? QList<QByteArray>() : text.split(delimiter);
}

// The directory a path lives in, without the closing backslash unless that backslash belongs to
// a root ("c:\", "\", or a doubled one).
QByteArray directoryOf(const QByteArray& path)
{
    QByteArray dir = platform::extractFilePath(path);
    const qsizetype n = dir.size();
    // "c:\dir\" loses its backslash and becomes "c:\dir", while "c:\" and "\\" keep theirs because
    // the character before is a separator.
    if (n > 1 && dir[n - 1] == '\\' && !isDirectorySeparator(dir[n - 2]))
        dir.chop(1);
    return dir;
}

bool endsWithKzp(const QByteArray& value)
{
    return value.size() >= 4 && value.right(4).compare(".KZP", Qt::CaseInsensitive) == 0;
}

} // namespace

QByteArray resolveRelativePath(const QByteArray& relative, const QByteArray& base)
{
    if (relative.isEmpty())
        return {};
    // Written the Linux way from the root: a host path, not below the base.
    if (relative.startsWith('/'))
        return platform::toSystemPath(relative);
    QByteArray trimmedBase = base;
    // Dropping one closing backslash stops the split from ending in an empty segment: "C:\app\"
    // gives "C:" and "app".
    if (trimmedBase.endsWith('\\'))
        trimmedBase.chop(1);

    QList<QByteArray> result = segments(trimmedBase, '\\');
    // With base "C:\app\" and directory part "..\skins", the ".." removes "app", and the result is
    // C:, skins.
    for (const auto& seg : segments(directoryOf(relative), '\\')) {
        if (seg == "..") {
            // A ".." with nothing left to remove is ignored, so the result cannot climb above an
            // empty list.
            if (!result.isEmpty())
                result.removeLast();
        } else if (seg != ".") {
            result.push_back(seg);
        }
    }
    QByteArray joined;
    for (const auto& seg : result)
        joined += seg + '\\';
    // Each kept segment ends with a backslash, so an empty list leaves only the file name.
    return joined + platform::extractFileName(relative);
}

QByteArray skinPackagePath(const QByteArray& defaultSkinDir, const QByteArray& programDir)
{
    QByteArray value = defaultSkinDir;
    // A value already ending in a separator gets no second backslash: both "skins" and "skins\"
    // become "skins\Skin.kzp".
    const bool separatorLast = value.endsWith('\\') || value.endsWith('/');
    if (!endsWithKzp(value))
        value += separatorLast ? "Skin.kzp" : "\\Skin.kzp";
    return resolveRelativePath(value, programDir);
}

int versionNumber(const QByteArray& text)
{
    const auto parts = segments(text, '.');
    if (parts.size() < 3)
        throw VersionFormatError("'" + text.toStdString() + "' is not a valid version number (expected a.b.c)");
    QByteArray digits;
    for (qsizetype i = 0; i < 3; ++i) {
        // An empty part passes this check and counts as "000".
        for (char c : parts[i])
            if (c < '0' || c > '9')
                throw VersionFormatError("'" + text.toStdString() + "' is not a valid version number (expected a.b.c)");
        // Each part is zero-padded and cut to its last three digits: "1.20.3" gives "001020003",
        // which is 1020003, and "1.1234.0" gives 1234000.
        digits += ("000" + parts[i]).right(3);
    }
    return digits.toInt();
}

QByteArray programDirectory()
{
    return platform::extractFilePath(platform::programPath());
}

QList<QByteArray> configSearchPath(const QByteArray& programHostDir, const std::function<QByteArray(const char*)>& env)
{
    QList<QByteArray> folders;
    const QByteArray configHome = env("XDG_CONFIG_HOME");
    const QByteArray home = env("HOME");
    // A variable is only used when absolute. Without an absolute XDG_CONFIG_HOME or HOME, no user
    // folder is searched.
    if (configHome.startsWith('/'))
        folders.push_back(configHome);
    else if (home.startsWith('/'))
        folders.push_back(home + "/.config");
    bool anyDir = false;
    for (const auto& dir : segments(env("XDG_CONFIG_DIRS"), ':')) {
        if (!dir.startsWith('/'))
            continue;
        folders.push_back(dir);
        anyDir = true;
    }
    // A variable holding only relative folders is treated as unset.
    if (!anyDir)
        folders.push_back("/etc/xdg");

    const auto clean = [](const QByteArray& path) {
        // Cleaning removes doubled slashes and ".." segments, so the duplicate check below
        // compares cleaned paths.
        return QFile::encodeName(QDir::cleanPath(QFile::decodeName(path)));
    };
    QList<QByteArray> files;
    for (const auto& folder : folders)
        files.push_back(clean(folder + "/vornaly/config.ini"));
    if (!programHostDir.isEmpty()) {
        // The install folder is glued on at compile time as a relative path from the program's
        // folder. It is skipped when an earlier entry already names it.
        const QByteArray own = clean(programHostDir + "/" VORNALY_INSTALL_CONFIG_DIR "/config.ini");
        if (!files.contains(own))
            files.push_back(own);
    }
    return files;
}

QByteArray configFilePath(const QByteArray& programDir)
{
    const QByteArray beside = programDir + "config.ini";
    // The file beside the program wins even when the search path finds others.
    if (platform::fileExists(beside))
        return beside;
    const auto env = [](const char* name) { return QByteArray(std::getenv(name)); };
    for (const auto& file : configSearchPath(platform::toHostPath(programDir), env))
        if (QFileInfo(QFile::decodeName(file)).isFile())
            return platform::toSystemPath(file);
    // Callers compare against this absent path to learn that nothing was found.
    return beside;
}

std::optional<QString> configReadProblem(const QByteArray& programDir)
{
    const QFileInfo info(QFile::decodeName(platform::toHostPath(programDir + "config.ini")));
    if (!info.exists())
        return std::nullopt;
    // A folder named config.ini exists but cannot be read as a file.
    if (info.isDir())
        return QStringLiteral("%1 is a folder").arg(info.filePath());
    QFile file(info.filePath());
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: %2").arg(info.filePath(), file.errorString());
    return std::nullopt;
}

void readConfigDrives(const QByteArray& programDir)
{
    const QByteArray file = configFilePath(programDir);
    // Only a file found through the search path rebuilds the drive table.
    if (file == programDir + "config.ini")
        return;
    QByteArray host = platform::toHostPath(file);
    const auto config = platform::IniFile::fromBytes(platform::readWholeHostFile(host).value_or(QByteArray()));
    // The file's folder keeps its slash: "/etc/xdg/vornaly/config.ini" gives "/etc/xdg/vornaly/".
    host.truncate(host.lastIndexOf('/') + 1);
    platform::setDrives(platform::DriveTable::build(platform::mounts(), config, host));
}

QByteArray locateSkinPackage(const QByteArray& programDir)
{
    const QByteArray config = configFilePath(programDir);
    const auto value = platform::readProfileString(config, "Skin", "DefaultSkinDir");
    // A relative value is resolved against the config file's folder, not the program's.
    return skinPackagePath(value, platform::extractFilePath(config));
}

QByteArray locateSkinPackage()
{
    return locateSkinPackage(programDirectory());
}

int readVersionNumber(const QByteArray& path, QByteArrayView key)
{
    if (!platform::fileExists(path))
        return -1;
    // An empty value throws, because it has no parts.
    return versionNumber(platform::readProfileString(path, "Version", key));
}
