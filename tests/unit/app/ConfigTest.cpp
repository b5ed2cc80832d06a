/*
 * Tests the config functions. Parameterised tables pin how resolveRelativePath, skinPackagePath
 * and configSearchPath build paths, and versionNumber is checked directly on good and malformed
 * texts. ConfigFiles writes files into a temporary directory and addresses them by system path.
 * XdgConfig also points the real XDG variables at its folders for the length of each test and
 * restores them afterwards. LinuxPaths installs a drive table and resets it at the end, so later
 * tests see the default table.
 */
#include "app/Config.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <map>
#include <optional>

namespace {

struct JoinCase {
    const char* name;
    QByteArray relative;
    QByteArray base;
    QByteArray expected;
};

// Makes failure output show the case name rather than a byte dump of the struct.
void PrintTo(const JoinCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResolveRelativePath : public testing::TestWithParam<JoinCase> { };

TEST_P(ResolveRelativePath, JoinsSegmentBySegment)
{
    const auto& c = GetParam();
    EXPECT_EQ(resolveRelativePath(c.relative, c.base), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, ResolveRelativePath,
    testing::Values(JoinCase{"Empty", "", "C:\\app\\", ""},
                    JoinCase{"BareName", "f.kzp", "C:\\app\\", "C:\\app\\f.kzp"},
                    JoinCase{"SubDirectory", "Skin\\Skin.kzp", "C:\\app\\", "C:\\app\\Skin\\Skin.kzp"},
                    JoinCase{"BaseWithoutBackslash", "Skin\\Skin.kzp", "C:\\app", "C:\\app\\Skin\\Skin.kzp"},
                    JoinCase{"ParentDirectory", "..\\pkg\\Main.KZP", "C:\\app\\bin\\", "C:\\app\\pkg\\Main.KZP"},
                    JoinCase{"DotSkipped", ".\\Skin\\Skin.kzp", "C:\\app\\", "C:\\app\\Skin\\Skin.kzp"},
                    JoinCase{"TooManyParents", "..\\..\\..\\x.kzp", "C:\\a\\", "x.kzp"},
                    // A rooted value is not recognised: its empty segments give doubled backslashes.
                    JoinCase{"Rooted", "\\Skin.kzp", "C:\\app\\", "C:\\app\\\\\\Skin.kzp"},
                    JoinCase{"DriveNotRecognised", "D:\\pkg\\x.kzp", "C:\\app\\", "C:\\app\\D:\\pkg\\x.kzp"},
                    JoinCase{"DoubledBackslashKept", "a\\\\b\\f", "C:\\app\\", "C:\\app\\a\\\\b\\f"},
                    JoinCase{"EmptyBase", "x\\y.kzp", "", "x\\y.kzp"},
                    JoinCase{"SiblingPackage", "..\\other\\Skin.kzp", "D:\\a\\b\\", "D:\\a\\other\\Skin.kzp"}),
    [](const auto& info) { return std::string(info.param.name); });

struct PackageCase {
    const char* name;
    QByteArray value;
    QByteArray expected;
};

void PrintTo(const PackageCase& c, std::ostream* os)
{
    *os << c.name;
}

class SkinPackagePath : public testing::TestWithParam<PackageCase> { };

TEST_P(SkinPackagePath, FromDefaultSkinDir)
{
    // The base is fixed at C:\app\bin\. A value ending in ".kzp" in any case, even ".KZP" alone,
    // is a package path resolved as it stands. Anything else, "kzp" included, is a folder that
    // gets Skin.kzp appended. An empty value gives the same tripled backslash as a rooted one.
    EXPECT_EQ(skinPackagePath(GetParam().value, "C:\\app\\bin\\"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, SkinPackagePath,
    testing::Values(PackageCase{"Absent", "", "C:\\app\\bin\\\\\\Skin.kzp"},
                    PackageCase{"Directory", "Skin", "C:\\app\\bin\\Skin\\Skin.kzp"},
                    PackageCase{"DirectoryWithBackslash", "Skin\\", "C:\\app\\bin\\Skin\\Skin.kzp"},
                    PackageCase{"PackageAnyCase", "..\\pkg\\Main.KZP", "C:\\app\\pkg\\Main.KZP"},
                    PackageCase{"PackageLowerCase", "pkg\\main.kzp", "C:\\app\\bin\\pkg\\main.kzp"},
                    PackageCase{"DotDirectory", ".\\Skin", "C:\\app\\bin\\Skin\\Skin.kzp"},
                    PackageCase{"ShortValue", "kzp", "C:\\app\\bin\\kzp\\Skin.kzp"},
                    PackageCase{"ExtensionOnly", ".KZP", "C:\\app\\bin\\.KZP"}),
    [](const auto& info) { return std::string(info.param.name); });

// Written the Linux way from the root, a value is a host path, whatever drive C: stands for.
TEST(LinuxPaths, FromTheRootTheyAreHostPathsNotBelowTheBase)
{
    // C: is mapped to /srv/fakec, so a host path under it becomes a C: path, and one elsewhere
    // falls to Z:, whatever the base.
    platform::DriveTable fakeC;
    fakeC.setDrive('C', "/srv/fakec");
    platform::setDrives(fakeC);
    EXPECT_EQ(resolveRelativePath("/opt/other/Skin.kzp", "D:\\a\\b\\"), "Z:\\opt\\other\\Skin.kzp");
    EXPECT_EQ(resolveRelativePath("/srv/fakec/x/Skin.kzp", "D:\\a\\"), "C:\\x\\Skin.kzp");
    EXPECT_EQ(skinPackagePath("/opt/skins", "C:\\app\\bin\\"), "Z:\\opt\\skins\\Skin.kzp");
    EXPECT_EQ(skinPackagePath("/opt/skins/", "C:\\app\\bin\\"), "Z:\\opt\\skins\\Skin.kzp");
    EXPECT_EQ(skinPackagePath("/opt/pkg/Main.KZP", "C:\\app\\bin\\"), "Z:\\opt\\pkg\\Main.KZP");
    // Without a leading slash the value is not a host path: it is joined to the base with its
    // forward slashes kept.
    EXPECT_EQ(skinPackagePath("skins/default/", "C:\\app\\bin\\"), "C:\\app\\bin\\skins/default/Skin.kzp");
    // Resets the global drive table; EXPECT failures do not end the test, so this still runs.
    platform::setDrives(platform::DriveTable());
}

TEST(VersionNumber, DottedTextsBecomeNumbers)
{
    // Each number is major times 1000000 plus minor times 1000 plus patch, e.g. "1.9.99" gives
    // 1009099. An empty part counts as 0, anything after the third part is ignored, and a part
    // longer than three digits keeps only its last three, so 1234 gives 234.
    const std::pair<QByteArray, int> cases[] = {
        {"1.2.3", 1002003},         {"1.2.30", 1002030},  {"001.002.003", 1002003}, {"1.2.3.4", 1002003},
        {"1.2.1234", 1002234},      {"1..3", 1000003},    {"1.2.", 1002000},        {"0.0.0", 0},
        {"999.999.999", 999999999}, {"1.2.3.x", 1002003}, {"1.9.99", 1009099},
    };
    for (const auto& [text, number] : cases)
        EXPECT_EQ(versionNumber(text), number) << text.constData();
}

TEST(VersionNumber, MalformedTextsRaise)
{
    // Fewer than three parts, letters, a sign, a leading blank, commas or a control byte each make
    // versionNumber throw VersionFormatError.
    for (const char* text : {"", "1", "1.2", "a.b.c", "1.2.3a", "1.-2.3", " 1.2.3", "1,2,3", "1.2\x01.3"})
        EXPECT_THROW(versionNumber(text), VersionFormatError) << text;
}

class ConfigFiles : public testing::Test {
protected:
    void write(const QString& name, const QByteArray& content)
    {
        // Parent folders are made first, so names with subfolders can be written.
        QDir().mkpath(QFileInfo(dir.filePath(name)).absolutePath());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QByteArray system(const QString& name = {}) const
    {
        // With the default empty name the result ends in a backslash, the program-directory form
        // that locateSkinPackage takes.
        return platform::toSystemPath(QFile::encodeName(dir.path())) + "\\" +
            platform::toSystemPath(QFile::encodeName(name));
    }
    QTemporaryDir dir;
};

TEST_F(ConfigFiles, VersionOfAKey)
{
    // Section and key names match regardless of case, and the value is trimmed of blanks, whether
    // lines end in CR LF or LF.
    write("Skin.kzp", "[version]\r\nVER = 1.2.3 \r\n");
    write("config.ini", "[Version]\nfromVer=1.0.0\n");
    EXPECT_EQ(readVersionNumber(system("Skin.kzp"), "Ver"), 1002003);
    EXPECT_EQ(readVersionNumber(system("config.ini"), "fromVer"), 1000000);
    // Absent key in an existing file: an empty text, which is malformed.
    EXPECT_THROW(readVersionNumber(system("config.ini"), "toVer"), VersionFormatError);
    // A missing file gives -1 rather than throwing.
    EXPECT_EQ(readVersionNumber(system("missing.ini"), "Ver"), -1);
    // A directory is not a file.
    QDir(dir.path()).mkdir("sub.kzp");
    EXPECT_EQ(readVersionNumber(system("sub.kzp"), "Ver"), -1);
}

TEST_F(ConfigFiles, LocateFollowsConfigIni)
{
    write("config.ini", "[Skin]\nDefaultSkinDir=skins\\default\n");
    // DefaultSkinDir is joined to the program directory and Skin.kzp is appended.
    EXPECT_EQ(locateSkinPackage(system()), system() + "skins\\default\\Skin.kzp");
}

TEST_F(ConfigFiles, WithoutConfigTheProgramDirectoryPackageIsFound)
{
    write("Skin.kzp", "[Version]\nVer=1.0.0\n");
    const QByteArray located = locateSkinPackage(system());
    // Only existence is checked, so any spelling of the found path passes.
    EXPECT_TRUE(platform::fileExists(located)) << located.constData();
}

TEST_F(ConfigFiles, GarbageConfigReadsAsAbsentKeys)
{
    // The explicit length 12 keeps the leading NUL byte. With no DefaultSkinDir read, the result
    // ends in the same tripled backslash as an empty value.
    write("config.ini", QByteArray("\0\xff\xfe[Skin\r\n=\n\x01\x02", 12) + QByteArray(5000, '\x7f'));
    EXPECT_EQ(locateSkinPackage(system()), system() + "\\\\Skin.kzp");
}

struct SearchCase {
    const char* name;
    std::map<std::string, QByteArray> env;
    QList<QByteArray> expected;
};

void PrintTo(const SearchCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConfigSearchPath : public testing::TestWithParam<SearchCase> { };

TEST_P(ConfigSearchPath, XdgFoldersThenTheInstallation)
{
    const auto& c = GetParam();
    const auto env = [&](const char* name) {
        // Unset names read as empty text, so here configSearchPath cannot tell unset from empty.
        const auto it = c.env.find(name);
        return it == c.env.end() ? QByteArray() : it->second;
    };
    // For the program folder /opt/v/bin/, the installation's file is
    // /opt/v/etc/xdg/vornaly/config.ini, listed last. Before it come XDG_CONFIG_HOME or
    // HOME/.config, then each XDG_CONFIG_DIRS entry or /etc/xdg; a trailing slash is not doubled.
    EXPECT_EQ(configSearchPath("/opt/v/bin/", env), c.expected);
}

const QByteArray kOwn = "/opt/v/etc/xdg/vornaly/config.ini";

INSTANTIATE_TEST_SUITE_P(
    Environments, ConfigSearchPath,
    testing::Values(
        SearchCase{"Defaults",
                   {{"HOME", "/home/u"}},
                   {"/home/u/.config/vornaly/config.ini", "/etc/xdg/vornaly/config.ini", kOwn}},
        SearchCase{"ConfigHomeSet",
                   {{"HOME", "/home/u"}, {"XDG_CONFIG_HOME", "/cfg/"}},
                   {"/cfg/vornaly/config.ini", "/etc/xdg/vornaly/config.ini", kOwn}},
        SearchCase{"ConfigDirsInOrder",
                   {{"XDG_CONFIG_HOME", "/c"}, {"XDG_CONFIG_DIRS", "/a:/b/"}},
                   {"/c/vornaly/config.ini", "/a/vornaly/config.ini", "/b/vornaly/config.ini", kOwn}},
        // Relative folders are not XDG folders; empty entries are skipped.
        SearchCase{"RelativeIgnored",
                   {{"HOME", "/h"}, {"XDG_CONFIG_HOME", "rel"}, {"XDG_CONFIG_DIRS", "x::/d"}},
                   {"/h/.config/vornaly/config.ini", "/d/vornaly/config.ini", kOwn}},
        SearchCase{"OnlyRelativeDirsFallBack", {{"XDG_CONFIG_DIRS", "x:y"}}, {"/etc/xdg/vornaly/config.ini", kOwn}},
        SearchCase{"NoHome", {}, {"/etc/xdg/vornaly/config.ini", kOwn}},
        // The installation's folder is listed once.
        SearchCase{"InstallationAlreadyListed", {{"XDG_CONFIG_DIRS", "/opt/v/etc/xdg"}}, {kOwn}}),
    [](const auto& info) { return std::string(info.param.name); });

// The real environment, pointed at folders of the test.
class XdgConfig : public ConfigFiles {
protected:
    void SetUp() override
    {
        // Each variable's value, or its absence as nullopt, is saved so TearDown can restore or
        // unset it, because the process environment is shared with later tests.
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"}) {
            const char* v = std::getenv(name);
            saved[name] = v ? std::optional<std::string>(v) : std::nullopt;
        }
        // XDG_CONFIG_HOME becomes dir/home and XDG_CONFIG_DIRS lists sys1 then sys2, so each test
        // chooses which of them holds a config.ini.
        setenv("XDG_CONFIG_HOME", QFile::encodeName(dir.filePath("home")).constData(), 1);
        setenv("XDG_CONFIG_DIRS",
               (QFile::encodeName(dir.filePath("sys1")) + ":" + QFile::encodeName(dir.filePath("sys2"))).constData(),
               1);
        QDir(dir.path()).mkpath("app/bin");
    }
    void TearDown() override
    {
        for (const auto& [name, value] : saved)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
    }
    QByteArray sys(const QString& name) const { return platform::toSystemPath(QFile::encodeName(dir.filePath(name))); }
    std::map<std::string, std::optional<std::string>> saved;
};

const QByteArray kSkinConfig = "[Skin]\nDefaultSkinDir=..\\skins\\demo\n[Version]\nfromVer=1.0.0\ntoVer=1.0.0\n";

TEST_F(XdgConfig, BesideTheProgramComesFirst)
{
    write("app/bin/config.ini", "[Skin]\nDefaultSkinDir=here\n");
    write("home/vornaly/config.ini", kSkinConfig);
    // A config.ini beside the program wins over the XDG one, and its relative DefaultSkinDir is
    // taken from the program folder.
    EXPECT_EQ(configFilePath(sys("app/bin") + "\\"), sys("app/bin") + "\\config.ini");
    EXPECT_EQ(locateSkinPackage(sys("app/bin") + "\\"), sys("app/bin") + "\\here\\Skin.kzp");
}

TEST_F(XdgConfig, ConfigHomeBeforeConfigDirs)
{
    write("home/vornaly/config.ini", kSkinConfig);
    write("sys1/vornaly/config.ini", "[Skin]\nDefaultSkinDir=one\n");
    const QByteArray programDir = sys("app/bin") + "\\";
    EXPECT_EQ(configFilePath(programDir), sys("home/vornaly/config.ini"));
    // A relative DefaultSkinDir is taken from the folder of the config.ini that names it.
    EXPECT_EQ(locateSkinPackage(programDir), sys("home/skins/demo/Skin.kzp"));
    EXPECT_EQ(readVersionNumber(configFilePath(programDir), "toVer"), 1000000);
}

TEST_F(XdgConfig, ConfigDirsInOrder)
{
    write("sys2/vornaly/config.ini", "[Skin]\nDefaultSkinDir=two\n");
    const QByteArray programDir = sys("app/bin") + "\\";
    // Only sys2 has a file at first, so it is used. Once sys1 gets one, sys1 wins because it is
    // listed first, which shows the search is redone on each call.
    EXPECT_EQ(locateSkinPackage(programDir), sys("sys2/vornaly/two/Skin.kzp"));
    write("sys1/vornaly/config.ini", "[Skin]\nDefaultSkinDir=one\n");
    EXPECT_EQ(locateSkinPackage(programDir), sys("sys1/vornaly/one/Skin.kzp"));
}

TEST_F(XdgConfig, NoneAnywhereReadsAsAbsent)
{
    const QByteArray programDir = sys("app/bin") + "\\";
    // With no file anywhere, the path beside the program is returned anyway, and reading it gives
    // -1 as for any missing file.
    EXPECT_EQ(configFilePath(programDir), programDir + "config.ini");
    EXPECT_EQ(readVersionNumber(configFilePath(programDir), "fromVer"), -1);
}

} // namespace
