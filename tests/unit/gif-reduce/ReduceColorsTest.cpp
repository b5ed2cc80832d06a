// ReduceColors with every reduction, its bad input, and frames rendered dithered.
#include "GifTestSupport.h"
#include "ReferenceDither.h"

#include "gif/GIFImage.h"

#include <gtest/gtest.h>

#include <set>

using namespace reference;

namespace {

QList<QRgb> grays(std::initializer_list<int> values)
{
    // Builds expected tables of equal-channel grays, in the order given.
    QList<QRgb> result;
    for (int v : values)
        result.push_back(qRgb(v, v, v));
    return result;
}

QList<QRgb> allGrays()
{
    QList<QRgb> result;
    for (int i = 0; i < 256; ++i)
        result.push_back(qRgb(i, i, i));
    return result;
}

// This list is passed to every row, but only the Palette row expects it as its table; the other
// rows expect tables of their own.
const QList<QRgb> kGiven = {qRgb(1, 2, 3), qRgb(200, 100, 50), qRgb(0, 255, 0)};

struct ReductionRow {
    const char* name;
    TColorReduction reduction;
    QList<QRgb> palette; // the expected colour table; empty: checked by the test
};

// Listings and failures name the case rather than dump its bytes.
void PrintTo(const ReductionRow& c, std::ostream* os)
{
    *os << c.name;
}

class EveryReduction : public testing::TestWithParam<ReductionRow> { };

TEST_P(EveryReduction, PaletteAndIndices)
{
    const ReductionRow& row = GetParam();
    const int width = 40, height = 30;
    // The same seed-9 picture is regenerated below as raw pixels for the reference dither.
    const QImage picture = toImage(testPicture(width, height, 9), width, height);
    // Each reduction runs with no dithering and with Floyd-Steinberg, and both must give indices
    // inside the table.
    for (TDitherMode dither : {dmNearest, dmFloydSteinberg}) {
        const QImage result = ReduceColors(picture, row.reduction, dither, 8, &kGiven);
        ASSERT_EQ(result.format(), QImage::Format_Indexed8);
        ASSERT_EQ(result.size(), picture.size());
        const QList<QRgb> table = result.colorTable();
        // An empty expected palette marks the two quantizing rows, whose tables depend on the
        // picture and are checked by size below.
        if (!row.palette.isEmpty()) {
            EXPECT_EQ(table, row.palette);
        }
        if (row.reduction == rmQuantize) {
            // For this picture the octree table must hold between 129 and 256 colours.
            EXPECT_GT(table.size(), 128);
            EXPECT_LE(table.size(), 256);
        }
        if (row.reduction == rmQuantizeWindows) {
            // The Windows quantizer frames its colours with the twenty Windows colours, ten first
            // and ten last, so more than 20 entries means at least one picture colour.
            ASSERT_GT(table.size(), 20);
            EXPECT_EQ(table.mid(0, 10), Windows20Palette().mid(0, 10));
            EXPECT_EQ(table.mid(table.size() - 10), Windows20Palette().mid(10));
        }
        for (int index : indices(result))
            ASSERT_LT(index, table.size());
        // Monochrome, GrayScale and Netscape keep their own lookups, so only the table-driven
        // reductions are compared with the fast reference lookup, built from the result's table
        // and run without dithering (kernel 0).
        if (dither == dmNearest && row.reduction != rmMonochrome && row.reduction != rmGrayScale &&
            row.reduction != rmNetscape) {
            const Lookup lookup = fast(toRgb(table));
            EXPECT_EQ(indices(result),
                      reference::dither(testPicture(width, height, 9), width, height, kernels()[0], lookup));
        }
    }
}

// Each row is named by its name field, so the listing shows, for example,
// ReduceColors/EveryReduction.PaletteAndIndices/Netscape.
INSTANTIATE_TEST_SUITE_P(ReduceColors, EveryReduction,
                         testing::Values(ReductionRow{"Windows20", rmWindows20, Windows20Palette()},
                                         ReductionRow{"Windows256", rmWindows256, WindowsHalftonePalette()},
                                         ReductionRow{"WindowsGray", rmWindowsGray, grays({0, 128, 192, 255})},
                                         ReductionRow{"Monochrome", rmMonochrome, grays({0, 255})},
                                         ReductionRow{"GrayScale", rmGrayScale, allGrays()},
                                         ReductionRow{"Netscape", rmNetscape, WebPalette()},
                                         ReductionRow{"Quantize", rmQuantize, {}},
                                         ReductionRow{"QuantizeWindows", rmQuantizeWindows, {}},
                                         ReductionRow{"Palette", rmPalette, kGiven}),
                         [](const testing::TestParamInfo<ReductionRow>& info) { return std::string(info.param.name); });

TEST(ReduceColors, NoneIsATrueColourCopy)
{
    const QImage picture = toImage(testPicture(5, 4, 1), 5, 4);
    const QImage copy = ReduceColors(picture, rmNone, dmNearest, 8, nullptr);
    // The copy is 24-bit RGB888, and converting it back to RGB32 must restore the picture exactly.
    EXPECT_EQ(copy.format(), QImage::Format_RGB888);
    EXPECT_EQ(copy.convertToFormat(QImage::Format_RGB32), picture);
}

TEST(ReduceColors, EdgeCases)
{
    QImage blackAndWhite(3, 2, QImage::Format_RGB32);
    blackAndWhite.fill(Qt::black);
    blackAndWhite.setPixel(1, 0, qRgb(255, 255, 255));
    blackAndWhite.setPixel(2, 1, qRgb(255, 255, 255));
    // Indices run row by row, so the white pixels at (1, 0) and (2, 1) are positions 1 and 5.
    EXPECT_EQ(indices(ReduceColors(blackAndWhite, rmMonochrome, dmNearest, 8, nullptr)),
              (std::vector<int>{0, 1, 0, 0, 0, 1}));

    QImage orange(1, 1, QImage::Format_RGB32);
    orange.fill(qRgb(255, 128, 0));
    // 192 is 5 * 36 + 2 * 6 + 0, the same web cell the Netscape lookup gives orange.
    EXPECT_EQ(indices(ReduceColors(orange, rmNetscape, dmNearest, 8, nullptr)), std::vector<int>{192});

    QImage gray(1, 1, QImage::Format_RGB32);
    gray.fill(qRgb(128, 128, 128));
    // Gray 128 maps to entry 128 of the 256-gray ramp.
    EXPECT_EQ(indices(ReduceColors(gray, rmGrayScale, dmNearest, 8, nullptr)), std::vector<int>{128});
}

TEST(ReduceColors, WebPaletteEntries)
{
    const QList<QRgb> web = WebPalette();
    ASSERT_EQ(web.size(), 216);
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                EXPECT_EQ(web[r * 36 + g * 6 + b], qRgb(r * 51, g * 51, b * 51));
}

TEST(ReduceColors, HalftonePaletteIsMadeOfStaticColoursCubeAndGrays)
{
    const QList<QRgb> halftone = WindowsHalftonePalette();
    ASSERT_EQ(halftone.size(), 256);
    // The layout is 10 static colours, the 216-entry web cube at 10..225, 20 grays at 226..245,
    // and the other 10 static colours at 246..255.
    EXPECT_EQ(halftone.mid(0, 10), Windows20Palette().mid(0, 10));
    EXPECT_EQ(halftone.mid(246), Windows20Palette().mid(10));
    EXPECT_EQ(halftone.mid(10, 216), WebPalette());
    // seen starts with every non-gray entry, so each gray must differ from all of them and from
    // the grays before it.
    std::set<QRgb> seen(halftone.begin(), halftone.begin() + 226);
    seen.insert(halftone.begin() + 246, halftone.end());
    for (int i = 226; i < 246; ++i) {
        EXPECT_EQ(qRed(halftone[i]), qGreen(halftone[i]));
        EXPECT_EQ(qRed(halftone[i]), qBlue(halftone[i]));
        EXPECT_TRUE(seen.insert(halftone[i]).second) << "gray " << i << " repeats a colour";
    }
}

// ---------------------------------------------------------------------------------------------
// Bad input

TEST(ReduceColorsBadInput, UnknownValuesGiveTheEmptyBitmap)
{
    const QImage picture = toImage(testPicture(4, 4, 2), 4, 4);
    // Out-of-range enum values give a null image rather than an exception; dither mode 7 is one
    // past the modes 0..6 the engine tests use.
    EXPECT_TRUE(ReduceColors(picture, TColorReduction(42), dmNearest, 8, nullptr).isNull());
    EXPECT_TRUE(ReduceColors(picture, TColorReduction(-1), dmNearest, 8, nullptr).isNull());
    EXPECT_TRUE(ReduceColors(picture, rmNetscape, TDitherMode(7), 8, nullptr).isNull());
    EXPECT_TRUE(ReduceColors(picture, rmQuantize, TDitherMode(-3), 8, nullptr).isNull());
}

TEST(ReduceColorsBadInput, APaletteWithoutColoursGivesTheEmptyBitmap)
{
    const QImage picture = toImage(testPicture(4, 4, 2), 4, 4);
    const QList<QRgb> none;
    // For rmPalette, an empty palette and a null palette pointer both return the null image, with
    // or without dithering.
    EXPECT_TRUE(ReduceColors(picture, rmPalette, dmFloydSteinberg, 8, &none).isNull());
    EXPECT_TRUE(ReduceColors(picture, rmPalette, dmNearest, 8, nullptr).isNull());
}

TEST(ReduceColorsBadInput, BitmapsWithoutPixelsOrTooLargeRaise)
{
    const int64_t limit = GIFMaximumFramePixels;
    // GIFMaximumFramePixels is global; EXPECT failures do not return early, so a failed check
    // still reaches the restore below.
    GIFMaximumFramePixels = 100;
    const QImage tooLarge(11, 10, QImage::Format_RGB32);
    // 11 x 10 is 110 pixels, over the 100 limit, and rmNone and palette building check the limit
    // as well.
    EXPECT_THROW(ReduceColors(tooLarge, rmNetscape, dmNearest, 8, nullptr), GIFException);
    EXPECT_THROW(ReduceColors(tooLarge, rmNone, dmNearest, 8, nullptr), GIFException);
    EXPECT_THROW(CreateOptimizedPaletteFromManyBitmaps({tooLarge}, 256, 8, false), GIFException);
    // 10 x 10 is exactly 100 pixels and passes, so the limit itself is allowed.
    EXPECT_NO_THROW(ReduceColors(QImage(10, 10, QImage::Format_RGB32), rmNetscape, dmNearest, 8, nullptr));
    GIFMaximumFramePixels = limit;
    // A default null image and a 0 x 0 image both raise geInvalidDimensions instead of returning
    // the empty bitmap.
    for (const QImage& empty : {QImage(), QImage(0, 0, QImage::Format_RGB32)}) {
        try {
            ReduceColors(empty, rmNetscape, dmNearest, 8, nullptr);
            ADD_FAILURE() << "no exception";
        } catch (const GIFException& e) {
            EXPECT_EQ(e.Error(), TGIFError::geInvalidDimensions);
        }
    }
}

TEST(ReduceColorsBadInput, QuantizeBitsOutsideOneToEightRaise)
{
    const QImage picture = toImage(testPicture(4, 4, 2), 4, 4);
    EXPECT_THROW(ReduceColors(picture, rmQuantize, dmNearest, 0, nullptr), GIFException);
    EXPECT_THROW(ReduceColors(picture, rmQuantize, dmNearest, 9, nullptr), GIFException);
    // One bit is the lowest accepted value and yields at most two colours.
    EXPECT_LE(ReduceColors(picture, rmQuantize, dmNearest, 1, nullptr).colorCount(), 2);
}

// ---------------------------------------------------------------------------------------------
// Frames rendered for a palette screen

class DitheredFrame : public testing::Test {
protected:
    // DoAutoDither is a global the tests change, so it is cleared after each test to keep later
    // tests from seeing it.
    void TearDown() override { DoAutoDither = false; }

