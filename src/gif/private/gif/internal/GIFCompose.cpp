// Blits, the frame on a buffer and the composer: frames with their disposal onto 32-bit surfaces.
#include "gif/internal/GIFCompose.h"

#include "gif/GIFImage.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace gifpaint {

namespace {

// Where the first and one past the last byte other than t stand in row[0, n); lo == hi when
// every byte is t. Eight bytes at a time: transparent runs are most of a sprite's rows.
inline void shownSpan(const uchar* row, int n, uchar t, int& lo, int& hi)
{
    const uint64_t pattern = 0x0101010101010101ull * t;
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        uint64_t v;
        std::memcpy(&v, row + x, 8);
        if (v != pattern)
            break;
    }
    while (x < n && row[x] == t)
        ++x;
    lo = x;
    if (x == n) {
        hi = x;
        return;
    }
    int y = n;
    for (; y - 8 >= x; y -= 8) {
        uint64_t v;
        std::memcpy(&v, row + y - 8, 8);
        if (v != pattern)
            break;
    }
    while (row[y - 1] == t)
        --y;
    hi = y;
}

} // namespace

QRect BlitRows(QRgb* dst, qsizetype dstStride, const uchar* src, qsizetype srcStride, int width, int height,
               const QRgb* palette, int transparentIndex)
{
    if (width <= 0 || height <= 0)
        return QRect();
    if (transparentIndex < 0) {
        for (int y = 0; y < height; ++y, src += srcStride, dst += dstStride)
            for (int x = 0; x < width; ++x)
                dst[x] = palette[src[x]];
        return QRect(0, 0, width, height);
    }
    // Only the span between a row's first and last shown pixel is visited, and only the rows and
    // columns that held a shown pixel are reported.
    const uchar t = uchar(transparentIndex);
    int top = -1, bottom = -1, left = width, right = 0;
    for (int y = 0; y < height; ++y, src += srcStride, dst += dstStride) {
        int lo, hi;
        shownSpan(src, width, t, lo, hi);
        if (lo == hi)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        left = std::min(left, lo);
        right = std::max(right, hi);
        for (int x = lo; x < hi; ++x) {
            const uchar index = src[x];
            if (index != t)
                dst[x] = palette[index];
        }
    }
    return top < 0 ? QRect() : QRect(left, top, right - left, bottom - top + 1);
}

QRect BlitIndexed(QImage& dst, const QRect& clip, QPoint at, const QImage& bitmap, const QImage* mask,
                  int transparentIndex)
{
    const QRect area = QRect(at, bitmap.size()) & clip & dst.rect();
    if (area.isEmpty())
        return QRect();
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
    if (!mask)
        return BlitRows(dstRow, dstStride, srcRow, srcStride, width, area.height(), palette, transparentIndex)
            .translated(area.topLeft());
    const uchar* maskRow = mask->constScanLine(area.top() - at.y());
    const qsizetype maskStride = mask->bytesPerLine();
    for (int y = 0; y < area.height(); ++y, srcRow += srcStride, dstRow += dstStride, maskRow += maskStride) {
        int x = 0;
        while (x < width) {
            const int bit = sx + x;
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
    return area;
}

void FillArea(QImage& dst, const QRect& area, QRgb color)
{
    const QRect a = area & dst.rect();
    const QRgb value = qPremultiply(color);
    for (int y = a.top(); y <= a.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(dst.scanLine(y)) + a.left();
        std::fill(row, row + a.width(), value);
    }
}

void CopyArea(QImage& dst, QPoint at, const QImage& src, const QRect& from)
{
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

QImage UnsetSurface(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() && !size.isEmpty())
        throw std::bad_alloc();
    return image;
}

// A fresh large allocation comes zeroed from the system: no pass over it is needed, and pages
// never drawn on cost nothing. For bitmaps written before they are read.
QImage ZeroSurface(QSize size)
{
    const int64_t bytes = int64_t(size.width()) * size.height() * int64_t(sizeof(QRgb));
    if (size.isEmpty() || bytes > std::numeric_limits<int>::max()) {
        QImage image = UnsetSurface(size);
        image.fill(Qt::transparent);
        return image;
    }
    void* p = std::calloc(size_t(bytes), 1);
    if (!p)
        throw std::bad_alloc();
    QImage image(
        static_cast<uchar*>(p), size.width(), size.height(), qsizetype(size.width()) * qsizetype(sizeof(QRgb)),
        QImage::Format_ARGB32_Premultiplied, [](void* data) { std::free(data); }, p);
    if (image.isNull()) {
        std::free(p);
        throw std::bad_alloc();
    }
    return image;
}

void FillRaw(QImage& dst, const QRect& area, QRgb value)
{
    const QRect a = area & dst.rect();
    for (int y = a.top(); y <= a.bottom(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(dst.scanLine(y)) + a.left();
        std::fill(row, row + a.width(), value);
    }
}

} // namespace

QImage NewSurface(QSize size)
{
    // Filled rather than left to the zeroed pages: a surface is read soon, and reading pages
    // never written maps them once for the read and again for the first write.
    QImage image = UnsetSurface(size);
    image.fill(Qt::transparent);
    return image;
}

std::optional<QRgb> UniformValue(const QImage& image, const QRect& area)
{
    if (area.isEmpty() || !image.rect().contains(area) || image.depth() != 32)
        return std::nullopt;
    const QRgb value = reinterpret_cast<const QRgb*>(image.constScanLine(area.top()))[area.left()];
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y)) + area.left();
        // Whole rows compared without an early exit vectorise; a differing row ends the search.
        QRgb differs = 0;
        for (int x = 0; x < area.width(); ++x)
            differs |= row[x] ^ value;
        if (differs)
            return std::nullopt;
    }
    return value;
}

