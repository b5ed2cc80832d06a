// Picture optimisation: every option keeps what a viewer shows (checked through a save and a
// reload) and each does its own shrinking.
#include "GifTestSupport.h"

#include "gif/GIFOptimize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Checks the picture count with ASSERT before indexing either vector, so a length mismatch stops
// the comparison instead of reading past the shorter list. Frames may be cut up or merged, but
// every composite picture and its delay must match one for one.
void expectSameTimeline(const std::vector<TGIFCompositeFrame>& a, const std::vector<TGIFCompositeFrame>& b)
{
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_TRUE(a[i].Image == b[i].Image) << "picture " << i << " differs";
        EXPECT_EQ(a[i].Delay, b[i].Delay) << "picture " << i;
    }
}

// One OptimizedFile case: a GIF path and an option name that optionsOf turns into option flags.
struct OptimizeCase {
    std::string file;
    std::string option;
};

// Listings and failures name the case rather than dump its bytes.
void PrintTo(const OptimizeCase& c, std::ostream* os)
{
    *os << c.file << " " << c.option;
}

std::vector<OptimizeCase> optimizeCases()
{
    // Pairs every .gif in the suite and encoders data folders with each of the six option names,
    // so a file with no .gif siblings still gets all six cases.
    std::vector<OptimizeCase> cases;
    const fs::path data = fs::path(VORNALY_DATA_DIR) / "gif";
    for (const fs::path& dir : {data / "suite", data / "encoders"})
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().extension() == ".gif")
                for (const char* option : {"Crop", "Merge", "Cleanup", "ColorMap", "ReduceColors", "All"})
                    cases.push_back({e.path().string(), option});
    // directory_iterator gives no order, so sorting on file plus option keeps the case list and
    // the generated test names the same from run to run.
    std::sort(cases.begin(), cases.end(),
              [](const auto& a, const auto& b) { return a.file + a.option < b.file + b.option; });
    return cases;
}

// Each recognised name gives a set holding just that flag. "All" and any name not matched fall
// through to the full set.
TGIFOptimizeOptions optionsOf(const std::string& name)
{
    if (name == "Crop")
        return {ooCrop};
    if (name == "Merge")
        return {ooMerge};
    if (name == "Cleanup")
        return {ooCleanup};
    if (name == "ColorMap")
        return {ooColorMap};
    if (name == "ReduceColors")
        return {ooReduceColors};
    return TGIFOptimizeOptions::All();
}

class OptimizedFile : public testing::TestWithParam<OptimizeCase> { };

TEST_P(OptimizedFile, ShowsTheSameAfterASaveAndIsNoLarger)
{
    TGIFImage gif;
    gif.LoadFromFile(GetParam().file);
    const std::vector<TGIFCompositeFrame> before = CompositeTimeline(gif);
    // Both sizes come from this writer, so the later size check compares optimised output with a
    // plain save of the same model, not with the bytes of the source file.
    const size_t plainSize = saved(gif).size();
    gif.Optimize(optionsOf(GetParam().option));
    const std::vector<uint8_t> bytes = saved(gif);
    TGIFImage again;
    // The optimised picture is reloaded from its own saved bytes, so the timeline check covers
    // what a reader of the written file sees, not the in-memory model.
    ASSERT_EQ(loadBytes(again, bytes).error, std::nullopt);
    expectSameTimeline(CompositeTimeline(again), before);
    // Only the full option set must not grow the file; a single option is checked only for what it
    // shows.
    if (GetParam().option == "All") {
        EXPECT_LE(bytes.size(), plainSize);
    }
    PeerGif peer;
    EXPECT_TRUE(slurpWithGiflib(bytes, peer));
}

