// The main window with the demo skins: a whole load, the buttons' clicks, "Select Skin" (also of
// the same skin), the version check and the splash decision.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

#include "app/Main.h"
#include "platform/Drives.h"
#include "platform/Ini.h"
#include "skin/SkinButtons.h"
#include "support/Doubles.h"
#include "support/Wait.h"
#include "windows/Image.h"

namespace {

// Converts a host path into the form the program's own path code uses, for services and
// file-dialog answers.
QByteArray systemPath(const QString& host)
{
    return platform::toSystemPath(host.toLocal8Bit());
}

// Starts the real main window on the demo skins with every outside effect replaced. Browsers, the
// media player, termination, the open dialog, the splash and the picture viewer are all recorded
// in members instead.
class MainSkin : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The demo's music is named relative to the program's folder, where the program is started.
        previousDir = QDir::currentPath();
        // Without this the player would get a file name that does not resolve from the test's
        // working folder.
        QDir::setCurrent(QStringLiteral(VORNALY_SOURCE_DIR));
    }
    void TearDown() override
    {
        // QPointer::data() is null once the window has been deleted elsewhere, and deleting null
        // does nothing.
        delete window.data();
        QDir::setCurrent(previousDir);
    }

    // Each test builds at most one window at a time. The version test deletes the previous window
    // before starting again.
    TfrmMain& start(QList<QByteArray> arguments = {demo})
    {
        TfrmMainServices s;
        s.arguments = std::move(arguments);
        s.programDirectory = systemPath(QStringLiteral(VORNALY_SOURCE_DIR "/"));
        s.createBrowser = browsers.factory();
        // The window owns the player. player only keeps a raw pointer so that tests can read its
        // recorded calls.
        s.createMediaPlayer = [this] {
            auto p = std::make_unique<FakeMediaPlayer>();
            player = p.get();
            return std::unique_ptr<platform::MediaPlayer>(std::move(p));
        };
        // A fixed pointer position keeps results independent of where the real cursor is.
        s.cursorPosition = [] { return QPoint(); };
        // Counts the request to end the program instead of ending the test process.
        s.terminate = [this] { ++terminations; };
        // The open dialog is never shown. chosen answers it, and while chosen is empty the
        // selection counts as cancelled.
        s.runOpenDialog = [this](QFileDialog&) { return chosen; };
        // Each splash is recorded as picture and seconds joined by a space, for example
        // "splash.gif 2".
        s.showSplash = [this](const QByteArray&, const QByteArray& picture, const QByteArray& seconds) {
            splashes.push_back(picture + " " + seconds);
        };
        s.showPicture = [this](skin::Picture picture, const QByteArray& name) {
            pictures.push_back({picture.still.size(), name});
        };
        // The fixture holds the window only through a QPointer, so deletion by the window itself
        // is noticed in TearDown.
        window = new TfrmMain(std::move(s));
        return *window;
    }
    // The pictures shown for dropped files: size and caption.
    std::vector<std::pair<QSize, QByteArray>> pictures;
    // The exit picture is also a TSkinButton. It is left out so that the counts of 11 cover only
    // the skin's own hot-spots.
    std::vector<TSkinButton*> skinButtons() const
    {
        std::vector<TSkinButton*> out;
        for (auto* b : window->findChildren<TSkinButton*>())
            if (b != window->controls().ImageExit)
                out.push_back(b);
        return out;
    }
    // Returns the first exact match, so a tooltip such as "Go back " has to include its trailing
    // space.
    TSkinButton* buttonWithTip(const QString& tip) const
    {
        for (auto* b : skinButtons())
            if (b->toolTip() == tip)
                return b;
        return nullptr;
    }

    static inline const QByteArray demo = VORNALY_SOURCE_DIR "/skins/default/Skin.kzp";
    static inline const QByteArray titleBarSkin = VORNALY_SOURCE_DIR "/skins/titlebar/Skin.kzp";
    QString previousDir;
    MessageCapture messages;
    RecordingBrowserFactory browsers;
    FakeMediaPlayer* player = nullptr;
    QPointer<TfrmMain> window;
    std::optional<QByteArray> chosen;
    std::vector<QByteArray> splashes;
    int terminations = 0;
};

