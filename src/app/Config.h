#pragma once
// The program's own settings: "config.ini" beside the program (or, for an installed program, in
// the XDG configuration folders) says where the default skin package is and which skin versions
// are accepted. Paths here are system texts (Windows form, directories ending with a backslash);
// the platform maps them to the host at the file-system boundary.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

// A version text that is not three dot-separated groups of decimal digits. Nobody on the way
// catches it: it reaches the application's standard exception display.
class VersionFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Joins a relative path onto a base directory segment by segment: ".." drops the last segment,
// "." is skipped, anything else (an empty segment too) is appended. A drive-qualified or rooted
// relative path is not recognised; its segments are simply appended. A path written the Linux way
// from the root ("/opt/skins") is a host path: its system form, without the base.
QByteArray resolveRelativePath(const QByteArray& relative, const QByteArray& base);

// The package a DefaultSkinDir value names: a value not ending in ".kzp" (any case) is a
// directory holding "Skin.kzp"; the result is resolved against programDir.
QByteArray skinPackagePath(const QByteArray& defaultSkinDir, const QByteArray& programDir);

// a.b.c as a * 1000000 + b * 1000 + c, each part cut to its last three digits; a fourth part is
// ignored. Throws VersionFormatError for fewer than three parts or a part with a non-digit.
int versionNumber(const QByteArray& text);

// The directory of the running program, system form, ending with a backslash.
QByteArray programDirectory();

// Host paths of the config.ini files looked at when there is none beside the program, in order:
// $XDG_CONFIG_HOME (else ~/.config), each folder of $XDG_CONFIG_DIRS (else /etc/xdg), then the
// installation's own configuration folder found from the program's place (an install outside
// /usr). Relative folders in the variables are ignored, as XDG asks. env reads a variable.
QList<QByteArray> configSearchPath(const QByteArray& programHostDir, const std::function<QByteArray(const char*)>& env);

// The config.ini the program reads: programDir + "config.ini" when it exists, else the first file
// of configSearchPath that exists (system form), else programDir + "config.ini" (absent).
QByteArray configFilePath(const QByteArray& programDir);
// Why the config.ini beside the program is there and cannot be read (a folder of that name, no
// permission), or nothing. The program then goes on as without one.
std::optional<QString> configReadProblem(const QByteArray& programDir);

// Rebuilds the drive table from the config.ini the program reads when that is not the one beside
// the program (which the host layer reads at start). Relative drive folders are taken from it.
void readConfigDrives(const QByteArray& programDir);

// The default skin package: "Skin" "DefaultSkinDir" of the config.ini the program reads, a relative
// value taken from that file's folder.
QByteArray locateSkinPackage(const QByteArray& programDir);
QByteArray locateSkinPackage();

// Section "Version" key of an INI file as a version number; -1 when the file does not exist.
int readVersionNumber(const QByteArray& path, QByteArrayView key);
