/*
 * Checks how a hot-spot's jump entry turns into effects: decideJump reads the entry's target,
 * parameters and search flag, together with the skin directory and a path resolver, and returns a
 * JumpDecision, and executeJump carries that decision out through a JumpHost. RecordingHost turns
 * every host call into one text line, so each case compares the whole ordered list of effects.
 * FakeDriveC installs a global drive table for as long as it lives and empties it afterwards, so
 * anything that maps drive paths must run inside its scope. skinRelativeParameters and
 * bareFileName, used for skin-relative starts and searches, are also tested on their own.
 */
#include "browse/Dispatch.h"
#include "platform/Drives.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

using namespace browse;

namespace {

// The trailing backslash lets FILE targets and parameters be appended directly, as in
// file:\D:\cd\page\index.htm.
const QByteArray kSkinDir = "D:\\cd\\";

// Stands in for the configuration's relative-path rule; shows what it was given.
QByteArray fakeResolve(const QByteArray& rel, const QByteArray& base)
{
    // Wrapping the arguments makes the window line show that the package path went through the
    // resolver, with the relative path first and the skin directory as its base.
    return "resolve(" + rel + "|" + base + ")";
}

// Records every effect of a jump, in order, as one line each.
class RecordingHost : public JumpHost {
public:
    std::vector<std::string> events;
    // Once the queue is empty, each further start returns 42.
    std::deque<int> shellResults; // one per shell open; 42 when used up
    // searchFinds decides whether searchFile reports a hit, and searchDirectory is the folder it
    // then reports.
    bool searchFinds = false;
    QByteArray searchDirectory = "C:\\tools\\bin\\";
    QByteArray address;

