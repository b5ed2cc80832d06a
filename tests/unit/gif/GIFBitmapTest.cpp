// Pictures and frames made from bitmaps, and the writing commands of vornaly-gif.
#include "GifInfo.h"
#include "GifTestSupport.h"

#include "gif/GIFColorReduction.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// More than 256 colours.
QImage trueColour(int width = 40, int height = 30)
{
    // Red tops out at 39*255/40 = 248 for width 40, never 255.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x * 255 / width, y * 255 / height, (x * y) % 256));
    return image;
}

// Indices row by row, one byte per pixel, with each row cut at width so scan-line padding is left
// out.
std::vector<uint8_t> indicesOf(const QImage& indexed)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < indexed.height(); ++y)
        out.insert(out.end(), indexed.constScanLine(y), indexed.constScanLine(y) + indexed.width());
    return out;
}

// Pads with default entries to a power of two, at least 2, matching the table size a GIF stores:
// 216 colours become 256, and 1 or 0 colours become 2.
std::vector<TGIFColor> paddedTable(const QList<QRgb>& palette)
{
    std::vector<TGIFColor> table;
    for (QRgb c : palette)
        table.push_back({uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))});
    size_t size = 2;
    while (size < table.size())
        size *= 2;
    table.resize(size);
    return table;
}

// name labels the case in listings and becomes the suffix of the test name.
struct ReductionCase {
    const char* name;
    TColorReduction reduction;
    TDitherMode dither;
};

// Listings and failures name the case rather than dump its bytes.
void PrintTo(const ReductionCase& c, std::ostream* os)
{
    *os << c.name;
}

class BitmapReduction : public testing::TestWithParam<ReductionCase> { };

// Assign reduces with the picture's own settings, so one ReduceColors call with the same bits must
// give the palette and indices that giflib reads back from the saved file.
TEST_P(BitmapReduction, SavedPictureReadsBackThroughGiflibAsTheReducedPixels)
{
    const QImage bitmap = trueColour();
    TGIFImage gif;
    gif.SetColorReduction(GetParam().reduction);
    gif.SetDitherMode(GetParam().dither);
    gif.Assign(bitmap);
    const QImage reduced = ReduceColors(bitmap, GetParam().reduction, GetParam().dither, gif.ReductionBits(), nullptr);
    PeerGif peer;
    ASSERT_TRUE(slurpWithGiflib(saved(gif), peer));
    EXPECT_EQ(peer.width, 40);
    EXPECT_EQ(peer.height, 30);
    // giflib hands back the padded table, so the expected palette is padded the same way.
    EXPECT_EQ(peer.globalColors, paddedTable(reduced.colorTable()));
    ASSERT_EQ(peer.frames.size(), 1u);
    EXPECT_TRUE(peer.frames[0].pixels == indicesOf(reduced));
}

// The case names become test names, so each must be unique and made of letters only.
INSTANTIATE_TEST_SUITE_P(Reductions, BitmapReduction,
                         testing::Values(ReductionCase{"NetscapeNearest", rmNetscape, dmNearest},
                                         ReductionCase{"GrayScaleFloydSteinberg", rmGrayScale, dmFloydSteinberg},
                                         ReductionCase{"QuantizeBurkes", rmQuantize, dmBurkes},
                                         ReductionCase{"MonochromeStucki", rmMonochrome, dmStucki}),
                         [](const auto& info) { return std::string(info.param.name); });

// The second trueColour() call builds the same pixels, so the expected reduction starts from
// identical input.
TEST(BitmapAssign, DefaultsComeFromTheUnitWideSettings)
{
    TGIFImage gif;
    EXPECT_EQ(gif.ColorReduction(), GIFImageDefaultColorReduction);
    gif.Assign(trueColour());
    const QImage reduced = ReduceColors(trueColour(), GIFImageDefaultColorReduction, GIFImageDefaultDitherMode,
                                        GIFImageDefaultColorReductionBits, nullptr);
    const TGIFSubImage* frame = gif.Images().SubImages(0);
    EXPECT_EQ(std::vector<uint8_t>(frame->Data(), frame->Data() + frame->DataSize()), indicesOf(reduced));
}

