#include "windows/Splash.h"

#include "platform/Convert.h"
#include "platform/Logging.h"
#include "skin/PictureBox.h"
#include "skin/SkinPicture.h"
#include "skin/myCommon.h"

#include <QScreen>
#include <QShowEvent>
#include <QTimer>
#include <algorithm>
#include <climits>

TSplashWin::TSplashWin(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("SplashWin"));
    setModal(true);
    resize(688, 453);
    QFont face(QStringLiteral("ＭＳ Ｐゴシック"));
    face.setPixelSize(12);
    setFont(face);

    ImageBGD = new TPictureBox(this);
    ImageBGD->setGeometry(0, 0, 471, 336);

    Timer1 = new QTimer(this);
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &TSplashWin::Timer1Timer);
}

void TSplashWin::ShowModal()
{
    exec();
    // Nothing of it is seen again until the next showing, which reads its picture afresh: the
    // frames, the window's surface and its share of the display go now.
    ImageBGD->clearPicture();
    destroy();
}

void TSplashWin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TSplashWin::FormShow()
{
    // The picture is chosen by its extension only; one that does not load leaves the splash empty
    // (and, shaped from an empty picture, without an outline) for its time.
    QImage work;
    const QByteArray path = skinDir + picturePath;
    if (skin::isSkinPictureExtension(path)) {
        skin::LoadedPicture loaded = skin::loadPictureFileAnimated(path);
        if (!loaded.picture.isNull()) {
            // An animated picture plays until the window closes; the outline is its first frame.
            work = loaded.picture.still;
            ImageBGD->setPicture(std::move(loaded.picture));
            ImageBGD->adjustSize();
        } else {
            qCInfo(lcApp) << "splash picture not loaded:" << loaded.error.c_str();
        }
    }
    myCommon::shapeWindow(this, work);
    resize(ImageBGD->size());
    if (QScreen* screen = this->screen())
        move(screen->availableVirtualGeometry().center() - rect().center());
    // Whole seconds; kept within what the timer can count.
    const long long ms = static_cast<long long>(platform::strToInt(displaySeconds)) * 1000;
    Timer1->setInterval(static_cast<int>(std::clamp<long long>(ms, 0, INT_MAX)));
    Timer1->start();
}

void TSplashWin::Timer1Timer()
{
    Timer1->stop();
    close();
}
