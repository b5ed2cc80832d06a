// Blits and the composer: frames with their disposal onto ARGB32 premultiplied surfaces.
#include "gif/internal/GIFCompose.h"

#include "gif/GIFImage.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace gifpaint {

// Indices come from the 8-bit bitmap. With a mask, a set bit shows a pixel and the transparent
// index is not checked. Without a mask, pixels equal to `transparentIndex` are skipped, and a
// negative value draws every pixel.
void BlitIndexed(QImage& dst, const QRect& clip, QPoint at, const QImage& bitmap, const QImage* mask,
                 int transparentIndex)
{
    // The bitmap's rectangle at `at`, clipped to `clip` and to the destination. `sx` and the
    // source rows below count from the bitmap's own origin.
    const QRect area = QRect(at, bitmap.size()) & clip & dst.rect();
    if (area.isEmpty())
        return;
    // Every byte value gets an entry, so an index past the colour table still reads a defined
    // colour: the first entry's, or opaque black if the table is empty. Table colours are
    // premultiplied to match the destination format.
    QRgb palette[256];
    const QList<QRgb> table = bitmap.colorTable();
    const QRgb fallback = table.isEmpty() ? qRgb(0, 0, 0) : table.front();
    for (int i = 0; i < 256; ++i)
        palette[i] = i < table.size() ? qPremultiply(table[i]) : fallback;
    const int sx = area.left() - at.x(), width = area.width();
    const uchar* srcRow = bitmap.constScanLine(area.top() - at.y()) + sx;
    const qsizetype srcStride = bitmap.bytesPerLine();
    auto* dstRow = reinterpret_cast<QRgb*>(dst.scanLine(area.top())) + area.left();
    const qsizetype dstStride = dst.bytesPerLine() / qsizetype(sizeof(QRgb));
    // The mask row is not offset by `sx`. Its bits are found by the absolute column `sx + x`
    // instead.
    const uchar* maskRow = mask ? mask->constScanLine(area.top() - at.y()) : nullptr;
    const qsizetype maskStride = mask ? mask->bytesPerLine() : 0;
    for (int y = 0; y < area.height(); ++y, srcRow += srcStride, dstRow += dstStride, maskRow += maskStride) {
        if (!mask && transparentIndex < 0) {
            for (int x = 0; x < width; ++x)
                dstRow[x] = palette[srcRow[x]];
            continue;
        }
        if (!mask) {
            const uchar t = uchar(transparentIndex);
            for (int x = 0; x < width; ++x) {
                const uchar index = srcRow[x];
                if (index != t)
                    dstRow[x] = palette[index];
            }
            continue;
        }
        // Mask bits are read least significant first. For example, with `sx` = 3 and `x` = 5 the
        // column is 8, which is bit 0 of mask byte 1.
        int x = 0;
        while (x < width) {
            const int bit = sx + x;
            // The fast path needs a byte boundary and eight remaining pixels. Otherwise single
            // bits are tested.
            if ((bit & 7) == 0 && x + 8 <= width) {
                // Whole mask bytes: runs of shown or hidden pixels go eight at a time.
                const uchar m = maskRow[bit >> 3];
                if (m == 0) {
                    x += 8;
                    continue;
                }
                if (m == 0xFF) {
                    for (int k = 0; k < 8; ++k)
                        dstRow[x + k] = palette[srcRow[x + k]];
                    x += 8;
                    continue;
                }
            }
            if ((maskRow[bit >> 3] >> (bit & 7)) & 1)
                dstRow[x] = palette[srcRow[x]];
            ++x;
        }
    }
}

void FillArea(QImage& dst, const QRect& area, QRgb color)
{
    // The colour is premultiplied once. An empty clipped area makes the loop run zero times,
    // because its bottom lies above its top.
    const QRect a = area & dst.rect();
    const QRgb value = qPremultiply(color);
    for (int y = a.top(); y <= a.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(dst.scanLine(y)) + a.left();
        std::fill(row, row + a.width(), value);
    }
}

void CopyArea(QImage& dst, QPoint at, const QImage& src, const QRect& from)
{
    // The source is clipped to `src`, shifted to the destination, clipped to `dst`, then mapped
    // back. For example, `from` (10,10 20x20) with `at` (0,0) gives a shift of (-10,-10), so
    // `target` is (0,0 20x20) and `s` is `from` again.
    const QRect source = from & src.rect();
    const QPoint shift = at - from.topLeft();
    const QRect target = source.translated(shift) & dst.rect();
    if (target.isEmpty())
        return;
    const QRect s = target.translated(-shift);
    const size_t bytes = size_t(s.width()) * sizeof(QRgb);
    for (int y = 0; y < s.height(); ++y)
        std::memcpy(reinterpret_cast<QRgb*>(dst.scanLine(target.top() + y)) + target.left(),
                    reinterpret_cast<const QRgb*>(src.constScanLine(s.top() + y)) + s.left(), bytes);
}

namespace {
// A surface whose pixels are left unset, for callers that overwrite all of it. A failed allocation
// of a non-empty size throws; an empty size gives a null image.
QImage UnsetSurface(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() && !size.isEmpty())
        throw std::bad_alloc();
    return image;
}
} // namespace

