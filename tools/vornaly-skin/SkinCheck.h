#pragma once
// vornaly-skin check: every problem the program would meet in a skin package, found through the
// program's own reading layer (SkinFile, the element and button parsers, the picture registry,
// the jump decision, the shell's program lookup and the drive search) without showing a window
// or starting anything. The face the check reads is what vornaly-skin render draws.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRegion>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Ini.h"

namespace skintool {

enum class Severity { Warning, Error };

struct Finding {
    Severity severity = Severity::Error;
    std::string section;
    std::string key;
    std::string value;
    std::string reason; // one line
};

struct CheckInput {
    QByteArray packagePath; // system path: skin folder + package file name
    platform::IniFile config; // the config.ini the program reads (version range, encoding)
    bool configFound = false;
    // The whole-drive search behind jump entries that ask for one ("true"): the directory holding
    // the file below drive C, or nothing. Default: the program's own search.
    std::function<std::optional<QByteArray>(const QByteArray& fileName)> searchDriveC;
};

// One control of the window face, as the loader would place it.
struct FaceControl {
    QByteArray label; // "Back", "Jump 3", "HTML", "status", "address", "Exit"
    QByteArray section; // where it is written
    QByteArray key;
    QByteArray value;
    QRect bounds; // clamped as the loader clamps
    QImage picture; // buttons and the exit picture; null when it cannot be loaded
    bool clickable = false;
    bool visible = true;
};

struct SkinFace {
    bool titleBar = false;
    QImage background; // 32 bits per pixel; null when it cannot be loaded
    QRegion opaque; // the window's outline: the background without its transparent runs
    std::vector<FaceControl> controls; // in creation order: later ones lie above
};

struct CheckResult {
    std::vector<Finding> findings;
    SkinFace face;
};

// Reads the package from disk through the program's layers (drive table, letter case, encoding).
CheckResult checkPackage(const CheckInput& input);
// The same on the package's bytes (the fuzz target's way in).
CheckResult checkPackageBytes(const CheckInput& input, const QByteArray& bytes);

bool hasErrors(const std::vector<Finding>& findings);

} // namespace skintool
