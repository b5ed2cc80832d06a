// Colour tables: storage, lookups, imports and the two owners (header and frame).
#include "gif/GIFImage.h"

#include <algorithm>
#include <numeric>

namespace {
TColor toColor(const TGIFColor& c)
{
    return RGBColor(c.Red, c.Green, c.Blue);
}
// TColor holds red in its lowest byte, green in the next and blue in the third; the top byte is
// dropped.
TGIFColor fromColor(TColor c)
{
    return TGIFColor{uint8_t(c & 0xFF), uint8_t((c >> 8) & 0xFF), uint8_t((c >> 16) & 0xFF)};
}
} // namespace

// Reads `count` packed three-byte entries straight into the storage SetCapacity has just sized.
void TGIFColorMap::LoadFromStream(TStream& stream, int count)
{
    Clear();
    SetCapacity(count);
    stream.ReadExactly(data_.data(), int64_t(count) * 3);
    count_ = count;
    Changed();
}

void TGIFColorMap::SaveToStream(TStream& stream) const
{
    if (count_ == 0)
        return;
    stream.WriteBuffer(data_.data(), int64_t(count_) * 3);
    // A GIF table always has a power of two entries.
    static const TGIFColor black[256] = {};
    // Pads with black up to the next power of two: 5 colours give 3 bits and 8 slots, so 3 black
    // entries follow.
    stream.WriteBuffer(black, int64_t((1 << GetBitsPerPixel()) - count_) * 3);
}

void TGIFColorMap::Clear()
{
    count_ = 0;
    optimized_ = false;
    Changed();
}

void TGIFColorMap::SetCapacity(int capacity)
{
    // Never shrinks. Sizes round up to 16, then to multiples of 32, capped at 256: 5 gives 16, 17
    // gives 32, 33 gives 64.
    if (capacity < Capacity())
        return;
    const int rounded = capacity <= 16 ? 16 : (capacity + 31) / 32 * 32;
    data_.resize(static_cast<size_t>(std::min(rounded, 256)));
}

int TGIFColorMap::Add(TColor color)
{
    // At most 256 entries; the index returned is the new entry's, taken before count_ grows.
    if (count_ >= 256)
        throw GIFException(TGIFError::geColorTableOverflow);
    SetCapacity(count_ + 1);
    data_[static_cast<size_t>(count_)] = fromColor(color);
    optimized_ = false;
    Changed();
    return count_++;
}

int TGIFColorMap::AddUnique(TColor color)
{
    // The first entry with the same RGB is reused, so duplicates already in the table stay.
    const int at = IndexOf(color);
    return at >= 0 ? at : Add(color);
}

int TGIFColorMap::IndexOf(TColor color) const
{
    const TGIFColor c = fromColor(color);
    for (int i = 0; i < count_; ++i)
        if (data_[static_cast<size_t>(i)] == c)
            return i;
    return -1;
}

void TGIFColorMap::Delete(int index)
{
    if (index < 0 || index >= count_) {
        Warning(gsWarning, "Invalid color index");
        return;
    }
    // Later entries move down one place and a blank one is appended, so the storage keeps its
    // size.
    data_.erase(data_.begin() + index);
    data_.push_back(TGIFColor{});
    --count_;
    Changed();
}

TColor TGIFColorMap::GetColor(int index)
{
    // An index out of range only warns and reads entry 0 instead; only an empty table throws.
    if (index < 0 || index >= count_) {
        Warning(gsWarning, "Invalid color index");
        if (count_ == 0)
            throw GIFException(TGIFError::geColorTableEmpty);
        index = 0;
    }
    return toColor(data_[static_cast<size_t>(index)]);
}

void TGIFColorMap::SetColor(int index, TColor color)
{
    if (index < 0 || index >= count_) {
        Warning(gsWarning, "Invalid color index");
        return;
    }
    data_[static_cast<size_t>(index)] = fromColor(color);
    Changed();
}

int TGIFColorMap::GetBitsPerPixel() const
{
    if (count_ == 0)
        return 0;
    // The fewest bits whose power of two holds every entry, at least one: 1 or 2 colours give 1, 3
    // give 2, 256 give 8.
    int bits = 1;
    while ((1 << bits) < count_)
        ++bits;
    return bits;
}

void TGIFColorMap::ImportPalette(const QList<QRgb>& palette)
{
    Clear();
    // Alpha is dropped; a 257th colour makes Add throw with the first 256 already in.
    for (QRgb c : palette)
        Add(RGBColor(qRed(c), qGreen(c), qBlue(c)));
}

void TGIFColorMap::ImportColorTable(const void* rgbQuads, int count)
{
    Clear();
    const auto* q = static_cast<const uint8_t*>(rgbQuads);
    // Each entry is four bytes: blue first, red third, the fourth skipped.
    for (int i = 0; i < count; ++i, q += 4)
        Add(RGBColor(q[2], q[1], q[0]));
}

