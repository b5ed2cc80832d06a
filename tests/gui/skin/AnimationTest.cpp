// Animated pictures in the picture control: they play while shown, stop when hidden, and survive
// being freed or replaced while a painter runs, also from the animation's own events and by a
// skin reload.
#include "SkinFixture.h"

#include <QApplication>
#include <QEnterEvent>
#include <QFile>
#include <QPointer>

#include "gif/GIFHost.h"
#include "gif/GIFImage.h"
#include "skin/PictureBox.h"
#include "support/Wait.h"

namespace {

QByteArray demoPicture(const char* name)
{
    return platform::toSystemPath(QByteArray(VORNALY_SOURCE_DIR "/skins/default/") + name);
}

// Waits until the control shows something other than what it shows now.
bool moves(QWidget* control)
{
    const QImage first = control->grab().toImage();
    return waitUntil([&] { return control->grab().toImage() != first; });
}

bool painting(TGIFPicture* picture)
{
    return picture->Painting();
}

// The demo's spinning reload button in a control of its own, on a form not yet shown.
TPictureBox* reloadButton(QWidget& form)
{
    form.resize(64, 64);
    auto* box = new TPictureBox(&form);
    box->setPicture(skin::readPicture(demoPicture("pictures/reload.gif")));
    box->adjustSize();
    return box;
}

TEST(PictureBox, AnimationPlaysOnlyWhileShown)
{
    QWidget form;
    TPictureBox* box = reloadButton(form);
    TGIFPicture* picture = box->animation();
    ASSERT_TRUE(picture);
    EXPECT_EQ(box->size(), QSize(32, 32));
    box->grab(); // seen by no one
    EXPECT_FALSE(painting(picture));

    form.show();
    EXPECT_TRUE(moves(box));
    EXPECT_TRUE(painting(picture));
    form.hide();
    EXPECT_FALSE(painting(picture));
    EXPECT_FALSE(picture->Model().MainPainter());
    form.show();
    EXPECT_TRUE(moves(box));
}

// Held, a shown animation keeps to its first frame; let go, it plays; held again, its painter ends.
TEST(PictureBox, HeldAnimationWaitsWithItsFirstFrame)
{
    QWidget form;
    TPictureBox* box = reloadButton(form);
    TGIFPicture* picture = box->animation();
    box->setAnimationHeld(true);
    form.show();
    const QImage first = box->grab().toImage();
    EXPECT_FALSE(waitUntil([&] { return painting(picture) || box->grab().toImage() != first; }, 300));

    box->setAnimationHeld(false);
    EXPECT_TRUE(moves(box));
    box->setAnimationHeld(true);
    EXPECT_FALSE(painting(picture));
    EXPECT_TRUE(waitUntil([&] { return box->grab().toImage() == first; }));
}

TEST(PictureBox, StillPicturesAndSingleFramesHaveNoPainter)
{
    QTemporaryDir dir;
    const QString bmp = dir.filePath("still.bmp");
    QImage image(5, 4, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(image.save(bmp, "BMP"));
    for (const QByteArray& path :
         {platform::toSystemPath(QFile::encodeName(bmp)), platform::toSystemPath(VORNALY_DATA_DIR "/skin/holed.gif")}) {
        SCOPED_TRACE(path.constData());
        skin::Picture read = skin::readPicture(path);
        EXPECT_FALSE(read.animation);
        TPictureBox box;
        box.setPicture(std::move(read));
        EXPECT_FALSE(box.animation());
        EXPECT_FALSE(box.pixmap().isNull());
    }
}

TEST(PictureBox, StretchedOrPlacedAsTheLabelPlacesItsPicture)
{
    QWidget form;
    form.resize(100, 100);
    form.show();
    for (const bool stretched : {true, false}) {
        SCOPED_TRACE(stretched);
        TPictureBox box(&form);
        box.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        box.setScaledContents(stretched);
        box.setPicture(skin::readPicture(demoPicture("pictures/reload.gif")));
        box.setGeometry(0, 0, 64, 64);
        box.show();
        ASSERT_TRUE(waitUntil([&] { return box.animation()->CachedBitmap(); }));
        const QImage shot = box.grab().toImage();
        // The spinner's square background fills the picture's corners.
        EXPECT_EQ(shot.pixelColor(0, 0), QColor("#33476e"));
        EXPECT_EQ(shot.pixelColor(63, 63) == QColor("#33476e"), stretched);
    }
}

// The animation's own event handler frees the control, replaces its picture or hides it, while
// the painter that raised the event waits for it.
TEST(PictureBox, FreedReplacedOrHiddenFromItsAnimationsEvent)
{
    enum Action { Free, Replace, Hide };
    for (const Action action : {Free, Replace, Hide}) {
        for (auto event : {&TGIFPicture::OnAnimationStart, &TGIFPicture::OnAfterFrame, &TGIFPicture::OnAnimationLoop}) {
            QWidget form;
            form.resize(40, 40);
            QPointer<TPictureBox> box = new TPictureBox(&form);
            box->setPicture(skin::readPicture(demoPicture("pictures/reload.gif")));
            box->adjustSize();
            bool done = false;
            box->animation()->*event = [&](TGIFPainter*) {
                if (done)
                    return;
                done = true;
                if (action == Free)
                    delete box.data();
                else if (action == Replace)
                    box->setPicture(skin::Picture(QImage(8, 8, QImage::Format_RGB32)));
                else
                    box->hide();
            };
            form.show();
            EXPECT_TRUE(waitUntil([&] { return done; }));
            EXPECT_EQ(box.isNull(), action == Free);
            if (action == Replace) {
                EXPECT_FALSE(box->animation());
                EXPECT_EQ(box->pixmap().size(), QSize(8, 8));
            }
            if (action == Hide) {
                ASSERT_TRUE(box->animation());
                EXPECT_FALSE(painting(box->animation()));
            }
            // The events go on being processed with nothing left behind.
            waitUntil([] { return false; }, 150);
        }
    }
}

// An animated button shows its other looks as they are drawn, and plays again in its own.
TEST(PictureBox, AnimatedButtonShowsItsOtherLooksStill)
{
    QWidget form;
    form.resize(40, 40);
    auto* button = new TSkinButton(&form);
    button->setPicture(skin::readPicture(demoPicture("pictures/reload.gif")));
    QImage hover(32, 32, QImage::Format_RGB32);
    hover.fill(Qt::red);
    button->setLookPicture(skin::Look::Hover, hover);
    button->setGeometry(0, 0, 32, 32);
    form.show();
    ASSERT_TRUE(moves(button));

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(button, &enter);
    ASSERT_EQ(button->shownLook(), skin::Look::Hover);
    EXPECT_TRUE(waitUntil([&] { return button->grab().toImage().pixelColor(16, 16) == QColor(Qt::red); }));
    // Several of the animation's frame times pass with the still look in place.
    EXPECT_FALSE(waitUntil([&] { return button->grab().toImage().pixelColor(16, 16) != QColor(Qt::red); }, 600));

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(button, &leave);
    EXPECT_EQ(button->shownLook(), skin::Look::Normal);
    EXPECT_TRUE(moves(button));
}

class SkinAnimation : public SkinFixture {
protected:
    void SetUp() override
    {
        for (const char* name : {"splash.gif", "pictures/reload.gif", "pictures/about.gif"}) {
            QFile from(QFile::decodeName(VORNALY_SOURCE_DIR "/skins/default/") + QString::fromUtf8(name));
            ASSERT_TRUE(from.open(QIODevice::ReadOnly));
            write(QByteArray(name).mid(QByteArray(name).lastIndexOf('/') + 1), from.readAll());
        }
        writePicture("bg.bmp", holedPicture(60, 40));
        writePicture("b.bmp", QImage(8, 8, QImage::Format_RGB32));
    }
    static QByteArray package(const char* background, const char* button)
    {
        return QByteArray("[Version]\nVer=1.0.0\n[Background Image]\n1=") + background +
            "\n[HTML]\n1=h,5,20,40,15,1,0\n[URL status text]\n1=s,5,45,40,5,1,0\n[URL address]\n1=a,5,12,40,8,1,0\n"
            "[SIZE]\n1=9\n2=11\n[COLOR]\n2=0\n[Exit Button]\n1=" +
            button + ",50,12,32,32,1,0\n[Back Button]\n1=" + button + ",1,11,32,32,x\n";
    }
};

TEST_F(SkinAnimation, ReloadWhileEverythingAnimates)
{
    load(package("splash.gif", "reload.gif"));
    ASSERT_TRUE(failures.empty());
    form.show();
    // The window's outline is the first frame's: the splash picture's hole.
    EXPECT_EQ(form.size(), QSize(360, 220));
    EXPECT_FALSE(form.mask().contains(QPoint(180, 170)));
    ASSERT_TRUE(ImageBGD->animation());
    ASSERT_TRUE(ImageExit->animation());
    QPointer<QWidget> back = buttons.controls("Back Button").at(0);
    EXPECT_TRUE(moves(back));
    EXPECT_TRUE(moves(ImageExit));

    // Select Skin while the painters run: to still pictures, and to animated ones again.
    load(package("bg.bmp", "b.bmp"));
    EXPECT_TRUE(back.isNull());
    EXPECT_FALSE(ImageBGD->animation());
    EXPECT_FALSE(ImageExit->animation());
    EXPECT_EQ(form.size(), QSize(60, 40));
    load(package("splash.gif", "about.gif"));
    load(package("splash.gif", "reload.gif"));
    ASSERT_TRUE(ImageBGD->animation());
    EXPECT_TRUE(moves(buttons.controls("Back Button").at(0)));
    EXPECT_TRUE(failures.empty());
}

} // namespace