// ---------------------------------------------------------------------------------------------

QRect DrawFrame(QImage& buffer, const QRect& area, TGIFSubImage& frame, const FrameOptions& options)
{
    const bool ownSize = options.tile || area.size() == QSize(frame.Width(), frame.Height());
    const TGIFDrawSource source = frame.DrawSource(options.transparent, ownSize, options.ownColors);
    const QImage& bitmap = source.bitmap;
    if (bitmap.isNull() || area.isEmpty())
        return QRect();
    const QImage* mask = source.mask.isNull() ? nullptr : &source.mask;
    if (options.tile) {
        QRect drawn;
        for (int y = area.top(); y <= area.bottom(); y += bitmap.height())
            for (int x = area.left(); x <= area.right(); x += bitmap.width())
                drawn |= BlitIndexed(buffer, area, QPoint(x, y), bitmap, mask, source.transparentIndex);
        return drawn;
    }
    if (area.size() == bitmap.size())
        return BlitIndexed(buffer, area, area.topLeft(), bitmap, mask, source.transparentIndex);
    // Stretched: the masked-out pixels become fully transparent and are drawn over, not blended.
    QImage argb = bitmap.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (mask) {
        for (int y = 0; y < argb.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(argb.scanLine(y));
            const uchar* bits = mask->constScanLine(y);
            for (int x = 0; x < argb.width(); ++x)
                if (!((bits[x >> 3] >> (x & 7)) & 1))
                    row[x] = 0;
        }
    }
    QPainter painter(&buffer);
    painter.setCompositionMode(mask ? QPainter::CompositionMode_SourceOver : QPainter::CompositionMode_Source);
    painter.drawImage(area, argb);
    return area & buffer.rect();
}

QRect ApplyFrame(QImage& buffer, const QRect& rect, QSize screen, TGIFSubImage& frame, const FrameOptions& options)
{
    return DrawFrame(buffer, options.tile ? rect : ScaleRect(frame.BoundsRect(), screen, rect), frame, options);
}

// ---------------------------------------------------------------------------------------------

Composer::Composer(const ComposeOptions& options, bool composite, bool snapshot, const QImage& target,
                   const QRect& rect) :
    options_(options)
{
    const QRect local(QPoint(0, 0), rect.size());
    // What the target does not cover shows the background colour.
    const bool covered = target.rect().contains(rect);
    const std::optional<QRgb> uniform = covered && (snapshot || composite) ? UniformValue(target, rect) : std::nullopt;
    if (snapshot) {
        if (uniform) {
            uniformBackground_ = uniform;
        } else {
            background_ = covered ? UnsetSurface(rect.size()) : NewSurface(rect.size());
            CopyArea(background_, QPoint(0, 0), target, rect);
        }
    }
    if (composite) {
        if (uniform && *uniform == 0) {
            composition_ = ZeroSurface(rect.size());
        } else if (uniform) {
            composition_ = UnsetSurface(rect.size());
            FillRaw(composition_, local, *uniform);
        } else {
            composition_ = UnsetSurface(rect.size());
            if (!covered)
                FillArea(composition_, local, options.background);
            CopyArea(composition_, QPoint(0, 0), target, rect);
        }
    }
}

