#include "SkinCheck.h"

#include "Checker.h"

#include <QByteArray>

#include <algorithm>
#include <cctype>

#include "app/Config.h"
#include "browse/Search.h"
#include "platform/CaseResolver.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "skin/SkinPicture.h"

namespace skintool {

namespace {

// The lookups without letter-case folding, to tell an exact name from one found by case.
class ExactNamesOnly {
public:
    ExactNamesOnly() : saved_(platform::caseFolding()) { platform::setCaseFolding(false); }
    ~ExactNamesOnly() { platform::setCaseFolding(saved_); }
    ExactNamesOnly(const ExactNamesOnly&) = delete;
    ExactNamesOnly& operator=(const ExactNamesOnly&) = delete;

private:
    bool saved_;
};

std::string asText(const QByteArray& bytes)
{
    return bytes.toStdString();
}

} // namespace

void Checker::error(const std::string& section, const std::string& key, const std::string& value,
                    const std::string& reason)
{
    result_.findings.push_back({Severity::Error, section, key, value, reason});
}

void Checker::warning(const std::string& section, const std::string& key, const std::string& value,
                      const std::string& reason)
{
    result_.findings.push_back({Severity::Warning, section, key, value, reason});
}

Presence Checker::presence(const std::string& systemPath, std::string* found) const
{
    {
        ExactNamesOnly exact;
        if (platform::fileExists(view(systemPath)))
            return Presence::Exact;
    }
    if (!platform::caseFolding() || !platform::fileExists(view(systemPath)))
        return Presence::Missing;
    if (found)
        *found = asText(platform::toHostPath(view(systemPath)));
    return Presence::ByLetterCase;
}

bool Checker::checkFile(const std::string& section, const std::string& key, const std::string& value,
                        const std::string& what, const std::string& systemPath)
{
    std::string found;
    switch (presence(systemPath, &found)) {
    case Presence::Exact: return true;
    case Presence::ByLetterCase:
        warning(section, key, value,
                what + " \"" + systemPath + "\" is found only in another letter case, as \"" + found + "\"");
        return true;
    case Presence::Missing: break;
    }
    error(section, key, value, what + " \"" + systemPath + "\" does not exist");
    return false;
}

QImage Checker::checkPicture(const std::string& section, const std::string& key, const std::string& value,
                             const std::string& systemPath)
{
    if (!checkFile(section, key, value, "picture", systemPath))
        return {};
    std::string why;
    QImage image = skin::loadPictureFile(systemPath, &why);
    if (image.isNull())
        error(section, key, value, "picture \"" + systemPath + "\" cannot be loaded: " + why);
    return image;
}

void checkEncoding(Checker& c, const platform::IniFile& ini, const platform::LegacyEncoding& encoding)
{
    for (const QByteArray& section : ini.sections())
        for (const QByteArray& key : ini.keys(section))
            if (!ini.isWellEncoded(section, key))
                c.warning(asText(section), asText(key), asText(ini.readString(section, key)),
                          "holds bytes that are neither UTF-8 nor defined in " + asText(encoding.name())
                              + "; they are kept as they are");
}

void checkVersion(Checker& c, const skin::SkinFile& file)
{
    const std::string ver = file.version();
    int version = -1;
    try {
        version = versionNumber(ver);
    } catch (const std::exception& e) {
        c.error(skin::key::kVersion, "Ver", ver, std::string(e.what()) + "; the load stops with an error");
        return;
    }
    if (!c.input().configFound) {
        c.warning(skin::key::kVersion, "Ver", ver, "no config.ini: the accepted range is not known");
        return;
    }
    const auto bound = [&](const char* key) {
        const QByteArray text = c.input().config.readString("Version", key);
        try {
            return versionNumber(text.toStdString());
        } catch (const std::exception& e) {
            c.error("Version", key, text.toStdString(), std::string("config.ini: ") + e.what());
            return -1;
        }
    };
    const int lower = bound("fromVer");
    const int upper = bound("toVer");
    if (lower < 0 || upper < 0)
        return;
    if (version < lower || version > upper)
        c.error(skin::key::kVersion, "Ver", ver,
                "outside config.ini's range " + c.input().config.readString("Version", "fromVer").toStdString() + " to "
                    + c.input().config.readString("Version", "toVer").toStdString()
                    + ": \"This version is invalid !!!\"");
}

bool checkStart(Checker& c, const skin::SkinFile& file)
{
    using namespace skin::key;
    // The loader's start block: its first error skips the rest and leaves the base top at 0.
    struct Step {
        const char* section;
        const char* key;
        std::function<void()> read;
    };
    int titleBar = 0;
    std::string firstUrl;
    std::string drive;
    const Step steps[] = {
        {kBaseTop, "1", [&] { c.baseTop = file.baseTop(); }},
        {kBackgroundOption, "TitleBar", [&] { titleBar = file.titleBar(); }},
        {kBackgroundOption, "Minimize", [&] { (void)file.minimizeBox(); }},
        {kBackgroundOption, "Maxmize", [&] { (void)file.maximizeBox(); }},
        {kStartOption, "VerticalPos", [&] { (void)file.verticalPos(); }},
        {kStartOption, "YokoPos", [&] { (void)file.horizontalPos(); }},
        {kStartOption, "StartSize", [&] { (void)file.startSize(); }},
        {kContentDrive, "Drive", [&] { drive = file.contentDrive(); }},
        {kFirstUrl, "1", [&] { firstUrl = file.firstUrl(); }},
    };
    bool whole = true;
    for (const Step& s : steps) {
        try {
            s.read();
        } catch (const std::exception& e) {
            c.error(s.section, s.key, file.text(s.section, s.key),
                    std::string(e.what()) + "; the rest of the start block is skipped and the base top is 0");
            c.baseTop = 0;
            whole = false;
            break;
        }
    }
    if (whole) {
        const QByteArray root = browse::resolveContentDrive(QByteArray::fromStdString(drive));
        const bool cd = drive.size() >= 2 && std::toupper(static_cast<unsigned char>(drive[0])) == 'C'
                        && std::toupper(static_cast<unsigned char>(drive[1])) == 'D';
        if (cd && platform::getDriveType(root.left(2)) != platform::DriveType::CDRom)
            c.warning(kContentDrive, "Drive", drive,
                      "there is no CD-ROM drive: dropped pictures are looked for below " + root.toStdString());
        if (firstUrl.compare(0, 5, "FILE:") == 0)
            checkAddress(c, kFirstUrl, "1", firstUrl, "file:\\" + c.skinDir + firstUrl.substr(5));
        else
            checkAddress(c, kFirstUrl, "1", firstUrl, firstUrl);
    }

    const skin::SplashDecision splash = skin::decideSplash(file, c.skinDir, [](const std::string&) { return true; });
    if (file.text(kOpeningPicture, "1", "NULL") != "NULL") {
        const std::string path = c.skinDir + splash.picture;
        if (!splash.show)
            c.warning(kOpeningPicture, "2", splash.picture,
                      "the time is not an integer above 0: the opening picture is not shown");
        else if (c.checkFile(kOpeningPicture, "1", splash.picture, "opening picture", path))
            (void)c.checkPicture(kOpeningPicture, "1", splash.picture, path);
    }

    const std::string music = file.music();
    if (!music.empty() && !platform::fileExists(view(music)))
        c.warning(kMusic, "1", music,
                  "no such file from the current directory (music is used as written, not in the skin folder)");
    return titleBar == 0;
}

CheckResult checkPackageBytes(const CheckInput& input, const QByteArray& bytes)
{
    CheckResult result;
    Checker c(input, result);
    c.skinDir = directoryPart(input.packagePath);

    const QByteArray encodingName = input.config.readString("Skin", "Encoding");
    platform::LegacyEncoding encoding(encodingName);
    if (!encoding.isValid()) {
        c.error("Skin", "Encoding", asText(encodingName),
                std::string("config.ini: no usable converter of that name; ") + platform::kDefaultLegacyEncoding
                    + " is used");
        encoding = platform::LegacyEncoding();
    }
    const platform::IniFile ini = platform::IniFile::fromBytes(bytes, &encoding);
    const skin::SkinFile file(ini);

    checkEncoding(c, ini, encoding);
    checkNames(c, ini);
    checkVersion(c, file);
    if (checkStart(c, file)) {
        checkFace(c, file);
        checkLayout(c);
    } else {
        result.face.titleBar = true;
    }
    return result;
}

CheckResult checkPackage(const CheckInput& input)
{
    const auto bytes = platform::readWholeFile(view(input.packagePath));
    if (!bytes) {
        CheckResult result;
        Checker c(input, result);
        if (platform::fileExists(view(input.packagePath)))
            c.error("", "", input.packagePath, "the package cannot be read: \"Open file error !!!\"");
        else
            c.error("", "", input.packagePath, "the package does not exist: \"File not exist !!!\"");
        return result;
    }
    CheckResult result = checkPackageBytes(input, *bytes);
    std::string found;
    Checker c(input, result);
    if (c.presence(input.packagePath, &found) == Presence::ByLetterCase)
        c.warning("", "", input.packagePath, "the package is found only in another letter case, as \"" + found + "\"");
    return result;
}

bool hasErrors(const std::vector<Finding>& findings)
{
    return std::any_of(findings.begin(), findings.end(), [](const Finding& f) { return f.severity == Severity::Error; });
}

} // namespace skintool