// The name is the file stem plus the option. Each character that is not a letter or digit becomes
// '_', because gtest only accepts alphanumerics and underscores in parameter names.
INSTANTIATE_TEST_SUITE_P(Files, OptimizedFile, testing::ValuesIn(optimizeCases()), [](const auto& info) {
    std::string name = fs::path(info.param.file).stem().string() + "_" + info.param.option;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

// Three frames on a 4 x 4 screen of a 4-colour global table, each with a graphic control.
std::vector<uint8_t> animation(const std::vector<std::vector<uint8_t>>& frames, int delay = 10)
{
    GifBytes b;
    b.header(4, 4, 2);
    for (const auto& pixels : frames)
        b.gce(1, delay, -1).frame(0, 0, 4, 4, pixels);
    b.trailer();
    return b.bytes;
}

TEST(OptimizeCrop, FrameShrinksToThePixelsThatChange)
{
    std::vector<uint8_t> first(16, 0), second(16, 0);
    // With a row width of 4, index 1 * 4 + 2 is (x 2, y 1) and index 2 * 4 + 1 is (x 1, y 2). The
    // box around the two changed pixels is therefore x 1..2 and y 1..2, which is QRect(1, 1, 2,
    // 2).
    second[1 * 4 + 2] = 3;
    second[2 * 4 + 1] = 2;
    TGIFImage gif;
    ASSERT_EQ(loadBytes(gif, animation({first, second})).error, std::nullopt);
    gif.Optimize({ooCrop});
    const TGIFSubImage* frame = gif.Images().SubImages(1);
    EXPECT_EQ(frame->BoundsRect(), QRect(1, 1, 2, 2));
    // The first frame has no earlier picture to differ from, so it keeps the full screen.
    EXPECT_EQ(gif.Images().SubImages(0)->BoundsRect(), QRect(0, 0, 4, 4));
}

TEST(OptimizeCrop, UnchangedPixelsInsideTheBoxBecomeTransparentWhenThatPays)
{
    const int n = 32;
    std::vector<uint8_t> first(n * n), second;
    for (int i = 0; i < n * n; ++i)
        first[size_t(i)] = uint8_t(1 + (i * 7 + i / n * 13) % 3);
    second = first;
    // Only the two opposite corners change, to 4. Four fits the 8-entry table that header bits 3
    // give.
    second[0] = 4;
    second[n * n - 1] = 4;
    GifBytes b;
    b.header(n, n, 3).gce(1, 10, -1).frame(0, 0, n, n, first).gce(1, 10, -1).frame(0, 0, n, n, second).trailer();
    TGIFImage gif;
    ASSERT_EQ(loadBytes(gif, b.bytes).error, std::nullopt);
    gif.Optimize({ooCrop});
    TGIFSubImage* frame = gif.Images().SubImages(1);
    EXPECT_EQ(frame->BoundsRect(), QRect(0, 0, n, n)); // the two corners span the screen
    ASSERT_TRUE(frame->Transparent());
    const int transparent = frame->GraphicControlExtension()->TransparentColorIndex();
    EXPECT_EQ(transparent, 0); // the first index the frame does not use
    // (1, 1) is unchanged from the first frame, so it must show through; (0, 0) changed, so it
    // keeps its new index 4.
    EXPECT_EQ(frame->Pixels(1, 1), transparent);
    EXPECT_EQ(frame->Pixels(0, 0), 4);
    EXPECT_FALSE(gif.Images().SubImages(0)->Transparent()); // nothing to keep from an empty screen
}

TEST(OptimizeMerge, FrameThatChangesNothingGoesAndItsDelayMovesToTheFrameBefore)
{
    std::vector<uint8_t> a(16, 0), b(16, 1);
    TGIFImage gif;
    // Frames are a, a, b at 10 each. The second a repeats the first, so it is dropped and its 10
    // is added to frame 0, giving 20, while b keeps its own 10.
    ASSERT_EQ(loadBytes(gif, animation({a, a, b}, 10)).error, std::nullopt);
    gif.Optimize({ooMerge});
    ASSERT_EQ(gif.Images().Count(), 2);
    EXPECT_EQ(gif.Images().SubImages(0)->GraphicControlExtension()->Delay(), 20);
    EXPECT_EQ(gif.Images().SubImages(1)->GraphicControlExtension()->Delay(), 10);
}

TEST(OptimizeCleanup, EmptyGraphicControlsAndExtensionOnlyFramesGo)
{
    GifBytes b;
    // The raw 0 ends an entry that holds only the comment, which is why the load gives two
    // entries. Cleanup has to drop the graphic control in front of the image and fold the comment
    // into the one frame that is left.
    b.header(2, 1, 1).comment({"made here"}).raw({0}).gce(0, 0, -1).frame(0, 0, 2, 1, {1, 0}).trailer();
    TGIFImage gif;
    ASSERT_EQ(loadBytes(gif, b.bytes).error, std::nullopt);
    ASSERT_EQ(gif.Images().Count(), 2);
    gif.Optimize({ooCleanup});
    ASSERT_EQ(gif.Images().Count(), 1);
    TGIFSubImage* frame = gif.Images().SubImages(0);
    ASSERT_EQ(frame->Extensions().Count(), 1);
    EXPECT_EQ(frame->Extensions().Extensions(0)->GetExtensionType(), 0xFE);
    // Index 3 is the first version digit, which is '8' in both GIF87a and GIF89a. It only shows
    // that the cleaned picture still writes a GIF signature.
    EXPECT_EQ(saved(gif)[3], '8');
}

TEST(OptimizeCleanup, ApplicationBlockRepeatedOnEveryFrameIsKeptOnce)
{
    GifBytes b;
    b.header(2, 1, 1);
    for (int i = 0; i < 3; ++i)
        b.application("XMP DataXMP", {{uint8_t(i == 2 ? 9 : 1)}}).gce(1, 5, -1).frame(0, 0, 2, 1, {uint8_t(i % 2), 1});
    b.trailer();
    TGIFImage gif;
    ASSERT_EQ(loadBytes(gif, b.bytes).error, std::nullopt);
    gif.Optimize({ooCleanup});
    EXPECT_EQ(gif.Images().SubImages(0)->Extensions().Count(), 2);
    EXPECT_EQ(gif.Images().SubImages(1)->Extensions().Count(), 1); // the same block again
    EXPECT_EQ(gif.Images().SubImages(2)->Extensions().Count(), 2); // different data
}

TEST(OptimizeColorMap, TableIsOrderedByUseAndShrunkToThePowerOfTwoAbove)
{
    GifBytes b;
    // The header has no global table, so the frame's own table is the one in use. The pixels use
    // three entries: 7 twice, and 9 and 200 once each.
    b.header(4, 1, 0).frame(0, 0, 4, 1, {200, 7, 7, 9}, false, 8).trailer();
    TGIFImage gif;
    ASSERT_EQ(loadBytes(gif, b.bytes).error, std::nullopt);
    const QList<QRgb> before = gif.Images().SubImages(0)->ColorMap().ExportPalette();
    // A second frame keeps the table local (a single frame's table would become the global one).
    auto* second = new TGIFSubImage(&gif);
    second->Assign(gif.Images().SubImages(0));
    gif.Images().Add(second);
    gif.Optimize({ooColorMap});
    TGIFSubImage* frame = gif.Images().SubImages(0);
    EXPECT_EQ(frame->ColorMap().Count(), 3);
    EXPECT_TRUE(frame->ColorMap().Optimized());
    // Most used first; equal use keeps the table's order.
    EXPECT_EQ(frame->ColorMap().ExportPalette(), (QList<QRgb>{before[7], before[9], before[200]}));
    // After reordering, 7 becomes 0 and 9 becomes 1, since the tie with 200 keeps table order. 200
    // becomes 2, so the pixels 200, 7, 7, 9 turn into 2, 0, 0, 1.
    EXPECT_EQ(std::vector<uint8_t>(frame->Data(), frame->Data() + 4), (std::vector<uint8_t>{2, 0, 0, 1}));
    const std::vector<uint8_t> bytes = saved(gif);
    // The header is 13 bytes with no global table, and the descriptor's packed byte is 9 bytes
    // into the descriptor. Three colours are written as 4 entries, size code 1, because 2^(1 + 1)
    // = 4.
    EXPECT_EQ(bytes[13 + 9], 0x80 | 0x20 | 1); // local, sorted, 4 entries
}

TEST(OptimizeReduceColors, LocalTablesMoveIntoOneGlobalTable)
{
    GifBytes b;
    // Each of the two frames brings its own local table, so nothing is shared before ReduceColors
    // runs.
    b.header(2, 1, 0)
        .gce(1, 5, -1)
        .frame(0, 0, 2, 1, {0, 1}, false, 1)
        .gce(1, 5, 1)
        .frame(0, 0, 2, 1, {2, 1}, false, 2)
        .trailer();
    TGIFImage gif;
    ASSERT_EQ(loadBytes(gif, b.bytes).error, std::nullopt);
    const std::vector<TGIFCompositeFrame> before = CompositeTimeline(gif);
    gif.Optimize({ooReduceColors});
    EXPECT_EQ(gif.Images().SubImages(0)->ColorMap().Count(), 0);
    EXPECT_EQ(gif.Images().SubImages(1)->ColorMap().Count(), 0);
    EXPECT_GT(gif.GetColorMap().Count(), 0);
    TGIFImage again;
    ASSERT_EQ(loadBytes(again, saved(gif)).error, std::nullopt);
    // Reloading the saved bytes checks that indices remapped into the global table still show the
    // same pictures.
    expectSameTimeline(CompositeTimeline(again), before);
}

} // namespace

// The optimiser's screen holds the picture's own frame limit: a picture loaded under a limit above
// the unit-wide one optimises as it loaded.
TEST(OptimizeLimits, PictureOwnFrameLimitHolds)
{
    // The destructor puts the unit-wide limit back when the test ends, including when an ASSERT
    // returns early, so later tests see the value they expect.
    struct UnitLimit {
        int64_t kept = GIFMaximumFramePixels;
        ~UnitLimit() { GIFMaximumFramePixels = kept; }
    } unit;
    GIFMaximumFramePixels = 8; // below the 4 x 4 screen
    std::vector<uint8_t> first(16, 0), second(16, 0);
    // Index 5 on a 4-wide screen is (x 1, y 1), so cropping should leave a single pixel at
    // QRect(1, 1, 1, 1).
    second[5] = 3;
    TGIFImage gif;
    // The picture's own limit of 16 pixels lets the 16-pixel screen load even though the unit-wide
    // limit is 8.
    gif.SetLimits({.FramePixels = 16});
    ASSERT_EQ(loadBytes(gif, animation({first, second})).error, std::nullopt);
    EXPECT_EQ(CompositeTimeline(gif).size(), 2u);
    EXPECT_NO_THROW(gif.Optimize({ooCrop, ooMerge}));
    EXPECT_EQ(gif.Images().SubImages(1)->BoundsRect(), QRect(1, 1, 1, 1));
}
