// Octree quantization on pictures whose colours are known.
#include "ReferenceDither.h"

#include "gif/GIFColorReduction.h"
#include "gif/internal/ColorQuantizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

using namespace reference;

namespace {

// The octree's order: bit 7 of red, green, blue first, then bit 6, ...
uint32_t treeKey(TPaletteColor c)
{
    // Each step appends one bit of red, green and blue, so the 24-bit key orders colours as a
    // depth-first walk with child index red * 4 + green * 2 + blue. (255, 0, 0) starts with 100
    // and so sorts after (0, 255, 255), which starts with 011.
    uint32_t key = 0;
    for (int bit = 7; bit >= 0; --bit)
        key = key << 3 | ((c >> (16 + bit)) & 1) << 2 | ((c >> (8 + bit)) & 1) << 1 | ((c >> bit) & 1);
    return key;
}

// n distinct colours, each in a cell of its own of the fast lookup's inverse table.
std::vector<TPaletteColor> distinctColors(int n, uint32_t seed)
{
    // Fixed seeds keep the colour sets the same on every run.
    std::mt19937 random(seed);
    std::set<int> cells;
    std::vector<TPaletteColor> colors;
    while (int(colors.size()) < n) {
        const int r = int(random() % 256), g = int(random() % 256), b = int(random() % 256);
        // A colour whose cell is already taken is dropped and another is drawn, so distinct cells
        // also mean distinct colours.
        if (cells.insert(TFastColorLookup::Cell(r, g, b)).second)
            colors.push_back(0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b));
    }
    return colors;
}

class KnownColors : public testing::TestWithParam<int> { };

TEST_P(KnownColors, AllKeptInTreeOrder)
{
    const int n = GetParam();
    std::vector<TPaletteColor> colors = distinctColors(n, uint32_t(n));
    // At most 256 distinct colours fit the 256-leaf limit at depth 8, so nothing folds and each
    // leaf holds one exact colour.
    TColorQuantizer quantizer(256, 8);
    std::mt19937 random(7);
    for (int i = 0; i < 5000; ++i) {
        const TPaletteColor c = colors[random() % colors.size()];
        quantizer.AddColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
    }
    for (TPaletteColor c : colors) // every colour at least once
        quantizer.AddColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
    // The palette must come out in the tree's own order, which treeKey reproduces.
    std::sort(colors.begin(), colors.end(), [](TPaletteColor a, TPaletteColor b) { return treeKey(a) < treeKey(b); });
    EXPECT_EQ(quantizer.Palette(), colors);
}

TEST_P(KnownColors, ReduceColorsKeepsEveryPixel)
{
    const int n = GetParam();
    const std::vector<TPaletteColor> colors = distinctColors(n, uint32_t(n) + 100);
    const int width = 37, height = 29;
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, colors[size_t(y * width + x) % colors.size()]);
    const QImage result = ReduceColors(picture, rmQuantize, dmNearest, 8, nullptr);
    ASSERT_EQ(result.format(), QImage::Format_Indexed8);
    EXPECT_EQ(result.colorCount(), n);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            ASSERT_EQ(result.pixel(x, y), picture.pixel(x, y)) << x << "," << y;
}

// The counts sit at the edges: one and two colours, and 255 and 256 around the leaf limit.
INSTANTIATE_TEST_SUITE_P(Octree, KnownColors, testing::Values(1, 2, 17, 255, 256),
                         [](const testing::TestParamInfo<int>& info) { return std::to_string(info.param) + "Colors"; });

TEST(Octree, ManyColorsFoldToTheWantedNumber)
{
    const std::vector<Rgb> picture = testPicture(200, 150, 3);
    for (int wanted : {256, 16, 2}) {
        TColorQuantizer quantizer(wanted, 8);
        for (const Rgb& c : picture)
            quantizer.AddColor(c.r, c.g, c.b);
        // A fold replaces a node's children with one leaf, so the count can drop below the wanted
        // number; the test only asks for at least half.
        EXPECT_LE(quantizer.LeafCount(), wanted);
        EXPECT_EQ(int(quantizer.Palette().size()), quantizer.LeafCount());
        EXPECT_GE(quantizer.LeafCount(), wanted / 2);
    }
}

