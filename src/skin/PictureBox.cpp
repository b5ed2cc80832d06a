#include "skin/PictureBox.h"

#include <QHideEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyle>

#include "gif/GIFImage.h"

TPictureBox::TPictureBox(QWidget* parent) : QLabel(parent)
{
}

TPictureBox::~TPictureBox()
{
    stopAnimation();
}

void TPictureBox::stopAnimation()
{
    if (!animation_)
        return;
    // The painters end before the picture, its cached bitmap and the canvas go.
    animation_->OnChange = nullptr;
    animation_->PaintStop();
    animation_.reset();
    canvas_.reset();
}

void TPictureBox::setPicture(skin::Picture picture)
{
    stopAnimation();
    animation_ = std::move(picture.animation);
    if (animation_) {
        animation_->OnChange = [this](TGIFImage*) {
            if (!painting_)
                update();
        };
    }
    setPixmap(QPixmap::fromImage(picture.still));
    update();
}

void TPictureBox::clearPicture()
{
    stopAnimation();
    clear();
}

QRect TPictureBox::pictureRect() const
{
    const QRect area = contentsRect();
    if (hasScaledContents())
        return area;
    const QSize screen(animation_->GetWidth(), animation_->GetHeight());
    return QStyle::alignedRect(layoutDirection(), QStyle::visualAlignment(layoutDirection(), alignment()), screen,
                               area);
}

void TPictureBox::paintEvent(QPaintEvent* event)
{
    if (!animation_) {
        QLabel::paintEvent(event);
        return;
    }
    if (!canvas_ || canvas_->Surface().size() != size()) {
        canvas_ = std::make_unique<TGIFImageCanvas>(size());
        // Only a painter drawing straight onto the canvas reports here outside a paint.
        canvas_->OnChanged = [this](const QRect& rect) {
            if (!painting_)
                update(rect);
        };
    } else {
        // Parts the animation leaves transparent show what lies under the control.
        canvas_->Surface().fill(Qt::transparent);
    }
    // Drawing may run painter calls, and an event handler among them may free this control.
    const QPointer<TPictureBox> self(this);
    painting_ = true;
    animation_->Draw(*canvas_, pictureRect());
    if (!self)
        return;
    painting_ = false;
    if (!animation_ || !canvas_)
        return;
    QPainter painter(this);
    painter.drawImage(event->rect(), canvas_->Surface(), event->rect());
}

void TPictureBox::hideEvent(QHideEvent* event)
{
    QLabel::hideEvent(event);
    // Nothing is seen while hidden: the painter thread ends and the next paint starts it afresh.
    if (animation_)
        animation_->PaintStop();
}
