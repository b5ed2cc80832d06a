// The main window once started: its stored layout, dragging by the skin picture, ending, music
// at destruction, dropped files.
#include "support/MainFixture.h"
#include "support/Wait.h"

#include "gif/GIFImage.h"
#include "skin/PictureBox.h"
#include "windows/Image.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QUrl>

namespace {

// Each test starts from a config that names skins\default and a package of version 1.0.0; a test
// may overwrite either before create.
class MainWindow : public MainFixture {
protected:
    void SetUp() override
    {
        writeConfig("skins\\default");
        writeSkin("skins/default", "1.0.0");
    }
};

TEST_F(MainWindow, StoredLayout)
{
    // No skin at all: the window as it was designed.
    writeConfig("nowhere");
    // The config is rewritten after SetUp to name a folder without a package, so the start ends
    // and the window keeps its stored design values.
    auto w = create();
    ASSERT_EQ(terminated, 1);
    EXPECT_EQ(w->windowTitle(), "Vornaly");
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->size(), QSize(769, 288));
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(Qt::black));
    EXPECT_EQ(w->controls().ImageExit->toolTip(), "exit");
    EXPECT_EQ(w->controls().ImageExit->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(w->controls().myURLa->isEditable());
    EXPECT_EQ(w->controls().myURLa->font().pixelSize(), 19);

    // Menu entries in order, a separator written as "-".
    QStringList entries;
    for (QAction* a : w->controls().PopupMenu1->actions())
        entries << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(entries, (QStringList{"Information", "-", "Select Skin", "-", "Exit"}));
}

// The window follows the cursor's movement since the last point; the x and y passed to the
// handlers play no part in the result.
TEST_F(MainWindow, DragMovesByTheCursorMovement)
{
    auto w = create();
    w->move(100, 100);
    cursor = {500, 500};
    // Press with the window at 100,100 and the cursor at 500,500.
    w->ImageBGDMouseDown(Qt::LeftButton, 3, 4);
    EXPECT_TRUE(w->state().dragging);
    cursor = {510, 495};
    // Cursor moved by +10,-5, so the window goes to 110,95.
    w->ImageBGDMouseMove(Qt::LeftButton, 0, 0);
    EXPECT_EQ(w->pos(), QPoint(110, 95));
    cursor = {530, 515};
    // Another +20,+20 gives 130,115; extra buttons do not matter as long as the left is held, and
    // the origin moves to the latest cursor.
    w->ImageBGDMouseMove(Qt::LeftButton | Qt::RightButton, 0, 0);
    EXPECT_EQ(w->pos(), QPoint(130, 115));
    EXPECT_EQ(w->state().dragOrigin, QPoint(530, 515));

    // Without the left button held nothing moves, and any release ends the drag.
    cursor = {600, 600};
    w->ImageBGDMouseMove(Qt::RightButton, 0, 0);
    EXPECT_EQ(w->pos(), QPoint(130, 115));
    w->ImageBGDMouseUp(Qt::MiddleButton, 0, 0);
    EXPECT_FALSE(w->state().dragging);
    w->ImageBGDMouseMove(Qt::LeftButton, 0, 0);
    EXPECT_EQ(w->pos(), QPoint(130, 115));
}

TEST_F(MainWindow, OnlyALeftPressOnTheSkinPictureStartsADrag)
{
    // A right press starts nothing, so a later left move leaves the window at 50,60.
    auto w = create();
    w->move(50, 60);
    cursor = {10, 10};
    w->ImageBGDMouseDown(Qt::RightButton, 0, 0);
    EXPECT_FALSE(w->state().dragging);
    cursor = {40, 40};
    w->ImageBGDMouseMove(Qt::LeftButton, 0, 0);
    EXPECT_EQ(w->pos(), QPoint(50, 60));
}

// Real mouse events sent to the skin picture reach the same handlers: a press at cursor 300,300
// and a move to 307,302 shift the window from 20,20 to 27,22. The move event carries NoButton as
// its button and LeftButton in its held buttons, as a real drag does.
TEST_F(MainWindow, MouseEventsOnTheSkinPictureReachTheHandlers)
{
    auto w = create();
    w->controls().ImageBGD->setGeometry(0, 0, 200, 100);
    w->controls().ImageBGD->show();
    w->move(20, 20);
    cursor = {300, 300};
    const QPointF inside(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, inside, w->controls().ImageBGD->mapToGlobal(inside), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->controls().ImageBGD, &press);
    cursor = {307, 302};
    QMouseEvent move(QEvent::MouseMove, inside, w->controls().ImageBGD->mapToGlobal(inside), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->controls().ImageBGD, &move);
    EXPECT_EQ(w->pos(), QPoint(27, 22));
    QMouseEvent release(QEvent::MouseButtonRelease, inside, w->controls().ImageBGD->mapToGlobal(inside), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w->controls().ImageBGD, &release);
    EXPECT_FALSE(w->state().dragging);
}

