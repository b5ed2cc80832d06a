#pragma once
// loadSkin's work after the version check: turns one skin package into the main window's look.
// The skin library does not know the main window's class; the window hands in its controls, its
// state fields and the few services of other layers the load calls.
#include <QByteArray>
#include <QRect>
#include <functional>
#include <vector>

#include "platform/Media.h"
#include "skin/SkinButtons.h"

class QComboBox;
class QLabel;
class QWidget;
class TPictureBox;

namespace skin {

class SkinFile;

// The controls the loader drives.
struct SkinControls {
    QWidget* form = nullptr;
    TPictureBox* ImageBGD = nullptr;
    QLabel* ImageBGDB = nullptr;
    QLabel* myURLs = nullptr;
    QComboBox* myURLa = nullptr;
    TPictureBox* ImageExit = nullptr;
    QWidget* myHTML = nullptr;
};

// The main window's state the loader reads and writes, held by the window as one value (it is a
// base of the window, so the fields keep their names there) and handed to the loader whole.
struct SkinFields {
    QByteArray skinDir; // ends with a backslash (or empty: a bare name in the current directory)
    QByteArray startAddress;
    bool startAddressPending = true;
    bool placeOnLoad = true;
    QByteArray contentRoot; // ends with a backslash; dropped pictures are looked for below it
    // Skin option values, filled by a load.
    int baseTop = 0;
    int titleBar = 0;
    int minimizeBox = 0;
    int maximizeBox = 0;
    int verticalPos = 0;
    int horizontalPos = 0;
    int startSize = 0;
    QByteArray musicFile;
};

struct SkinServices {
    std::function<void(const QByteArray& address)> navigateTo;
    std::function<QByteArray(const QByteArray& driveValue)> resolveContentDrive;
    std::function<void(hotspot::Command)> browserCommand;
    std::function<void(TSkinButton*)> jump;
    // Geometry of the primary screen and of the whole virtual desktop (default: the real ones).
    std::function<QRect()> primaryScreen;
    std::function<QRect()> virtualDesktop;
    // A pseudo-random number in 0..32767 (default: seeded by the time of day).
    std::function<int()> random;
};

struct SkinTarget {
    SkinControls controls;
    SkinFields& fields;
    myPlayControl& buttons;
    platform::MediaPlayer* music; // may be null
    SkinServices services;
};

inline constexpr const char* kFileNotExist = "File not exist !!!";
inline constexpr const char* kOpenFileError = "Open file error !!!";
inline constexpr const char* kBadBackgroundImage = "Bad Background Image !!!";
inline constexpr const char* kBadFile = "Bad file !!!";

enum ElementKind { kStatusLabel = 2, kAddressBox = 3, kBrowser = 4, kExitPicture = 5 };

// How a load ended. The loader decides nothing about the program: its owner shows a fatal
// problem's message and ends the program, as the skin rules say.
struct SkinLoadResult {
    const char* fatal = nullptr; // kFileNotExist, kOpenFileError, kBadBackgroundImage or kBadFile
    // Button lines that made no button ("Jump Button 3"): skipped without a message, logged.
    std::vector<QByteArray> skippedButtons;
    bool ok() const { return fatal == nullptr; }
};

// Loads the package at path (skinDir + skinFileName) once its version has been accepted, into the
// target's controls and fields. A fatal problem stops the load and is named in the result; a
// value the platform cannot convert (a font size, the address box colour, an empty "Background
// Image") raises, for the standard exception display, and stops the load there.
SkinLoadResult loadSkinPackage(SkinTarget& target, const QByteArray& path);

// Applies one element line to one control. False for a bad line (too few items, a non-integer,
// an exit picture that cannot be loaded); true, with nothing changed, for an empty one.
bool setupElement(SkinTarget& target, int kind, const QByteArray& section, const QByteArray& value);

// Creates the buttons of a package, in the loader's order; the lines that made none are added to
// skipped.
void createSkinButtons(SkinTarget& target, const SkinFile& file, std::vector<QByteArray>* skipped = nullptr);

// Places the window by the skin's position keys, or at random when placeOnLoad is off.
void placeWindow(SkinTarget& target);

} // namespace skin
