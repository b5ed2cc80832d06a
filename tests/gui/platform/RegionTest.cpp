/*
 * Checks regionFromRects and setWindowRegion. regionFromRects turns a list of rectangles, such as
 * the one-pixel-high runs of a picture's rows, into a QRegion; it is compared against the plain
 * union of the same rectangles. setWindowRegion applies a region as the mask of a top-level
 * window, including the case of an empty region.
 */
#include "platform/Region.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace platform;

namespace {

QRegion united(const QList<QRect>& rects)
{
    QRegion r;
    for (const QRect& rect : rects)
        r += rect;
    return r;
}

// Same area (QRegion's == compares the rectangle lists).
bool sameArea(const QRegion& a, const QRegion& b)
{
    // The XOR is empty exactly when both regions cover the same pixels, however each is split into
    // rectangles.
    return a.xored(b).isEmpty() && a.boundingRect() == b.boundingRect();
}

TEST(PlatformRegion, RowRunsBecomeTheSameRegionWithRowsJoined)
{
    // A 10x6 picture with a two-pixel hole through rows 1..3 and a different row 5.
    QList<QRect> runs;
    for (int y = 0; y < 5; ++y) {
        if (y >= 1 && y <= 3) {
            runs << QRect(0, y, 4, 1) << QRect(6, y, 4, 1);
        } else {
            runs << QRect(0, y, 10, 1);
        }
    }
    runs << QRect(2, 5, 3, 1) << QRect(7, 5, 1, 1);
    // Rows 1 to 3 have identical runs, so they must merge into one band of two rectangles.
    const QRegion region = regionFromRects(runs);
    EXPECT_TRUE(sameArea(region, united(runs)));
    EXPECT_TRUE(region.contains(QPoint(7, 5)));
    EXPECT_FALSE(region.contains(QPoint(4, 2)));
    EXPECT_EQ(region.rectCount(), 6); // one band each: row 0, rows 1-3 (two), row 4, row 5 (two)
}

TEST(PlatformRegion, UnorderedRectanglesStillGiveTheRightRegion)
{
    const QList<QRect> rects = {QRect(5, 5, 3, 3), QRect(0, 0, 4, 4), QRect(2, 2, 4, 4), QRect(4, 0, 1, 1)};
    EXPECT_TRUE(sameArea(regionFromRects(rects), united(rects)));
    // An empty list and a rectangle of zero width both give an empty region.
    EXPECT_TRUE(regionFromRects({}).isEmpty());
    EXPECT_TRUE(regionFromRects({QRect(1, 1, 0, 5)}).isEmpty());
}

TEST(PlatformRegion, AppliedToATopLevelWindow)
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.resize(10, 6);
    const QRegion region = regionFromRects({QRect(0, 0, 10, 2), QRect(0, 2, 3, 1), QRect(5, 2, 5, 1)});
    setWindowRegion(&window, region);
    EXPECT_EQ(window.mask(), region);

    // An empty region does not clear the mask. The window keeps a non-empty mask that lies wholly
    // outside its own rectangle, so none of it is shown.
    setWindowRegion(&window, QRegion());
    EXPECT_FALSE(window.mask().isEmpty());
    EXPECT_FALSE(window.mask().intersects(window.rect()));
}

} // namespace