// Three colours plus one clear pixel need no reduction: every opaque pixel must keep its exact
// colour.
TEST(BitmapAssign, FewColoursAreKeptExactlyAndAlphaBecomesTransparency)
{
    QImage bitmap(5, 2, QImage::Format_ARGB32);
    const QRgb colors[] = {qRgb(1, 2, 3), qRgb(250, 0, 7), qRgb(9, 99, 199)};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x)
            bitmap.setPixel(x, y, colors[(x + y) % 3]);
    // The only pixel with zero alpha; it has to come back as the frame's transparent index.
    bitmap.setPixel(4, 1, qRgba(0, 0, 0, 0));
    TGIFImage gif;
    gif.Assign(bitmap);
    PeerGif peer;
    ASSERT_TRUE(slurpWithGiflib(saved(gif), peer));
    ASSERT_EQ(peer.frames.size(), 1u);
    const PeerFrame& f = peer.frames[0];
    ASSERT_GE(f.transparentIndex, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 5; ++x) {
            const uint8_t index = f.pixels[size_t(y * 5 + x)];
            if (x == 4 && y == 1) {
                EXPECT_EQ(index, f.transparentIndex);
                continue;
            }
            // at() makes an index past the table fail the test rather than read beyond it.
            const TGIFColor c = peer.globalColors.at(index);
            EXPECT_EQ(qRgb(c.Red, c.Green, c.Blue), colors[(x + y) % 3]) << x << "," << y;
        }
}

// The pixels run in reverse palette order, so reordering the table by use would show up both in
// the exported palette and in the first pixel's index of 215.
TEST(BitmapAssign, EightBitBitmapKeepsItsPaletteOrder)
{
    const QList<QRgb> web = WebPalette();
    QImage bitmap(216, 1, QImage::Format_Indexed8);
    bitmap.setColorTable(web);
    for (int x = 0; x < 216; ++x)
        bitmap.scanLine(0)[x] = uint8_t(215 - x);
    TGIFImage gif;
    gif.Assign(bitmap);
    EXPECT_EQ(gif.GetColorMap().ExportPalette(), web);
    EXPECT_EQ(gif.Images().SubImages(0)->Pixels(0, 0), 215);
}

// The screen takes the largest width (30) and the largest height (20) over all frames, and each
// frame sits at the origin.
TEST(BitmapAdd, AppendsFramesAndTheScreenGrowsToHoldThem)
{
    TGIFImage gif;
    gif.Add(trueColour(10, 20));
    TGIFSubImage* second = gif.Add(trueColour(30, 5));
    EXPECT_EQ(gif.Images().Count(), 2);
    EXPECT_EQ(gif.Images().SubImages(1), second);
    EXPECT_EQ(gif.GetWidth(), 30);
    EXPECT_EQ(gif.GetHeight(), 20);
    EXPECT_EQ(second->BoundsRect(), QRect(0, 0, 30, 5));
    TGIFImage again;
    // Saving and reloading must keep both frames.
    ASSERT_EQ(loadBytes(again, saved(gif)).error, std::nullopt);
    EXPECT_EQ(again.Images().Count(), 2);
}

// 11x10 = 110 pixels exceeds the unit limit of 100. The failed Assign and Add must leave the 4x4
// single-frame picture as it was.
TEST(BitmapAssign, BitmapWithoutPixelsOrTooLargeIsRefusedAndThePictureStays)
{
    TGIFImage gif;
    gif.Assign(trueColour(4, 4));
    EXPECT_THROW(gif.Assign(QImage()), GIFException);
    EXPECT_THROW(gif.Add(QImage(0, 0, QImage::Format_RGB32)), GIFException);
    const int64_t limit = GIFMaximumFramePixels;
    GIFMaximumFramePixels = 100;
    try {
        gif.Assign(trueColour(11, 10));
        ADD_FAILURE() << "no exception";
    } catch (const GIFException& e) {
        EXPECT_EQ(e.Error(), TGIFError::geInvalidDimensions);
    }
    // A picture with a limit of its own holds that one, larger or smaller than the unit's.
    TGIFImage own;
    // 110 fits this picture's own 200, while the 8x8 = 64 Add at 610 exceeds its later 50, so own
    // keeps its single 11x10 frame.
    own.SetLimits({.FramePixels = 200});
    EXPECT_NO_THROW(own.Assign(trueColour(11, 10)));
    own.SetLimits({.FramePixels = 50});
    EXPECT_THROW(own.Add(trueColour(8, 8)), GIFException);
    // The unit-wide limit is restored before the remaining checks so later tests see the usual
    // value.
    GIFMaximumFramePixels = limit;
    EXPECT_EQ(gif.Images().Count(), 1);
    EXPECT_EQ(gif.GetWidth(), 4);
    EXPECT_EQ(own.Images().Count(), 1);
}

