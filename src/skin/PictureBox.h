#pragma once
// The one picture control of every window: a still picture, or an animated GIF that its painter
// plays and that is drawn through the picture's Draw onto a canvas the control owns.
#include <QLabel>
#include <memory>

#include "skin/SkinPicture.h"

class TGIFPicture;
class TGIFImageCanvas;

// A label that shows either kind of picture. A still one is painted by the label itself; an
// animated one plays while the control is shown (each hide stops its painter, the next paint
// starts it again) and the label's pixmap holds its first frame, which sizes the control.
class TPictureBox : public QLabel {
    Q_OBJECT
public:
    explicit TPictureBox(QWidget* parent = nullptr);
    ~TPictureBox() override;

    // Replaces what the control shows; a previous animation is stopped and freed first.
    void setPicture(skin::Picture picture);
    void clearPicture();
    // The animation shown, or null for a still picture.
    TGIFPicture* animation() const { return animation_.get(); }
    // While held, an animation shows its first frame and its painter does not run (a running one
    // stops); let go, it starts from frame 0. For work that must not share the processor with it.
    void setAnimationHeld(bool held);
    bool animationHeld() const { return held_; }

protected:
    // Whether an animation is shown (the default) or the label's own pixmap in its place; the
    // painter goes on meanwhile, so the animation comes back where it is.
    void setAnimationShown(bool shown);
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    // Where the picture's logical screen goes, as the label places its pixmap.
    QRect pictureRect() const;
    void stopAnimation();
    // Whether the painter has yet to be started by a first Draw.
    bool waitsForStart() const;
    void startAnimation();

    std::unique_ptr<TGIFImageCanvas> canvas_;
    std::unique_ptr<TGIFPicture> animation_;
    bool painting_ = false;
    bool startPending_ = false;
    bool animationShown_ = true;
    bool held_ = false;
};