// A clean load of the default skin sets the size, the shaped mask, all 11 hot-spots, the page
// geometry, the first page and the music.
TEST_F(MainSkin, DemoSkinLoadsEverything)
{
    TfrmMain& w = start();
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
    EXPECT_EQ(terminations, 0);
    EXPECT_EQ(w.size(), QSize(760, 520));
    EXPECT_FALSE(w.mask().isEmpty());
    EXPECT_FALSE(w.mask().contains(QPoint(0, 519))); // the bottom-left corner
    EXPECT_FALSE(w.mask().contains(QPoint(696, 497))); // a round hole
    EXPECT_TRUE(w.mask().contains(QPoint(380, 260)));
    // This counts the skin's buttons only, with the exit picture excluded by skinButtons().
    EXPECT_EQ(skinButtons().size(), 11u);
    for (const char* tip : {"Go back ", "Go forward", "Reload page", "Stop it", "Home page"})
        EXPECT_TRUE(buttonWithTip(QString::fromLatin1(tip))) << tip;
    EXPECT_TRUE(buttonWithTip("HTML:https://www.debian.org/"));
    EXPECT_TRUE(buttonWithTip("EXE :xmessage"));
    EXPECT_EQ(w.controls().myHTML->geometry(), QRect(20, 56, 720, 370));
    EXPECT_TRUE(w.controls().ImageExit->isVisibleTo(&w));
    // The content root keeps a trailing backslash, so names relative to it can be joined on
    // directly.
    EXPECT_TRUE(w.skinValues().contentRoot.endsWith('\\'));
    ASSERT_FALSE(browsers.last->navigations().isEmpty());
    EXPECT_TRUE(browsers.last->navigations().front().endsWith("skins/default/pages/index.htm"))
        << browsers.last->navigations().front().toStdString();
    ASSERT_TRUE(player);
    // The player is closed before the new file name is set, then opened and started.
    EXPECT_EQ(player->calls, QStringList({"close", "setFileName skins\\default\\music.wav", "open", "play"}));
}

// Clicking the five browser buttons sends the matching browser calls in the same order.
TEST_F(MainSkin, BrowserButtonsDriveTheBrowser)
{
    start();
    for (const char* tip : {"Go back ", "Go forward", "Reload page", "Stop it", "Home page"})
        buttonWithTip(QString::fromLatin1(tip))->click();
    // Only the last five calls are compared, so any calls made while loading are ignored.
    const QStringList tail = browsers.last->calls.mid(browsers.last->calls.size() - 5);
    EXPECT_EQ(tail, QStringList({"GoBack", "GoForward", "Refresh", "Stop", "GoHome"}));
}

TEST_F(MainSkin, JumpButtonsOpenTheirPages)
{
    TfrmMain& w = start();
    buttonWithTip("HTML:https://www.debian.org/")->click();
    EXPECT_EQ(browsers.last->navigations().last(), "https://www.debian.org/");
    // The address box also shows the address that a jump opened.
    EXPECT_EQ(w.controls().myURLa->currentText(), "https://www.debian.org/");
    buttonWithTip("FILE:pages\\second.htm")->click();
    EXPECT_TRUE(browsers.last->navigations().last().endsWith("skins/default/pages/second.htm"));
}

TEST_F(MainSkin, DemoPictureTableShowsItsPictureForTheDroppedFile)
{
    // The program's config.ini makes the demo folder the CD-ROM drive D:.
    const platform::DriveTable saved = platform::drives();
    // The drive table is global state: it is saved above, rebuilt from the program's config.ini so
    // the demo folder becomes the content root, and restored at the end.
    const auto config = platform::IniFile::load(systemPath(QStringLiteral(VORNALY_SOURCE_DIR "/config.ini")));
    platform::setDrives(platform::DriveTable::build(platform::MountTable(), config, VORNALY_SOURCE_DIR));
    TfrmMain& w = start();
    EXPECT_EQ(w.skinValues().contentRoot, "d:\\");
    w.onFilesDropped({QByteArray(VORNALY_SOURCE_DIR "/skins/default/drop-me.txt")});
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].second, "pictures\\dropped.bmp");
    EXPECT_EQ(pictures[0].first, QSize(200, 100));
    // Restored so that later tests see the drive table from before this test.
    platform::setDrives(saved);
}

// Choosing the skin that is already loaded rebuilds all the hot-spots, keeps the typed address and
// restarts the music.
TEST_F(MainSkin, SelectingTheSameSkinReloadsIt)
{
    // As a further window: it starts without the skin's placement.
    TfrmMain& w = start({"-j", demo});
    // Started with -j, the window does not take the skin's placement. A reload through Select Skin
    // sets placeOnLoad again.
    ASSERT_FALSE(w.skinValues().placeOnLoad);
    QPointer<TSkinButton> old = buttonWithTip("Go back ");
    w.controls().myURLa->setEditText(QStringLiteral("about:blank#typed"));
    // Cleared so that the expectation below covers only the calls made by the reload.
    player->calls.clear();
    chosen = systemPath(QString::fromUtf8(demo));
    w.Skin1Click();
    // A null pointer here shows that the old buttons were destroyed, not reused.
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(skinButtons().size(), 11u);
    EXPECT_TRUE(w.skinValues().placeOnLoad);
    // The text typed before the reload is what the browser opens afterwards.
    EXPECT_EQ(browsers.last->navigations().last(), "about:blank#typed");
    EXPECT_EQ(player->calls, QStringList({"close", "setFileName skins\\default\\music.wav", "open", "play"}));
    TSkinButton* firstJump = nullptr;
    for (auto* b : skinButtons())
        if (b->info()->kind == "Jump Button" && b->info()->index == "1")
            firstJump = b;
    EXPECT_TRUE(firstJump);
    EXPECT_TRUE(messages.texts.isEmpty());
}

