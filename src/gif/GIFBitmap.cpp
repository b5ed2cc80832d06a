// Pictures and frames made from bitmaps: exact colours when they fit, colour reduction otherwise.
#include "gif/GIFColorReduction.h"
#include "gif/GIFImage.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {
constexpr int kTransparent = -1;

// The bitmap's colours in order of first appearance and each pixel's index into them (kTransparent
// for a pixel of alpha below 128); false when there are more than 256.
bool exactColors(const QImage& argb, QList<QRgb>& colors, std::vector<int>& indices)
{
    std::unordered_map<QRgb, int> seen;
    indices.resize(size_t(argb.width()) * size_t(argb.height()));
    int* out = indices.data();
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(row[x]) < 128) {
                *out++ = kTransparent;
                continue;
            }
            const QRgb c = row[x] | 0xFF000000u;
            auto [it, added] = seen.try_emplace(c, int(colors.size()));
            if (added) {
                if (colors.size() == 256)
                    return false;
                colors.push_back(c);
            }
            *out++ = it->second;
        }
    }
    return true;
}
// An 8-bit bitmap as it stands: its palette (opaque) and its indices; entries of alpha below 128
// are transparent. False when a pixel lies past the palette.
bool indexedColors(const QImage& bitmap, QList<QRgb>& colors, std::vector<int>& indices)
{
    const QList<QRgb> table = bitmap.colorTable();
    std::vector<int> map(256, kTransparent);
    for (int i = 0; i < table.size(); ++i) {
        colors.push_back(table[i] | 0xFF000000u);
        if (qAlpha(table[i]) >= 128)
            map[size_t(i)] = i;
    }
    indices.resize(size_t(bitmap.width()) * size_t(bitmap.height()));
    int* out = indices.data();
    for (int y = 0; y < bitmap.height(); ++y) {
        const uchar* row = bitmap.constScanLine(y);
        for (int x = 0; x < bitmap.width(); ++x) {
            if (row[x] >= table.size())
                return false;
            *out++ = map[row[x]];
        }
    }
    return true;
}
} // namespace

void TGIFSubImage::Assign(const QImage& bitmap)
{
    // The picture's own limit, as its reading and its optimiser hold it.
    const int64_t maxPixels = image_ ? image_->MaximumFramePixels() : GIFMaximumFramePixels;
    if (bitmap.isNull() || bitmap.width() <= 0 || bitmap.height() <= 0 ||
        int64_t(bitmap.width()) * bitmap.height() > maxPixels || bitmap.width() > 65535 || bitmap.height() > 65535)
        throw GIFException(TGIFError::geInvalidDimensions);
    QList<QRgb> colors;
    std::vector<int> indices;
    bool exact;
    if (bitmap.format() == QImage::Format_Indexed8 && bitmap.colorCount() > 0 && bitmap.colorCount() <= 256)
        exact = indexedColors(bitmap, colors, indices); // the palette's order is kept
    else
        exact = exactColors(bitmap.convertToFormat(QImage::Format_ARGB32), colors, indices);
    const bool anyTransparent = exact && std::find(indices.begin(), indices.end(), kTransparent) != indices.end();
    if (exact && anyTransparent && colors.size() == 256)
        exact = false; // no room for the transparent index: reduce, and show every pixel
    QImage reduced;
    if (!exact) {
        const TColorReduction reduction = image_ ? image_->ColorReduction() : GIFImageDefaultColorReduction;
        const TDitherMode dither = image_ ? image_->DitherMode() : GIFImageDefaultDitherMode;
        const int bits = image_ ? image_->ReductionBits() : GIFImageDefaultColorReductionBits;
        if (reduction != rmNone)
            reduced = ReduceColors(bitmap, reduction, dither, bits, nullptr);
        if (reduced.isNull() || reduced.format() != QImage::Format_Indexed8 || reduced.colorCount() == 0)
            throw GIFException(TGIFError::geUnsupportedColorReduction);
    }

    Clear();
    descriptor_.Width = uint16_t(bitmap.width());
    descriptor_.Height = uint16_t(bitmap.height());
    AllocatePixels(int64_t(bitmap.width()) * bitmap.height(), 0);
    uint8_t* dst = data_.get();
    if (exact) {
        const int transparent = int(colors.size());
        for (int index : indices)
            *dst++ = uint8_t(index == kTransparent ? transparent : index);
        if (anyTransparent)
            colors.push_back(qRgb(0, 0, 0));
        colorMap_.ImportPalette(colors);
        if (anyTransparent) {
            auto* gce = new TGIFGraphicControlExtension(this);
            extensions_->Add(gce);
            gce->SetTransparentColorIndex(uint8_t(transparent));
            gce->SetTransparent(true);
        }
    } else {
        colorMap_.ImportPalette(reduced.colorTable().mid(0, 256));
        for (int y = 0; y < reduced.height(); ++y, dst += reduced.width())
            std::memcpy(dst, reduced.constScanLine(y), size_t(reduced.width()));
    }
    FreeBitmap();
    if (image_)
        image_->FreeBitmap();
}

void TGIFImage::Assign(const QImage& bitmap)
{
    auto frame = std::make_unique<TGIFSubImage>(this);
    frame->Assign(bitmap); // before anything changes: a refused bitmap leaves the picture as it was
    Clear();
    header_->SetWidth(bitmap.width());
    header_->SetHeight(bitmap.height());
    images_->Add(frame.release());
    Pack();
    Changed();
}

TGIFSubImage* TGIFImage::Add(const QImage& bitmap)
{
    auto frame = std::make_unique<TGIFSubImage>(this);
    frame->Assign(bitmap);
    // Painter threads walk the frame list.
    StopPainting();
    header_->SetWidth(std::max(GetWidth(), bitmap.width()));
    header_->SetHeight(std::max(GetHeight(), bitmap.height()));
    images_->Add(frame.get());
    FreeBitmap();
    Changed();
    return frame.release();
}
