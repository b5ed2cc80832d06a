#include "windows/Image.h"

#include <QShowEvent>

#include "skin/PictureBox.h"

TDemoImage::TDemoImage(QWidget* parent) :
    QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QStringLiteral("DemoImage"));
    QFont face(QStringLiteral("ＭＳ Ｐゴシック"));
    face.setPixelSize(12);
    setFont(face);
    // Outer size 637 x 370 at 313, 284; the frame the window manager adds is not known yet.
    move(313, 284);
    resize(637, 370);

    Image = new TPictureBox(this);
    Image->setGeometry(0, 0, 96, 44);
}

void TDemoImage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TDemoImage::FormShow()
{
    // Outer size = picture + 10 x 30; whatever frame the window manager already draws comes off.
    const QSize frame = frameGeometry().size() - size();
    const QSize picture = Image->pixmap().isNull() ? Image->size() : Image->pixmap().size();
    resize(QSize(picture.width() + 10, picture.height() + 30) - frame);
}