    // A 70 x 45 frame of the 8 test colours in stripes, index 5 transparent.
    static std::vector<uint8_t> gifBytes()
    {
        // The stripes run diagonally with index (x / 3 + y / 2) % 8, so (0, 0) is 0 and (3, 2) is
        // 2.
        std::vector<uint8_t> pixels;
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 45; ++x)
                pixels.push_back(uint8_t((x / 3 + y / 2) % 8));
        // header(45, 70, 3) means 45 wide, 70 high and 3 bits for 8 colours; the control block
        // sets disposal 0 and delay 0.
        return GifBytes().header(45, 70, 3).gce(0, 0, 5).frame(0, 0, 45, 70, pixels).trailer().bytes;
    }
};

TEST_F(DitheredFrame, FloydSteinbergOntoTheWebPaletteWithMaskAndProgress)
{
    TGIFImage gif;
    ASSERT_EQ(loadBytes(gif, gifBytes()).error, std::nullopt);
    // goDither alone makes GetBitmap dither onto the web palette.
    gif.SetDrawOptions({goDither});
    std::vector<std::pair<int, int>> progress;
    gif.OnProgress = [&](TPersistent*, TProgressStage stage, uint8_t percent, bool, const QRect&,
                         const std::string& message) {
        EXPECT_EQ(message, "Rendering...");
        // The stage is kept as its integer value next to the percent, so the expected list below
        // compares by value.
        progress.push_back({stage, percent});
    };
    TGIFSubImage* frame = gif.Images().SubImages(0);
    const QImage bitmap = frame->GetBitmap();
    ASSERT_EQ(bitmap.format(), QImage::Format_Indexed8);
    EXPECT_EQ(bitmap.colorTable(), WebPalette());

    std::vector<Rgb> picture;
    const std::vector<TGIFColor> colors = testColors(3);
    for (int i = 0; i < 45 * 70; ++i) {
        // The reference rebuilds the frame's true-colour picture from its own indices and
        // testColors(3), then dithers it with the Floyd-Steinberg kernel and the Netscape lookup.
        const TGIFColor& c = colors[frame->Data()[i]];
        picture.push_back({c.Red, c.Green, c.Blue});
    }
    EXPECT_EQ(indices(bitmap), dither(picture, 45, 70, kernels()[dmFloydSteinberg], netscape()));
    EXPECT_EQ(progress,
              (std::vector<std::pair<int, int>>{
                  {psStarting, 0}, {psRunning, 0}, {psRunning, 45}, {psRunning, 91}, {psEnding, 100}}));

    const QImage mask = frame->GetMask();
    ASSERT_FALSE(mask.isNull());
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 45; ++x)
            ASSERT_EQ(mask.pixelIndex(x, y), frame->Data()[y * 45 + x] == 5 ? 0 : 1);
    // The frame's own colours are still its palette (the first-frame bitmap is drawn from them).
    EXPECT_EQ(frame->GetPalette()[1], qRgb(1, 254, 7));
}

TEST_F(DitheredFrame, AutoDitherOnlyOnAPaletteScreen)
{
    for (bool paletteScreen : {false, true}) {
        // With both options set, the global decides: only with DoAutoDither on does the bitmap use
        // the web palette.
        DoAutoDither = paletteScreen;
        TGIFImage gif;
        ASSERT_EQ(loadBytes(gif, gifBytes()).error, std::nullopt);
        gif.SetDrawOptions({goDither, goAutoDither});
        const QImage bitmap = gif.Images().SubImages(0)->GetBitmap();
        EXPECT_EQ(bitmap.colorTable() == WebPalette(), paletteScreen);
    }
    // Without goDither a frame never dithers.
    DoAutoDither = true;
    TGIFImage gif;
    ASSERT_EQ(loadBytes(gif, gifBytes()).error, std::nullopt);
    gif.SetDrawOptions({goAutoDither});
    // 256 entries instead of the web palette's 216, with entry 1 still the frame's own colour,
    // show that the frame's colours were kept.
    EXPECT_EQ(gif.Images().SubImages(0)->GetBitmap().colorTable().size(), 256);
    EXPECT_EQ(gif.Images().SubImages(0)->GetBitmap().colorTable()[1], qRgb(1, 254, 7));
}

} // namespace
