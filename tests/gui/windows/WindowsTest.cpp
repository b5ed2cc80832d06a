// The auxiliary windows: the splash shaped to its picture for its seconds, the picture window's
// size, and the information window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include "gif/GIFHost.h"
#include "platform/Drives.h"
#include "skin/PictureBox.h"
#include "skin/SkinPicture.h"
#include "support/Wait.h"
#include "windows/Image.h"
#include "windows/Splash.h"
#include "windows/Unitinfo.h"

namespace {

// Joins the default skin folder of the source tree with the name and converts the result to system
// path form before it is handed to readPicture.
QByteArray demoPicture(const char* name)
{
    return platform::toSystemPath(QByteArray(VORNALY_SOURCE_DIR "/skins/default/") + name);
}

bool painting(TGIFPicture* picture)
{
    return picture->Painting();
}

// The picture is saved twice, as BMP and as JPG at quality 100, with magenta at the bottom-left
// pixel (0, 59) and at the centre (45, 30). The tests expect the centre pixel to be outside the
// shown mask and its neighbour (44, 30) to be inside.
class Splash : public ::testing::Test {
protected:
    void SetUp() override
    {
        skin::registerPictureFormats();
        // picturePath is given as a bare name such as "s.bmp", so skinDir is made to end with a
        // backslash in system path form.
        skinDir = platform::toSystemPath(QByteArray(dir.path().toLocal8Bit() + "/"));
        if (!skinDir.endsWith('\\'))
            skinDir += '\\';
        QImage picture(90, 60, QImage::Format_RGB32);
        picture.fill(qRgb(20, 30, 40));
        picture.setPixel(0, 59, qRgb(255, 0, 255));
        picture.setPixel(45, 30, qRgb(255, 0, 255));
        ASSERT_TRUE(picture.save(dir.filePath("s.bmp"), "BMP"));
        ASSERT_TRUE(picture.save(dir.filePath("S.JPG"), "JPG", 100));
    }
    // Shows the splash modally; returns how long the modal show took, in milliseconds.
    qint64 show(const QByteArray& picture, const QByteArray& seconds)
    {
        splash.skinDir = skinDir;
        splash.picturePath = picture;
        splash.displaySeconds = seconds;
        QElapsedTimer timer;
        timer.start();
        // The zero-delay callback runs inside the event loop of ShowModal while the splash is up.
        // It samples the size, mask, timer interval and modality there, because after ShowModal
        // returns the splash is already closed.
        QTimer::singleShot(0, [this] {
            shownSize = splash.size();
            shownMask = splash.mask();
            interval = splash.Timer1->interval();
            modal = QApplication::activeModalWidget() == &splash || splash.isModal();
        });
        // ShowModal blocks until the splash closes, so the elapsed time covers the whole display.
        splash.ShowModal();
        return timer.elapsed();
    }

    QTemporaryDir dir;
    QByteArray skinDir;
    TSplashWin splash;
    QSize shownSize;
    QRegion shownMask;
    int interval = 0;
    bool modal = false;
};

TEST_F(Splash, ShapedToItsPictureForItsSeconds)
{
    const qint64 took = show("s.bmp", "1");
    EXPECT_EQ(shownSize, QSize(90, 60));
    EXPECT_FALSE(shownMask.contains(QPoint(45, 30)));
    EXPECT_TRUE(shownMask.contains(QPoint(44, 30)));
    // One second becomes 1000 ms. The bounds on took, 950 to 5000 ms, allow for timer slack and a
    // slow machine.
    EXPECT_EQ(interval, 1000);
    EXPECT_TRUE(modal);
    EXPECT_GE(took, 950);
    EXPECT_LT(took, 5000);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.Timer1->isActive());
}

TEST_F(Splash, UpperCaseJpgIsAJpeg)
{
    show("S.JPG", "1");
    EXPECT_EQ(shownSize, QSize(90, 60));
}

TEST_F(Splash, OtherExtensionShowsTheEmptySplashForItsTime)
{
    QFile::copy(dir.filePath("s.bmp"), dir.filePath("s.png"));
    const qint64 took = show("s.png", "1");
    // With an extension it does not read, the splash keeps a 471 x 336 size and still stays up for
    // its seconds.
    EXPECT_EQ(shownSize, QSize(471, 336));
    EXPECT_GE(took, 950);
}

TEST_F(Splash, HugeSecondsDoNotOverflowTheTimer)
{
    splash.skinDir = skinDir;
    splash.picturePath = "s.bmp";
    // Multiplying 2147483647 seconds by 1000 would exceed an int, and the test expects the
    // interval to be INT_MAX. FormShow runs without a modal loop, so the timer is stopped by hand.
    splash.displaySeconds = "2147483647";
    splash.FormShow();
    EXPECT_EQ(splash.Timer1->interval(), INT_MAX);
    splash.Timer1->stop();
}

