#include "SkinCheck.h"

#include "Checker.h"

#include <QByteArray>

#include <algorithm>
#include <unistd.h>

#include "app/Config.h"
#include "platform/CaseResolver.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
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

// A sentence's closing full stop, not an ellipsis's.
QByteArray withoutFullStop(QByteArray text)
{
    if (text.endsWith('.') && !text.endsWith(".."))
        text.chop(1);
    return text;
}

} // namespace

QByteArray pictureCause(const QByteArray& systemPath, const std::string& why)
{
    QByteArray cause = QByteArray::fromStdString(why);
    const QByteArray named = "Picture \"" + systemPath + "\" cannot be loaded";
    if (cause.startsWith(named)) {
        cause = cause.mid(named.size());
        if (cause.startsWith(": "))
            cause = cause.mid(2);
    } else if (cause == "Cannot open file \"" + systemPath + "\"") {
        cause = "the file cannot be opened";
    }
    return withoutFullStop(cause);
}

QByteArray clause(const std::exception& e)
{
    return withoutFullStop(QByteArray(e.what()));
}

QByteArray currentFolder()
{
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? QByteArray(buffer) : QByteArray("(unknown)");
}

void Checker::error(const QByteArray& section, const QByteArray& key, const QByteArray& value, const QByteArray& reason)
{
    result_.findings.push_back(
        {Severity::Error, section.toStdString(), key.toStdString(), value.toStdString(), reason.toStdString()});
}

void Checker::warning(const QByteArray& section, const QByteArray& key, const QByteArray& value,
                      const QByteArray& reason)
{
    result_.findings.push_back(
        {Severity::Warning, section.toStdString(), key.toStdString(), value.toStdString(), reason.toStdString()});
}

Presence Checker::presence(const QByteArray& systemPath, QByteArray* found) const
{
    {
        ExactNamesOnly exact;
        if (platform::fileExists(systemPath))
            return Presence::Exact;
    }
    if (!platform::caseFolding() || !platform::fileExists(systemPath))
        return Presence::Missing;
    if (found)
        *found = platform::toHostPath(systemPath);
    return Presence::ByLetterCase;
}

bool Checker::checkFile(const QByteArray& section, const QByteArray& key, const QByteArray& value,
                        const QByteArray& what, const QByteArray& systemPath)
{
    QByteArray found;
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

QImage Checker::checkPicture(const QByteArray& section, const QByteArray& key, const QByteArray& value,
                             const QByteArray& systemPath)
{
    if (!checkFile(section, key, value, "picture", systemPath))
        return {};
    std::string why;
    QImage image = skin::loadPictureFile(systemPath, &why);
    if (image.isNull()) {
        const QByteArray cause = pictureCause(systemPath, why);
        error(section, key, value,
              "picture \"" + systemPath + "\" cannot be loaded" + (cause.isEmpty() ? "" : ": " + cause));
    }
    return image;
}

void checkEncoding(Checker& c, const platform::IniFile& ini, const platform::LegacyEncoding& encoding)
{
    for (const QByteArray& section : ini.sections())
        for (const QByteArray& key : ini.keys(section))
            if (!ini.isWellEncoded(section, key))
                c.warning(section, key, ini.readString(section, key),
                          "holds bytes that are neither UTF-8 nor defined in " + encoding.name() +
                              "; they are kept as they are");
}

void checkVersion(Checker& c, const skin::SkinFile& file)
{
    const QByteArray ver = file.version();
    int version = -1;
    try {
        version = versionNumber(ver);
    } catch (const std::exception& e) {
        c.error(skin::key::kVersion, "Ver", ver, clause(e) + "; the load stops with an error");
        return;
    }
    if (!c.input().configFound) {
        c.warning(skin::key::kVersion, "Ver", ver, "no config.ini: the accepted range is not known");
        return;
    }
    const auto bound = [&](const char* key) {
        const QByteArray value = c.input().config.readString("Version", key);
        try {
            return versionNumber(value);
        } catch (const std::exception& e) {
            c.error("Version", key, value, "config.ini: " + clause(e));
            return -1;
        }
    };
    const int lower = bound("fromVer");
    const int upper = bound("toVer");
    if (lower < 0 || upper < 0)
        return;
    if (version < lower || version > upper)
        c.error(skin::key::kVersion, "Ver", ver,
                "outside config.ini's range " + c.input().config.readString("Version", "fromVer") + " to " +
                    c.input().config.readString("Version", "toVer") + ": \"This version is invalid !!!\"");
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
    QByteArray firstUrl;
    QByteArray drive;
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
                    clause(e) + "; the rest of the start block is skipped and the base top is 0");
            c.baseTop = 0;
            whole = false;
            break;
        }
    }
    if (whole) {
        checkContentDrive(c, drive);
        if (firstUrl.startsWith("FILE:"))
            checkAddress(c, kFirstUrl, "1", firstUrl, "file:\\" + c.skinDir + firstUrl.mid(5));
        else
            checkAddress(c, kFirstUrl, "1", firstUrl, firstUrl);
    }

    const skin::SplashDecision splash = skin::decideSplash(file, c.skinDir, [](const QByteArray&) { return true; });
    if (file.text(kOpeningPicture, "1", "NULL") != "NULL") {
        const QByteArray path = c.skinDir + splash.picture;
        if (!splash.show)
            c.warning(kOpeningPicture, "2", splash.picture,
                      "the time is not an integer above 0: the opening picture is not shown");
        else if (c.checkFile(kOpeningPicture, "1", splash.picture, "opening picture", path))
            (void)c.checkPicture(kOpeningPicture, "1", splash.picture, path);
    }

    const QByteArray music = file.music();
    if (!music.isEmpty() && !platform::fileExists(music))
        c.warning(kMusic, "1", music,
                  "no such file from the current folder " + currentFolder() +
                      " (music is used as written, not from the skin folder)");
    return titleBar == 0;
}

CheckResult checkPackageBytes(const CheckInput& input, const QByteArray& bytes)
{
    CheckResult result;
    Checker c(input, result);
    c.skinDir = platform::extractFilePath(input.packagePath);

    const QByteArray encodingName = input.config.readString("Skin", "Encoding");
    platform::LegacyEncoding encoding(encodingName);
    if (!encoding.isValid()) {
        c.error("Skin", "Encoding", encodingName,
                QByteArray("config.ini: no usable converter of that name; ") + platform::kDefaultLegacyEncoding +
                    " is used");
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
    checkPictureTable(c);
    return result;
}

CheckResult checkPackage(const CheckInput& input)
{
    const auto bytes = platform::readWholeFile(input.packagePath);
    if (!bytes) {
        CheckResult result;
        Checker c(input, result);
        if (platform::fileExists(input.packagePath))
            c.error("", "", input.packagePath, "the package cannot be read: \"Open file error !!!\"");
        else
            c.error("", "", input.packagePath, "the package does not exist: \"File not exist !!!\"");
        return result;
    }
    CheckResult result = checkPackageBytes(input, *bytes);
    QByteArray found;
    Checker c(input, result);
    if (c.presence(input.packagePath, &found) == Presence::ByLetterCase)
        c.warning("", "", input.packagePath, "the package is found only in another letter case, as \"" + found + "\"");
    return result;
}

bool hasErrors(const std::vector<Finding>& findings)
{
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity == Severity::Error; });
}

} // namespace skintool
