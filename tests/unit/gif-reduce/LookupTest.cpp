// The four colour lookups: the index each gives and the colour it reports.
#include "gif/internal/ColorLookup.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One expectation for a lookup: the input colour, the index it must give, and the colour the
// lookup's table reports at that index.
struct LookupRow {
    std::string name;
    std::array<int, 3> color;
    int index;
    std::array<int, 3> chosen;
};

// Googletest prints a parameter through this overload, so listings show only the row's name.
void PrintTo(const LookupRow& row, std::ostream* os)
{
    *os << row.name;
}

template <class Lookup>
void expectRow(Lookup& lookup, const LookupRow& row)
{
    const int index = lookup.Lookup(row.color[0], row.color[1], row.color[2]);
    EXPECT_EQ(index, row.index);
    // The returned index also picks the table entry compared below, so the index and the reported
    // colour must agree.
    const auto& c = lookup.Colors().rgb[size_t(index)];
    EXPECT_EQ((std::array<int, 3>{c[0], c[1], c[2]}), row.chosen);
}

std::string rowName(const testing::TestParamInfo<LookupRow>& info)
{
    // Row names become test names, so they must stay letters, digits and underscores.
    return info.param.name;
}

class NetscapeTable : public testing::TestWithParam<LookupRow> { };
TEST_P(NetscapeTable, LevelsOfFiftyOne)
{
    TNetscapeColorLookup lookup;
    EXPECT_EQ(lookup.Count(), 216);
    expectRow(lookup, GetParam());
}
// The index is red * 36 + green * 6 + blue, in levels of 51. These rows fit a level of (v + 3) /
// 51 truncated: 48 gives 1, 47 gives 0, 200 gives 3, 201 gives 4, and orange's 128 gives level 2
// (102).
INSTANTIATE_TEST_SUITE_P(Lookups, NetscapeTable,
                         testing::Values(LookupRow{"Orange", {255, 128, 0}, 5 * 36 + 2 * 6 + 0, {255, 102, 0}},
                                         LookupRow{"Black", {0, 0, 0}, 0, {0, 0, 0}},
                                         LookupRow{"White", {255, 255, 255}, 215, {255, 255, 255}},
                                         LookupRow{"RoundsUpFrom48", {48, 47, 0}, 1 * 36, {51, 0, 0}},
                                         LookupRow{"TruncatesBelow201", {0, 0, 200}, 3, {0, 0, 153}},
                                         LookupRow{"Blue201", {0, 0, 201}, 4, {0, 0, 204}}),
                         rowName);

class GrayScaleTable : public testing::TestWithParam<LookupRow> { };
TEST_P(GrayScaleTable, WeightedGray)
{
    TGrayScaleLookup lookup;
    EXPECT_EQ(lookup.Count(), 256);
    expectRow(lookup, GetParam());
}
// The grays fit weights 77, 150 and 29 over 256 with truncation: red gives 255 * 77 / 256 = 76.7,
// so 76, and green gives 255 * 150 / 256, so 149.
INSTANTIATE_TEST_SUITE_P(Lookups, GrayScaleTable,
                         testing::Values(LookupRow{"Gray128", {128, 128, 128}, 128, {128, 128, 128}},
                                         LookupRow{"Red", {255, 0, 0}, 76, {76, 76, 76}},
                                         LookupRow{"Green", {0, 255, 0}, 149, {149, 149, 149}},
                                         LookupRow{"White", {255, 255, 255}, 255, {255, 255, 255}}),
                         rowName);

TEST(GrayScaleLookup, EveryGrayKeepsItsValue)
{
    // Equal channels must come back unchanged, so the weighting may not lose a unit to rounding
    // for any of the 256 values.
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(TGrayScaleLookup::Lookup(v, v, v), v);
}

class MonochromeTable : public testing::TestWithParam<LookupRow> { };
TEST_P(MonochromeTable, SplitAtTheWeightedSum)
{
    TMonochromeLookup lookup;
    EXPECT_EQ(lookup.Count(), 2);
    expectRow(lookup, GetParam());
}
// The trailing sums use the same weights: 127 * 256 = 32512 stays black, while 169 * 150 + 247 *
// 29 = 32513 turns white, so the split lies between them.
INSTANTIATE_TEST_SUITE_P(Lookups, MonochromeTable,
                         testing::Values(LookupRow{"Black", {0, 0, 0}, 0, {0, 0, 0}},
                                         LookupRow{"White", {255, 255, 255}, 1, {255, 255, 255}},
                                         LookupRow{"Gray127Below", {127, 127, 127}, 0, {0, 0, 0}}, // 32512
                                         LookupRow{"AtTheSplit", {0, 169, 247}, 1, {255, 255, 255}}, // 32513
                                         LookupRow{"BelowTheSplit", {0, 169, 246}, 0, {0, 0, 0}}, // 32484
                                         LookupRow{"Gray128Above", {128, 128, 128}, 1, {255, 255, 255}}),
                         rowName);

TEST(FastColorLookup, OwnColoursClaimTheirCellsFirstComeFirst)
{
    // (1, 2, 3) shares the cell of (0, 0, 0), which claimed it first.
    const std::vector<TPaletteColor> palette = {0xFF000000, 0xFF010203, 0xFFFF0000, 0xFFFF0000};
    // Count reports all four entries, the duplicate included.
    TFastColorLookup lookup(palette.data(), int(palette.size()));
    EXPECT_EQ(lookup.Count(), 4);
    EXPECT_EQ(lookup.Lookup(1, 2, 3), 0);
    // Both red entries match exactly, but the first one claims the cell, so index 3 is never
    // returned.
    EXPECT_EQ(lookup.Lookup(255, 0, 0), 2); // the duplicate loses
}

TEST(FastColorLookup, EqualDistancesGoToTheFirstEntry)
{
    for (bool swapped : {false, true}) {
        std::vector<TPaletteColor> palette = {0xFF140000, 0xFF001400}; // (20, 0, 0) and (0, 20, 0)
        if (swapped)
            std::swap(palette[0], palette[1]);
        TFastColorLookup lookup(palette.data(), 2);
        // (10, 10, 0) is equally far from both entries, so whichever comes first in the palette
        // wins in both orders.
        EXPECT_EQ(lookup.Lookup(10, 10, 0), 0) << "swapped " << swapped;
    }
}

TEST(FastColorLookup, AnEmptyCellKeepsTheFirstAnswerSearchedForIt)
{
    const std::vector<TPaletteColor> palette = {0xFF000000, 0xFF001800}; // (0, 0, 0) and (0, 24, 0)
    TFastColorLookup lookup(palette.data(), 2);
    EXPECT_EQ(lookup.Lookup(0, 15, 0), 1); // searched: 15 against 9
    EXPECT_EQ(lookup.Lookup(0, 8, 0), 1); // same cell: the cached answer, not the nearer black
    // Search gives the nearest entry without the cached cell answer, which here differs from what
    // Lookup returned.
    EXPECT_EQ(lookup.Search(0, 8, 0), 0);
}

TEST(FastColorLookup, WithoutColoursCountsNone)
{
    // A null palette is accepted when the count is 0.
    TFastColorLookup lookup(nullptr, 0);
    EXPECT_EQ(lookup.Count(), 0);
}

} // namespace
