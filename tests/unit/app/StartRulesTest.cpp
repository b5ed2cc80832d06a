/*
 * Tests the start rules against a fake environment. File existence comes from each case's set, the
 * located package is fixed at kLocated, the current folder is C:\work, and host paths become C:
 * paths. Each case checks the decision and every StartParameters field. Separate tests cover a
 * current folder at the root, trimControls and informationRequested.
 */
#include "app/StartRules.h"

#include <gtest/gtest.h>
#include <set>

namespace {

struct StartCase {
    const char* name;
    QList<QByteArray> args;
    std::set<QByteArray> files; // what exists
    StartDecision decision;
    StartParameters expected;
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.name;
}

// Host paths become C: paths; system texts stay as they are.
QByteArray fakeToSystem(const QByteArray& path)
{
    if (!path.startsWith('/'))
        return path;
    QByteArray s = "C:" + path;
    for (char& c : s)
        if (c == '/')
            c = '\\';
    return s;
}

// The defaults give no address or table, with splash and placement on; the field order follows
// StartParameters' braced initialisation.
StartParameters expect(QByteArray dir, QByteArray file, QByteArray address = {}, QByteArray table = {},
                       bool splash = true, bool place = true)
{
    return {dir, file, address, table, splash, place};
}

const QByteArray kLocated = "C:\\app\\skins\\default\\Skin.kzp";
const QByteArray kDefaultDir = "C:\\app\\skins\\default\\";

class StartRules : public testing::TestWithParam<StartCase> { };

TEST_P(StartRules, DecideWhatToLoad)
{
    const auto& c = GetParam();
    StartEnvironment env;
    // Existence is looked up by exact bytes, so a case's set must hold the path in the form
    // applyStartRules asks for, after system conversion.
    env.fileExists = [&](const QByteArray& p) { return c.files.count(p) > 0; };
    env.locateSkinPackage = [] { return kLocated; };
    env.currentDirectory = [] { return QByteArray("C:\\work"); };
    env.toSystemPath = fakeToSystem;

    StartParameters params;
    EXPECT_EQ(applyStartRules(c.args, env, params), c.decision);
    EXPECT_EQ(params.skinDir, c.expected.skinDir);
    EXPECT_EQ(params.skinFileName, c.expected.skinFileName);
    EXPECT_EQ(params.startAddress, c.expected.startAddress);
    EXPECT_EQ(params.tableFileName, c.expected.tableFileName);
    EXPECT_EQ(params.splashPending, c.expected.splashPending);
    EXPECT_EQ(params.placeOnLoad, c.expected.placeOnLoad);
}

const QByteArray kLong(10000, 'x');

// A first argument without a dash is the package path, and the rest is ignored; if that path does
// not exist, the folder becomes the current one. With options, -u sets the address, -t the table,
// -f the file name, and -j a package path that also turns splash and placement off. The table
// defaults to table.txt, the later of -f and -j decides the file, a last option without a value is
// dropped, and an unknown name swallows the next word.
INSTANTIATE_TEST_SUITE_P(
    Modes, StartRules,
    testing::Values(
        // No arguments: the package config.ini names, else the chooser.
        StartCase{"NoArgsFound", {}, {kLocated}, StartDecision::load, expect(kDefaultDir, "Skin.kzp")},
        StartCase{"NoArgsMissing", {}, {}, StartDecision::chooseSkin, expect("", "Skin.kzp")},
        // A package path.
        StartCase{"PathExists",
                  {"C:\\skins\\My.kzp"},
                  {"C:\\skins\\My.kzp"},
                  StartDecision::load,
                  expect("C:\\skins\\", "My.kzp")},
        StartCase{"PathMissingTriesCurrentDirectory",
                  {"C:\\skins\\My.kzp"},
                  {},
                  StartDecision::load,
                  expect("C:\\work\\", "My.kzp")},
        StartCase{"BareNameInCurrentDirectory", {"My.kzp"}, {"My.kzp"}, StartDecision::load, expect("", "My.kzp")},
        StartCase{"FurtherArgumentsIgnored",
                  {"C:\\s\\a.kzp", "-u", "x.htm"},
                  {"C:\\s\\a.kzp"},
                  StartDecision::load,
                  expect("C:\\s\\", "a.kzp")},
        StartCase{"HostPath",
                  {"/home/u/a.kzp"},
                  {"C:\\home\\u\\a.kzp"},
                  StartDecision::load,
                  expect("C:\\home\\u\\", "a.kzp")},
        StartCase{"EmptyArgument", {""}, {}, StartDecision::load, expect("C:\\work\\", "")},
        StartCase{"LongPath", {kLong}, {}, StartDecision::load, expect("C:\\work\\", kLong)},
        // Options.
        StartCase{"AddressOnly",
                  {"-u", "about:blank"},
                  {},
                  StartDecision::load,
                  expect(kDefaultDir, "Skin.kzp", "about:blank", "table.txt")},
        StartCase{"FurtherWindow",
                  {"-j", "D:\\pkg\\Other.kzp", "-u", "page.htm"},
                  {},
                  StartDecision::load,
                  expect("D:\\pkg\\", "Other.kzp", "page.htm", "table.txt", false, false)},
        StartCase{
            "OptionWithoutValue", {"-f"}, {}, StartDecision::load, expect(kDefaultDir, "Skin.kzp", "", "table.txt")},
        StartCase{"LastValueMissing",
                  {"-t", "t.txt", "-u"},
                  {},
                  StartDecision::load,
                  expect(kDefaultDir, "Skin.kzp", "", "t.txt")},
        StartCase{"NamesAreCaseSensitive",
                  {"-F", "x.kzp", "-U", "a"},
                  {},
                  StartDecision::load,
                  expect(kDefaultDir, "Skin.kzp", "", "table.txt")},
        StartCase{"UnknownNameSkipsItsValue",
                  {"-x", "-u", "-u", "b"},
                  {},
                  StartDecision::load,
                  expect(kDefaultDir, "Skin.kzp", "b", "table.txt")},
        StartCase{"LaterFileNameWins",
                  {"-j", "X:\\d\\c.kzp", "-f", "e.kzp"},
                  {},
                  StartDecision::load,
                  expect("X:\\d\\", "e.kzp", "", "table.txt", false, false)},
        StartCase{"LaterJumpWins",
                  {"-f", "e.kzp", "-j", "X:\\d\\c.kzp"},
                  {},
                  StartDecision::load,
                  expect("X:\\d\\", "c.kzp", "", "table.txt", false, false)},
        StartCase{"ValuesTrimmed",
                  {"-u", " \t page.htm\r\n", "-t", "\x01t.txt "},
                  {},
                  StartDecision::load,
                  expect(kDefaultDir, "Skin.kzp", "page.htm", "t.txt")},
        StartCase{
            "EmptyValue", {"-u", "", "-f", ""}, {}, StartDecision::load, expect(kDefaultDir, "", "", "table.txt")},
        StartCase{"JumpWithHostPath",
                  {"-j", "/srv/s/a.kzp"},
                  {},
                  StartDecision::load,
                  expect("C:\\srv\\s\\", "a.kzp", "", "table.txt", false, false)},
        // A package path with a blank split by an unquoting launcher: the first piece is taken.
        StartCase{"JumpPathSplitAtBlank",
                  {"-j", "C:\\my", "skins\\a.kzp", "-u", "x"},
                  {},
                  StartDecision::load,
                  expect("C:\\", "my", "", "table.txt", false, false)},
        StartCase{"JumpBareNameTakesConfigDirectory",
                  {"-j", "a.kzp"},
                  {},
                  StartDecision::load,
                  expect(kDefaultDir, "a.kzp", "", "table.txt", false, false)},
        StartCase{"LongAddress",
                  {"-u", kLong},
                  {},
                  StartDecision::load,
                  expect(kDefaultDir, "Skin.kzp", kLong, "table.txt")}),
    [](const auto& info) { return std::string(info.param.name); });

// The root folder "C:\" already ends in a backslash, so none is added.
TEST(StartRulesCurrentDirectory, RootKeepsOneBackslash)
{
    StartEnvironment env;
    env.fileExists = [](const QByteArray&) { return false; };
    env.locateSkinPackage = [] { return kLocated; };
    env.currentDirectory = [] { return QByteArray("C:\\"); };
    env.toSystemPath = fakeToSystem;
    StartParameters params;
    applyStartRules({"My.kzp"}, env, params);
    EXPECT_EQ(params.skinDir, "C:\\");
}

TEST(TrimControls, BlanksAndControlCharactersAtBothEnds)
{
    // Bytes up to and including the blank are stripped from both ends, while DEL (0x7f) and bytes
    // above 127 are kept.
    EXPECT_EQ(trimControls(""), "");
    EXPECT_EQ(trimControls(" \t\r\n"), "");
    EXPECT_EQ(trimControls("\x1f a b \x7f"), "a b \x7f");
    EXPECT_EQ(trimControls("\xc3\xa9"), "\xc3\xa9"); // bytes above 127 are text
}

TEST(InformationRequested, HelpAndVersionOnlyAsFirstArgument)
{
    // Only an exact "--help" or "--version" as the first argument counts, and later arguments are
    // ignored; an empty result leaves the arguments to the start rules.
    const auto help = informationRequested({"--help"});
    ASSERT_TRUE(help);
    EXPECT_TRUE(help->contains("Usage: vornaly"));
    EXPECT_TRUE(help->contains("-j PATH"));
    const auto version = informationRequested({"--version", "x"});
    ASSERT_TRUE(version);
    EXPECT_TRUE(version->startsWith("vornaly ")) << version->constData();
    // Everything else keeps its meaning for the start rules.
    for (const QList<QByteArray>& args : QList<QList<QByteArray>>{
             {}, {"-u", "--help"}, {"--Help"}, {"-h"}, {"-version"}, {"a.kzp", "--version"}, {"--help=x"}})
        EXPECT_FALSE(informationRequested(args)) << (args.isEmpty() ? "(none)" : args[0].constData());
}

} // namespace
