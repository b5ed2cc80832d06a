// The main window's browsing side: address box, Enter, status text, new windows and jumps, on a
// recording browser and a fake shell.
#include "gui/app/MainFixture.h"

#include "browse/Dispatch.h"
#include "skin/SkinButtons.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <unistd.h>

namespace {

// Each test gets a fresh window on a skin found through a configured path that uses a backslash
// and contains a blank, with a recording browser and the messages the window raises collected by
// the fixture.
class BrowseMain : public MainFixture {
protected:
    // A skin that loads without any message must leave skinDir ending in a backslash, because the
    // jump tests below append relative names straight onto it.
    void SetUp() override
    {
        // A package folder with a blank in its path.
        writeConfig("my skins\\default");
        writeSkin("my skins/default", "1.0.0");
        w = create();
        ASSERT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
        ASSERT_EQ(w->skinValues().skinDir, system("my skins/default") + "\\");
    }

    // Reads every entry of the address box's drop-down list in order, so tests can compare the
    // whole history at once.
    QStringList items() const
    {
        QStringList list;
        for (int i = 0; i < w->controls().myURLa->count(); ++i)
            list << w->controls().myURLa->itemText(i);
        return list;
    }
    // Sets the recording browser's location first and only then raises the title event, since the
    // window takes the address when that event arrives.
    void show(const QString& location, const QString& title = "t")
    {
        browser().location = location;
        browser().raiseTitle(title);
    }
    // Builds a short-lived jump button carrying the given target, parameters and search flag, and
    // passes it through the window's jump dispatch as a skin click would.
    void jump(const QByteArray& target, const QByteArray& parameters, bool autoSearch = false)
    {
        TSkinButton button(w.get());
        auto info = std::make_unique<myControlInfo>();
        info->kind = "Jump Button";
        info->target = target;
        info->parameters = parameters;
        info->autoSearch = autoSearch;
        button.setInfo(std::move(info));
        w->dispatchJump(&button);
    }

