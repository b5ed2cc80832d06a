// Frames composited on the logical screen, as a viewer shows them.
#include "gif/GIFOptimize.h"
#include "gif/internal/GIFCompose.h"
#include "gif/internal/GIFScreen.h"

#include <algorithm>
#include <cstring>
#include <utility>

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
    if (int64_t(width_) * height_ > gif.MaximumFramePixels())
        throw GIFException(TGIFError::geInvalidDimensions);
    pixels_.assign(size_t(width_) * size_t(height_), 0);
}

QRect TGIFScreen::Area(const TGIFSubImage& frame) const
{
    return frame.Empty() ? QRect() : frame.BoundsRect() & QRect(0, 0, width_, height_);
}

void TGIFScreen::Draw(TGIFSubImage& frame)
{
    // Only the frame's area can change, so only that is kept for dmPrevious.
    const QRect area = Area(frame);
    saved_.clear();
    if (FrameDisposal(frame) == dmPrevious)
        for (int y = area.top(); y <= area.bottom(); ++y)
            saved_.insert(saved_.end(), Row(y) + area.left(), Row(y) + area.left() + area.width());
    if (area.isEmpty())
        return;
    const QList<QRgb> table = frame.GetPalette();
    QRgb palette[256];
    for (int i = 0; i < 256; ++i)
        palette[i] = (i < table.size() ? table[i] : table.value(0)) | 0xFF000000u;
    const int64_t skip = int64_t(area.top() - frame.Top()) * frame.Width() + (area.left() - frame.Left());
    gifpaint::BlitRows(Row(area.top()) + area.left(), width_, frame.Data() + skip, frame.Width(), area.width(),
                       area.height(), palette, FrameTransparentIndex(frame));
}

void TGIFScreen::Dispose(const TGIFSubImage& frame)
{
    const QRect area = Area(frame);
    switch (FrameDisposal(frame)) {
    case dmPrevious:
        if (!saved_.empty())
            for (int y = area.top(); y <= area.bottom(); ++y)
                std::copy_n(saved_.data() + size_t(y - area.top()) * size_t(area.width()), area.width(),
                            Row(y) + area.left());
        saved_.clear();
        break;
    case dmBackground:
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::fill_n(Row(y) + area.left(), area.width(), 0);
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
