#pragma once
// The one compositor. Whoever puts frames on pixels comes here: the painter (what users see), the
// optimiser's screen (what Optimize keeps equal), the still first frame, `vornaly-gif frames` and
// the benchmarks. ApplyFrame puts one frame on a buffer; the Composer applies frames in order with
// their disposal, background and clear-on-loop.
#include "gif/internal/GIFPaintTiming.h"

#include <QImage>
#include <QRect>

#include <optional>

class TGIFSubImage;

namespace gifpaint {

// The row loop every blit of 8-bit pixels shares: the palette entries for the indices of src
// (width x height) onto dst, strides in elements, leaving pixels of transparentIndex (>= 0) as
// they are. Returns the bounds of what it wrote, relative to dst.
QRect BlitRows(QRgb* dst, qsizetype dstStride, const uchar* src, qsizetype srcStride, int width, int height,
               const QRgb* palette, int transparentIndex);
// Copies an 8-bit indexed bitmap (with a 256-entry palette) to dst with its top left corner at
// at, clipped to clip and to dst. With a mask (MonoLSB, 1 where shown) masked-out pixels leave dst
// unchanged; so do pixels of transparentIndex (>= 0) without a mask. Returns the bounds of what
// it may have changed: with a transparent index, only the rows and columns of shown pixels.
QRect BlitIndexed(QImage& dst, const QRect& clip, QPoint at, const QImage& bitmap, const QImage* mask,
                  int transparentIndex = -1);
void FillArea(QImage& dst, const QRect& area, QRgb color);
void CopyArea(QImage& dst, QPoint at, const QImage& src, const QRect& from);
// An ARGB32 premultiplied image of the given size, transparent; throws std::bad_alloc.
QImage NewSurface(QSize size);
// The single value every pixel of area holds on image, if there is one (area inside image).
std::optional<QRgb> UniformValue(const QImage& image, const QRect& area);

// How one frame meets a buffer.
struct FrameOptions {
    bool transparent = true; // pixels of the frame's transparent index leave the buffer as it is
    bool tile = false; // repeated from rect's corner at the frame's own size instead of scaled into rect
    bool ownColors = false; // the frame's own indices and table, never its dithered rendering
};
// Puts frame on buffer (32 bits a pixel) within area: at its own size, or stretched to area, or
// with tile repeated across area. Returns the bounds of what it may have changed.
QRect DrawFrame(QImage& buffer, const QRect& area, TGIFSubImage& frame, const FrameOptions& options);
// The same with rect standing for a logical screen of the given size: the frame is scaled to its
// place there (tiles start at rect's corner).
QRect ApplyFrame(QImage& buffer, const QRect& rect, QSize screen, TGIFSubImage& frame, const FrameOptions& options);

struct ComposeOptions {
    bool transparent = true;
    bool tile = false;
    bool clearOnLoop = false;
    bool ownColors = false; // see FrameOptions
    // Disposal values 4 to 7 have no meaning: the painter does not draw such a frame; the
    // optimiser draws it and keeps it, as other viewers do, so that Optimize never drops it.
    bool skipUndefinedDisposal = true;
    QRgb background = 0;
    QSize screen; // the logical screen
};

// The composition, previous-state and background-snapshot bitmaps of one painter, each the size
// of the target rectangle and made only when the disposals in use need them.
class Composer {
public:
    // target is the surface the frames go to, rect the area on it that shows the logical screen.
    // The snapshot and the composition bitmap start as copies of that area.
    Composer(const ComposeOptions& options, bool composite, bool snapshot, const QImage& target, const QRect& rect);
    bool Compositing() const { return !composition_.isNull(); }
    bool HasSnapshot() const { return !background_.isNull() || uniformBackground_; }
    // Applies frame (index activeIndex) with its disposal value after a frame of previousDisposal,
    // painting onto target's rect. Returns the bounds of what it changed on target.
    QRect PaintFrame(QImage& target, const QRect& rect, TGIFSubImage& frame, int activeIndex, int disposal,
                     int previousDisposal);
    // What the next frame starts from (only while compositing): the screen after the disposal.
    const QImage& Composition() const { return composition_; }
    void Free();
    int64_t Bytes() const;

private:
    void RestoreBackground(const QRect& area);
    QRect Apply(QImage& buffer, const QRect& rect, TGIFSubImage& frame) const;
    // Brings the target up to date with the composition bitmap where they may differ.
    void Present(QImage& target, QPoint origin, const QRect& changed);
    ComposeOptions options_;
    QImage composition_, previous_, background_;
    // A snapshot of one value throughout (a plain or empty background) is held as that value.
    std::optional<QRgb> uniformBackground_;
    // Where the target may differ from the composition bitmap (local coordinates). Copying the
    // composition bitmap to the target is needed only there and where the frame went: the rest
    // already holds the same pixels, as long as only the painter paints the target.
    QRect stale_;
};

} // namespace gifpaint