    std::unique_ptr<TfrmMain> w;
};

TEST_F(BrowseMain, AddressBoxHoldsEachAddressOnceAsFirstSeen)
{
    show("http://a.example/");
    EXPECT_EQ(w->controls().myURLa->currentText(), "http://a.example/");
    // The uppercase spelling is shown in the box but not added: the list keeps the spelling it
    // first saw.
    show("HTTP://A.EXAMPLE/");
    EXPECT_EQ(w->controls().myURLa->currentText(), "HTTP://A.EXAMPLE/");
    // A page that changes its title again and again adds nothing.
    for (const char* title : {"one", "two", "three"})
        show("http://b.example/", title);
    EXPECT_EQ(items(), (QStringList{"http://a.example/", "http://b.example/"}));
    // Whatever the user was typing gives way to the page shown.
    w->controls().myURLa->setEditText("half typed");
    show("http://a.example/");
    EXPECT_EQ(w->controls().myURLa->currentText(), "http://a.example/");
    // The same address again leaves the box as it is, the user's selection included.
    w->controls().myURLa->lineEdit()->selectAll();
    show("http://a.example/", "a new title");
    EXPECT_EQ(w->controls().myURLa->lineEdit()->selectedText(), "http://a.example/");
    // Blank addresses are shown but never kept; a longer address containing another is its own.
    show(" \t");
    EXPECT_EQ(w->controls().myURLa->currentText(), " \t");
    show("");
    show("http://a.example/x");
    EXPECT_EQ(items(), (QStringList{"http://a.example/", "http://b.example/", "http://a.example/x"}));
}

TEST_F(BrowseMain, StatusLabelShowsTheTextAsItStands)
{
    browser().raiseStatusText("<b>Done</b> & <i>more</i>");
    EXPECT_EQ(w->controls().myURLs->text(), "<b>Done</b> & <i>more</i>");
    // Plain text format keeps the markup and the ampersand literal instead of rendering them.
    EXPECT_EQ(w->controls().myURLs->textFormat(), Qt::PlainText);
}

TEST_F(BrowseMain, NewWindowRequestStartsThisProgramWithAnArgumentList)
{
    ScopedFakeShell shell;
    // The options embedded after the blank must stay inside the single argument that follows -u.
    const QString url = "http://h.example/p?q=1 -j other.kzp -u evil";
    EXPECT_TRUE(browser().raiseNewWindow(url));
    ASSERT_EQ(shell.instances.size(), 1u);
    const QByteArray package = system("my skins/default/Skin.kzp");
    // Checks that the package path really contains a blank, so the expected list proves it was
    // passed as one element and not split.
    EXPECT_TRUE(package.contains(' '));
    EXPECT_EQ(shell.instances[0], (QList<QByteArray>{"-j", package, "-u", url.toUtf8()}));
    // A start that fails still keeps the control from opening a window of its own, silently.
    shell.instanceResult = false;
    EXPECT_TRUE(browser().raiseNewWindow("http://x/"));
    EXPECT_TRUE(messages.texts.isEmpty());
    // No fallback shell start happens after the failed instance start.
    EXPECT_TRUE(shell.executed.empty());
}

TEST_F(BrowseMain, FurtherWindowJumpResolvesThePackageBesideTheSkin)
{
    ScopedFakeShell shell;
    // The O: path is taken relative to the skin folder, so "..\other skin" goes from my
    // skins/default to my skins/other skin; everything after "HTML:" is passed to -u verbatim,
    // including " -u x".
    jump("HTML:http://h.example/ -u x", "O:..\\other skin\\Other.kzp");
    ASSERT_EQ(shell.instances.size(), 1u);
    EXPECT_EQ(shell.instances[0],
              (QList<QByteArray>{"-j", system("my skins/other skin/Other.kzp"), "-u", "http://h.example/ -u x"}));
}

TEST_F(BrowseMain, PageJumpsShowAndOpenTheAddress)
{
    ScopedFakeShell shell;
    jump("FILE:index.htm", "");
    const QString shown = QString::fromUtf8("file:\\" + w->skinValues().skinDir + "index.htm");
    EXPECT_EQ(w->controls().myURLa->currentText(), shown);
    EXPECT_EQ(browser().navigations().last(),
              "file://" + QFileInfo(host("my skins/default/index.htm")).absoluteFilePath().replace(" ", "%20"));
    // With I: the address after the prefix goes to the shell start of iexplore.exe and does not
    // reach the page area.
    jump("HTML:http://i.example/", "I:");
    ASSERT_EQ(shell.executed.size(), 1u);
    EXPECT_EQ(shell.executed[0].file, "iexplore.exe");
    EXPECT_EQ(shell.executed[0].parameters, "http://i.example/");
    // With H: the whole target, including the lowercase prefix, is both shown and navigated.
    jump("html:x.htm", "H:");
    EXPECT_EQ(w->controls().myURLa->currentText(), "html:x.htm");
    EXPECT_EQ(browser().navigations().last(), "html:x.htm");
}

// Gives the search a drive C made from a host folder, with a program placed in a subfolder to be
// found.
class BrowseSearch : public BrowseMain {
protected:
    void SetUp() override
    {
        BrowseMain::SetUp();
        // The search changes the process's working directory, so the directory is saved here and
        // restored in TearDown.
        char buffer[4096];
        ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
        savedCwd = buffer;
        ASSERT_TRUE(QDir().mkpath(host("cdrive/apps/bin")));
        write("cdrive/apps/bin/tool.sh", "#!/bin/sh\n");
        platform::DriveTable table = platform::drives();
        // The canonical path is used so that the directory left by the walk matches
        // QDir::currentPath in the test.
        table.setDrive('C', QFile::encodeName(QFileInfo(host("cdrive")).canonicalFilePath()));
        platform::setDrives(table);
    }
    void TearDown() override
    {
        ASSERT_EQ(::chdir(savedCwd.constData()), 0);
        // Resets the drive table so that later tests see no mapped drive C.
        platform::setDrives(platform::DriveTable());
    }
    QByteArray savedCwd;
};

TEST_F(BrowseSearch, FailedStartFoundBelowDriveCStartsFromItsDirectory)
{
    ScopedFakeShell shell;
    shell.result = platform::kShellFileNotFound;
    // The blank after EXE still yields the path Q:\gone\tool.sh; the double blank in the
    // parameters splits into "a.txt", "" and "b.txt", and each piece is prefixed with skinDir, so
    // the empty piece becomes skinDir on its own.
    jump("EXE :Q:\\gone\\tool.sh", "a.txt  b.txt", true);
    ASSERT_EQ(shell.executed.size(), 2u);
    const QByteArray params =
        " " + w->skinValues().skinDir + "a.txt " + w->skinValues().skinDir + " " + w->skinValues().skinDir + "b.txt";
    EXPECT_EQ(shell.executed[0].file, "Q:\\gone\\tool.sh");
    EXPECT_EQ(shell.executed[0].parameters, params);
    EXPECT_EQ(shell.executed[0].directory, "");
    // The retry uses the bare file name, with the folder found under drive C as its start
    // directory.
    EXPECT_EQ(shell.executed[1].file, "tool.sh");
    EXPECT_EQ(shell.executed[1].parameters, params);
    EXPECT_EQ(shell.executed[1].directory, "C:\\apps\\bin\\");
    EXPECT_TRUE(w->state().fileFound);
    EXPECT_EQ(w->state().foundDirectory, "C:\\apps\\bin\\");
    EXPECT_EQ(w->controls().myURLs->text(), browse::kSearchNotice);
    // The wait cursor set during the walk is gone again once the search has finished.
    EXPECT_NE(w->controls().ImageBGD->cursor().shape(), Qt::WaitCursor);
    EXPECT_TRUE(messages.texts.isEmpty());
    // The process stays where the walk left it.
    EXPECT_EQ(QDir::currentPath(), QFileInfo(host("cdrive/apps/bin")).canonicalFilePath());
}

TEST_F(BrowseSearch, NothingFoundSaysSo)
{
    ScopedFakeShell shell;
    shell.result = platform::kShellFileNotFound;
    // A search before this one found its program.
    jump("EXE :Q:\\gone\\tool.sh", "", true);
    ASSERT_TRUE(w->state().fileFound);
    shell.executed.clear();
    // Only the first start happens and the search finds nothing, so the result of the earlier
    // search is cleared instead of carried over.
    jump("EXE::C:\\gone\\missing.exe", "", true);
    EXPECT_EQ(shell.executed.size(), 1u);
    EXPECT_FALSE(w->state().fileFound);
    EXPECT_EQ(w->state().foundDirectory, "");
    // The message names the file only, without its path.
    EXPECT_EQ(messages.texts, QStringList{"can't find missing.exe"});
}

TEST_F(BrowseSearch, FailedStartWithoutSearchDoesNothingMore)
{
    ScopedFakeShell shell;
    shell.result = platform::kShellFileNotFound;
    const QString status = w->controls().myURLs->text();
    // With the search flag off, one failed start leaves the status text unchanged and shows no
    // message.
    jump("EXE::tool.sh", "x", false);
    EXPECT_EQ(shell.executed.size(), 1u);
    EXPECT_EQ(w->controls().myURLs->text(), status);
    EXPECT_TRUE(messages.texts.isEmpty());
}

} // namespace
