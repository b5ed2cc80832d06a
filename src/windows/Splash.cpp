#include "windows/Splash.h"

#include "platform/Convert.h"

#include <QLabel>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

TSplashWin* SplashWin = nullptr;

TSplashWin::TSplashWin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setWindowTitle(QStringLiteral("SplashWin"));
    setModal(true);
    resize(688, 453);
    QFont face(QStringLiteral("ＭＳ Ｐゴシック"));
    face.setPixelSize(12);
    setFont(face);

    ImageBGD = new QLabel(this);
    ImageBGD->setGeometry(0, 0, 471, 336);

    Timer1 = new QTimer(this);
    Timer1->setInterval(2000);
    connect(Timer1, &QTimer::timeout, this, &TSplashWin::Timer1Timer);
}

void TSplashWin::ShowModal()
{
    exec();
}

void TSplashWin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TSplashWin::FormShow()
{
    if (QScreen* screen = this->screen()) move(screen->availableVirtualGeometry().center() - rect().center());
    Timer1->setInterval(platform::strToInt(displaySeconds) * 1000);
    Timer1->start();
}

void TSplashWin::Timer1Timer()
{
    Timer1->stop();
    close();
}
