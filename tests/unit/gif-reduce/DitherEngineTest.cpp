// Every engine with every kind of lookup against the literal reference: exact indices over a
// small picture of several rows, so both scan directions and the kernels' mirroring are covered.
#include "ReferenceDither.h"

#include "gif/GIFColorReduction.h"
#include "gif/internal/DitherEngine.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace reference;

namespace {

struct LookupCase {
    const char* name;
    TColorReduction reduction;
    QList<QRgb> palette; // rmPalette only
};

const std::vector<LookupCase>& lookupCases()
{
    static const std::vector<LookupCase> cases = {
        {"Netscape", rmNetscape, {}},
        {"GrayScale", rmGrayScale, {}},
        {"Monochrome", rmMonochrome, {}},
        {"FastWindows20", rmWindows20, {}},
        {"FastWindowsGray", rmWindowsGray, {}},
        // Close colours share cells of the inverse table, so the cache's first answers matter.
        {"FastPalette",
         rmPalette,
         {qRgb(0, 0, 0), qRgb(250, 250, 250), qRgb(200, 30, 30), qRgb(30, 200, 30), qRgb(30, 30, 200),
          qRgb(130, 130, 60), qRgb(60, 130, 130), qRgb(133, 131, 62), qRgb(255, 255, 0)}},
    };
    return cases;
}

Lookup referenceLookup(const LookupCase& c, const QImage& result)
{
    switch (c.reduction) {
    case rmNetscape: return netscape();
    case rmGrayScale: return grayScale();
    case rmMonochrome: return monochrome();
    default: return fast(toRgb(result.colorTable()));
    }
}

class EngineTable : public testing::TestWithParam<std::tuple<int, int>> { };

TEST_P(EngineTable, MatchesTheLiteralReference)
{
    const auto [kernelIndex, lookupIndex] = GetParam();
    const Kernel& kernel = kernels()[size_t(kernelIndex)];
    const LookupCase& c = lookupCases()[size_t(lookupIndex)];
    const int width = 13, height = 7;
    const std::vector<Rgb> picture = testPicture(width, height, 17u + uint32_t(kernelIndex));
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_RGB888, QImage::Format_ARGB32_Premultiplied}) {
        SCOPED_TRACE(format);
        const QImage result =
            ReduceColors(toImage(picture, width, height, format), c.reduction, TDitherMode(kernelIndex), 8,
                         c.reduction == rmPalette ? &c.palette : nullptr);
        ASSERT_EQ(result.format(), QImage::Format_Indexed8);
        EXPECT_EQ(indices(result), dither(picture, width, height, kernel, referenceLookup(c, result)));
    }
}

INSTANTIATE_TEST_SUITE_P(EveryEngineAndLookup, EngineTable,
                         testing::Combine(testing::Range(0, 7), testing::Range(0, int(lookupCases().size()))),
                         [](const testing::TestParamInfo<std::tuple<int, int>>& info) {
                             return kernels()[size_t(std::get<0>(info.param))].name + std::string("_") +
                                 lookupCases()[size_t(std::get<1>(info.param))].name;
                         });

// The per-pixel interface (one colour at the engine's column, then the end of the row) gives the
// same as whole rows.
template <class Engine>
class EnginePerPixel : public testing::Test {
};

template <template <class> class E, int Mode>
struct EngineOf {
    using Type = E<TNetscapeColorLookup>;
    static constexpr int kMode = Mode;
};
using Engines = testing::Types<EngineOf<TDitherEngine, dmNearest>, EngineOf<TFloydSteinbergDitherer, dmFloydSteinberg>,
                               EngineOf<TStuckiDitherer, dmStucki>, EngineOf<TSierraDitherer, dmSierra>,
                               EngineOf<TJaJuNiDitherer, dmJaJuNI>, EngineOf<TSteveArcheDitherer, dmSteveArche>,
                               EngineOf<TBurkesDitherer, dmBurkes>>;
TYPED_TEST_SUITE(EnginePerPixel, Engines);

TYPED_TEST(EnginePerPixel, SerpentineColumnsAndIndices)
{
    const int width = 9, height = 6;
    const std::vector<Rgb> picture = testPicture(width, height, 5);
    TNetscapeColorLookup lookup;
    typename TypeParam::Type engine(width, lookup);
    std::vector<int> result(picture.size(), -1);
    for (int y = 0; y < height; ++y) {
        // Even rows start at the left edge going right, odd rows at the right edge going left.
        EXPECT_EQ(engine.Column(), y % 2 == 0 ? 0 : width - 1);
        EXPECT_EQ(engine.Direction(), y % 2 == 0 ? 1 : -1);
        for (int n = 0; n < width; ++n) {
            const int x = engine.Column();
            const Rgb& p = picture[size_t(y * width + x)];
            result[size_t(y * width + x)] = engine.Dither(p.r, p.g, p.b);
        }
        engine.NextLine();
    }
    EXPECT_EQ(result, dither(picture, width, height, kernels()[TypeParam::kMode], netscape()));
}

// The plain engine scans serpentine too, which shows with the fast lookup's cache: in the second
// row the right pixel is met first and decides the cell both pixels fall into.
TEST(Serpentine, SecondRowStartsAtTheRightEdge)
{
    const QList<QRgb> palette = {qRgb(0, 0, 0), qRgb(0, 24, 0)};
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(0, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 0, 0));
    picture.setPixel(0, 1, qRgb(0, 9, 0)); // nearest is 0, but its cell is decided by its neighbour
    picture.setPixel(1, 1, qRgb(0, 15, 0)); // nearest is 1 (distance 9 against 15)
    const QImage result = ReduceColors(picture, rmPalette, dmNearest, 8, &palette);
    EXPECT_EQ(indices(result), (std::vector<int>{0, 0, 1, 1}));
}

} // namespace