// The deepest reducible node that was made last goes first; a reduced node takes in every later
// colour below it.
TEST(Octree, ReducesTheHeadOfTheDeepestList)
{
    TColorQuantizer quantizer(2, 8);
    quantizer.AddColor(0, 0, 0);
    quantizer.AddColor(0, 0, 1);
    quantizer.AddColor(254, 254, 254); // 3 leaves: its own level-7 node folds (no gain), then (0, 0, 0|1)'s
    EXPECT_EQ(quantizer.LeafCount(), 2);
    quantizer.AddColor(255, 255, 255); // lands in the leaf that (254, 254, 254)'s node became
    EXPECT_EQ(quantizer.LeafCount(), 2);
    // Leaf colours are truncated averages: (0, 0, 0) and (0, 0, 1) give blue 1 / 2 = 0, and 254
    // with 255 gives 509 / 2 = 254.
    EXPECT_EQ(quantizer.Palette(), (std::vector<TPaletteColor>{0xFF000000, 0xFFFEFEFE}));
}

TEST(Octree, OneColourWantedEndsAtTheRoot)
{
    TColorQuantizer quantizer(1, 8);
    quantizer.AddColor(0, 0, 0);
    quantizer.AddColor(255, 255, 255);
    quantizer.AddColor(255, 0, 0);
    EXPECT_EQ(quantizer.LeafCount(), 1);
    // The root averages all three colours: red (0 + 255 + 255) / 3 = 170 (0xAA), and green and
    // blue 255 / 3 = 85 (0x55).
    EXPECT_EQ(quantizer.Palette(), (std::vector<TPaletteColor>{0xFFAA5555}));
}

TEST(Octree, NothingAddedGivesNoColours)
{
    EXPECT_TRUE(TColorQuantizer(256, 8).Palette().empty());
}

TEST(Octree, ShallowTreeTellsFewerBitsApart)
{
    TColorQuantizer quantizer(256, 4); // colours equal in their top 4 bits share a leaf
    quantizer.AddColor(16, 32, 48);
    quantizer.AddColor(31, 47, 63);
    // Both colours share 16, 32 and 48 in their top four bits, and the leaf averages to (23, 39,
    // 55), that is 0x17, 0x27, 0x37.
    EXPECT_EQ(quantizer.Palette(), (std::vector<TPaletteColor>{0xFF172737}));
}

TEST(OptimizedPalette, SeveralBitmapsShareOnePalette)
{
    QImage a(4, 1, QImage::Format_RGB32), b(2, 3, QImage::Format_RGB888);
    a.fill(qRgb(10, 20, 30));
    a.setPixel(3, 0, qRgb(200, 0, 0));
    b.fill(QColor(0, 0, 250));
    const QList<QRgb> palette = CreateOptimizedPaletteFromManyBitmaps({a, b}, 256, 8, false);
    // The palettes are compared as sets, because only which colours appear is tested here, not
    // their order.
    EXPECT_EQ(std::set<QRgb>(palette.begin(), palette.end()),
              (std::set<QRgb>{qRgb(10, 20, 30), qRgb(200, 0, 0), qRgb(0, 0, 250)}));
    const QList<QRgb> windows = CreateOptimizedPaletteFromManyBitmaps({a, b}, 256, 8, true);
    // The twenty Windows colours plus the three picture colours, with the picture's colours placed
    // between the first ten and the last ten.
    ASSERT_EQ(windows.size(), 23);
    EXPECT_EQ(windows.mid(0, 10), Windows20Palette().mid(0, 10));
    EXPECT_EQ(windows.mid(13), Windows20Palette().mid(10));
    EXPECT_EQ(CreateOptimizedPaletteFromManyBitmaps({a, b}, 1, 8, false).size(), 1);
}

TEST(OptimizedPalette, BadListsRaise)
{
    const QImage good(2, 2, QImage::Format_RGB32);
    for (const QList<QImage>& list : {QList<QImage>{}, QList<QImage>{good, QImage()}}) {
        try {
            CreateOptimizedPaletteFromManyBitmaps(list, 256, 8, false);
            ADD_FAILURE() << "no exception";
        } catch (const GIFException& e) {
            // An empty list and a list holding a null image both raise geBitmapList.
            EXPECT_EQ(e.Error(), TGIFError::geBitmapList);
        }
    }
    // Zero bits fails too; here only the exception type is checked.
    EXPECT_THROW(CreateOptimizedPaletteFromManyBitmaps({good}, 256, 0, false), GIFException);
}

} // namespace
