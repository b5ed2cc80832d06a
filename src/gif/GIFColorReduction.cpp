// Colour reduction at the QImage edge: rows of the source in a layout the engines read, the
// result as an 8-bit bitmap with the reduction's palette.
#include "gif/GIFColorReduction.h"

#include "gif/GIFRecords.h"
#include "gif/internal/ColorReduce.h"

#include <algorithm>
#include <new>

using namespace gifreduce;

namespace {

QList<QRgb> ToQList(const std::vector<TPaletteColor>& colors)
{
    return QList<QRgb>(colors.begin(), colors.end());
}

void CheckDimensions(const QImage& bitmap)
{
    // Width times height is taken in 64 bits, so a huge bitmap cannot overflow past the limit
    // check.
    if (bitmap.isNull() || bitmap.width() <= 0 || bitmap.height() <= 0 ||
        int64_t(bitmap.width()) * bitmap.height() > GIFMaximumFramePixels)
        throw GIFException(TGIFError::geInvalidDimensions);
}

// The bitmap's rows as the engines read them; formats without a direct layout are converted
// once, and the copy is kept alongside.
struct TSourceRows {
    QImage keep;
    TRowSource rows{};
};

TSourceRows SourceRows(const QImage& bitmap)
{
    TSourceRows s;
    TPixelLayout layout;
    // The four formats read in place need no conversion; keep only holds another reference to the
    // same pixels.
    switch (bitmap.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        s.keep = bitmap;
        layout = kLayoutBGRX;
        break;
    case QImage::Format_RGB888:
        s.keep = bitmap;
        layout = kLayoutRGB;
        break;
    case QImage::Format_BGR888:
        s.keep = bitmap;
        layout = TPixelLayout{3, 2, 1, 0};
        break;
    default:
        // Any other format, indexed ones included, is converted to 32-bit RGB once; a null result
        // is taken as running out of memory.
        s.keep = bitmap.convertToFormat(QImage::Format_RGB32);
        if (s.keep.isNull())
            throw std::bad_alloc();
        layout = kLayoutBGRX;
        break;
    }
    // rows points into keep's pixels, so it stays valid only while this struct or a copy of keep
    // lives.
    s.rows = TRowSource{s.keep.constBits(), ptrdiff_t(s.keep.bytesPerLine()), s.keep.width(), s.keep.height(), layout};
    return s;
}

} // namespace

QList<QRgb> WebPalette()
{
    return ToQList(WebPaletteColors());
}

QList<QRgb> Windows20Palette()
{
    return QList<QRgb>(std::begin(kWindows20), std::end(kWindows20));
}

QList<QRgb> WindowsHalftonePalette()
{
    return QList<QRgb>(HalftoneColors(), HalftoneColors() + 256);
}

QImage ReduceColors(const QImage& bitmap, TColorReduction reduction, TDitherMode dither, int reductionBits,
                    const QList<QRgb>* palette)
{
    CheckDimensions(bitmap);
    // rmNone reduces nothing: a plain 24-bit copy with no palette.
    if (reduction == rmNone) {
        QImage copy = bitmap.convertToFormat(QImage::Format_RGB888);
        if (copy.isNull())
            throw std::bad_alloc();
        return copy;
    }
    // Values outside the enums give a null image rather than an exception.
    if (unsigned(reduction) > unsigned(rmPalette) || unsigned(dither) > unsigned(dmBurkes))
        return QImage();
    if (reduction == rmQuantize && (reductionBits < 1 || reductionBits > 8))
        throw GIFException(TGIFError::geBitsPerPixel);

    const TSourceRows source = SourceRows(bitmap);
    TReductionPalette reduced;
    const TPaletteColor* given = palette ? palette->constData() : nullptr;
    // Only the first 256 entries of a given palette are passed on.
    const int givenCount = palette ? int(std::min<qsizetype>(palette->size(), 256)) : 0;
    if (!BuildReductionPalette(reduction, source.rows, reductionBits, given, givenCount, reduced) ||
        reduced.colors.empty())
        return QImage();

    // The result exists before dithering, so DitherRows can write indices straight into its rows,
    // bytesPerLine apart.
    QImage result(bitmap.width(), bitmap.height(), QImage::Format_Indexed8);
    if (result.isNull())
        throw std::bad_alloc();
    result.setColorTable(ToQList(reduced.colors));
    if (!DitherRows(reduced, dither, source.rows, TRowTarget{result.bits(), ptrdiff_t(result.bytesPerLine())}))
        return QImage();
    return result;
}

QList<QRgb> CreateOptimizedPaletteFromManyBitmaps(const QList<QImage>& bitmaps, int colors, int colorBits, bool windows)
{
    if (bitmaps.isEmpty())
        throw GIFException(TGIFError::geBitmapList);
    for (const QImage& bitmap : bitmaps)
        if (bitmap.isNull())
            throw GIFException(TGIFError::geBitmapList);
    if (colorBits < 1 || colorBits > 8)
        throw GIFException(TGIFError::geBitsPerPixel);
    // Every rows entry points into a copy held in sources, so sources must outlive the
    // QuantizedPalette call.
    std::vector<TSourceRows> sources;
    sources.reserve(size_t(bitmaps.size()));
    for (const QImage& bitmap : bitmaps) {
        // Checked after the null test above, so a null bitmap reports a bitmap-list error, not a
        // dimension one.
        CheckDimensions(bitmap);
        sources.push_back(SourceRows(bitmap));
    }
    std::vector<TRowSource> rows;
    for (const TSourceRows& s : sources)
        rows.push_back(s.rows);
    // A colour count of 0 becomes 1 and 300 becomes 256 before the octree sees it.
    return ToQList(QuantizedPalette(rows.data(), rows.size(), std::clamp(colors, 1, 256), colorBits, windows));
}