TEST_F(MainWindow, ExitClosesReleasesAndEnds)
{
    // Released into a QPointer because the window is expected to delete itself later; the pointer
    // turns null once that deletion runs.
    QPointer<TfrmMain> w = create().release();
    w->show();
    w->controls().Close1->trigger();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(terminated, 1);
    // Runs the pending deferred deletions here, since no event loop processes them during the
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_F(MainWindow, ExitPictureClickEndsToo)
{
    QPointer<TfrmMain> w = create().release();
    w->show();
    w->controls().ImageExit->setGeometry(10, 10, 20, 20);
    // A left release inside the exit picture counts as the click.
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), w->controls().ImageExit->mapToGlobal(QPointF(5, 5)),
                      Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w->controls().ImageExit, &click);
    EXPECT_EQ(terminated, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull());
}

TEST_F(MainWindow, DestructionClosesOpenMusic)
{
    {
        auto w = create();
        // The player is opened and playing when the window goes out of scope.
        player->setFileName("C:\\m.wav");
        player->open();
        player->play();
    }
    EXPECT_EQ(music.last(), "close");

    music.clear();
    {
        // A window whose player was never opened.
        auto w = create();
    }
    EXPECT_FALSE(music.contains("close")) << "a closed player is left alone";
}

TEST_F(MainWindow, MusicClosesOnlyWhenPlayedToTheEnd)
{
    auto w = create();
    player->open();
    // Superseded, aborted and failed endings leave the player open; only a successful one closes
    // it.
    for (auto v : {platform::MediaNotifyValue::Superseded, platform::MediaNotifyValue::Aborted,
                   platform::MediaNotifyValue::Failure})
        player->finish(v);
    EXPECT_TRUE(player->isOpen());
    player->finish(platform::MediaNotifyValue::Successful);
    EXPECT_FALSE(player->isOpen());
}

// The skin's music and the window's animations start once the first page has loaded (or failed),
// or after a while without one; a skin chosen later plays at once.
TEST_F(MainWindow, MusicAndAnimationsWaitForTheFirstPage)
{
    auto w = create();
    EXPECT_TRUE(player->startHeld());
    EXPECT_TRUE(w->controls().ImageBGD->animationHeld());
    EXPECT_TRUE(w->controls().ImageExit->animationHeld());
    // A failed load (second argument false) is enough to release the hold.
    browser().raiseDocumentComplete(QStringLiteral("file:///nowhere.htm"), false);
    EXPECT_FALSE(player->startHeld());
    EXPECT_FALSE(w->controls().ImageBGD->animationHeld());
    EXPECT_FALSE(w->controls().ImageExit->animationHeld());
    // A skin loaded after the first page does not hold the animations again.
    w->loadSkin(w->skinValues().skinDir + w->state().skinFileName);
    EXPECT_FALSE(w->controls().ImageExit->animationHeld());

    // A second window whose page never completes: its hold must end on its own, which waitUntil
    // waits for.
    auto unloaded = create();
    EXPECT_TRUE(player->startHeld());
    EXPECT_TRUE(unloaded->controls().ImageExit->animationHeld());
    EXPECT_TRUE(waitUntil([&] { return !player->startHeld() && !unloaded->controls().ImageExit->animationHeld(); }));
}