void Composer::Free()
{
    composition_ = previous_ = background_ = QImage();
    uniformBackground_.reset();
}

int64_t Composer::Bytes() const
{
    return composition_.sizeInBytes() + previous_.sizeInBytes() + background_.sizeInBytes();
}

void Composer::RestoreBackground(const QRect& area)
{
    if (options_.transparent && !background_.isNull())
        CopyArea(composition_, area.topLeft(), background_, area);
    else if (options_.transparent && uniformBackground_)
        FillRaw(composition_, area, *uniformBackground_);
    else
        FillArea(composition_, area, options_.background);
}

void Composer::Present(QImage& target, QPoint origin, const QRect& changed)
{
    // Two separate copies unless their bounding rectangle adds nothing much.
    const QRect both = stale_ | changed;
    const auto size = [](const QRect& r) { return int64_t(r.width()) * r.height(); };
    if (size(both) <= size(stale_) + size(changed)) {
        CopyArea(target, origin + both.topLeft(), composition_, both);
    } else {
        CopyArea(target, origin + stale_.topLeft(), composition_, stale_);
        CopyArea(target, origin + changed.topLeft(), composition_, changed);
    }
    stale_ = QRect();
}

QRect Composer::Apply(QImage& buffer, const QRect& rect, TGIFSubImage& frame) const
{
    return ApplyFrame(buffer, rect, options_.screen, frame, {options_.transparent, options_.tile, options_.ownColors});
}

QRect Composer::PaintFrame(QImage& target, const QRect& rect, TGIFSubImage& frame, int activeIndex, int disposal,
                           int previousDisposal)
{
    const QRect local(QPoint(0, 0), rect.size());
    if (!Compositing())
        return Apply(target, rect, frame);
    if (!options_.skipUndefinedDisposal) {
        disposal = disposal > dmPrevious ? dmNone : disposal;
        previousDisposal = previousDisposal > dmPrevious ? dmNone : previousDisposal;
    }
    // With tiling the frame repeats across the whole area; otherwise it covers its own rectangle.
    const QRect frameArea = options_.tile ? local : ScaleRect(frame.BoundsRect(), options_.screen, local);
    QRect area = local;
    if (!options_.tile)
        area = frameArea & local;
    else if (!options_.transparent &&
             !(frame.Width() < options_.screen.width() && frame.Height() < options_.screen.height()))
        area = ScaleRect(frame.BoundsRect(), options_.screen, local) & local;
    if (options_.clearOnLoop && activeIndex == 0) {
        RestoreBackground(area);
        stale_ |= area;
    }
    const QPoint origin = rect.topLeft();
    // What reaches the target (local coordinates).
    const QRect stale = stale_;
    QRect changed;
    QRect drawn;
    switch (PlanFrame(disposal, previousDisposal)) {
    case FrameTarget::Composition:
    case FrameTarget::CompositionRestore:
        drawn = Apply(composition_, local, frame);
        changed = stale | drawn;
        Present(target, origin, drawn);
        if (PlanFrame(disposal, previousDisposal) == FrameTarget::CompositionRestore) {
            RestoreBackground(area);
            stale_ = area;
        }
        break;
    case FrameTarget::Target:
        drawn = Apply(target, rect, frame);
        changed = drawn.translated(-origin);
        stale_ |= drawn.translated(-origin) & local;
        break;
    case FrameTarget::PreviousState:
        // The composition bitmap with the frame on it goes to the target; the bitmap stays.
        if (local.contains(frameArea)) {
            // The frame stays inside the area, so drawing it on the target once that shows the
            // composition bitmap gives the same pixels without a previous-state bitmap.
            Present(target, origin, QRect());
            drawn = Apply(target, rect, frame);
            changed = stale | drawn.translated(-origin);
            stale_ = drawn.translated(-origin) & local;
            break;
        }
        // Only the frame's area of the previous-state bitmap is ever used: it is made unset, on
        // first use.
        if (previous_.isNull())
            previous_ = UnsetSurface(local.size());
        CopyArea(target, origin + stale_.topLeft(), composition_, stale_);
        CopyArea(previous_, area.topLeft(), composition_, area);
        Apply(previous_, local, frame);
        CopyArea(target, origin + area.topLeft(), previous_, area);
        changed = stale | area;
        stale_ = area;
        break;
    case FrameTarget::Skip: break;
    }
    return (changed & local).translated(origin);
}

} // namespace gifpaint
