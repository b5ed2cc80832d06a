#pragma once
// The logical screen as a viewer builds it: frames drawn in order, each disposed of as its graphic
// control extension says. Pixels are ARGB; 0 is a spot no frame has drawn (or one cleared).
#include "gif/GIFImage.h"

#include <QRect>
#include <QRgb>

#include <cstdint>
#include <vector>

class TGIFScreen {
public:
    // Raises geInvalidDimensions for a screen above the picture's frame pixel limit.
    explicit TGIFScreen(const TGIFImage& gif);
    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Valid() const { return width_ > 0 && height_ > 0; }
    std::vector<QRgb>& Pixels() { return pixels_; }
    const std::vector<QRgb>& Pixels() const { return pixels_; }
    QRgb At(int x, int y) const { return pixels_[size_t(y) * size_t(width_) + size_t(x)]; }

    // Draws the frame's shown pixels; remembers what the frame covered for dmPrevious.
    void Draw(TGIFSubImage& frame);
    // Applies the disposal of the frame drawn last.
    void Dispose(const TGIFSubImage& frame);
    QImage ToImage() const;

private:
    QRect Area(const TGIFSubImage& frame) const; // the frame's part of the screen
    QRgb* Row(int y) { return pixels_.data() + size_t(y) * size_t(width_); }
    int width_ = 0;
    int height_ = 0;
    std::vector<QRgb> pixels_;
    std::vector<QRgb> saved_; // the frame's area before a dmPrevious frame was drawn
};

// The frame's disposal as a viewer applies it (values without a method keep the screen).
TDisposalMethod FrameDisposal(const TGIFSubImage& frame);
// The transparent index of the frame, or -1 when it shows every pixel.
int FrameTransparentIndex(const TGIFSubImage& frame);