// ---- vornaly-gif save / reduce / encode -----------------------------------------------------

struct ToolDir {
    // The process id and test name keep parallel runs apart. The directory is created on
    // construction and removed with all its contents on destruction, and files() counts only its
    // top level.
    fs::path path = fs::temp_directory_path() /
        ("vornaly-gif-tool-" + std::to_string(::getpid()) + "-" +
         testing::UnitTest::GetInstance()->current_test_info()->name());
    ToolDir() { fs::create_directories(path); }
    ~ToolDir() { fs::remove_all(path); }
    std::string operator/(const std::string& name) const { return (path / name).string(); }
    size_t files() const { return size_t(std::distance(fs::directory_iterator(path), fs::directory_iterator())); }
};

// Runs the command-line tool in-process with captured streams and returns its exit code; error
// text is handed back only when asked for.
int tool(std::vector<std::string> args, std::string* errors = nullptr)
{
    std::ostringstream out, err;
    const int code = runGifTool(args, out, err);
    if (errors)
        *errors = err.str();
    return code;
}

// The web palette's 216 colours come back padded to 256, and the indices must equal a direct
// reduction with the same mode and 8 bits.
TEST(ToolReduce, WritesTheReductionsPaletteInOrder)
{
    ToolDir dir;
    ASSERT_TRUE(trueColour().save(QString::fromStdString(dir / "in.png")));
    ASSERT_EQ(tool({"reduce", dir / "in.png", dir / "out.gif", "--reduction", "rmNetscape", "--dither", "dmNearest"}),
              0);
    PeerGif peer;
    ASSERT_TRUE(slurpWithGiflib(readFileBytes(dir / "out.gif"), peer));
    EXPECT_EQ(peer.globalColors, paddedTable(WebPalette()));
    EXPECT_TRUE(peer.frames.at(0).pixels == indicesOf(ReduceColors(trueColour(), rmNetscape, dmNearest, 8, nullptr)));
}

// Two input formats, the second mirrored so the frames differ; the delay is checked on the second
// frame and the loop count on the whole file.
TEST(ToolEncode, PicturesBecomeFramesWithDelayAndLoop)
{
    ToolDir dir;
    ASSERT_TRUE(trueColour().save(QString::fromStdString(dir / "a.ppm")));
    ASSERT_TRUE(trueColour().mirrored(true, false).save(QString::fromStdString(dir / "b.bmp")));
    ASSERT_EQ(
        tool({"encode", dir / "out.gif", dir / "a.ppm", dir / "b.bmp", "--delay", "25", "--loop", "2", "--optimize"}),
        0);
    PeerGif peer;
    ASSERT_TRUE(slurpWithGiflib(readFileBytes(dir / "out.gif"), peer));
    ASSERT_EQ(peer.frames.size(), 2u);
    EXPECT_EQ(peer.frames[1].delay, 25);
    EXPECT_EQ(peer.loopCount, 2);
}

// Only the frames' pixel indices are compared, frame by frame.
TEST(ToolSave, WritesBackWhatWasLoaded)
{
    ToolDir dir;
    const std::string in = std::string(VORNALY_DATA_DIR) + "/gif/suite/animated_loop.gif";
    ASSERT_EQ(tool({"save", in, dir / "out.gif", "--rle"}), 0);
    PeerGif a, b;
    ASSERT_TRUE(slurpWithGiflib(readFileBytes(in), a));
    ASSERT_TRUE(slurpWithGiflib(readFileBytes(dir / "out.gif"), b));
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (size_t i = 0; i < a.frames.size(); ++i)
        EXPECT_TRUE(a.frames[i].pixels == b.frames[i].pixels);
}

struct BadInput {
    const char* name;
    // Arguments starting with "@" are rewritten into paths inside the scratch directory before the
    // run.
    std::vector<std::string> args; // "@" stands for the scratch directory
    const char* message;
};

void PrintTo(const BadInput& c, std::ostream* os)
{
    *os << c.name;
}