    void record(const QByteArray& line) { events.push_back(line.toStdString()); }
    void setAddressText(const QByteArray& text) override
    {
        address = text;
        record("address " + text);
    }
    QByteArray addressText() const override { return address; }
    void navigateTo(const QByteArray& a) override { record("navigate " + a); }
    int shellOpen(const QByteArray& file, const QByteArray& parameters, const QByteArray& directory) override
    {
        record("shell " + file + "|" + parameters + "|" + directory);
        int r = 42;
        if (!shellResults.empty()) {
            r = shellResults.front();
            shellResults.pop_front();
        }
        return r;
    }
    void startFurtherWindow(const QByteArray& package, const QByteArray& a) override
    {
        record("window " + package + "|" + a);
    }
    void setStatusText(const QByteArray& text) override { record("status " + text); }
    void setWaitCursor(bool waiting) override { record(waiting ? "cursor wait" : "cursor default"); }
    // Logs the bare name and the root the search started from; found is written only on a hit.
    bool searchFile(const QByteArray& fileName, const QByteArray& root, QByteArray& found) override
    {
        record("search " + fileName + "|" + root);
        if (searchFinds)
            found = searchDirectory;
        return searchFinds;
    }
    void showMessage(const QByteArray& text) override { record("message " + text); }
};

struct JumpCase {
    const char* name;
    JumpEntry entry;
    std::vector<int> shellResults;
    bool searchFinds;
    std::vector<std::string> events;
};

// Listings and failures name the case rather than dump its bytes.
void PrintTo(const JumpCase& c, std::ostream* os)
{
    *os << c.name;
}

// The status line comes first in every search, so the expectations build it from kSearchNotice
// rather than repeating its text.
const std::string kNotice = std::string("status ") + kSearchNotice;

const JumpCase kCases[] = {
    {"PlainAddress",
     {"http://example.org/", "", false},
     {},
     false,
     {"address http://example.org/", "navigate http://example.org/"}},
    {"LowerCaseHtmlIsPlain", {"html:x.htm", "H:", false}, {}, false, {"address html:x.htm", "navigate html:x.htm"}},
    {"EmptyTarget", {"", "", false}, {}, false, {"address ", "navigate "}},
    {"OneCharacter", {"H", "O:x", true}, {}, false, {"address H", "navigate H"}},
    {"FourCharacters", {"EXE:", "", true}, {}, false, {"address EXE:", "navigate EXE:"}},
    {"FourCharactersHtml", {"HTML", "I:", false}, {}, false, {"address HTML", "navigate HTML"}},
    {"ExeWithoutSecondColon", {"EXE:x", "", true}, {}, false, {"address EXE:x", "navigate EXE:x"}},
    {"LowerCaseExe", {"exe::a.exe", "", true}, {}, false, {"address exe::a.exe", "navigate exe::a.exe"}},
    {"HtmlH", {"HTML:page.htm", "H:ignored", false}, {}, false, {"address page.htm", "navigate page.htm"}},
    {"HtmlEmptyParameters", {"HTML:page.htm", "", false}, {}, false, {"address page.htm", "navigate page.htm"}},
    {"HtmlOneCharacter", {"HTML:page.htm", "O", false}, {}, false, {"address page.htm", "navigate page.htm"}},
    {"HtmlUnknownCode", {"HTML:page.htm", "h:x", false}, {}, false, {"address page.htm", "navigate page.htm"}},
    {"HtmlEmptyAddress", {"HTML:", "H:", false}, {}, false, {"address ", "navigate "}},
    {"HtmlI", {"HTML:http://a.b/ c", "I:", true}, {0}, false, {"shell iexplore.exe|http://a.b/ c|"}},
    {"HtmlO",
     {"HTML:http://a.b/x -j y", "O:..\\other\\Skin.kzp", false},
     {},
     false,
     {"window resolve(..\\other\\Skin.kzp|D:\\cd\\)|http://a.b/x -j y"}},
    {"File",
     {"FILE:page\\index.htm", "", false},
     {},
     false,
     {"address file:\\D:\\cd\\page\\index.htm", "navigate file:\\D:\\cd\\page\\index.htm"}},
    {"ExeStarted", {"EXE::C:\\tools\\a.exe", " -x  y ", true}, {33}, false, {"shell C:\\tools\\a.exe| -x  y |"}},
    {"ExeFailsNoSearch", {"EXE::C:\\tools\\a.exe", "p", false}, {0}, false, {"shell C:\\tools\\a.exe|p|"}},
    {"ExeResult32IsFailure", {"EXE::a.exe", "", false}, {32}, false, {"shell a.exe||"}},
    {"ExeSearchFinds",
     {"EXE::Q:\\gone\\a.exe", "p q", true},
     {2},
     true,
     {"shell Q:\\gone\\a.exe|p q|", kNotice, "cursor wait", "search a.exe|c:\\", "cursor default",
      "shell a.exe|p q|C:\\tools\\bin\\"}},
    {"ExeSearchFindsSecondStartFails",
     {"EXE::a.exe", "", true},
     {2, 2},
     true,
     {"shell a.exe||", kNotice, "cursor wait", "search a.exe|c:\\", "cursor default", "shell a.exe||C:\\tools\\bin\\"}},
    {"ExeSearchFails",
     {"EXE::Q:a.exe", "", true},
     {31},
     false,
     {"shell Q:a.exe||", kNotice, "cursor wait", "search a.exe|c:\\", "cursor default", "message can't find a.exe"}},
    {"ExeSkinRelative", {"EXE :view.exe", "x.txt", false}, {33}, false, {"shell view.exe| D:\\cd\\x.txt|"}},
    {"ExeSkinRelativeEmpty", {"EXE :view.exe", "", false}, {33}, false, {"shell view.exe||"}},
    {"ExeSkinRelativeSearch",
     {"EXE :bin\\view.exe", "a b", true},
     {0},
     false,
     {"shell bin\\view.exe| D:\\cd\\a D:\\cd\\b|", kNotice, "cursor wait", "search view.exe|c:\\", "cursor default",
      "message can't find view.exe"}},
    {"ExeEmptyProgram",
     {"EXE::", "", true},
     {0},
     false,
     {"shell ||", kNotice, "cursor wait", "search |c:\\", "cursor default", "message can't find "}},
    // Written the Linux way from the root (drive C: is elsewhere in these cases).
    {"ExeLinuxPath", {"EXE::/opt/tools/a.sh", "-v", true}, {33}, false, {"shell /opt/tools/a.sh|-v|"}},
    {"ExeLinuxPathSearch",
     {"EXE::/opt/gone/a.sh", "", true},
     {2},
     true,
     {"shell /opt/gone/a.sh||", kNotice, "cursor wait", "search a.sh|c:\\", "cursor default",
      "shell a.sh||C:\\tools\\bin\\"}},
    {"FileLinuxPath",
     {"FILE:/opt/pages/a.htm", "", false},
     {},
     false,
     {"address file:\\Z:\\opt\\pages\\a.htm", "navigate file:\\Z:\\opt\\pages\\a.htm"}},
    {"FileBackslashStaysInTheSkin",
     {"FILE:\\pages\\a.htm", "", false},
     {},
     false,
     {"address file:\\D:\\cd\\\\pages\\a.htm", "navigate file:\\D:\\cd\\\\pages\\a.htm"}},
};

// Drive C: pointed elsewhere, as config.ini's "Drives" section may do.
class FakeDriveC {
public:
    // C points at /srv/fakec and D is a CD-ROM at /media/cd; the empty table set by the destructor
    // keeps these drives out of later tests.
    FakeDriveC()
    {
        platform::DriveTable table;
        table.setDrive('C', "/srv/fakec");
        table.setDrive('D', "/media/cd", platform::DriveType::CDRom);
        platform::setDrives(table);
    }
    ~FakeDriveC() { platform::setDrives(platform::DriveTable()); }
};

class Jump : public testing::TestWithParam<JumpCase> { };

// Each case queues its start results, decides and executes, and then compares all events. In
// ExeSearchFindsSecondStartFails, a start that fails again after a find records nothing more: no
// second search and no message.
TEST_P(Jump, Effects)
{
    const FakeDriveC drives;
    const JumpCase& c = GetParam();
    RecordingHost host;
    host.shellResults.assign(c.shellResults.begin(), c.shellResults.end());
    host.searchFinds = c.searchFinds;
    executeJump(decideJump(c.entry, kSkinDir, fakeResolve), host);
    EXPECT_EQ(host.events, c.events);
}

// The generator uses each case's name as the test's name, so names must stay unique and made only
// of letters, digits and underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(Dispatch, Jump, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<JumpCase>& i) { return std::string(i.param.name); });

// The program a jump names is the host file the platform maps it to: a Linux path from the root
// is that host path whatever drive C: is; the Windows forms go through the drive table.
TEST(Dispatch, ProgramPathsReachTheHostFile)
{
    const FakeDriveC drives;
    // Each pair gives a target and the host file that platform::toHostPath should give for the
    // decided program. A path from "/" stays as written, Z: is the host root, and C:, a leading
    // backslash (taken as drive C) and D: go through the fake drive table.
    const std::pair<const char*, const char*> cases[] = {
        {"EXE::/opt/tools/a.sh", "/opt/tools/a.sh"},
        {"EXE :/opt/tools/a.sh", "/opt/tools/a.sh"},
        {"EXE::Z:\\opt\\tools\\a.sh", "/opt/tools/a.sh"},
        {"EXE::\\opt\\tools\\a.sh", "/srv/fakec/opt/tools/a.sh"},
        {"EXE::C:\\opt\\tools\\a.sh", "/srv/fakec/opt/tools/a.sh"},
        {"EXE::D:\\setup.sh", "/media/cd/setup.sh"},
    };
    for (const auto& [target, host] : cases) {
        const JumpDecision d = decideJump({target, "", false}, kSkinDir, fakeResolve);
        EXPECT_EQ(d.action, JumpAction::StartProgram) << target;
        EXPECT_EQ(platform::toHostPath(d.file), QByteArray(host)) << target;
    }
}

TEST(Dispatch, FurtherWindowDecisionKeepsPiecesApart)
{
    // This resolver only joins base and relative path, so the expectations show that neither the
    // package path nor the address is split at its spaces, and that "-u x" stays inside the
    // address.
    const JumpDecision d = decideJump({"HTML:http://h/ -u x", "O:..\\my skins\\S.kzp", false}, "D:\\a b\\c\\",
                                      [](const QByteArray& rel, const QByteArray& base) { return base + rel; });
    EXPECT_EQ(d.action, JumpAction::FurtherWindow);
    EXPECT_EQ(d.packagePath, QByteArray("D:\\a b\\c\\..\\my skins\\S.kzp"));
    EXPECT_EQ(d.address, QByteArray("http://h/ -u x"));
}

struct ParameterCase {
    const char* parameters;
    const char* skinDir;
    const char* text;
};

TEST(Dispatch, SkinRelativeParameterText)
{
    const ParameterCase cases[] = {
        {"", "D:\\cd\\", ""},
        {"x.txt", "D:\\cd\\", " D:\\cd\\x.txt"},
        {"doc\\a.txt b.txt", "D:\\", " D:\\doc\\a.txt D:\\b.txt"},
        {" a", "S\\", " S\\ S\\a"},
        {"a ", "S\\", " S\\a S\\"},
        {"a  b", "S\\", " S\\a S\\ S\\b"},
        {" ", "S\\", " S\\ S\\"},
        {"a b", "", " a b"},
        {"a\tb", "S\\", " S\\a\tb"},
    };
    for (const ParameterCase& c : cases)
        EXPECT_EQ(skinRelativeParameters(c.parameters, c.skinDir), QByteArray(c.text)) << '"' << c.parameters << '"';
}

TEST(Dispatch, BareFileName)
{
    // The name is whatever follows the last backslash, colon or slash, so a path that ends in a
    // separator gives an empty name.
    EXPECT_EQ(bareFileName("C:\\a\\b.exe"), QByteArray("b.exe"));
    EXPECT_EQ(bareFileName("C:b.exe"), QByteArray("b.exe"));
    EXPECT_EQ(bareFileName("b.exe"), QByteArray("b.exe"));
    EXPECT_EQ(bareFileName("C:\\a\\"), QByteArray(""));
    EXPECT_EQ(bareFileName("/usr/bin/true"), QByteArray("true"));
}

} // namespace