// A click on the exit picture asks to end the program exactly once, also after the skin has been
// loaded a second time.
TEST_F(MainSkin, ExitPictureClickEnds)
{
    TfrmMain& w = start();
    ASSERT_TRUE(w.controls().ImageExit->isVisibleTo(&w));
    // Both events are built once and sent again after the reload. The position is local to the
    // exit picture.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w.controls().ImageExit, &press);
    QApplication::sendEvent(w.controls().ImageExit, &release);
    EXPECT_EQ(terminations, 1);
    // A second load of the skin does not make the click count twice.
    chosen = systemPath(QString::fromUtf8(demo));
    w.Skin1Click();
    ASSERT_FALSE(window.isNull());
    QApplication::sendEvent(w.controls().ImageExit, &press);
    QApplication::sendEvent(w.controls().ImageExit, &release);
    // The count rises from 1 to 2, not to 3, so the second load did not leave a second handler on
    // the click.
    EXPECT_EQ(terminations, 2);
}

// chosen stays empty here, so the dialog counts as cancelled. The skin folder and the buttons stay
// as they were.
TEST_F(MainSkin, CancelledSelectionChangesNothing)
{
    TfrmMain& w = start();
    const QByteArray dir = w.skinValues().skinDir;
    w.Skin1Click();
    EXPECT_EQ(w.skinValues().skinDir, dir);
    EXPECT_EQ(skinButtons().size(), 11u);
}

// A skin with a title bar gives a framed, unshaped window whose page fills the whole window. The
// hot-spots lose the keyboard focus because they are covered.
TEST_F(MainSkin, SelectingTheTitleBarSkinChangesTheWindow)
{
    TfrmMain& w = start();
    chosen = systemPath(QString::fromUtf8(titleBarSkin));
    w.Skin1Click();
    EXPECT_TRUE(messages.texts.isEmpty());
    // The window keeps its frame: the frameless flag is off and the mask is empty.
    EXPECT_FALSE(w.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w.mask().isEmpty());
    EXPECT_EQ(w.skinValues().titleBar, 1);
    EXPECT_EQ(w.controls().myHTML->geometry(), w.rect());
    // The shaped skin's hot-spots lie behind the browser now: Tab passes them by.
    EXPECT_EQ(w.controls().ImageExit->focusPolicy(), Qt::NoFocus);
    for (auto* b : skinButtons())
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus) << b->toolTip().toStdString();
}

