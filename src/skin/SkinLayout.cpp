/*
 * Window placement arithmetic on plain sizes, touching no widget.
 */
#include "skin/SkinLayout.h"

#include <algorithm>

namespace skin {

int placeAxis(int position, int current, int screenExtent, int windowExtent)
{
    // Long long keeps the difference from overflowing int; a window larger than the screen gives a
    // negative result, e.g. screen 800 and window 1000 centre at -100.
    const long long free = static_cast<long long>(screenExtent) - windowExtent;
    switch (position) {
    case -1: return 0;
    case 0: return static_cast<int>(free / 2); // C++ division truncates toward zero
    case 1: return static_cast<int>(free);
    default: return current;
    }
}

QPoint randomPlace(const QRect& desktop, const QSize& window, int r)
{
    const long long freeWidth = static_cast<long long>(desktop.width()) - window.width();
    const long long freeHeight = static_cast<long long>(desktop.height()) - window.height();
    const long long free = freeWidth < freeHeight ? freeWidth : freeHeight;
    if (free <= 0)
        return desktop.topLeft();
    // E.g. a free extent of 268 and r 1000 give offset 196; a negative r counts as 0.
    const int offset = static_cast<int>(std::max(0, r) % free);
    return desktop.topLeft() + QPoint(offset, offset);
}

} // namespace skin
