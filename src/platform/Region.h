#pragma once
// Window regions: the visible and clickable outline of a top-level window.
#include <QList>
#include <QRect>
#include <QRegion>

class QWidget;

namespace platform {

// A region from rectangles given in Y-X order that do not overlap and do not touch sideways
// (for instance the opaque runs of each row of a picture). Rows with equal runs that follow each
// other are joined into one band, and the region is made in one step. Rectangles not in that
// order still give the right region, only more slowly.
QRegion regionFromRects(const QList<QRect>& rects);

// Sets the window's outline in window coordinates (origin at its top-left corner). An empty
// region hides the whole window, as an empty outline does.
void setWindowRegion(QWidget* window, const QRegion& region);

} // namespace platform
