/*
 * Tests the skin package checker and its command line. Each table case edits a generated package
 * through SkinPackage and PackageEdit, writes it, and runs checkPackage with a fixed version range
 * and a callback standing for the drive C search. It then looks for one finding with the expected
 * severity, section, key and reason fragment, or for none at all. Later tests run runSkinTool with
 * argument lists and check its statuses and JSON output, how a stopped start block marks the
 * findings that follow from it, and how a config.ini's drive table changes path lookups.
 */
#include "SkinCheck.h"
#include "SkinPackage.h"
#include "SkinTool.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <sstream>

using skintool::Finding;
using skintool::Severity;

namespace {

struct Expected {
    Severity severity;
    std::string section;
    std::string key;
    std::string reason; // a part of the reason
};

struct BrokenCase {
    const char* name;
    // Changes to the default package; an empty key with std::nullopt, as used below for BaseTOP,
    // leaves the section missing.
    std::vector<PackageEdit> edits;
    std::optional<Expected> finding; // nothing: the package is clean
    bool errors; // exit status 1
    bool searchFinds = false; // the fake search of drive C finds every program
    const char* table = nullptr; // table.txt, when there is one
    const char* appended = ""; // raw text after the package's sections
};

void PrintTo(const BrokenCase& c, std::ostream* os)
{
    *os << c.name;
}

// Joins formatted findings one per line for failure messages.
std::string describe(const std::vector<Finding>& findings)
{
    std::string text;
    for (const Finding& f : findings)
        text += skintool::formatFinding(f) + "\n";
    return text;
}

skintool::CheckInput inputFor(const QByteArray& packagePath, bool searchFinds)
{
    skintool::CheckInput input;
    input.packagePath = packagePath;
    // Ver values from 1.0.0 to 1.9.99 pass, so 2.0.0 is out of range and 1.x is malformed in the
    // cases below.
    input.config = platform::IniFile::fromBytes("[Version]\r\nfromVer=1.0.0\r\ntoVer=1.9.99\r\n");
    input.configFound = true;
    // Tests never walk the real drive.
    input.searchDriveC = [searchFinds](const QByteArray&) -> std::optional<QByteArray> {
        // The found folder is fixed so that the warning text can be matched exactly.
        if (searchFinds)
            return QByteArray("C:\\opt\\found\\");
        return std::nullopt;
    };
    return input;
}

std::vector<PackageEdit> manyJumpButtons(int n)
{
    // Count is written first, then keys 1 to n all pointing at the same picture and page, so n of
    // 301 exceeds the limit of 300.
    std::vector<PackageEdit> edits{{"Jump Button", "Count", std::to_string(n)}};
    for (int i = 1; i <= n; ++i)
        edits.push_back(
            {"Jump Button", std::to_string(i), "pictures\\jump.bmp,30,10,16,16,FILE:pages\\index.htm,,,false"});
    return edits;
}

class BrokenPackage : public testing::TestWithParam<BrokenCase> { };

TEST_P(BrokenPackage, NamesEachFinding)
{
    const BrokenCase& c = GetParam();
    SkinPackage package;
    package.writeFile("pictures/broken.bmp", "BM this is no picture");
    QImage(8200, 1, QImage::Format_RGB32).save(package.path("pictures/wide.bmp"), "BMP");
    // "@" at the start of a value stands for the package's folder.
    std::vector<PackageEdit> edits = c.edits;
    // Only the leading @ is replaced, so @\gone becomes the package folder followed by \gone.
    for (PackageEdit& e : edits)
        if (e.value && e.value->starts_with('@'))
            e.value = package.systemFolder().toStdString() + e.value->substr(1);
    package.apply(edits);
    if (c.table)
        package.writeFile("table.txt", c.table);
    // write appends the raw text after the sections and returns the path handed to the check.
    const auto result = skintool::checkPackage(inputFor(package.write(c.appended), c.searchFinds));
    const auto& findings = result.findings;
    EXPECT_EQ(skintool::hasErrors(findings), c.errors) << describe(findings);
    // Every reason reads as one sentence: no full stop before a colon or semicolon, nothing said twice.
    for (const Finding& f : findings) {
        EXPECT_EQ(f.reason.find(".:"), std::string::npos) << f.reason;
        EXPECT_EQ(f.reason.find(".;"), std::string::npos) << f.reason;
        // A reason may say cannot be loaded only once; a second occurrence would repeat the cause.
        const size_t loaded = f.reason.find("cannot be loaded");
        if (loaded != std::string::npos) {
            EXPECT_EQ(f.reason.find("cannot be loaded", loaded + 1), std::string::npos) << f.reason;
        }
    }
    // A case with no expected finding requires none at all, warnings included.
    if (!c.finding) {
        EXPECT_TRUE(findings.empty()) << describe(findings);
        return;
    }
    const Expected& e = *c.finding;
    // The wanted finding may sit among others; one that matches all four fields, the reason by
    // substring, is enough.
    const bool named = std::any_of(findings.begin(), findings.end(), [&](const Finding& f) {
        return f.severity == e.severity && f.section == e.section && f.key == e.key &&
            f.reason.find(e.reason) != std::string::npos;
    });
    EXPECT_TRUE(named) << "wanted [" << e.section << "] " << e.key << ": " << e.reason << "\ngot:\n"
                       << describe(findings);
}

constexpr Severity kError = Severity::Error;
constexpr Severity kWarning = Severity::Warning;
// The section name of jump buttons, used by many rows.
const char* const kJump = "Jump Button";

// A jump at left 300 falls outside the background, at 160 it lies wholly over transparent pixels,
// and at 20 it overlaps Back. A picture found only in another letter case is a warning, not an
// error. A missing program with its search flag true becomes a warning once the fake search finds
// it. RepeatedSection appends a second, lowercase [back button], and only the first is read.
INSTANTIATE_TEST_SUITE_P(
    Table, BrokenPackage,
    testing::Values(
        BrokenCase{"Clean", {}, std::nullopt, false},
        BrokenCase{"PictureMissing",
                   {{"Back Button", "1", "pictures\\none.bmp,10,10,16,16,back,"}},
                   Expected{kError, "Back Button", "1", "does not exist"},
                   true},
        BrokenCase{"PictureOnlyInAnotherCase",
                   {{"Back Button", "1", "PICTURES\\Back.BMP,10,10,16,16,back,"}},
                   Expected{kWarning, "Back Button", "1", "another letter case"},
                   false},
        BrokenCase{"PictureUnreadable",
                   {{"Back Button", "1", "pictures\\broken.bmp,10,10,16,16,back,"}},
                   Expected{kError, "Back Button", "1", "cannot be loaded"},
                   true},
        BrokenCase{"PictureTooLarge",
                   {{"Exit Button", "1", "pictures\\wide.bmp,120,10,16,16,1,0"}},
                   Expected{kError, "Exit Button", "1", "too large"},
                   true},
        BrokenCase{"BackgroundNotASkinPicture",
                   {{"Background Image", "1", "skin.png"}},
                   Expected{kError, "Background Image", "1", "Bad Background Image"},
                   true},
        BrokenCase{"ButtonOutsideBackground",
                   {{kJump, "1", "pictures\\jump.bmp,300,10,16,16,FILE:pages\\index.htm,,,false"}},
                   Expected{kWarning, kJump, "1", "outside the background"},
                   false},
        BrokenCase{"ButtonOverTransparentPixels",
                   {{kJump, "1", "pictures\\jump.bmp,160,10,16,16,FILE:pages\\index.htm,,,false"}},
                   Expected{kWarning, kJump, "1", "wholly over transparent pixels: it cannot be clicked"},
                   false},
        BrokenCase{"ButtonsOverlapping",
                   {{kJump, "1", "pictures\\jump.bmp,20,10,16,16,FILE:pages\\index.htm,,,false"}},
                   Expected{kWarning, kJump, "1", "overlaps Back"},
                   false},
        BrokenCase{"MoreJumpButtonsThanTheLimit", manyJumpButtons(301),
                   Expected{kError, kJump, "301", "more than 300 jump buttons"}, true},
        BrokenCase{"KeyBeyondCount",
                   {{kJump, "2", "pictures\\jump.bmp,50,40,16,16,FILE:pages\\index.htm,,,false"}},
                   Expected{kWarning, kJump, "2", "beyond Count=1"},
                   false},
        BrokenCase{"PageMissing",
                   {{kJump, "1", "pictures\\jump.bmp,30,10,16,16,FILE:pages\\gone.htm,,,false"}},
                   Expected{kError, kJump, "1", "does not exist"},
                   true},
        BrokenCase{"FirstPageMissing",
                   {{"FirstURL", "1", "FILE:pages\\start.htm"}},
                   Expected{kError, "FirstURL", "1", "does not exist"},
                   true},
        BrokenCase{"ProgramMissing",
                   {{kJump, "1", "pictures\\jump.bmp,30,10,16,16,EXE::vornaly-no-such-program,,,false"}},
                   Expected{kError, kJump, "1", "is not found"},
                   true},
        BrokenCase{"ProgramFoundBySearch",
                   {{kJump, "1", "pictures\\jump.bmp,30,10,16,16,EXE::vornaly-no-such-program,,,true"}},
                   Expected{kWarning, kJump, "1", "search of drive C finds it in C:\\opt\\found\\"},
                   false,
                   true},
        BrokenCase{"ProgramNotFoundBySearch",
                   {{kJump, "1", "pictures\\jump.bmp,30,10,16,16,EXE::vornaly-no-such-program,,,true"}},
                   Expected{kError, kJump, "1", "can't find vornaly-no-such-program"},
                   true},
        BrokenCase{"FurtherWindowPackageMissing",
                   {{kJump, "1", "pictures\\jump.bmp,30,10,16,16,HTML:about:blank,,O:..\\none\\Skin.kzp,false"}},
                   Expected{kError, kJump, "1", "skin package"},
                   true},
        BrokenCase{"VersionOutsideRange",
                   {{"Version", "Ver", "2.0.0"}},
                   Expected{kError, "Version", "Ver", "This version is invalid"},
                   true},
        BrokenCase{"VersionMalformed",
                   {{"Version", "Ver", "1.x"}},
                   Expected{kError, "Version", "Ver", "not a valid version number"},
                   true},
        BrokenCase{"ElementNotANumber",
                   {{"HTML", "1", "b,ten,40,100,40,1,0"}},
                   Expected{kError, "HTML", "1", "'ten' is not a valid integer value"},
                   true},
        BrokenCase{"ElementTooFewItems",
                   {{"URL address", "1", "a,50,10,60,12,1"}},
                   Expected{kError, "URL address", "1", "Bad file"},
                   true},
        BrokenCase{"FontSizeNotANumber", {{"SIZE", "1", "big"}}, Expected{kError, "SIZE", "1", "the load stops"}, true},
        BrokenCase{"StartBlockStopped",
                   {{"BaseTOP", "1", "20"}},
                   Expected{kError, "BaseTOP", "1", "rest of the start block is skipped"},
                   true},
        BrokenCase{"TextNotInTheEncoding",
                   {{kJump, "1", "pictures\\jump.bmp,30,10,16,16,FILE:pages\\index.htm,\x81,,false"}},
                   Expected{kWarning, kJump, "1", "neither UTF-8 nor defined in windows-1252"},
                   false},
        BrokenCase{"UnknownSectionLikelyTypo",
                   {{"Openning Pik", "1", "splash.bmp"}},
                   Expected{kWarning, "Openning Pik", "", "did you mean \"Openning Pic\""},
                   false},
        BrokenCase{"LooksAreKnownSections",
                   {{"Back Button Hover", "1", "pictures\\back.bmp"},
                    {"Exit Button Down", "1", "pictures\\exit.bmp"},
                    {"Jump Button Focus", "1", "pictures\\jump.bmp"}},
                   std::nullopt,
                   false},
        BrokenCase{"LookPictureMissing",
                   {{"Back Button Down", "1", "pictures\\back-down.bmp"}},
                   Expected{kError, "Back Button Down", "1", "does not exist"},
                   true},
        BrokenCase{"LookPictureUnreadable",
                   {{"Exit Button Hover", "1", "pictures\\broken.bmp"}},
                   Expected{kError, "Exit Button Hover", "1", "cannot be loaded"},
                   true},
        BrokenCase{"LookOfAButtonNotShown",
                   {{"Home Button Hover", "1", "pictures\\back.bmp"}},
                   Expected{kWarning, "Home Button Hover", "1", "no button with this key"},
                   false},
        BrokenCase{"LookOfAnotherSize",
                   {{"Jump Button Hover", "1", "skin.bmp"}},
                   Expected{kWarning, "Jump Button Hover", "1", "stretched to the button"},
                   false},
        BrokenCase{"LookKeyNotAJumpKey",
                   {{"Jump Button Down", "Count", "2"}},
                   Expected{kWarning, "Jump Button Down", "Count", "look keys are the jump keys"},
                   false},
        BrokenCase{"UnknownKey",
                   {{"Background Option", "TitleBr", "0"}},
                   Expected{kWarning, "Background Option", "TitleBr", "did you mean \"TitleBar\""},
                   false},
        BrokenCase{"ButtonTooFewItems",
                   {{"Back Button", "1", "pictures\\back.bmp,10,10"}},
                   Expected{kError, "Back Button", "1", "3 items; 6 are needed: the button is skipped"},
                   true},
        // Parts of a jump entry that its target never reads.
        BrokenCase{
            "FileTargetIgnoresParameters",
            {{kJump, "1", "pictures\\jump.bmp,30,10,16,16,FILE:pages\\index.htm,,O:..\\x\\Skin.kzp,false"}},
            Expected{kWarning, kJump, "1", "a FILE: target takes no parameters: \"O:..\\x\\Skin.kzp\" is ignored"},
            false},
        BrokenCase{"AddressTargetIgnoresParameters",
                   {{kJump, "1", "pictures\\jump.bmp,30,10,16,16,about:blank,,I:,false"}},
                   Expected{kWarning, kJump, "1", "opened as an address and takes no parameters: \"I:\" is ignored"},
                   false},
        BrokenCase{"SearchForAPageIgnored",
                   {{kJump, "1", "pictures\\jump.bmp,30,10,16,16,FILE:pages\\index.htm,,,true"}},
                   Expected{kWarning, kJump, "1", "the search (true) is for EXE:: and EXE : programs only"},
                   false},
        BrokenCase{"AddressWithACodeButIOrOIsClean",
                   {{kJump, "1", "pictures\\jump.bmp,30,10,16,16,HTML:about:blank,,H:,false"}},
                   std::nullopt,
                   false},
        BrokenCase{
            "CountAboveTheKeysGiven",
            {{kJump, "Count", "5"}, {kJump, "3", "pictures\\jump.bmp,50,10,16,16,FILE:pages\\index.htm,,,false"}},
            Expected{kWarning, kJump, "Count", "keys 2, 4 to 5 are not written, so 2 jump buttons are read, not 5"},
            false},
        BrokenCase{.name = "RepeatedSection",
                   .edits = {},
                   .finding = Expected{kWarning, "back button", "",
                                       "repeated at line 29, which is not read: the first [Back Button], at line 24, "
                                       "is used"},
                   .errors = false,
                   .appended = "[back button]\r\n1=pictures\\none.bmp,10,10,16,16,back,\r\n"},
        // Dropped files: the picture table below the content root.
        BrokenCase{.name = "TablePictureFound",
                   .edits = {{"CDWEB", "Drive", "@\\"}},
                   .finding = std::nullopt,
                   .errors = false,
                   .table = "drop.txt,pictures\\back.bmp\r\n"},
        BrokenCase{.name = "TablePictureMissing",
                   .edits = {{"CDWEB", "Drive", "@\\"}},
                   .finding = Expected{kWarning, "", "", "dropping \"other.txt\" shows nothing: picture"},
                   .errors = false,
                   .table = "drop.txt,pictures\\back.bmp\r\nother.txt,pictures\\none.bmp\r\n"},
        BrokenCase{.name = "TablePictureUnreadable",
                   .edits = {{"CDWEB", "Drive", "@\\"}},
                   .finding = Expected{kError, "", "", "dropping \"drop.txt\" shows an error message: picture"},
                   .errors = true,
                   .table = "drop.txt,pictures\\broken.bmp\r\n"},
        BrokenCase{.name = "TableLinesEndWithLineFeedAlone",
                   .edits = {{"CDWEB", "Drive", "@\\"}},
                   .finding = Expected{kWarning, "", "", "ends with LF alone"},
                   .errors = false,
                   .table = "a.txt,pictures\\back.bmp\nb.txt,pictures\\jump.bmp\n"},
        BrokenCase{.name = "TableNameOnTwoLines",
                   .edits = {{"CDWEB", "Drive", "@\\"}},
                   .finding = Expected{kWarning, "", "", "\"a.txt\" is named on an earlier line"},
                   .errors = false,
                   .table = "a.txt,pictures\\back.bmp\r\na.txt,pictures\\jump.bmp\r\n"},
        BrokenCase{.name = "TableBelowADriveThatIsNone",
                   .edits = {{"CDWEB", "Drive", "pictures"}},
                   .finding = Expected{kWarning, "", "", "does not exist (follows from [CDWEB] Drive above)"},
                   .errors = false,
                   .table = "drop.txt,back.bmp\r\n"},
        BrokenCase{"DriveNamesNoDrive",
                   {{"CDWEB", "Drive", "pictures"}},
                   Expected{kWarning, "CDWEB", "Drive", "names no drive"},
                   false},
        BrokenCase{"DriveLetterWithNothingBehind",
                   {{"CDWEB", "Drive", "q:\\"}},
                   Expected{kWarning, "CDWEB", "Drive", "drive q: does not exist"},
                   false},
        BrokenCase{"DriveFolderMissing",
                   {{"CDWEB", "Drive", "@\\gone"}},
                   Expected{kWarning, "CDWEB", "Drive", "gone\\\" does not exist"},
                   false}),
    [](const testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

// The command line: statuses 0, 1 and 2, and the same findings as JSON.
TEST(SkinTool, StatusesAndJson)
{
    SkinPackage package;
    // --config points at a config.ini in the package's temporary folder, with the same version
    // range that inputFor uses.
    const std::string config = QDir(package.tmp.path()).filePath(QStringLiteral("config.ini")).toStdString();
    package.writeFile("config.ini", "[Version]\r\nfromVer=1.0.0\r\ntoVer=1.9.99\r\n");
    package.write();
    const std::string folder = package.tmp.path().toStdString();
    std::ostringstream out, err;
    // A clean package gives status 0 and a summary with zero counts.
    EXPECT_EQ(skintool::runSkinTool({"check", folder, "--config", config}, out, err), 0) << out.str();
    EXPECT_NE(out.str().find("0 errors, 0 warnings"), std::string::npos) << out.str();

    package.apply(
        {{"Back Button", "1", "pictures\\none.bmp,10,10,16,16,back,"}, {"Background Option", "TitleBr", "0"}});
    package.write();
    std::ostringstream json;
    // With --json the findings come out as a JSON array on the out stream, and the one error makes
    // the status 1.
    EXPECT_EQ(skintool::runSkinTool({"check", folder, "--config", config, "--json"}, json, err), 1);
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(json.str()));
    ASSERT_TRUE(doc.isArray()) << json.str();
    QStringList seen;
    for (const QJsonValue& v : doc.array()) {
        const QJsonObject o = v.toObject();
        // Every finding object carries all five fields.
        for (const char* field : {"severity", "section", "key", "value", "reason"})
            EXPECT_TRUE(o.contains(QLatin1String(field))) << field;
        seen << o[QStringLiteral("severity")].toString() + " " + o[QStringLiteral("section")].toString();
    }
    // The expected order puts the unknown-key warning before the missing-picture error.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("warning Background Option"), QStringLiteral("error Back Button")}));

    // Each of these is a usage error with status 2: no command, no folder, an unknown command or
    // option, a config.ini that does not exist, and render with no output file or with --json.
    for (const std::vector<std::string>& bad : {std::vector<std::string>{},
                                                {"check"},
                                                {"verify", folder},
                                                {"check", folder, "--bogus"},
                                                {"render", folder},
                                                {"check", folder, "--config", "/nonexistent/config.ini"},
                                                {"render", folder, "x.png", "--json"}})
        EXPECT_EQ(skintool::runSkinTool(bad, out, err), 2);
}

// A stopped start block is one error naming its cause; what the base top of 0 and the unread
// [CDWEB] Drive then do is marked as following from it, unless the base top written was 0 anyway.
TEST(SkinCheck, StoppedStartBlockNamesItsCauseAndMarksWhatFollows)
{
    // The table is read below the [CDWEB] Drive, so its drop entry is hit when the start block
    // stops before that key.
    SkinPackage package;
    package.writeFile("table.txt", "drop.txt,pictures\\back.bmp\r\n");
    // Low enough to reach the transparent last row and leave the background.
    const PackageEdit lowJump{kJump, "1", "pictures\\jump.bmp,30,90,16,16,FILE:pages\\index.htm,,,false"};
    package.apply({{"BaseTOP", "", std::nullopt}, lowJump});
    auto result = skintool::checkPackage(inputFor(package.write(), false));
    std::vector<Finding> errors;
    std::copy_if(result.findings.begin(), result.findings.end(), std::back_inserter(errors),
                 [](const Finding& f) { return f.severity == kError; });
    // The BaseTOP finding must be the only error; everything else is a warning.
    ASSERT_EQ(errors.size(), 1u) << describe(result.findings);
    EXPECT_EQ(errors[0].section, "BaseTOP");
    EXPECT_EQ(errors[0].key, "");
    EXPECT_EQ(errors[0].reason,
              "the section is missing (\"BaseTOP\" needs two items): the rest of the start block is "
              "skipped ([Background Option], [Start Option], [CDWEB], [FirstURL]) and the base top "
              "is 0");
    size_t followers = 0;
    for (const Finding& f : result.findings) {
        if (f.severity == kError)
            continue;
        const std::string placed = "(follows from the [BaseTOP] error: placed with the base top 0)";
        const std::string dropped = "(follows from the [BaseTOP] error: [CDWEB] Drive is not read)";
        // Jump findings must end with the placement note and every other warning with the Drive
        // note.
        const bool marked = f.reason.ends_with(f.section == kJump ? placed : dropped);
        EXPECT_TRUE(marked) << skintool::formatFinding(f);
        followers += marked;
    }
    EXPECT_EQ(followers, 3u) << describe(result.findings); // outside, over transparent pixels, the drop

    // Stopped later, after a base top of 0 that it keeps: the placement is the skin's own.
    package.apply({{"BaseTOP", "1", "0,0"}, {"Background Option", "TitleBar", "x"}});
    result = skintool::checkPackage(inputFor(package.write(), false));
    EXPECT_TRUE(std::any_of(result.findings.begin(), result.findings.end(), [](const Finding& f) {
        return f.section == "Background Option" && f.key == "TitleBar" &&
            f.reason ==
            "'x' is not a valid integer value: the rest of the start block is skipped "
            "([Background Option], [Start Option], [CDWEB], [FirstURL]) and the base top is 0";
    })) << describe(result.findings);
    for (const Finding& f : result.findings) {
        if (f.section == kJump) {
            EXPECT_EQ(f.reason.find("follows from"), std::string::npos) << f.reason;
        }
    }
}

// The drive table of a command line's config.ini stays with the process: each test puts the one
// it found back.
class SkinToolRun : public testing::Test {
protected:
    // Restores the table copied when the fixture was built, before the test body ran.
    void TearDown() override { platform::setDrives(saved_); }

    int run(const std::vector<std::string>& args)
    {
        // Both streams are emptied before each run, so the checks see only that run's output.
        out.str({});
        err.str({});
        return skintool::runSkinTool(args, out, err);
    }

    std::ostringstream out, err;

private:
    // Copied at construction, before runSkinTool can replace the table from a config.ini's
    // [Drives] section.
    platform::DriveTable saved_ = platform::drives();
};

// config.ini maps a drive onto the skin folder, as the demo's does: the package is still named as
// the program names the one config.ini points it to, so ".." in an O: jump climbs out of the skin
// folder, from whichever folder the check runs in.
TEST_F(SkinToolRun, FurtherWindowPackageFoundFromAnyFolder)
{
    SkinPackage package("skin");
    const QDir root(package.tmp.path());
    const std::string config = root.filePath(QStringLiteral("config.ini")).toStdString();
    QFile file(QString::fromStdString(config));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The [Drives] line maps drive D onto the skin folder, so O:..\skin\Skin.kzp climbs from the
    // package to the drive's root and back into skin.
    file.write("[Version]\r\nfromVer=1.0.0\r\ntoVer=1.9.99\r\n[Drives]\r\nD=skin,cdrom\r\n");
    file.close();
    package.apply({{kJump, "1", "pictures\\jump.bmp,30,10,16,16,HTML:about:blank,,O:..\\skin\\Skin.kzp,false"}});
    package.write();
    const std::string folder = package.dir().toStdString();
    // The check must pass from the temporary root and from /, because the jump's path is resolved
    // through the drive and not from the current folder.
    for (const std::string& cwd : {root.path().toStdString(), std::string("/")}) {
        EXPECT_EQ(run({"check", folder, "--config", config, "--cwd", cwd}), 0) << cwd << "\n" << out.str() << err.str();
        EXPECT_NE(out.str().find(": 0 errors, 0 warnings (current folder " + cwd + ")"), std::string::npos)
            << out.str();
    }
    // Named on the drive itself, the package has no folder above it: the jump's path is relative.
    EXPECT_EQ(run({"check", "D:\\", "--config", config, "--cwd", "/"}), 1);
    EXPECT_NE(out.str().find("skin package \"skin\\Skin.kzp\" does not exist (a relative path, taken from the "
                             "current folder /)"),
              std::string::npos)
        << out.str();
}

// A program is looked for from Vornaly's current folder: the check says which one it took, and
// --cwd takes another; the tool's own current folder is left as it was.
TEST_F(SkinToolRun, ProgramsLookedForFromTheFolderAssumed)
{
    SkinPackage package;
    package.writeFile("config.ini", "[Version]\r\nfromVer=1.0.0\r\ntoVer=1.9.99\r\n");
    package.writeFile("run.sh", "#!/bin/sh\n");
    package.apply({{kJump, "1", "pictures\\jump.bmp,30,10,16,16,EXE::run.sh,,,false"}});
    package.write();
    const std::string folder = package.tmp.path().toStdString();
    const std::string config = package.path("config.ini").toStdString();
    // The tool's own current folder is recorded so the end can show that --cwd never changed it.
    const std::string before = QDir::currentPath().toStdString();

    // run.sh is found only when --cwd is the package folder; from / the same jump is an error.
    EXPECT_EQ(run({"check", folder, "--config", config, "--cwd", folder}), 0) << out.str();
    EXPECT_NE(out.str().find("0 errors, 0 warnings (current folder " + folder + ")"), std::string::npos) << out.str();
    EXPECT_EQ(run({"check", folder, "--config", config, "--cwd", "/"}), 1);
    EXPECT_NE(out.str().find("program \"run.sh\" is not found (as written from the current folder /, or along "
                             "PATH): the click does nothing"),
              std::string::npos)
        << out.str();
    // A --cwd that does not exist, or one given no value, is a usage error.
    EXPECT_EQ(run({"check", folder, "--config", config, "--cwd", folder + "/none"}), 2);
    EXPECT_EQ(run({"check", folder, "--config", config, "--cwd"}), 2);
    EXPECT_EQ(QDir::currentPath().toStdString(), before);
}

// render draws the face either way, and its status says what check's would.
TEST_F(SkinToolRun, RenderStatusFollowsTheCheck)
{
    SkinPackage package;
    package.writeFile("config.ini", "[Version]\r\nfromVer=1.0.0\r\ntoVer=1.9.99\r\n");
    package.write();
    const std::string folder = package.tmp.path().toStdString();
    const std::string config = package.path("config.ini").toStdString();
    const std::string face = package.path("face.png").toStdString();
    // A clean package renders with status 0.
    EXPECT_EQ(run({"render", folder, face, "--config", config}), 0) << err.str();
    package.apply({{"Back Button", "1", "pictures\\none.bmp,10,10,16,16,back,"}});
    package.write();
    // The old face is removed, so the exists check below shows render drew it again despite the
    // error.
    QFile::remove(QString::fromStdString(face));
    // With an error the face is still written, but the status is 1.
    EXPECT_EQ(run({"render", folder, face, "--config", config}), 1);
    EXPECT_TRUE(QFile::exists(QString::fromStdString(face)));
    // err holds just the one line that points to check.
    EXPECT_EQ(err.str(), "vornaly-skin: the package has errors: vornaly-skin check lists them\n");
}

} // namespace