void TGIFColorMap::ImportColorMap(const TGIFColor* map, int count)
{
    Clear();
    for (int i = 0; i < count; ++i)
        Add(toColor(map[i]));
}

void TGIFColorMap::ImportDIBColors(const QImage& image)
{
    ImportPalette(image.colorTable());
}

QList<QRgb> TGIFColorMap::ExportPalette() const
{
    QList<QRgb> palette;
    palette.reserve(count_);
    for (int i = 0; i < count_; ++i) {
        const TGIFColor& c = data_[static_cast<size_t>(i)];
        palette.push_back(qRgb(c.Red, c.Green, c.Blue));
    }
    return palette;
}

void TGIFColorMap::Assign(const TPersistent* source)
{
    // Self-assignment does nothing, null empties the table, and any other kind of source goes to
    // the base class.
    if (source == this)
        return;
    if (source == nullptr) {
        Clear();
        return;
    }
    const auto* other = dynamic_cast<const TGIFColorMap*>(source);
    if (!other) {
        TPersistent::Assign(source);
        return;
    }
    data_ = other->data_;
    count_ = other->count_;
    optimized_ = other->optimized_;
    Changed();
}

void TGIFColorMap::SortByUse()
{
    TUsageCount histogram{};
    // Counts how often the pixels this table colours use each index.
    BuildHistogram(histogram);
    std::vector<int> order(static_cast<size_t>(count_));
    std::iota(order.begin(), order.end(), 0);
    // Stable, so equally used entries keep their order: counts 5, 9, 9 give order 1, 2, 0, and the
    // map sends 1 to 0, 2 to 1, 0 to 2.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return histogram[size_t(a)] > histogram[size_t(b)]; });
    TColorIndexMap map;
    // Indices past count_ map to themselves, and the copy keeps the storage past count_ as it was.
    std::iota(map.begin(), map.end(), uint8_t(0));
    std::vector<TGIFColor> sorted(data_);
    for (int i = 0; i < count_; ++i) {
        sorted[size_t(i)] = data_[size_t(order[size_t(i)])];
        map[size_t(order[size_t(i)])] = uint8_t(i);
    }
    data_ = std::move(sorted);
    // The pixels are renumbered to follow the table, so each still shows its own colour.
    MapImages(map);
    optimized_ = true;
    Changed();
}

// ---------------------------------------------------------------------------------------------

namespace {
void countPixels(const TGIFSubImage& frame, TUsageCount& histogram)
{
    const uint8_t* p = frame.Data();
    for (int64_t i = 0; p && i < frame.DataSize(); ++i)
        ++histogram[p[i]];
}

void mapPixels(TGIFSubImage& frame, const TColorIndexMap& map)
{
    uint8_t* p = frame.Data();
    for (int64_t i = 0; p && i < frame.DataSize(); ++i)
        p[i] = map[p[i]];
    // The frame's drawn bitmap no longer matches its indices, so it is dropped.
    frame.FreeBitmap();
}
} // namespace

void TGIFGlobalColorMap::Warning(TGIFSeverity severity, const std::string& message)
{
    header_->Warning(severity, message);
}

void TGIFGlobalColorMap::BuildHistogram(TUsageCount& histogram)
{
    // Only frames with no local table use the global one, so only their pixels are counted.
    if (TGIFImage* image = header_->Image())
        for (int i = 0; i < image->Images().Count(); ++i)
            if (TGIFSubImage* frame = image->Images().SubImages(i); frame->ColorMap().Count() == 0)
                countPixels(*frame, histogram);
}

void TGIFGlobalColorMap::MapImages(const TColorIndexMap& map)
{
    if (TGIFImage* image = header_->Image())
        for (int i = 0; i < image->Images().Count(); ++i)
            if (TGIFSubImage* frame = image->Images().SubImages(i); frame->ColorMap().Count() == 0)
                mapPixels(*frame, map);
}

void TGIFGlobalColorMap::Changed()
{
    if (TGIFImage* image = header_->Image()) {
        // A global change can alter any frame, so every frame's bitmap and the picture's are
        // dropped.
        image->FreeBitmap();
        for (int i = 0; i < image->Images().Count(); ++i)
            image->Images().SubImages(i)->FreeBitmap();
    }
}

void TGIFLocalColorMap::Warning(TGIFSeverity severity, const std::string& message)
{
    frame_->Warning(severity, message);
}

void TGIFLocalColorMap::BuildHistogram(TUsageCount& histogram)
{
    countPixels(*frame_, histogram);
}

void TGIFLocalColorMap::MapImages(const TColorIndexMap& map)
{
    mapPixels(*frame_, map);
}

void TGIFLocalColorMap::Changed()
{
    // A local change touches only its own frame and the picture's bitmap that shows it.
    frame_->FreeBitmap();
    if (TGIFImage* image = frame_->Image())
        image->FreeBitmap();
}
