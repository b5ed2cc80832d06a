#include "skin/myCommon.h"

#include <QWidget>
#include <algorithm>
#include <bit>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/Logging.h"
#include "platform/Region.h"

#include <vector>

QList<QByteArray> myCommon::splitText(const QByteArray& text, const QByteArray& delimiter)
{
    if (text.isEmpty() || delimiter.size() != 1)
        return {};
    // Empty items stay, a trailing delimiter included.
    return text.split(delimiter[0]);
}

namespace skin {

void toShapeFormat(QImage& image)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

namespace {

constexpr uint32_t kRgb = 0x00FFFFFFu;

// One bit per pixel of a block of up to 64 pixels: set where the pixel has the key colour.
inline uint64_t keyBits(const uint32_t* px, int count, uint32_t key)
{
    uint64_t bits = 0;
    int i = 0;
#if defined(__SSE2__)
    const __m128i mask = _mm_set1_epi32(static_cast<int>(kRgb));
    const __m128i k = _mm_set1_epi32(static_cast<int>(key));
    for (; i + 4 <= count; i += 4) {
        const __m128i v = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i)), mask);
        const auto four = static_cast<uint64_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(v, k))));
        bits |= four << i;
    }
#endif
    for (; i < count; ++i)
        bits |= static_cast<uint64_t>((px[i] & kRgb) == key) << i;
    return bits;
}

// Calls onRun(y, first, last) for every run of the key colour, rows top to bottom, and
// onRowEnd(y) after each row.
template <typename OnRun, typename OnRowEnd>
void scanRuns(const QImage& image, OnRun&& onRun, OnRowEnd&& onRowEnd)
{
    const int w = image.width();
    const int h = image.height();
    if (w <= 0 || h <= 0)
        return;
    const auto* bottom = reinterpret_cast<const uint32_t*>(image.constScanLine(h - 1));
    const uint32_t key = bottom[0] & kRgb;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        // Walk the row 64 pixels at a time; every change between key and other colour is one
        // set bit of (bits XOR bits shifted by one), so the cost follows the number of runs.
        bool inRun = false;
        int start = 0;
        uint64_t previous = 0; // the last pixel of the block before, as bit 0
        for (int x0 = 0; x0 < w; x0 += 64) {
            const uint64_t bits = keyBits(row + x0, std::min(64, w - x0), key);
            uint64_t changes = bits ^ ((bits << 1) | previous);
            previous = bits >> 63;
            while (changes) {
                const int at = x0 + std::countr_zero(changes);
                changes &= changes - 1;
                if (inRun)
                    onRun(y, start, at - 1);
                else
                    start = at;
                inRun = !inRun;
            }
        }
        if (inRun)
            onRun(y, start, w - 1);
        onRowEnd(y);
    }
}

// Collects the opaque pieces of each row as Y-X sorted bands, joining a row into the band above
// when their pieces are the same: the form QRegion takes as it is.
class BandBuilder {
public:
    // rects is working storage; passing the same vector again saves growing it anew.
    BandBuilder(int width, std::vector<QRect>& rects) : width_(width), rects_(rects) { rects_.clear(); }

    void run(int y, int first, int last)
    {
        if (first > x_)
            rects_.emplace_back(x_, y, first - x_, 1);
        x_ = last + 1;
    }
    void endRow(int y)
    {
        if (x_ < width_)
            rects_.emplace_back(x_, y, width_ - x_, 1);
        x_ = 0;
        const size_t count = rects_.size() - rowStart_;
        bool same = count > 0 && count == bandCount_ && rects_[bandStart_].bottom() + 1 == y;
        for (size_t k = 0; same && k < count; ++k)
            same = rects_[bandStart_ + k].left() == rects_[rowStart_ + k].left() &&
                rects_[bandStart_ + k].right() == rects_[rowStart_ + k].right();
        if (same) {
            for (size_t k = 0; k < count; ++k)
                rects_[bandStart_ + k].setBottom(y);
            rects_.resize(rowStart_);
        } else if (count > 0) {
            bandStart_ = rowStart_;
            bandCount_ = count;
        }
        rowStart_ = rects_.size();
    }
    QRegion region() const
    {
        QRegion r;
        if (!rects_.empty())
            r.setRects(rects_.data(), static_cast<int>(rects_.size()));
        return r;
    }

private:
    int width_;
    int x_ = 0;
    std::vector<QRect>& rects_;
    size_t rowStart_ = 0;
    size_t bandStart_ = 0;
    size_t bandCount_ = 0;
};

} // namespace

std::vector<QRect> transparentRuns(const QImage& image)
{
    std::vector<QRect> runs;
    scanRuns(
        image, [&](int y, int first, int last) { runs.emplace_back(QPoint(first, y), QPoint(last, y)); }, [](int) {});
    return runs;
}

QRegion regionWithoutRuns(int width, int height, const std::vector<QRect>& runs)
{
    if (width <= 0 || height <= 0)
        return {};
    std::vector<QRect> rects;
    rects.reserve(runs.size() + static_cast<size_t>(height));
    BandBuilder bands(width, rects);
    auto run = runs.begin();
    for (int y = 0; y < height; ++y) {
        for (; run != runs.end() && run->top() == y; ++run)
            bands.run(y, run->left(), run->right());
        bands.endRow(y);
    }
    return bands.region();
}

QRegion shapeRegion(const QImage& image)
{
    // Kept between calls: a reload of a skin with many runs then costs no fresh pages.
    thread_local std::vector<QRect> rects;
    BandBuilder bands(image.width(), rects);
    scanRuns(
        image, [&](int y, int first, int last) { bands.run(y, first, last); }, [&](int y) { bands.endRow(y); });
    return bands.region();
}

} // namespace skin

void myCommon::shapeWindow(QWidget* window, QImage& bitmap)
{
    const int w = bitmap.width();
    const int h = bitmap.height();
    QRegion region(0, 0, w, h);
    if (!bitmap.isNull()) {
        skin::toShapeFormat(bitmap);
        region = skin::shapeRegion(bitmap);
    }
    window->resize(w, h);
    platform::setWindowRegion(window, region);
    qCInfo(lcSkin) << "shaped window" << w << "x" << h << "rects" << region.rectCount();
}
