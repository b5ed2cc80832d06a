// Frames composited on the logical screen, as a viewer shows them.
#include "gif/GIFOptimize.h"
#include "gif/internal/GIFScreen.h"

#include <cstring>

TDisposalMethod FrameDisposal(const TGIFSubImage& frame)
{
    const TGIFGraphicControlExtension* gce = frame.GraphicControlExtension();
    return gce ? gce->Disposal() : dmNone;
}

int FrameTransparentIndex(const TGIFSubImage& frame)
{
    const TGIFGraphicControlExtension* gce = frame.GraphicControlExtension();
    return frame.Transparent() && gce ? gce->TransparentColorIndex() : -1;
}

TGIFScreen::TGIFScreen(const TGIFImage& gif) : width_(gif.GetWidth()), height_(gif.GetHeight())
{
    if (int64_t(width_) * height_ > GIFMaximumFramePixels)
        throw GIFException("Invalid image dimensions");
    pixels_.assign(size_t(width_) * size_t(height_), 0);
}

void TGIFScreen::Draw(TGIFSubImage& frame)
{
    if (FrameDisposal(frame) == dmPrevious)
        saved_ = pixels_;
    if (frame.Empty())
        return;
    const QList<QRgb> palette = frame.GetPalette();
    const int transparent = FrameTransparentIndex(frame);
    const int x0 = frame.Left(), y0 = frame.Top();
    const int x1 = std::min(width_, x0 + frame.Width()), y1 = std::min(height_, y0 + frame.Height());
    for (int y = y0; y < y1; ++y) {
        const uint8_t* src = frame.Data() + int64_t(y - y0) * frame.Width();
        QRgb* dst = pixels_.data() + size_t(y) * size_t(width_);
        for (int x = x0; x < x1; ++x) {
            const uint8_t index = src[x - x0];
            if (index != transparent)
                dst[x] = palette[index] | 0xFF000000u;
        }
    }
}

void TGIFScreen::Dispose(const TGIFSubImage& frame)
{
    switch (FrameDisposal(frame)) {
    case dmPrevious:
        pixels_.swap(saved_);
        saved_.clear();
        break;
    case dmBackground:
        if (!frame.Empty()) {
            const int x1 = std::min(width_, frame.Left() + frame.Width());
            for (int y = frame.Top(); y < std::min(height_, frame.Top() + frame.Height()); ++y)
                for (int x = frame.Left(); x < x1; ++x)
                    pixels_[size_t(y) * size_t(width_) + size_t(x)] = 0;
        }
        break;
    default: break;
    }
}

QImage TGIFScreen::ToImage() const
{
    QImage image(width_, height_, QImage::Format_ARGB32);
    if (image.isNull())
        throw std::bad_alloc();
    for (int y = 0; y < height_; ++y)
        std::memcpy(image.scanLine(y), pixels_.data() + size_t(y) * size_t(width_), size_t(width_) * 4);
    return image;
}

std::vector<TGIFCompositeFrame> CompositeFrames(TGIFImage& gif)
{
    std::vector<TGIFCompositeFrame> frames;
    TGIFScreen screen(gif);
    if (!screen.Valid())
        return frames;
    for (int i = 0; i < gif.Images().Count(); ++i) {
        TGIFSubImage& frame = *gif.Images().SubImages(i);
        if (frame.Empty())
            continue;
        screen.Draw(frame);
        const TGIFGraphicControlExtension* gce = frame.GraphicControlExtension();
        frames.push_back({screen.ToImage(), gce ? gce->Delay() : 0});
        screen.Dispose(frame);
    }
    return frames;
}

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
