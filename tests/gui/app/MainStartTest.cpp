// The start sequence of the main window: which package, the version check, the splash decision.
#include "support/MainFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QUrl>

namespace {

// Adds to the shared fixture the page address that a loaded skin is expected to open.
class MainStart : public MainFixture {
protected:
    // The file URL of folder/index.htm at its host path, made absolute; this is the one navigation
    // expected for a skin in that folder.
    QString pageOf(const QString& folder) const
    {
        return QUrl::fromLocalFile(QFileInfo(host(folder + "/index.htm")).absoluteFilePath()).toString();
    }
};

// The config names the skin folder with a backslash, as on Windows, yet skinDir is expected as the
// system path plus a trailing backslash, and the single navigation goes to that folder's index
// page.
TEST_F(MainStart, LoadsThePackageConfigNames)
{
    writeConfig("skins\\default");
    writeSkin("skins/default", "1.0.0");
    auto w = create();

    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    EXPECT_EQ(terminated, 0);
    EXPECT_EQ(dialogs, 0);
    EXPECT_EQ(w->skinValues().skinDir, system("skins/default") + "\\");
    EXPECT_EQ(w->state().skinFileName, "Skin.kzp");
    EXPECT_EQ(browser().navigations(), QStringList{pageOf("skins/default")});
    // A plain start leaves no start address pending, keeps the splash for the first show and
    // places the window once the page loads.
    EXPECT_FALSE(w->skinValues().startAddressPending);
    EXPECT_TRUE(w->state().splashPending);
    EXPECT_TRUE(w->skinValues().placeOnLoad);
    EXPECT_TRUE(w->acceptDrops());
    // The stored layout as the start leaves it before a skin places anything.
    EXPECT_FALSE(w->controls().myURLs->isVisibleTo(w.get()));
    EXPECT_FALSE(w->controls().myURLa->isVisibleTo(w.get()));
    EXPECT_TRUE(w->controls().myHTML->isVisibleTo(w.get()));
    EXPECT_FALSE(w->controls().ImageBGD->isVisibleTo(w.get()));
    EXPECT_FALSE(w->controls().ImageBGDB->isVisibleTo(w.get()));
    EXPECT_TRUE(w->controls().ImageExit->isVisibleTo(w.get()));
    EXPECT_TRUE(w->controls().ImageExit->hasScaledContents());
}

// A config whose folder holds no package opens the chooser once; with no package chosen the
// goodbye text is shown, the program ends, the browser is never touched and drops stay off.
TEST_F(MainStart, NoPackageAndChooserCancelledSaysByeBye)
{
    writeConfig("nowhere");
    auto w = create();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(messages.texts, QStringList{" Thank you, ByeBye. "});
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(browser().calls.isEmpty());
    EXPECT_FALSE(w->acceptDrops());
}

TEST_F(MainStart, NoConfigAtAllFallsBackToTheChooser)
{
    // The chooser answers with no package.
    chosen = std::nullopt;
    auto w = create();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(messages.texts, QStringList{" Thank you, ByeBye. "});
}

TEST_F(MainStart, ChosenPackageIsLoaded)
{
    writeConfig("nowhere");
    writeSkin("picked", "1.5.0");
    // The chooser's answer stands in for the config's empty folder; skinDir then follows the
    // chosen file's folder.
    chosen = system("picked/Skin.kzp");
    auto w = create();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(w->skinValues().skinDir, system("picked") + "\\");
    EXPECT_EQ(browser().navigations(), QStringList{pageOf("picked")});
    EXPECT_TRUE(messages.texts.isEmpty());
    EXPECT_EQ(terminated, 0);
}

TEST_F(MainStart, FurtherWindowOptions)
{
    writeConfig("skins\\default");
    writeSkin("other", "1.0.0");
    // -j names the package for a further window and -u the first address: the test expects
    // about:blank instead of the skin page, no pending splash, no placing on load, and the default
    // table name.
    auto w = create({"-j", system("other/Skin.kzp"), "-u", "about:blank"});
    EXPECT_EQ(browser().navigations(), QStringList{"about:blank"});
    EXPECT_FALSE(w->state().splashPending);
    EXPECT_FALSE(w->skinValues().placeOnLoad);
    EXPECT_EQ(w->state().tableFileName, "table.txt");
}

// One version check: the package's version, the config's fromVer and toVer, and whether the start
// must go on.
struct VersionCase {
    const char* name;
    QByteArray package, from, to;
    bool accepted;
};
// Lets gtest print a failing case by its name instead of its bytes.
void PrintTo(const VersionCase& c, std::ostream* os)
{
    *os << c.name;
}

class VersionCheck : public MainStart, public testing::WithParamInterface<VersionCase> { };

TEST_P(VersionCheck, AcceptsOnlyTheConfiguredRange)
{
    const auto& c = GetParam();
    writeConfig("skins\\default", c.from, c.to);
    writeSkin("skins/default", c.package);
    // The package path comes as the first command-line argument.
    auto w = create({system("skins/default/Skin.kzp")});
    if (c.accepted) {
        EXPECT_TRUE(messages.texts.isEmpty());
        EXPECT_EQ(terminated, 0);
        EXPECT_EQ(browser().navigations().size(), 1);
    } else {
        EXPECT_EQ(messages.texts, QStringList{"This version is invalid !!!"});
        EXPECT_EQ(terminated, 1);
        EXPECT_TRUE(browser().calls.isEmpty());
    }
}

// Both bounds are inclusive. AboveHighest shows the parts compare as numbers: 100 is above 99
// though "100" sorts below "99" as text. PartsCutToThreeDigits accepts 1.2.1003 for the range
// 1.2.3 to 1.2.3, so the part 1003 must compare equal to 3, as its last three digits 003 do.
// EmptyRange, with fromVer above toVer, accepts nothing.
INSTANTIATE_TEST_SUITE_P(Versions, VersionCheck,
                         testing::Values(VersionCase{"EqualToLowest", "1.0.0", "1.0.0", "1.9.99", true},
                                         VersionCase{"EqualToHighest", "1.9.99", "1.0.0", "1.9.99", true},
                                         VersionCase{"BelowLowest", "0.9.999", "1.0.0", "1.9.99", false},
                                         VersionCase{"AboveHighest", "1.9.100", "1.0.0", "1.9.99", false},
                                         VersionCase{"PartsCutToThreeDigits", "1.2.1003", "1.2.3", "1.2.3", true},
                                         VersionCase{"EmptyRange", "1.5.0", "1.9.0", "1.0.0", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each argument names no readable package: an absent file, an absent one after -j, a bare relative
// name after -f, an empty argument and a 10000-byte path; every one must end in the
// invalid-version message alone.
TEST_F(MainStart, MissingPackagesFailTheVersionCheck)
{
    writeConfig("skins\\default");
    for (const QList<QByteArray>& args : {QList<QByteArray>{system("nowhere/Skin.kzp")},
                                          {"-j", system("nowhere/x.kzp")},
                                          {"-f", "missing.kzp"},
                                          {""},
                                          {QByteArray(10000, 'x')}}) {
        // Cleared each round so one argument's message cannot satisfy the next check; a failure
        // prints only the first 40 bytes of the argument.
        messages.texts.clear();
        auto w = create(args);
        EXPECT_EQ(messages.texts, QStringList{"This version is invalid !!!"}) << args.front().left(40).constData();
    }
}

// Without config.ini there is no accepted range, so even a well-formed package is rejected and the
// program ends.
TEST_F(MainStart, WithoutConfigEveryPackageIsInvalid)
{
    writeSkin("skins/default", "1.0.0");
    auto w = create({system("skins/default/Skin.kzp")});
    EXPECT_EQ(messages.texts, QStringList{"This version is invalid !!!"});
    EXPECT_EQ(terminated, 1);
}

// fromVer has two parts instead of three: the test expects one error that quotes it, no
// termination, and no navigation either.
TEST_F(MainStart, MalformedVersionIsReportedAndTheProgramGoesOn)
{
    writeConfig("skins\\default", "1.0", "1.9.99");
    writeSkin("skins/default", "1.0.0");
    auto w = create();
    EXPECT_TRUE(messages.texts.isEmpty());
    ASSERT_EQ(messages.errors.size(), 1);
    EXPECT_TRUE(messages.errors.front().contains("1.0")) << messages.errors.front().toStdString();
    EXPECT_EQ(terminated, 0);
    EXPECT_TRUE(browser().calls.isEmpty());
}

TEST_F(MainStart, BinaryGarbageConfigIsNoCrash)
{
    // The length 44 is passed so the embedded NUL bytes stay in the file; the garbage must lead to
    // the chooser, as no config would.
    write("config.ini",
          QByteArray("\x00\xff[Skin]\x00\r\nDefaultSkinDir=\x01\x02\xfe\r\n[Version]\r\nfromVer=\xff", 44));
    auto w = create();
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(messages.texts, QStringList{" Thank you, ByeBye. "});
}

TEST_F(MainStart, UnreadableConfigIsLikeNone)
{
    // A folder where config.ini should be: nothing can be read from it.
    QDir(dir.path()).mkpath("config.ini");
    writeSkin("skins/default", "1.0.0");
    {
        auto w = create();
        EXPECT_EQ(dialogs, 1);
        EXPECT_EQ(messages.texts, QStringList{" Thank you, ByeBye. "});
    }
    messages.texts.clear();
    // With an explicit package the unreadable config gives no range, so the package is rejected.
    auto w = create({system("skins/default/Skin.kzp")});
    EXPECT_EQ(messages.texts, QStringList{"This version is invalid !!!"});
}

TEST_F(MainStart, FirstPageFromTheCommandLineReplacesTheSkins)
{
    writeConfig("skins\\default");
    writeSkin("skins/default", "1.0.0");
    // -u replaces the skin's first page and is stored as the start address.
    auto w = create({"-u", "about:blank"});
    EXPECT_EQ(browser().navigations(), QStringList{"about:blank"});
    EXPECT_EQ(w->skinValues().startAddress, "about:blank");
}

// The splash decision of the first show.
struct SplashCase {
    const char* name;
    QByteArray openingPic; // the section's lines
    // Whether open.bmp is written into the skin folder.
    bool pictureExists;
    // Whether the first show must hand over exactly one splash.
    bool shown;
};
void PrintTo(const SplashCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplashDecision : public MainStart, public testing::WithParamInterface<SplashCase> { };

TEST_P(SplashDecision, ShowsOnlyAnExistingPictureForPositiveSeconds)
{
    const auto& c = GetParam();
    writeConfig("skins\\default");
    // The section header is spelled as the skin format has it; each case adds the lines below it:
    // key 1 names the picture, key 2 the seconds.
    writeSkin("skins/default", "1.0.0", "[Openning Pic]\r\n" + c.openingPic);
    if (c.pictureExists)
        write("skins/default/open.bmp", "BM");
    auto w = create();
    w->show();
    // splashes records each splash as its skin folder and picture name, checked right after the
    // first show.
    EXPECT_EQ(splashes.size(), c.shown ? 1u : 0u);
    if (c.shown) {
        EXPECT_EQ(splashes[0][0], w->skinValues().skinDir);
        EXPECT_EQ(splashes[0][1], "open.bmp");
    }
    EXPECT_FALSE(w->state().splashPending);
    EXPECT_TRUE(messages.errors.isEmpty());
    // Shown again (after a minimise, say): never a second splash.
    w->hide();
    w->show();
    EXPECT_EQ(splashes.size(), c.shown ? 1u : 0u);
}

// A hex value such as $3 counts as a positive number, and a missing key 2 still shows, so a
// default applies; zero, negative, non-numeric and empty seconds show nothing, as do a missing
// file and a missing key 1.
INSTANTIATE_TEST_SUITE_P(Splash, SplashDecision,
                         testing::Values(SplashCase{"Shown", "1=open.bmp\r\n2=5\r\n", true, true},
                                         SplashCase{"DefaultSeconds", "1=open.bmp\r\n", true, true},
                                         SplashCase{"HexSeconds", "1=open.bmp\r\n2=$3\r\n", true, true},
                                         SplashCase{"PictureMissing", "1=open.bmp\r\n2=5\r\n", false, false},
                                         SplashCase{"NoPictureKey", "2=5\r\n", true, false},
                                         SplashCase{"ZeroSeconds", "1=open.bmp\r\n2=0\r\n", true, false},
                                         SplashCase{"NegativeSeconds", "1=open.bmp\r\n2=-2\r\n", true, false},
                                         SplashCase{"SecondsNotANumber", "1=open.bmp\r\n2=three\r\n", true, false},
                                         SplashCase{"SecondsEmpty", "1=open.bmp\r\n2=\r\n", true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainStart, NoSplashForAMinimisedTitleBarSkin)
{
    writeConfig("skins\\default");
    // StartSize=-1 in a title-bar skin (titleBar 1): no splash is shown even though picture and
    // seconds are valid.
    writeSkin("skins/default", "1.0.0", "[Openning Pic]\r\n1=open.bmp\r\n2=5\r\n[Start Option]\r\nStartSize=-1\r\n");
    write("skins/default/open.bmp", "BM");
    auto w = create();
    ASSERT_EQ(w->skinValues().startSize, -1);
    ASSERT_EQ(w->skinValues().titleBar, 1);
    w->show();
    EXPECT_TRUE(splashes.empty());
    EXPECT_FALSE(w->state().splashPending);
}

TEST_F(MainStart, FurtherWindowNeverShowsTheSplash)
{
    writeConfig("skins\\default");
    writeSkin("skins/default", "1.0.0", "[Openning Pic]\r\n1=open.bmp\r\n2=5\r\n");
    write("skins/default/open.bmp", "BM");
    // A further window opened with -j never shows a splash, even with a valid section.
    auto w = create({"-j", system("skins/default/Skin.kzp")});
    w->show();
    EXPECT_TRUE(splashes.empty());
}

} // namespace
