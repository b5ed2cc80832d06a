#pragma once
// The logical screen as a viewer builds it, for the optimiser and CompositeFrames: frames applied
// in order by the compositor (GIFCompose.h), each disposed of as its graphic control extension
// says. Pixels are ARGB; 0 is a spot no frame has drawn (or one cleared).
#include "gif/GIFImage.h"
#include "gif/internal/GIFCompose.h"

#include <QImage>
#include <QRect>
#include <QRgb>

#include <cstdint>
#include <memory>
#include <vector>

class TGIFScreen {
public:
    // Raises geInvalidDimensions for a screen above the picture's frame pixel limit.
    explicit TGIFScreen(const TGIFImage& gif);
    ~TGIFScreen();
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Valid() const { return width_ > 0 && height_ > 0; }
    // The screen as shown after Draw, and as the next frame finds it after Dispose.
    const std::vector<QRgb>& Pixels() const { return pixels_; }
    QRgb At(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }

    // Shows the frame (an empty frame changes nothing).
    void Draw(TGIFSubImage& frame);
    // Applies the disposal of the frame drawn last.
    void Dispose(const TGIFSubImage& frame);
    QImage ToImage() const;

private:
    void Take(const QImage& image);
    int width_ = 0;
    int height_ = 0;
    std::vector<QRgb> pixels_;
    QImage shown_;
    std::unique_ptr<gifpaint::Composer> composer_;
    int previousDisposal_ = dmNoDisposal;
};

// The frame's disposal as a viewer applies it (values without a method keep the screen).
TDisposalMethod FrameDisposal(const TGIFSubImage& frame);
// The transparent index of the frame, or -1 when it shows every pixel.
int FrameTransparentIndex(const TGIFSubImage& frame);
