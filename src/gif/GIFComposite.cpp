// Frames composited on the logical screen, as a viewer shows them.
#include "gif/GIFOptimize.h"
#include "gif/internal/GIFCompose.h"
#include "gif/internal/GIFScreen.h"

#include <algorithm>
#include <cstring>
#include <utility>

// Frames without a graphic control extension get dmNone, and Disposal() maps the stored values 4
// to 7 to dmNone as well.
TDisposalMethod FrameDisposal(const TGIFSubImage& frame)
{
    const TGIFGraphicControlExtension* gce = frame.GraphicControlExtension();
    return gce ? gce->Disposal() : dmNone;
}

namespace {
// The stored disposal field (0..7; 0 without a graphic control).
int frameDisposalValue(const TGIFSubImage& frame)
{
    const TGIFGraphicControlExtension* gce = frame.GraphicControlExtension();
    return gce ? gce->DisposalValue() : dmNone;
}
} // namespace

// Gives -1 unless the frame is flagged transparent and has a graphic control extension; otherwise
// it gives the stored index.
int FrameTransparentIndex(const TGIFSubImage& frame)
{
    const TGIFGraphicControlExtension* gce = frame.GraphicControlExtension();
    return frame.Transparent() && gce ? gce->TransparentColorIndex() : -1;
}

TGIFScreen::TGIFScreen(const TGIFImage& gif) : width_(gif.GetWidth()), height_(gif.GetHeight())
{
    // The product is taken in 64 bits so that a large screen cannot overflow int before the
    // comparison: 70000 × 70000 is 4.9e9.
    if (int64_t(width_) * height_ > gif.MaximumFramePixels())
        throw GIFException(TGIFError::geInvalidDimensions);
    pixels_.assign(size_t(width_) * size_t(height_), 0);
    // Without a valid screen no composer is built, so Draw and Dispose both return at once and the
    // canvas stays at its zeros.
    if (!Valid())
        return;
    // The compositor on an empty canvas: what a frame clears goes back to 0; the frames' own
    // colours count, not the dithered rendering a palette display would show.
    shown_ = gifpaint::NewSurface(QSize(width_, height_));
    gifpaint::ComposeOptions options;
    options.ownColors = true;
    options.skipUndefinedDisposal = false;
    options.screen = shown_.size();
    composer_ = std::make_unique<gifpaint::Composer>(options, true, true, shown_, shown_.rect());
}

TGIFScreen::~TGIFScreen() = default;

// Copies width_ × 4 bytes per row, so image must have at least width_ × height_ 32-bit pixels.
void TGIFScreen::Take(const QImage& image)
{
    for (int y = 0; y < height_; ++y)
        std::memcpy(pixels_.data() + size_t(y) * size_t(width_), image.constScanLine(y), size_t(width_) * 4);
}

void TGIFScreen::Draw(TGIFSubImage& frame)
{
    if (!composer_ || frame.Empty())
        return;
    const int disposal = frameDisposalValue(frame);
    composer_->PaintFrame(shown_, shown_.rect(), frame, -1, disposal, previousDisposal_);
    // Recorded only after painting, so the next frame is painted with this frame's disposal as the
    // previous one.
    previousDisposal_ = disposal;
    // Copies the painted surface into pixels_, so ToImage shows the frame as drawn.
    Take(shown_);
}

void TGIFScreen::Dispose(const TGIFSubImage& frame)
{
    if (!composer_ || frame.Empty())
        return;
    // The captured frame image must already be taken, because pixels_ are replaced here with the
    // composer's Composition() for the next frame.
    Take(composer_->Composition());
}

QImage TGIFScreen::ToImage() const
{
    QImage image(width_, height_, QImage::Format_ARGB32);
    // A failed allocation gives a null image, and it is reported as bad_alloc.
    if (image.isNull())
        throw std::bad_alloc();
    for (int y = 0; y < height_; ++y)
        std::memcpy(image.scanLine(y), pixels_.data() + size_t(y) * size_t(width_), size_t(width_) * 4);
    return image;
}

// The call order per frame is Draw, then ToImage, then Dispose. Empty frames are skipped. A frame
// without a graphic control gets delay 0. An invalid screen gives an empty list.
std::vector<TGIFCompositeFrame> CompositeFrames(TGIFImage& gif)
{
    std::vector<TGIFCompositeFrame> frames;
    TGIFScreen screen(gif);
    if (!screen.Valid())
        return frames;
    const TGIFImageList& list = std::as_const(gif).Images();
    for (int i = 0; i < list.Count(); ++i) {
        TGIFSubImage& frame = *list.SubImages(i);
        if (frame.Empty())
            continue;
        screen.Draw(frame);
        const TGIFGraphicControlExtension* gce = frame.GraphicControlExtension();
        frames.push_back({screen.ToImage(), gce ? gce->Delay() : 0});
        screen.Dispose(frame);
    }
    return frames;
}

// Consecutive identical images are merged by adding their delays. For example, delays 10, 10 and
// 5, where the first two images are equal, give two entries with delays 20 and 5.
std::vector<TGIFCompositeFrame> CompositeTimeline(TGIFImage& gif)
{
    std::vector<TGIFCompositeFrame> timeline;
    for (TGIFCompositeFrame& frame : CompositeFrames(gif)) {
        if (!timeline.empty() && timeline.back().Image == frame.Image)
            timeline.back().Delay += frame.Delay;
        else
            timeline.push_back(std::move(frame));
    }
    return timeline;
}
