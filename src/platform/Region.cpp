#include "platform/Region.h"

#include <QWidget>

#include <vector>

namespace platform {

namespace {

// QRegion::setRects takes its rectangles as they are: Y-X sorted bands of equal height whose
// rectangles neither overlap nor touch sideways.
bool isBanded(const std::vector<QRect>& rects)
{
    for (size_t i = 1; i < rects.size(); ++i) {
        const QRect& a = rects[i - 1];
        const QRect& b = rects[i];
        const bool sameBand = b.top() == a.top() && b.height() == a.height() && b.left() > a.right() + 1;
        const bool nextBand = b.top() > a.bottom();
        if (!sameBand && !nextBand)
            return false;
    }
    return true;
}

QRegion unite(const std::vector<QRect>& rects, size_t begin, size_t end)
{
    if (end - begin == 1)
        return QRegion(rects[begin]);
    const size_t mid = begin + (end - begin) / 2;
    return unite(rects, begin, mid).united(unite(rects, mid, end));
}

} // namespace

QRegion regionFromRects(const QList<QRect>& input)
{
    std::vector<QRect> rects;
    rects.reserve(size_t(input.size()));
    for (const QRect& r : input)
        if (!r.isEmpty())
            rects.push_back(r);
    if (rects.empty())
        return {};
    if (!isBanded(rects))
        return unite(rects, 0, rects.size());

    // Join a band into the one above when both have the same spans and touch.
    std::vector<QRect> merged;
    merged.reserve(rects.size());
    size_t previousBand = 0, previousCount = 0;
    for (size_t i = 0; i < rects.size();) {
        size_t j = i;
        while (j < rects.size() && rects[j].top() == rects[i].top())
            ++j;
        const size_t count = j - i;
        bool joined = previousCount == count && merged[previousBand].bottom() + 1 == rects[i].top();
        for (size_t k = 0; joined && k < count; ++k) {
            const QRect& up = merged[previousBand + k];
            joined = up.left() == rects[i + k].left() && up.right() == rects[i + k].right();
        }
        if (joined) {
            for (size_t k = 0; k < count; ++k)
                merged[previousBand + k].setBottom(rects[i + k].bottom());
        } else {
            previousBand = merged.size();
            previousCount = count;
            merged.insert(merged.end(), rects.begin() + qsizetype(i), rects.begin() + qsizetype(j));
        }
        i = j;
    }
    QRegion region;
    region.setRects(merged.data(), int(merged.size()));
    return region;
}

void setWindowRegion(QWidget* window, const QRegion& region)
{
    if (!window)
        return;
    // An empty mask would mean "no mask", the whole window; a pixel outside it hides it all.
    window->setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
}

} // namespace platform