// Like UnsetSurface, but cleared to transparent so that uncovered pixels have a defined value.
QImage NewSurface(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() && !size.isEmpty())
        throw std::bad_alloc();
    image.fill(Qt::transparent);
    return image;
}

// ---------------------------------------------------------------------------------------------

Composer::Composer(const ComposeOptions& options, bool composite, bool snapshot, const QImage& target,
                   const QRect& rect) :
    options_(options)
{
    // `rect` is in target coordinates; the surfaces are `rect.size()` with their origin at 0,0.
    const QRect local(QPoint(0, 0), rect.size());
    // What the target does not cover shows the background colour.
    const bool covered = target.rect().contains(rect);
    // The snapshot keeps the target's pixels under `rect` so that RestoreBackground can put them
    // back. When the target does not cover the whole rectangle, the rest stays transparent.
    if (snapshot) {
        background_ = covered ? UnsetSurface(rect.size()) : NewSurface(rect.size());
        CopyArea(background_, QPoint(0, 0), target, rect);
    }
    // The composition starts as the target's current content, with the background colour where the
    // target does not reach.
    if (composite) {
        composition_ = UnsetSurface(rect.size());
        if (!covered)
            FillArea(composition_, local, options.background);
        CopyArea(composition_, QPoint(0, 0), target, rect);
    }
}

void Composer::Free()
{
    composition_ = previous_ = background_ = QImage();
}

int64_t Composer::Bytes() const
{
    return composition_.sizeInBytes() + previous_.sizeInBytes() + background_.sizeInBytes();
}

// When transparent and a snapshot exists, the saved pixels return. Otherwise the area is filled
// with the background colour.
void Composer::RestoreBackground(const QRect& area, QSize local)
{
    (void)local;
    if (options_.transparent && !background_.isNull())
        CopyArea(composition_, area.topLeft(), background_, area);
    else
        FillArea(composition_, area, options_.background);
}

// `stale_` marks where the target no longer matches `composition_`. Each branch either copies it
// across and clears it, or grows it by what it drew only on the target.
void Composer::PaintFrame(QImage& target, const QRect& rect, TGIFSubImage& frame, int activeIndex, int disposal,
                          int previousDisposal)
{
    const QRect local(QPoint(0, 0), rect.size());
    if (!Compositing()) {
        frame.Draw(target, rect, options_.transparent, options_.tile);
        return;
    }
    // With tiling the frame repeats across the whole area; otherwise it covers its own rectangle.
    QRect area = local;
    // With tiling, the area stays the whole surface unless the frame is opaque and not smaller
    // than the screen in both dimensions. In that case, as without tiling, only the frame's mapped
    // bounds are used.
    if (!options_.tile)
        area = ScaleRect(frame.BoundsRect(), options_.screen, local) & local;
    else if (!options_.transparent &&
             !(frame.Width() < options_.screen.width() && frame.Height() < options_.screen.height()))
        area = ScaleRect(frame.BoundsRect(), options_.screen, local) & local;
    // The first frame of a pass clears its area first. The target sees that on the next copy of
    // `stale_`.
    if (options_.clearOnLoop && activeIndex == 0) {
        RestoreBackground(area, local.size());
        stale_ |= area;
    }
    const QPoint origin = rect.topLeft();
    switch (PlanFrame(disposal, previousDisposal)) {
    case FrameTarget::Composition:
    case FrameTarget::CompositionRestore: {
        // The composition gets the frame, and the target then receives both the frame and any
        // earlier stale pixels. After a restore, the composition differs from the target again
        // over `area`.
        frame.Draw(composition_, local, options_.transparent, options_.tile);
        const QRect copy = stale_ | area;
        CopyArea(target, origin + copy.topLeft(), composition_, copy);
        stale_ = QRect();
        if (PlanFrame(disposal, previousDisposal) == FrameTarget::CompositionRestore) {
            RestoreBackground(area, local.size());
            stale_ = area;
        }
        break;
    }
    case FrameTarget::Target:
        // The frame goes only to the target, so the composition lacks it over `area`.
        frame.Draw(target, rect, options_.transparent, options_.tile);
        stale_ |= area;
        break;
    case FrameTarget::PreviousState:
        // The composition bitmap with the frame on it goes to the target; the bitmap stays.
        // Only the frame's area of the previous-state bitmap is ever used: it is made unset, on
        // first use.
        if (previous_.isNull())
            previous_ = UnsetSurface(local.size());
        // The stale part is brought up to date first, then the frame is drawn over a copy of the
        // composition in `previous_`. The composition itself keeps the state from before this
        // frame.
        CopyArea(target, origin + stale_.topLeft(), composition_, stale_);
        CopyArea(previous_, area.topLeft(), composition_, area);
        frame.Draw(previous_, local, options_.transparent, options_.tile);
        CopyArea(target, origin + area.topLeft(), previous_, area);
        stale_ = area;
        break;
    case FrameTarget::Skip: break;
    }
}

} // namespace gifpaint