class ToolBadInput : public testing::TestWithParam<BadInput> { };

// Each bad command must exit with 1 and print its expected text, leaving the scratch directory
// with only the three prepared entries.
TEST_P(ToolBadInput, FailsWithAMessageAndLeavesNoFile)
{
    ToolDir dir;
    ASSERT_TRUE(trueColour().save(QString::fromStdString(dir / "in.png")));
    // A folder named like the files the commands read.
    fs::create_directories(dir / "folder.gif");
    // Serves the cases that need a GIF file without frames and one the picture readers refuse.
    std::vector<uint8_t> empty = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'};
    {
        TFileStream f(dir / "empty.gif", TFileStream::fmCreate);
        f.WriteBuffer(empty.data(), int64_t(empty.size()));
    }
    std::vector<std::string> args;
    for (const std::string& a : GetParam().args)
        args.push_back(a.rfind("@", 0) == 0 ? dir / a.substr(1) : a);
    std::string errors;
    EXPECT_EQ(tool(args, &errors), 1);
    EXPECT_NE(errors.find(GetParam().message), std::string::npos) << errors;
    // A count of three shows no output file, not even a partial one, was left behind.
    EXPECT_EQ(dir.files(), 3u); // in.png, empty.gif and folder.gif, nothing written
}

// Messages ending in "\n" pin the whole final line of the error text, not just a fragment.
INSTANTIATE_TEST_SUITE_P(
    Cases, ToolBadInput,
    testing::Values(
        BadInput{"UnknownReduction", {"reduce", "@in.png", "@o.gif", "--reduction", "rmFoo"}, "unknown reduction"},
        BadInput{"BitsOutOfRange", {"reduce", "@in.png", "@o.gif", "--bits", "9"}, "--bits wants"},
        BadInput{"MissingPicture", {"encode", "@o.gif", "@in.png", "@none.png"}, "cannot read picture"},
        BadInput{"NotAPicture", {"reduce", "@empty.gif", "@o.gif"}, "cannot read picture"},
        BadInput{"PictureWithoutFrames", {"save", "@empty.gif", "@o.gif"}, "Unsupported GIF version"},
        BadInput{"UnknownOption", {"save", "@empty.gif", "@o.gif", "--fast"}, "unknown option"},
        BadInput{"BadDelay", {"encode", "@o.gif", "@in.png", "--delay", "x"}, "--delay wants"},
        // rmNone leaves a picture of more than 256 colours nothing to reduce to: one text from
        // both commands that reduce.
        BadInput{"ReduceWithoutReduction",
                 {"reduce", "@in.png", "@o.gif", "--reduction", "rmNone"},
                 "error: rmNone gives no palette of its own to reduce to\n"},
        BadInput{"EncodeWithoutReduction",
                 {"encode", "@o.gif", "@in.png", "--reduction", "rmNone"},
                 "error: rmNone gives no palette of its own to reduce to\n"},
        BadInput{"EncodeWithoutPaletteGiven",
                 {"encode", "@o.gif", "@in.png", "--reduction", "rmPalette"},
                 "error: rmPalette gives no palette of its own to reduce to\n"},
        // Every command that reads a file says so when it is given a folder.
        BadInput{"InfoOfAFolder", {"info", "@folder.gif"}, "folder.gif: is a folder, not a GIF file\n"},
        BadInput{"IndicesOfAFolder", {"indices", "@folder.gif", "@idx"}, "folder.gif: is a folder, not a GIF file\n"},
        BadInput{"BitmapOfAFolder", {"bitmap", "@folder.gif", "@o.ppm"}, "folder.gif: is a folder, not a GIF file\n"},
        BadInput{"FramesOfAFolder", {"frames", "@folder.gif", "@fr"}, "folder.gif: is a folder, not a GIF file\n"},
        BadInput{"SaveOfAFolder", {"save", "@folder.gif", "@o.gif"}, "folder.gif: is a folder, not a GIF file\n"},
        BadInput{"ReduceOfAFolder", {"reduce", "@folder.gif", "@o.gif"}, "folder.gif: is a folder, not a picture\n"},
        BadInput{"EncodeOfAFolder",
                 {"encode", "@o.gif", "@in.png", "@folder.gif"},
                 "folder.gif: is a folder, not a picture\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