TEST_F(Splash, AnimatedPictureMovesForItsSecondsAndStopsWhenClosed)
{
    QFile::copy(QFile::decodeName(VORNALY_SOURCE_DIR "/skins/default/splash.gif"), dir.filePath("a.gif"));
    QList<QImage> seen;
    QTimer look;
    // Every 40 ms the shown picture is grabbed and kept if it is new. Two distinct grabs show that
    // the animation advanced.
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (splash.isVisible()) {
            const QImage shot = splash.ImageBGD->grab().toImage();
            if (!seen.contains(shot))
                seen << shot;
        }
    });
    look.start(40);
    show("a.gif", "3");
    look.stop();
    // Outline and size from the first frame; at least two frames shown in the three seconds.
    EXPECT_EQ(shownSize, QSize(360, 220));
    EXPECT_FALSE(shownMask.contains(QPoint(180, 170)));
    EXPECT_GE(seen.size(), 2);
    // Closed, it keeps neither the picture nor a native window; a second showing is the same.
    EXPECT_FALSE(splash.ImageBGD->animation());
    // A splash without WA_WState_Created has no native window. The second show, for one second,
    // must produce the same size and outline.
    EXPECT_FALSE(splash.testAttribute(Qt::WA_WState_Created));
    shownSize = {};
    show("a.gif", "1");
    EXPECT_EQ(shownSize, QSize(360, 220));
    EXPECT_FALSE(shownMask.contains(QPoint(180, 170)));
}

// Closing the window must stop the animation and showing it again must restart it. After the
// window is freed while animating, the predicate that never holds makes waitUntil run events for
// 150 ms.
TEST(PictureWindow, ClosedOrFreedWhileAnimating)
{
    auto window = std::make_unique<TDemoImage>();
    window->Image->setPicture(skin::readPicture(demoPicture("pictures/reload.gif")));
    window->Image->adjustSize();
    TGIFPicture* picture = window->Image->animation();
    ASSERT_TRUE(picture);
    window->show();
    ASSERT_TRUE(waitUntil([&] { return painting(picture); }));
    window->close();
    EXPECT_FALSE(painting(picture));
    window->show();
    ASSERT_TRUE(waitUntil([&] { return painting(picture); }));
    window.reset();
    waitUntil([] { return false; }, 150);
}

// A 200 x 100 picture gives a 210 x 130 frame, which is 10 wider and 30 taller. A 50 x 40 picture
// gives 60 x 70 once the window is closed. A drop while the window is open changes only the
// pixmap.
TEST(PictureWindow, SizedToItsPictureOnlyWhenItAppears)
{
    TDemoImage window;
    auto drop = [&](int w, int h) {
        QPixmap p(w, h);
        p.fill(Qt::red);
        window.Image->setPixmap(p);
        window.Image->adjustSize();
        window.setWindowTitle(QStringLiteral("pictures\\x.bmp"));
        window.show();
        window.raise();
    };
    drop(200, 100);
    EXPECT_EQ(window.frameGeometry().size(), QSize(210, 130));
    EXPECT_EQ(window.windowTitle(), "pictures\\x.bmp");
    drop(50, 40); // a second drop while it is open: new picture, same size
    EXPECT_EQ(window.frameGeometry().size(), QSize(210, 130));
    EXPECT_EQ(window.Image->pixmap().size(), QSize(50, 40));
    window.close();
    drop(50, 40);
    EXPECT_EQ(window.frameGeometry().size(), QSize(60, 70));
}

TEST(InformationWindow, ModalWithTheSkinAndTheAcceptedRange)
{
    QTemporaryDir dir;
    QFile skinFile(dir.filePath("Skin.kzp"));
    ASSERT_TRUE(skinFile.open(QIODevice::WriteOnly));
    skinFile.write("[Version]\nVer=1.2.3\n[FirstURL]\n1=FILE:a.htm\n");
    skinFile.close();
    QFile config(dir.filePath("config.ini"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[Version]\nfromVer=1.0.0\ntoVer=1.9.99\n");
    config.close();
    TAuthor author;
    EXPECT_TRUE(author.isModal());
    author.skinPackage = platform::toSystemPath(dir.filePath("Skin.kzp").toLocal8Bit());
    author.configFile = platform::toSystemPath(dir.filePath("config.ini").toLocal8Bit());
    bool sawModal = false;
    // The click runs inside the loop of exec and ends it. The labels then show the package, its
    // Ver, the fromVer to toVer range and the first URL.
    QTimer::singleShot(0, [&] {
        sawModal = QApplication::activeModalWidget() == &author;
        author.Button1->click();
    });
    author.exec();
    EXPECT_TRUE(sawModal);
    EXPECT_TRUE(author.Label2->text().contains("Version"));
    EXPECT_TRUE(author.Label4->text().contains("Skin.kzp"));
    EXPECT_TRUE(author.Label5->text().contains("1.2.3"));
    EXPECT_TRUE(author.Label3->text().contains("1.0.0 to 1.9.99"));
    EXPECT_TRUE(author.Label7->text().contains("FILE:a.htm"));
    // Nothing known: still a useful window, no error.
    author.skinPackage.clear();
    // Clearing both paths and running FormCreate again must still fill the labels, with "(none)"
    // for the package.
    author.configFile.clear();
    author.FormCreate();
    EXPECT_TRUE(author.Label4->text().contains("(none)"));
}

} // namespace
