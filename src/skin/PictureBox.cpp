#include "skin/PictureBox.h"

#include <QHideEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QStyle>
#include <QTimer>

#include "gif/GIFHost.h"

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
        // The painter paints into the picture's own bitmap; the canvas is redrawn from it.
        TGIFDrawOptions options = animation_->DrawOptions();
        if (options.Contains(goDirectDraw)) {
            options.Exclude(goDirectDraw);
            animation_->SetDrawOptions(options);
        }
        animation_->OnChange = [this] {
            if (!painting_)
                update();
        };
    }
    setPixmap(QPixmap::fromImage(picture.still));
    update();
}

void TPictureBox::setAnimationShown(bool shown)
{
    if (shown == animationShown_)
        return;
    animationShown_ = shown;
    update();
}

void TPictureBox::setAnimationHeld(bool held)
{
    if (held == held_)
        return;
    held_ = held;
    if (held && animation_) {
        animation_->PaintStop();
        canvas_.reset();
    }
    // A still looks the same held or not; repainting it would recompose the whole window.
    if (animation_)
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
    const QSize screen = animation_->Size();
    return QStyle::alignedRect(layoutDirection(), QStyle::visualAlignment(layoutDirection(), alignment()), screen,
                               area);
}

bool TPictureBox::waitsForStart() const
{
    return animation_ && animation_->DrawOptions().Contains(goAnimate) && !animation_->CachedBitmap();
}

void TPictureBox::startAnimation()
{
    startPending_ = false;
    if (!animation_ || held_ || !isVisible() || !waitsForStart())
        return;
    // The first Draw starts the painter and runs its calls until the first frame is there; an
    // event handler among them may free this control, which is why this is no paint event.
    // The canvas is this call's own, so that nothing a handler does can take it away meanwhile.
    const QPointer<TPictureBox> self(this);
    TGIFImageCanvas canvas(size());
    animation_->Draw(canvas, pictureRect());
    if (self)
        update();
}

void TPictureBox::paintEvent(QPaintEvent* event)
{
    if (!animation_ || held_ || !animationShown_ || !isVisible() || waitsForStart()) {
        // The first frame until the painter has painted it; a hidden control (a grab) starts none.
        QLabel::paintEvent(event);
        if (animation_ && !held_ && animationShown_ && isVisible() && !startPending_) {
            startPending_ = true;
            QTimer::singleShot(0, this, &TPictureBox::startAnimation);
        }
        return;
    }
    if (!canvas_ || canvas_->Surface().size() != size())
        canvas_ = std::make_unique<TGIFImageCanvas>(size());
    else
        canvas_->Surface().fill(Qt::transparent); // what the animation leaves clear shows what is under it
    // With the painter started this only stretches the picture's bitmap onto the canvas.
    painting_ = true;
    animation_->Draw(*canvas_, pictureRect());
    painting_ = false;
    QPainter painter(this);
    painter.drawImage(event->rect(), canvas_->Surface(), event->rect());
}

void TPictureBox::hideEvent(QHideEvent* event)
{
    QLabel::hideEvent(event);
    // Nothing is seen while hidden: the painter thread ends, its bitmaps go, and the next paint
    // starts it afresh.
    if (animation_)
        animation_->PaintStop();
    canvas_.reset();
}
