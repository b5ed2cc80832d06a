/*
 * Checks a skin package: it reads the package bytes, decodes them with the legacy encoding that
 * config.ini names, and runs the check parts in the loader's order through one Checker, which
 * collects every error and warning into a CheckResult. The start block decides whether the face
 * and layout checks run at all. When the block stops, it records that on the Checker so later
 * findings can say they follow from it. File lookups tell an exact name from one found only by
 * letter case by turning case folding off for a single probe. The helpers here also turn exception
 * texts into clauses for findings.
 */
#include "SkinCheck.h"

#include "Checker.h"

#include <QByteArray>

#include <algorithm>
#include <iterator>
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
    // Saves the process-wide folding setting and restores it in the destructor, even when a probe
    // throws; copying is deleted so the restore happens only once.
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

// The sections of the start block's steps after `index`, each once, for the stop's finding.
template <typename Steps>
QByteArray sectionsAfter(const Steps& steps, size_t index)
{
    // last skips only consecutive repeats, which is enough because the steps of one section are
    // adjacent: the three background-option steps yield one name.
    QByteArray names;
    QByteArray last;
    for (size_t i = index + 1; i < std::size(steps); ++i) {
        const QByteArray section = steps[i].section;
        if (section == last)
            continue;
        names += (names.isEmpty() ? "[" : ", [") + section + "]";
        last = section;
    }
    return names;
}

} // namespace

// Strips the registry's lead-in naming the picture, and the ": " after it, so the finding does not
// repeat the path; a bare open failure becomes a short phrase, and any other text passes
// unchanged. The result may be empty, which callers test before adding ": ".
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

// from is a findings count taken before a part ran, so only that part's findings get the note.
void Checker::noteSince(size_t from, const QByteArray& note)
{
    for (size_t i = from; i < result_.findings.size(); ++i)
        result_.findings[i].reason += " " + note.toStdString();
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

// The first probe, with folding off, gives Exact. A second probe is made only when folding is on,
// and a hit there means another letter case. With folding off, a case mismatch is just Missing.
// found is written only for ByLetterCase.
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

// Returns a null QImage, after exactly one error, when the file is missing or does not decode;
// callers can test isNull.
QImage Checker::checkPicture(const QByteArray& section, const QByteArray& key, const QByteArray& value,
                             const QByteArray& systemPath)
{
    if (!checkFile(section, key, value, "picture", systemPath))
        return {};
    skin::DecodedImage read = skin::loadPictureFile(systemPath);
    QImage image = std::move(read.image);
    if (image.isNull()) {
        const QByteArray cause = pictureCause(systemPath, read.error);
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
    // -1 is never compared: an unparseable Ver ends the check with an error, and a missing
    // config.ini only warns.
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
    // Both bounds are read before the test, so each bad bound gets its own error; -1 marks a bound
    // that failed.
    const int lower = bound("fromVer");
    const int upper = bound("toVer");
    if (lower < 0 || upper < 0)
        return;
    // The range is inclusive: with bounds 1 and 3, versions 1, 2 and 3 pass.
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
    // Each step is one read in the loader's sequence; when a step fails, every later step's
    // section is listed as skipped.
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
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& s = steps[i];
        try {
            s.read();
        } catch (const std::exception& e) {
            // A missing section or key is the likeliest cause and the reader's text does not say it.
            QByteArray cause = clause(e);
            QByteArray key = s.key;
            // A missing section blanks the key so the finding points at the section. The c.ini
            // test lets checkStart run without an ini set.
            if (c.ini && !c.ini->hasSection(s.section)) {
                cause = "the section is missing (" + cause + ")";
                key.clear();
            } else if (c.ini && !c.ini->hasKey(s.section, s.key)) {
                cause = "the key is missing (" + cause + ")";
            }
            const QByteArray rest = sectionsAfter(steps, i);
            c.error(s.section, key, file.text(s.section, s.key),
                    cause + ": the rest of the start block is skipped" + (rest.isEmpty() ? "" : " (" + rest + ")") +
                        " and the base top is 0");
            c.startStoppedAt = QByteArray("[") + s.section + "]";
            // The base top is read again to see whether the stop changed placement. An unreadable
            // value (left at -1) or any value other than 0 sets placementFollowsStop: a written 24
            // tags the layout findings, a written 0 does not.
            int written = -1;
            try {
                written = file.baseTop();
            } catch (const std::exception&) {
            }
            c.placementFollowsStop = written != 0;
            c.baseTop = 0;
            break;
        }
    }
    // Drive and the first URL are checked only when the block completed, since a stop leaves them
    // unread.
    if (c.startStoppedAt.isEmpty()) {
        checkContentDrive(c, drive);
        // Only an upper-case "FILE:" prefix is rewritten, relative to the skin folder:
        // "FILE:a.htm" becomes "file:\" + skinDir + "a.htm".
        if (firstUrl.startsWith("FILE:"))
            checkAddress(c, kFirstUrl, "1", firstUrl, "file:\\" + c.skinDir + firstUrl.mid(5));
        else
            checkAddress(c, kFirstUrl, "1", firstUrl, firstUrl);
    }

    // The predicate given returns true for any path; whether the picture exists and decodes is
    // checked below with findings of its own.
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
    // Any nonzero TitleBar returns false. If the block stopped before TitleBar was read, titleBar
    // stays 0 and the face is still checked.
    return titleBar == 0;
}

// Order: encoding, names, version, start, then face and layout only outside title-bar mode; the
// picture table is checked in every case. c.ini points at the local ini only while the parts run.
CheckResult checkPackageBytes(const CheckInput& input, const QByteArray& bytes)
{
    CheckResult result;
    Checker c(input, result);
    c.skinDir = platform::extractFilePath(input.packagePath);

    const QByteArray encodingName = input.config.readString("Skin", "Encoding");
    platform::LegacyEncoding encoding(encodingName);
    // An unusable encoding name is an error, and checking goes on with the default encoding.
    if (!encoding.isValid()) {
        c.error("Skin", "Encoding", encodingName,
                QByteArray("config.ini: no usable converter of that name; ") + platform::kDefaultLegacyEncoding +
                    " is used");
        encoding = platform::LegacyEncoding();
    }
    const platform::IniFile ini = platform::IniFile::fromBytes(bytes, &encoding);
    const skin::SkinFile file(ini);
    c.ini = &ini;

    checkEncoding(c, ini, encoding);
    checkNames(c, ini);
    checkVersion(c, file);
    if (checkStart(c, file)) {
        checkFace(c, file);
        // The count is taken before checkLayout, so noteSince tags only the layout's findings.
        const size_t layout = result.findings.size();
        checkLayout(c);
        if (c.placementFollowsStop)
            c.noteSince(layout, "(follows from the " + c.startStoppedAt + " error: placed with the base top 0)");
    } else {
        result.face.titleBar = true;
    }
    checkPictureTable(c);
    c.ini = nullptr;
    return result;
}

CheckResult checkPackage(const CheckInput& input)
{
    // On a read failure, the file's existence chooses between the two messages the program shows.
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
    // A fresh Checker over the same result appends the package's letter-case warning after every
    // other finding.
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
