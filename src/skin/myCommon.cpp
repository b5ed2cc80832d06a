#include "skin/myCommon.h"

#include <QWidget>
#include <algorithm>

#include "platform/Logging.h"
#include "platform/Region.h"

std::vector<std::string> splitText(const std::string& text, const std::string& delimiter)
{
    std::vector<std::string> items;
    if (text.empty() || delimiter.size() != 1)
        return items;
    const char d = delimiter[0];
    // Cut from the back, so a trailing delimiter leaves an empty last item; collected in reverse.
    std::string rest = text;
    while (!rest.empty()) {
        const auto p = rest.rfind(d);
        if (p == std::string::npos) {
            items.push_back(rest);
            rest.clear();
        } else {
            items.push_back(rest.substr(p + 1));
            rest.erase(p);
        }
    }
    if (text.front() == d)
        items.emplace_back();
    std::reverse(items.begin(), items.end());
    return items;
}

namespace skin {

void toShapeFormat(QImage& image)
{
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

std::vector<QRect> transparentRuns(const QImage& image)
{
    std::vector<QRect> runs;
    const int w = image.width();
    const int h = image.height();
    if (w <= 0 || h <= 0)
        return runs;
    constexpr uint32_t rgb = 0x00FFFFFFu;
    const auto* bottom = reinterpret_cast<const uint32_t*>(image.constScanLine(h - 1));
    const uint32_t key = bottom[0] & rgb;
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        int x = 0;
        while (x < w) {
            // Skip opaque pixels, then measure the run of the key colour that follows.
            while (x < w && (row[x] & rgb) != key)
                ++x;
            if (x == w)
                break;
            const int start = x;
            while (x < w && (row[x] & rgb) == key)
                ++x;
            runs.emplace_back(QPoint(start, y), QPoint(x - 1, y));
        }
    }
    return runs;
}

QList<QRect> opaqueRects(int width, int height, const std::vector<QRect>& runs)
{
    QList<QRect> opaque;
    if (width <= 0 || height <= 0)
        return opaque;
    opaque.reserve(static_cast<qsizetype>(runs.size()) + height);
    auto run = runs.begin();
    int y = 0;
    auto fullRows = [&](int upTo) {
        if (upTo > y) {
            opaque.append(QRect(0, y, width, upTo - y));
            y = upTo;
        }
    };
    while (run != runs.end()) {
        fullRows(run->top());
        int x = 0;
        for (; run != runs.end() && run->top() == y; ++run) {
            if (run->left() > x)
                opaque.append(QRect(x, y, run->left() - x, 1));
            x = run->right() + 1;
        }
        if (x < width)
            opaque.append(QRect(x, y, width - x, 1));
        ++y;
    }
    fullRows(height);
    return opaque;
}

QRegion regionWithoutRuns(int width, int height, const std::vector<QRect>& runs)
{
    return platform::regionFromRects(opaqueRects(width, height, runs));
}

}  // namespace skin

void myCommon::shapeWindow(QWidget* window, QImage& bitmap) const
{
    const int w = bitmap.width();
    const int h = bitmap.height();
    QRegion region(0, 0, w, h);
    if (!bitmap.isNull()) {
        skin::toShapeFormat(bitmap);
        region = skin::regionWithoutRuns(w, h, skin::transparentRuns(bitmap));
    }
    window->resize(w, h);
    platform::setWindowRegion(window, region);
    qCInfo(lcSkin) << "shaped window" << w << "x" << h << "rects" << region.rectCount();
}
