#pragma once
// The one reading layer over a skin package: every section and key with its type and default.
// The loader, the splash decision and the buttons read the package only through it.
#include <QByteArray>
#include <QColor>
#include <functional>
#include <optional>
#include <vector>

#include "hotspot/HotSpotKinds.h"
#include "platform/Ini.h"

namespace skin {

// Sections and keys exactly as a skin writes them.
namespace key {
inline constexpr const char* kVersion = "Version";
inline constexpr const char* kOpeningPicture = "Openning Pic";
inline constexpr const char* kBaseTop = "BaseTOP";
inline constexpr const char* kBackgroundOption = "Background Option";
inline constexpr const char* kStartOption = "Start Option";
inline constexpr const char* kContentDrive = "CDWEB";
inline constexpr const char* kFirstUrl = "FirstURL";
inline constexpr const char* kMusic = "Background Music";
inline constexpr const char* kBackgroundImage = "Background Image";
inline constexpr const char* kBrowser = "HTML";
inline constexpr const char* kStatusLabel = "URL status text";
inline constexpr const char* kAddressBox = "URL address";
inline constexpr const char* kExitButton = hotspot::section::kExit;
inline constexpr const char* kFontSize = "SIZE";
inline constexpr const char* kColor = "COLOR";
inline constexpr const char* kFontName = "FONTNAME";
inline constexpr const char* kFontStyle = "FONTSTYLE";
inline constexpr const char* kBack = hotspot::section::kBack;
inline constexpr const char* kForward = hotspot::section::kForward;
inline constexpr const char* kReload = hotspot::section::kReload;
inline constexpr const char* kStop = hotspot::section::kStop;
inline constexpr const char* kHome = hotspot::section::kHome;
inline constexpr const char* kJump = hotspot::section::kJump;
} // namespace key

// Integer by the shared rule; raises platform::ConvertError otherwise.
int toInteger(QByteArrayView text);

// Red in the lowest byte, then green, then blue.
QColor colorFromValue(int value);

struct FontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const FontStyle&) const = default;
};
// Case-sensitive substring tests for "fsBold", "fsItalic", "fsUnderline", "fsStrikeOut".
FontStyle parseFontStyle(const QByteArray& text);

// One element line of "HTML", "URL status text", "URL address" or "Exit Button".
struct ElementValue {
    QByteArray file; // skin folder + item 0
    int left = 0;
    int top = 0; // base top already subtracted
    int width = 0;
    int height = 0;
    bool visible = false; // item 5 is exactly "1"
    int color = 0;
    bool operator==(const ElementValue&) const = default;
};

// nullopt for an empty value (the element stays as it was); raises ConvertError or SkinError for
// too few items or a geometry or colour item that is not an integer.
std::optional<ElementValue> parseElement(const QByteArray& value, const QByteArray& skinDir, int baseTop);

// One button line; jump buttons also carry their target, parameters and search flag.
struct ButtonValue {
    QByteArray imageFile; // skin folder + item 0
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QByteArray text5;
    QByteArray parameters;
    bool autoSearch = false;
    bool operator==(const ButtonValue&) const = default;
};

inline constexpr size_t kBrowserButtonItems = 6;
inline constexpr size_t kJumpButtonItems = 9;

// nullopt for an empty value (no button); raises for too few items or a non-integer geometry item.
std::optional<ButtonValue> parseButton(const QByteArray& value, const QByteArray& skinDir, int baseTop, bool jump);

// Geometry of child controls is kept within this many pixels each way, so a skin cannot ask for
// a control of gigantic size (the browser would try to allocate a surface that large).
inline constexpr int kMaxExtent = 8192;
int clampPosition(int v);
int clampExtent(int v);

// A skin package, read once from its file.
class SkinFile {
public:
    SkinFile() = default;
    explicit SkinFile(platform::IniFile ini) : ini_(std::move(ini)) { }
    // Texts that are not UTF-8 are decoded from the skin encoding (platform/Encoding.h).
    static SkinFile load(QByteArrayView systemPath);
    static SkinFile fromText(QByteArrayView text);

    // Text of a key, default when absent.
    QByteArray text(const char* section, const char* key, const QByteArray& fallback = {}) const;
    // Integer of a key by the shared rule; raises ConvertError when it is not one.
    int integer(const char* section, const char* key, const QByteArray& fallback) const;
    // Integer of a key; fallback when it is absent or not an integer.
    int integerOr(const char* section, const char* key, int fallback) const;

    QByteArray version() const { return text(key::kVersion, "Ver"); }
    QByteArray splashPicture() const { return text(key::kOpeningPicture, "1", "NULL"); }
    QByteArray splashSeconds() const { return text(key::kOpeningPicture, "2", "3"); }
    // Item 1 of "BaseTOP"; raises when the list is shorter or item 1 is not an integer.
    int baseTop() const;
    int titleBar() const { return integer(key::kBackgroundOption, "TitleBar", "0"); }
    int minimizeBox() const { return integer(key::kBackgroundOption, "Minimize", "0"); }
    int maximizeBox() const { return integer(key::kBackgroundOption, "Maxmize", "0"); }
    int verticalPos() const { return integer(key::kStartOption, "VerticalPos", "0"); }
    int horizontalPos() const { return integer(key::kStartOption, "YokoPos", "0"); }
    int startSize() const { return integer(key::kStartOption, "StartSize", "0"); }
    QByteArray contentDrive() const { return text(key::kContentDrive, "Drive", "c:\\"); }
    QByteArray firstUrl() const { return text(key::kFirstUrl, "1", "about:me"); }
    QByteArray music() const { return text(key::kMusic, "1"); }
    QByteArray backgroundImage() const { return text(key::kBackgroundImage, "1"); }
    QByteArray element(const char* section) const { return text(section, "1"); }
    int fontSize(const char* which) const { return integer(key::kFontSize, which, ""); }
    QByteArray fontName(const char* which) const { return text(key::kFontName, which); }
    FontStyle fontStyle(const char* which) const { return parseFontStyle(text(key::kFontStyle, which)); }
    int addressColor() const { return integer(key::kColor, "2", ""); }
    QByteArray button(const char* section) const { return text(section, "1"); }
    // "Count" of "Jump Button": 1 when absent or not an integer.
    int jumpCount() const { return integerOr(key::kJump, "Count", 1); }
    QByteArray jumpButton(int i) const;
    // The numbered keys of "Jump Button" written in the file ("1", "2", ...; not "01"), ascending:
    // the only keys among 1 ... Count that can hold a button, so a huge Count costs nothing.
    std::vector<int> jumpKeys() const;

private:
    platform::IniFile ini_;
};

// Should the opening picture be shown: its file exists and its seconds read above 0. A time
// that is not an integer only suppresses the splash.
struct SplashDecision {
    bool show = false;
    QByteArray picture; // relative to the skin folder, as written
    int seconds = 0;
};
SplashDecision decideSplash(const SkinFile& file, const QByteArray& skinDir,
                            const std::function<bool(const QByteArray&)>& exists);

} // namespace skin