// Versions from 1.0.0 to 1.9.99 are accepted. 0.9.999 and 1.9.100 show the invalid-version message
// and end the program. A malformed version is reported as an error instead.
TEST_F(MainSkin, VersionOutsideTheRangeEndsTheProgram)
{
    QTemporaryDir dir;
    // Each case rewrites the package, resets the recorded messages and termination count, and
    // starts a new window.
    for (const auto& [version, accepted] : std::vector<std::pair<QByteArray, bool>>{
             {"0.9.999", false}, {"1.0.0", true}, {"1.9.99", true}, {"1.9.100", false}, {"1.x.0", false}}) {
        // The old file is removed first so that opening for writing starts from an empty file.
        QFile::remove(dir.filePath("Skin.kzp"));
        QFile f(dir.filePath("Skin.kzp"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Version]\nVer=" + version + "\n[Background Option]\nTitleBar=1\n");
        f.close();
        messages.texts.clear();
        messages.errors.clear();
        terminations = 0;
        // The window from the previous case is deleted before the next one is started.
        delete window.data();
        start({QFile::encodeName(dir.filePath("Skin.kzp"))});
        if (accepted) {
            EXPECT_TRUE(messages.texts.isEmpty()) << version.constData();
            EXPECT_EQ(terminations, 0) << version.constData();
        } else if (version == "1.x.0") {
            EXPECT_FALSE(messages.errors.isEmpty()) << version.constData(); // a malformed version is a platform error
        } else {
            EXPECT_EQ(messages.texts, QStringList{"This version is invalid !!!"}) << version.constData();
            EXPECT_EQ(terminations, 1) << version.constData();
        }
    }
}

// Showing the window twice asks for the splash only once, with the picture and the seconds named
// by the demo skin.
TEST_F(MainSkin, SplashDecision)
{
    TfrmMain& w = start();
    w.FormShow();
    w.FormShow(); // only once
    // The splash is recorded as picture and seconds: splash.gif for 2 seconds.
    EXPECT_EQ(splashes, std::vector<QByteArray>{"splash.gif 2"});
}

// A title-bar skin that starts minimised shows no splash, even though its package has a splash
// section.
TEST_F(MainSkin, NoSplashForAMinimisedTitleBarSkin)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("Skin.kzp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The package turns on the title bar, starts with StartSize=-1 and names a splash picture.
    f.write("[Version]\nVer=1.0.0\n[Background Option]\nTitleBar=1\n[Start Option]\nStartSize=-1\n[BaseTOP]\n1=0,0\n"
            "[Openning Pic]\n1=Skin.kzp\n2=1\n");
    f.close();
    TfrmMain& w = start({QFile::encodeName(dir.filePath("Skin.kzp"))});
    w.FormShow();
    // FormShow ran, yet no splash was recorded for this skin.
    EXPECT_TRUE(splashes.empty());
}

// The shown demo window walks the focus from the browser buttons through jumps 1 to 6, the exit
// picture, the address box and the page. Every hot-spot has hover and down looks, and Return on
// the exit picture ends the program.
TEST_F(MainSkin, DemoHotSpotsTakeTheKeyboardAndHaveLooks)
{
    TfrmMain& w = start();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(waitUntil([&] { return w.isActiveWindow(); }));
    // The skin's order: browser buttons, jump buttons 1 to 6, the exit picture, then address and page.
    std::vector<QWidget*> order;
    for (const char* tip : {"Go back ", "Go forward", "Reload page", "Stop it", "Home page"})
        order.push_back(buttonWithTip(QString::fromLatin1(tip)));
    for (const char* tip : {"HTML:https://www.debian.org/", "HTML:about:blank", "FILE:pages\\second.htm",
                            "EXE::xmessage", "EXE :xmessage", "FILE:pages\\about.htm"})
        order.push_back(buttonWithTip(QString::fromLatin1(tip)));
    order.insert(order.end(), {w.controls().ImageExit, w.controls().myURLa, w.controls().myHTML});
    // The demo gives Focus pictures to every hot-spot except the jump buttons.
    for (auto* b : skinButtons()) {
        EXPECT_TRUE(b->looks().hover && b->looks().down) << b->toolTip().toStdString();
        EXPECT_EQ(b->looks().focus, b->info()->kind != "Jump Button") << b->toolTip().toStdString();
    }
    order.front()->setFocus(Qt::TabFocusReason);
    // Maps a focused inner widget, such as the address box's line edit or a widget inside the
    // browser, to the control in order that contains it.
    auto focused = [&] {
        QWidget* f = QApplication::focusWidget();
        for (QWidget* o : order)
            if (f && (f == o || o->isAncestorOf(f)))
                return o;
        return f;
    };
    // ASSERT stops at the first wrong step, so later indexes are not reported against a path that
    // has already gone wrong.
    for (size_t i = 1; i < order.size(); ++i) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &tab);
        ASSERT_EQ(focused(), order[i]) << "Tab " << i;
    }
    // Enter on the exit picture ends the program as a click does; its name is its tooltip.
    QAccessibleInterface* exit = QAccessible::queryAccessibleInterface(w.controls().ImageExit);
    ASSERT_TRUE(exit);
    EXPECT_EQ(exit->role(), QAccessible::Button);
    EXPECT_EQ(exit->text(QAccessible::Name), "exit");
    w.controls().ImageExit->setFocus(Qt::TabFocusReason);
    // Only a press is sent. Return acts on the press, so no release is needed.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(w.controls().ImageExit, &enter);
    EXPECT_EQ(terminations, 1);
}

// WCAG 2 relative luminance and contrast ratio.
double luminance(const QColor& c)
{
    // Turns a 0 to 1 channel value into linear light, then weights red, green and blue. White
    // gives 1 and black gives 0.
    const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black on
    // white gives 1.05 / 0.05 = 21, the highest ratio possible.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The address box's text colour against its background must reach a contrast ratio of at least
// 4.5.
TEST_F(MainSkin, DemoAddressBoxIsReadable)
{
    TfrmMain& w = start();
    ASSERT_TRUE(w.controls().myURLa->lineEdit());
    // The palette is read from the line edit, since that is where the typed address is drawn.
    const QPalette p = w.controls().myURLa->lineEdit()->palette();
    const QColor text = p.color(QPalette::Text), base = p.color(QPalette::Base);
    // WCAG AA for normal text.
    EXPECT_GE(contrast(text, base), 4.5) << text.name().toStdString() << " on " << base.name().toStdString();
}

} // namespace
