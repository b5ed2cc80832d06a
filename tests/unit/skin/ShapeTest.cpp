/*
 * Tests how a skin picture becomes a window shape, where pixels of the bottom-left colour are
 * holes. toShapeFormat converts a picture into the form that transparentRuns reads.
 * transparentRuns lists each horizontal run of hole pixels as a one-row rectangle, and
 * regionWithoutRuns takes those runs away from a width by height rectangle. Pictures are drawn
 * from text rows, so each expected run can be read off them.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "skin/myCommon.h"

namespace {

constexpr QRgb kHole = 0xFF00FF00; // green: the bottom-left colour of every picture below
constexpr QRgb kInk = 0xFF202020;

// Rows drawn with '.' for the hole colour and '#' for anything else; the bottom-left must be '.'
// unless a test says otherwise.
QImage picture(const std::vector<std::string>& rows, QImage::Format format = QImage::Format_RGB32)
{
    // Width comes from the first row, so every row must be as long as it.
    QImage image(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), format);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, rows[y][x] == '.' ? kHole : kInk);
    return image;
}

std::vector<QRect> runsOf(QImage image)
{
    // The image is converted before its runs are read; taking it by value leaves the caller's copy
    // unconverted.
    skin::toShapeFormat(image);
    return skin::transparentRuns(image);
}

// True when the region holds exactly the non-hole pixels of the rows.
void expectRegionMatches(const QRegion& region, const std::vector<std::string>& rows)
{
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x)
            EXPECT_EQ(region.contains(QPoint(x, y)), rows[y][x] != '.') << "at " << x << "," << y;
    EXPECT_TRUE((region - QRegion(0, 0, static_cast<int>(rows[0].size()), static_cast<int>(rows.size()))).isEmpty());
}

TEST(TransparentRuns, OneRectanglePerRunNeverAcrossRows)
{
    const std::vector<std::string> rows = {
        "..##.",
        "#..#.",
        ".....",
    };
    const std::vector<QRect> expected = {
        QRect(0, 0, 2, 1), QRect(4, 0, 1, 1), QRect(1, 1, 2, 1), QRect(4, 1, 1, 1), QRect(0, 2, 5, 1),
    };
    EXPECT_EQ(runsOf(picture(rows)), expected);
}

TEST(TransparentRuns, OnlyTheBottomLeftPixelGivesOneRun)
{
    const std::vector<std::string> rows = {"###", "###", ".##"};
    EXPECT_EQ(runsOf(picture(rows)), std::vector<QRect>{QRect(0, 2, 1, 1)});
    const QRegion region = skin::regionWithoutRuns(3, 3, runsOf(picture(rows)));
    expectRegionMatches(region, rows);
}

TEST(TransparentRuns, WholeRowsDisappearButTheSizeStays)
{
    const std::vector<std::string> rows = {"....", "#..#", "....", "####", "...."};
    const QRegion region = skin::regionWithoutRuns(4, 5, runsOf(picture(rows)));
    expectRegionMatches(region, rows);
    // The bounding rectangle shrinks to rows 1 to 3, the ones with ink, though the runs came from
    // a 4 by 5 picture.
    EXPECT_EQ(region.boundingRect(), QRect(0, 1, 4, 3));
}

TEST(TransparentRuns, FourthByteIsIgnored)
{
    QImage image(3, 1, QImage::Format_ARGB32);
    // The alpha values differ but the RGB matches kHole, so the first two pixels form one run and
    // the third, one unit of blue away, ends it.
    image.setPixel(0, 0, 0x0000FF00); // same RGB as kHole, alpha 0
    image.setPixel(1, 0, 0x7F00FF00); // same RGB, half alpha
    image.setPixel(2, 0, 0xFF00FF01); // one unit of blue away
    EXPECT_EQ(runsOf(image), std::vector<QRect>{QRect(0, 0, 2, 1)});
}

TEST(TransparentRuns, ComparesAfterConversionToThirtyTwoBits)
{
    const std::vector<std::string> rows = {"#..#", "...."};
    QImage indexed = picture(rows).convertToFormat(QImage::Format_Indexed8);
    // Indexed and 24-bit pictures give the same runs as 32-bit ones once toShapeFormat has
    // converted them.
    EXPECT_EQ(runsOf(indexed), runsOf(picture(rows)));
    QImage rgb888 = picture(rows).convertToFormat(QImage::Format_RGB888);
    EXPECT_EQ(runsOf(rgb888), runsOf(picture(rows)));
}

TEST(RegionWithoutRuns, MatchesPixelsOfAMixedPicture)
{
    const std::vector<std::string> rows = {
        ".......#", ".......#", ".......#", ".#....#.", ".......#", "........", ".......#",
    };
    expectRegionMatches(skin::regionWithoutRuns(8, 7, runsOf(picture(rows))), rows);
}

TEST(RegionWithoutRuns, NoRunsIsTheWholeRectangle)
{
    // With no runs the region is the whole rectangle, and a zero size gives an empty region.
    EXPECT_EQ(skin::regionWithoutRuns(5, 4, {}), QRegion(0, 0, 5, 4));
    EXPECT_TRUE(skin::regionWithoutRuns(0, 0, {}).isEmpty());
}

} // namespace