// Sets up a content root with a 200 x 100 red BMP, an undecodable BMP and a table naming them,
// plus a main window whose picture callback fills a TDemoImage.
class DroppedFiles : public MainWindow {
protected:
    void SetUp() override
    {
        MainWindow::SetUp();
        QImage picture(200, 100, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QDir().mkpath(host("content/pics"));
        ASSERT_TRUE(picture.save(host("content/pics/a_big.bmp"), "BMP"));
        write("content/pics/broken.bmp", "not a picture");
        // Each table line maps a dropped file name to a path below the content root; c.bmp points
        // at a file that does not exist.
        write("skins/default/table.txt", "a.bmp,pics\\a_big.bmp\r\nb.bmp,pics\\broken.bmp\r\nc.bmp,pics\\gone.bmp\r\n");
        // Made before create so the callback below has a window to fill by the first drop.
        DemoImage = std::make_unique<TDemoImage>();
        // Dropped pictures are looked for below the skin's content root.
        writeSkin("skins/default", "1.0.0", "[CDWEB]\r\nDrive=" + system("content") + "\r\n");
        // The window is made after the skin is rewritten so it reads the CDWEB drive; the content
        // root gains a trailing backslash.
        w = create();
        ASSERT_EQ(w->skinValues().contentRoot, system("content") + "\\");
    }
    // The picture window, as the program hands it to the main window.
    TfrmMainServices services(QList<QByteArray> args) override
    {
        TfrmMainServices s = MainWindow::services(std::move(args));
        // Puts the picture into the picture window, sizes the box to it, titles the window with
        // the table's path and shows it.
        s.showPicture = [this](skin::Picture picture, const QByteArray& name) {
            DemoImage->Image->setPicture(std::move(picture));
            DemoImage->Image->adjustSize();
            DemoImage->setWindowTitle(QString::fromLatin1(name));
            DemoImage->show();
        };
        return s;
    }
    void drop(const QString& hostFile)
    {
        // The dropped file as a local-file URL.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(hostFile)});
        // As the desktop delivers it: the drag enters (and is accepted), then the drop.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &enter);
        // The window must accept the enter, as a real desktop sends the drop only after that.
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent event(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &event);
    }
    std::unique_ptr<TDemoImage> DemoImage;
    std::unique_ptr<TfrmMain> w;
};

TEST_F(DroppedFiles, TablePictureShownInThePictureWindow)
{
    // The dropped file's folder does not matter: only its name is looked up, and the title is the
    // table's path for it.
    drop("/somewhere/else/a.bmp");
    ASSERT_TRUE(DemoImage->isVisible());
    EXPECT_EQ(DemoImage->windowTitle(), "pics\\a_big.bmp");
    EXPECT_EQ(DemoImage->Image->pixmap().size(), QSize(200, 100));
    EXPECT_TRUE(messages.errors.isEmpty());
}

TEST_F(DroppedFiles, AnimatedGifPlaysAndABrokenOneIsReported)
{
    // A GIF from the source tree that the test expects to play as 32 x 32 frames.
    QFile::copy(QFile::decodeName(VORNALY_SOURCE_DIR "/skins/default/pictures/reload.gif"),
                host("content/pics/spin.gif"));
    write("content/pics/broken.gif", "GIF89a cut short");
    write("skins/default/table.txt", "d.bmp,pics\\spin.gif\r\ne.bmp,pics\\broken.gif\r\n");
    drop("/x/d.bmp");
    ASSERT_TRUE(DemoImage->isVisible());
    ASSERT_TRUE(DemoImage->Image->animation());
    EXPECT_EQ(DemoImage->Image->pixmap().size(), QSize(32, 32));
    EXPECT_TRUE(messages.errors.isEmpty());
    // A broken GIF dropped while it plays is reported and leaves the animation as it was.
    drop("/x/e.bmp");
    EXPECT_EQ(messages.errors.size(), 1);
    ASSERT_TRUE(DemoImage->Image->animation());
}

TEST_F(DroppedFiles, UnknownOrMissingPicturesAreIgnored)
{
    // Names are matched case-sensitively, so A.BMP misses a.bmp; c.bmp points at an absent file
    // and none.bmp is not in the table; all three pass silently.
    for (const char* name : {"/x/A.BMP", "/x/c.bmp", "/x/none.bmp"})
        drop(name);
    EXPECT_FALSE(DemoImage->isVisible());
    EXPECT_TRUE(messages.errors.isEmpty());
    EXPECT_TRUE(messages.texts.isEmpty());
}

TEST_F(DroppedFiles, UndecodablePictureIsReportedAndNothingShown)
{
    // b.bmp exists but does not decode: one error and no window.
    drop("/x/b.bmp");
    EXPECT_FALSE(DemoImage->isVisible());
    EXPECT_EQ(messages.errors.size(), 1);
}

TEST_F(DroppedFiles, MissingTableIgnoresTheDrop)
{
    QFile::remove(host("skins/default/table.txt"));
    drop("/x/a.bmp");
    EXPECT_FALSE(DemoImage->isVisible());
    EXPECT_TRUE(messages.errors.isEmpty());
}

// A table and a picture named the Linux way from the root are those host files.
TEST_F(DroppedFiles, TableAndPictureNamedTheLinuxWayFromTheRoot)
{
    const QByteArray picture = QFile::encodeName(host("content/pics/a_big.bmp"));
    write("elsewhere/linux.txt", "d.bmp," + picture + "\r\n");
    // -t names the table by an absolute host path, and its entry names the picture the same way;
    // both are used as they are.
    w = create({"-t", QFile::encodeName(host("elsewhere/linux.txt"))});
    ASSERT_EQ(w->state().tableFileName, QFile::encodeName(host("elsewhere/linux.txt")));
    drop("/x/d.bmp");
    ASSERT_TRUE(DemoImage->isVisible());
    EXPECT_EQ(DemoImage->windowTitle(), QFile::decodeName(picture));
    EXPECT_EQ(DemoImage->Image->pixmap().size(), QSize(200, 100));
}

TEST_F(DroppedFiles, OnlyTheFirstFileCounts)
{
    // Only the first file counts: none.bmp misses, and a.bmp after it is not tried.
    w->onFilesDropped({"/x/none.bmp", "/x/a.bmp"});
    EXPECT_FALSE(DemoImage->isVisible());
    w->onFilesDropped({});
    // An empty list does nothing, and a path of over 5000 bytes shows nothing even though it ends
    // in a.bmp.
    w->onFilesDropped({QByteArray(5000, 'a') + "/a.bmp"});
    EXPECT_FALSE(DemoImage->isVisible());
}

} // namespace
