#pragma once
// Placement arithmetic of a skin load: plain functions of screen, desktop and window sizes.
#include <QPoint>
#include <QRect>
#include <QSize>

namespace skin {

// One axis by a position key: -1 the near edge (0), 0 centred (half the free space, truncated
// toward zero), 1 the far edge; any other value keeps current.
int placeAxis(int position, int current, int screenExtent, int windowExtent);

// The spot on the desktop's diagonal for a window placed at random: r (0..32767) modulo the
// smaller free extent, the same offset both ways. A window that does not fit the desktop in the
// smaller direction goes to the desktop's top-left corner.
QPoint randomPlace(const QRect& desktop, const QSize& window, int r);

// Point sizes a skin may ask for: 0 keeps the size, a negative value is a pixel height, and
// both are kept within a range a label can draw.
inline constexpr int kMaxFontSize = 400;

} // namespace skin
