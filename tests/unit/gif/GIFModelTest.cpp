// The picture model around the reader: copying, clearing, progress, the first-frame bitmap,
// colour tables, item lifetimes, saving, the host entry and the command-line tool.
#include "GifInfo.h"
#include "GifTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Path of a named file in the shared GIF test suite folder.
std::string suiteFile(const char* name)
{
    return std::string(VORNALY_DATA_DIR) + "/gif/suite/" + name;
}

// One OnProgress call as recorded. The defaulted comparison lets a whole run be checked against an
// expected vector.
struct ProgressStep {
    TPersistent* sender;
    TProgressStage stage;
    int percent;
    bool redraw;
    std::string message;
    bool operator==(const ProgressStep&) const = default;
};

// Copies DataSize bytes from the frame's buffer. An empty frame gives an empty vector.
std::vector<uint8_t> pixelsOf(TGIFSubImage* f)
{
    return std::vector<uint8_t>(f->Data(), f->Data() + f->DataSize());
}

// A scratch directory removed at the end of the test.
struct ScratchDir {
    // The process id and the test name keep the folders of parallel runs and of different tests
    // apart.
    fs::path path = fs::temp_directory_path() /
        ("vornaly-gif-test-" + std::to_string(::getpid()) + "-" +
         testing::UnitTest::GetInstance()->current_test_info()->name());
    ScratchDir() { fs::create_directories(path); }
    ~ScratchDir() { fs::remove_all(path); }
    // Writes the bytes to a file in the folder and returns its full path for the tool to open.
    std::string write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        const std::string file = (path / name).string();
        TFileStream out(file, TFileStream::fmCreate);
        out.Write(bytes.data(), int64_t(bytes.size()));
        return file;
    }
};

TEST(PictureAssign, CopiesFramesDeeplyWithTheSourceHandlersBorrowed)
{
    TGIFImage source;
    source.LoadFromFile(suiteFile("animated_transparent_frame_restoreprev_loop.gif"));
    source.SetDitherMode(dmSierra);
    source.SetDrawBackgroundColor(RGBColor(1, 2, 3));
    source.SetAnimationSpeed(300);
    std::vector<ProgressStep> steps;
    source.OnProgress = [&](TPersistent* sender, TProgressStage stage, uint8_t percent, bool redraw, const QRect&,
                            const std::string& message) {
        steps.push_back({sender, stage, percent, redraw, message});
    };

    TGIFImage copy;
    bool ownWarningCalled = false;
    copy.OnWarning = [&](TPersistent*, TGIFSeverity, const std::string&) { ownWarningCalled = true; };
    copy.Assign(&source);

    // The copy reports through the source's handler with itself as sender. The four frames give
    // running steps at 0, 25, 50 and 75 percent, and the end comes at 100 with a redraw.
    const std::vector<ProgressStep> expected = {
        {&copy, psStarting, 0, false, "Copying..."}, {&copy, psRunning, 0, false, "Copying..."},
        {&copy, psRunning, 25, false, "Copying..."}, {&copy, psRunning, 50, false, "Copying..."},
        {&copy, psRunning, 75, false, "Copying..."}, {&copy, psEnding, 100, true, "Copying..."}};
    EXPECT_EQ(steps, expected);
    // The source's progress handler is borrowed only for the copy and is not left set on the copy
    // afterwards.
    EXPECT_FALSE(copy.OnProgress);
    ASSERT_TRUE(copy.OnWarning);
    copy.Warning(&copy, gsInfo, "x");
    EXPECT_TRUE(ownWarningCalled);

    EXPECT_EQ(copy.DitherMode(), dmSierra);
    EXPECT_EQ(copy.DrawBackgroundColor(), RGBColor(1, 2, 3));
    EXPECT_EQ(copy.AnimationSpeed(), GIFImageDefaultAnimationSpeed); // not copied
    EXPECT_EQ(copy.GetWidth(), source.GetWidth());
    EXPECT_EQ(copy.GetColorMap().Count(), source.GetColorMap().Count());
    ASSERT_EQ(copy.Images().Count(), source.Images().Count());
    for (int i = 0; i < source.Images().Count(); ++i) {
        TGIFSubImage* a = source.Images().SubImages(i);
        TGIFSubImage* b = copy.Images().SubImages(i);
        EXPECT_EQ(b->BoundsRect(), a->BoundsRect());
        EXPECT_EQ(pixelsOf(b), pixelsOf(a));
        // Equal pixels in a different buffer: the frames are copied, not shared.
        EXPECT_NE(b->Data(), a->Data());
        EXPECT_EQ(b->Transparent(), a->Transparent());
        ASSERT_EQ(b->Extensions().Count(), a->Extensions().Count());
        ASSERT_NE(b->GraphicControlExtension(), nullptr);
        // Each copied control extension points at the copy's own frame, and the loop extension at
        // the copy picture.
        EXPECT_EQ(b->GraphicControlExtension()->SubImage(), b);
        EXPECT_EQ(b->GraphicControlExtension()->Disposal(), a->GraphicControlExtension()->Disposal());
    }
    auto* loop = dynamic_cast<TGIFAppExtNSLoop*>(copy.Images().SubImages(0)->Extensions().Extensions(1));
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->Image(), &copy);

    // Assigning a picture to itself leaves its four frames in place. Assigning null empties it.
    copy.Assign(&copy);
    EXPECT_EQ(copy.Images().Count(), 4);
    copy.Assign(nullptr);
    EXPECT_TRUE(copy.GetEmpty());
}

TEST(PictureLoad, ReportsProgressAndPutsTheStreamBackOnFailure)
{
    const std::vector<uint8_t> good = readFileBytes(suiteFile("animated_loop.gif"));
    std::vector<uint8_t> bad = good;
    bad[0] = 'X';
    // Spoils both places the reader looks for a signature, so the load must fail.
    bad[4] = 'X'; // neither the start nor 4 bytes in

    for (const std::vector<uint8_t>* bytes : {&good, static_cast<const std::vector<uint8_t>*>(&bad)}) {
        TGIFImage gif;
        std::vector<ProgressStep> steps;
        gif.OnProgress = [&](TPersistent* sender, TProgressStage stage, uint8_t percent, bool redraw, const QRect&,
                             const std::string& message) {
            steps.push_back({sender, stage, percent, redraw, message});
        };
        TReadOnlyMemoryStream stream(*bytes);
        stream.SetPosition(0);
        const bool ok = bytes == &good;
        if (ok) {
            gif.LoadFromStream(stream);
        } else {
            EXPECT_THROW(gif.LoadFromStream(stream), GIFException);
            // A failed load rewinds the stream to where it started, here 0.
            EXPECT_EQ(stream.Position(), 0);
        }
        ASSERT_GE(steps.size(), 2u);
        EXPECT_EQ(steps.front(), (ProgressStep{&gif, psStarting, 0, false, "Loading..."}));
        // A failed load still sends its ending step, at 0 percent instead of 100.
        EXPECT_EQ(steps.back(), (ProgressStep{&gif, psEnding, ok ? 100 : 0, true, "Loading..."}));
        // Six steps for the good file are the start, the end and four running steps, one per
        // frame.
        EXPECT_EQ(steps.size(), ok ? 6u : 2u); // one running step per frame
        for (size_t i = 1; i + 1 < steps.size(); ++i) {
            EXPECT_EQ(steps[i].stage, psRunning);
            EXPECT_LE(steps[i - 1].percent, steps[i].percent);
        }
    }
}

TEST(PictureClear, EmptiesFramesScreenAndGlobalTable)
{
    TGIFImage gif;
    gif.LoadFromFile(suiteFile("static_nontransparent.gif"));
    ASSERT_FALSE(gif.GetEmpty());
    ASSERT_FALSE(gif.GetBitmap().isNull());
    gif.Clear();
    EXPECT_TRUE(gif.GetEmpty());
    EXPECT_EQ(gif.GetWidth(), 0);
    EXPECT_EQ(gif.GetHeight(), 0);
    EXPECT_EQ(gif.GetColorMap().Count(), 0);
    // Clearing also drops the global colour table flag from the screen record.
    EXPECT_EQ(gif.Header().ScreenRec().PackedFields & 0x80, 0);
    EXPECT_TRUE(gif.GetBitmap().isNull());
    EXPECT_EQ(gif.GetVersion(), gvUnknown);
}

// ---------------------------------------------------------------------------------------------

std::vector<uint8_t> picture(int screenW, int screenH, int left, int top, int w, int h, int transparent = -1)
{
    // Pixel values cycle 0,1,2,3 in reading order, so every position's expected colour index is
    // its offset modulo 4.
    std::vector<uint8_t> pixels(size_t(w) * size_t(h));
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t(i % 4);
    GifBytes b;
    b.header(screenW, screenH, 2);
    if (transparent >= 0)
        b.gce(0, 0, transparent);
    return b.frame(left, top, w, h, pixels).trailer().bytes;
}

// The colour the test table holds at an index, for comparison with bitmap pixels.
QRgb colorAt(int bits, int index)
{
    const TGIFColor c = testColors(bits)[size_t(index)];
    return qRgb(c.Red, c.Green, c.Blue);
}

TEST(PictureBitmap, FullScreenFrameIsTheFrameWithItsColourTable)
{
    TGIFImage gif;
    ASSERT_EQ(loadBytes(gif, picture(5, 3, 0, 0, 5, 3)).error, std::nullopt);
    const QImage bitmap = gif.GetBitmap();
    ASSERT_EQ(bitmap.size(), QSize(5, 3));
    EXPECT_EQ(bitmap.format(), QImage::Format_Indexed8);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(bitmap.pixel(x, y), colorAt(2, (y * 5 + x) % 4));
    // A second call hands back the same cached bitmap. Changing a frame pixel discards it, so the
    // next call shows index 3 at 0,0.
    EXPECT_EQ(gif.GetBitmap().cacheKey(), bitmap.cacheKey()); // kept
    gif.Images().SubImages(0)->SetPixels(0, 0, 3);
    EXPECT_EQ(gif.GetBitmap().pixel(0, 0), colorAt(2, 3));
}

TEST(PictureBitmap, SmallerFrameSitsOnTheBackgroundAtItsPlace)
{
    TGIFImage gif;
    ASSERT_EQ(loadBytes(gif, picture(6, 5, 2, 1, 3, 2)).error, std::nullopt);
    QImage bitmap = gif.GetBitmap();
    ASSERT_EQ(bitmap.size(), QSize(6, 5));
    // Outside the 3×2 frame at 2,1, every screen pixel takes the background colour.
    const QRgb background = colorAt(2, 0); // the global table's entry at the background index
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 1 && y < 3;
            EXPECT_EQ(bitmap.pixel(x, y), inside ? colorAt(2, ((y - 1) * 3 + x - 2) % 4) : background) << x << "," << y;
        }
    // A draw background colour only shows once the cached bitmap is freed and built again.
    gif.SetDrawBackgroundColor(RGBColor(9, 8, 7));
    gif.FreeBitmap();
    EXPECT_EQ(gif.GetBitmap().pixel(0, 0), qRgb(9, 8, 7));
}

TEST(PictureBitmap, FrameBeyondTheScreenIsClippedAndHugeScreensAreRefused)
{
    TGIFImage gif;
    ASSERT_EQ(loadBytes(gif, picture(4, 4, 3, 3, 5, 5)).error, std::nullopt);
    // The 5×5 frame at 3,3 is clipped to the 4×4 screen. Its first pixel, index 0, lands on the
    // screen's last pixel.
    EXPECT_EQ(gif.GetBitmap().pixel(3, 3), colorAt(2, 0));

    ASSERT_EQ(loadBytes(gif, picture(5000, 5000, 0, 0, 2, 2)).error, std::nullopt);
    const int64_t saved = GIFMaximumFramePixels;
    // The 5000×5000 screen loads under the defaults. At 25,000,000 pixels, though, it is over a
    // frame limit of 1000 when the bitmap is built, so only GetBitmap throws.
    GIFMaximumFramePixels = 1000;
    EXPECT_THROW(gif.GetBitmap(), GIFException);
    GIFMaximumFramePixels = saved;
}

TEST(PictureBitmap, TransparentFrameHasAMaskOfItsShownPixels)
{
    TGIFImage gif;
    ASSERT_EQ(loadBytes(gif, picture(4, 2, 0, 0, 4, 2, 2)).error, std::nullopt);
    TGIFSubImage* frame = gif.Images().SubImages(0);
    EXPECT_TRUE(gif.GetIsTransparent());
    const QImage mask = frame->GetMask();
    ASSERT_EQ(mask.size(), QSize(4, 2));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(mask.pixelIndex(i % 4, i / 4), i % 4 == 2 ? 0 : 1);
    EXPECT_EQ(frame->GraphicControlExtension()->TransparentColor(), RGBColor(2, 253, 14));

    ASSERT_EQ(loadBytes(gif, picture(4, 2, 0, 0, 4, 2)).error, std::nullopt);
    // A frame without transparency has no mask, and an empty picture has no bitmap.
    EXPECT_TRUE(gif.Images().SubImages(0)->GetMask().isNull());
    EXPECT_TRUE(TGIFImage().GetBitmap().isNull());
}

// ---------------------------------------------------------------------------------------------

TEST(ColorMap, CapacityGrowsBySixteenThenThirtyTwoUpTo256)
{
    TGIFImage gif;
    TGIFColorMap& map = gif.GetColorMap();
    // Capacity only grows. Requests up to 16 give 16. Beyond that it rounds up to a multiple of
    // 32: 17 gives 32 and 200 gives 224. It is capped at 256, so 250 gives 256, and a later
    // request of 100 leaves 256.
    const std::pair<int, int> steps[] = {{5, 16}, {3, 16}, {17, 32}, {200, 224}, {250, 256}, {100, 256}};
    for (auto [request, capacity] : steps) {
        map.SetCapacity(request);
        EXPECT_EQ(map.Capacity(), capacity) << request;
    }
    // Bits per pixel is the smallest width that indexes every entry, but at least 1 once there is
    // any entry: 3 colours take 2 bits, 5 take 3, 17 take 5.
    const std::pair<int, int> bits[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {5, 3}, {17, 5}, {256, 8}};
    map.Clear();
    for (auto [count, bpp] : bits) {
        while (map.Count() < count)
            map.Add(RGBColor(map.Count(), 0, 0));
        EXPECT_EQ(map.GetBitsPerPixel(), bpp) << count;
    }
    // After 256 entries a further Add raises overflow. The inner catch checks the code and
    // rethrows so EXPECT_THROW still sees the exception.
    EXPECT_THROW(
        try { map.Add(0); } catch (const GIFException& e) {
            EXPECT_EQ(e.Error(), TGIFError::geColorTableOverflow);
            throw;
        },
        GIFException);
    // The colour (7,0,0) was added as entry 7 by the loop above, so AddUnique returns that index
    // instead of adding it again.
    EXPECT_EQ(map.AddUnique(RGBColor(7, 0, 0)), 7);
}

TEST(ColorMap, LookupOutsideTheTableWarnsAndFallsBackToTheFirstEntry)
{
    TGIFImage gif;
    std::vector<std::pair<TPersistent*, std::string>> warnings;
    gif.OnWarning = [&](TPersistent* sender, TGIFSeverity, const std::string& m) { warnings.push_back({sender, m}); };
    TGIFColorMap& map = gif.GetColorMap();
    // An empty table raises on any lookup. With entries, an index beyond them warns and gives the
    // first entry.
    EXPECT_THROW(map.GetColor(0), GIFException);
    map.Add(RGBColor(10, 20, 30));
    map.Add(RGBColor(40, 50, 60));
    EXPECT_EQ(map.GetColor(1), RGBColor(40, 50, 60));
    EXPECT_EQ(map.GetColor(9), RGBColor(10, 20, 30));
    // The warnings come from the header that owns the global table, not from the picture itself.
    const std::vector<std::pair<TPersistent*, std::string>> expected = {{&gif.Header(), "Invalid color index"},
                                                                        {&gif.Header(), "Invalid color index"}};
    EXPECT_EQ(warnings, expected);
}

TEST(ColorMap, OptimizeSortsByUseAndRewritesThePixels)
{
    TGIFImage gif;
    ASSERT_EQ(loadBytes(gif, GifBytes().header(3, 2, 2).frame(0, 0, 3, 2, {3, 3, 3, 1, 1, 0}).trailer().bytes).error,
              std::nullopt);
    TGIFColorMap& map = gif.GetColorMap();
    const TColor three = map.GetColor(3), one = map.GetColor(1);
    // Reorders by use: index 3 is used three times, 1 twice and 0 once. They become 0, 1 and 2,
    // and the pixels {3,3,3,1,1,0} are rewritten to {0,0,0,1,1,2}.
    map.Optimize();
    EXPECT_TRUE(map.Optimized());
    EXPECT_EQ(map.GetColor(0), three);
    EXPECT_EQ(map.GetColor(1), one);
    EXPECT_EQ(pixelsOf(gif.Images().SubImages(0)), (std::vector<uint8_t>{0, 0, 0, 1, 1, 2}));
}

// ---------------------------------------------------------------------------------------------

TEST(ItemLifetime, DeletingItemsUpdatesTheirOwners)
{
    TGIFImage gif;
    ASSERT_EQ(loadBytes(gif, GifBytes().header(2, 2, 1).gce(0, 0, 1).frame(0, 0, 2, 2).frame(0, 0, 1, 1).bytes).error,
              std::nullopt);
    TGIFSubImage* first = gif.Images().SubImages(0);
    TGIFExtension* gce = first->Extensions().Extensions(0);
    ASSERT_EQ(first->GraphicControlExtension(), gce);
    // Deleting the control extension from the list also clears the frame's pointer to it, so the
    // frame stops being transparent.
    first->Extensions().Delete(0);
    EXPECT_EQ(first->GraphicControlExtension(), nullptr);
    EXPECT_FALSE(first->Transparent());

    TGIFSubImage* second = gif.Images().SubImages(1);
    // Deleting a frame takes it out of the picture's list. Remove gives the index the frame had,
    // here 0.
    delete first;
    ASSERT_EQ(gif.Images().Count(), 1);
    EXPECT_EQ(gif.Images().SubImages(0), second);
    EXPECT_EQ(gif.Images().Remove(second), 0);
    EXPECT_TRUE(gif.GetEmpty());
    delete second; // no longer listed, so nothing to leave
}

TEST(PictureSave, SuiteFilesSurviveASaveAndReload)
{
    for (const auto& entry : fs::directory_iterator(fs::path(VORNALY_DATA_DIR) / "gif" / "suite")) {
        if (entry.path().extension() != ".gif")
            continue;
        SCOPED_TRACE(entry.path().filename().string());
        TGIFImage original, reloaded;
        original.LoadFromFile(entry.path().string());
        TMemoryStream saved;
        original.SaveToStream(saved);
        // Saving writes the 89a signature whatever version the file was read as.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.Data().data()), 6), "GIF89a");
        ASSERT_EQ(loadBytes(reloaded, saved.Data()).error, std::nullopt);
        ASSERT_EQ(reloaded.Images().Count(), original.Images().Count());
        for (int i = 0; i < original.Images().Count(); ++i) {
            TGIFSubImage* a = original.Images().SubImages(i);
            TGIFSubImage* b = reloaded.Images().SubImages(i);
            EXPECT_EQ(b->BoundsRect(), a->BoundsRect());
            EXPECT_EQ(b->Interlaced(), a->Interlaced());
            EXPECT_EQ(pixelsOf(b), pixelsOf(a));
            EXPECT_EQ(b->ColorMap().ExportPalette(), a->ColorMap().ExportPalette());
            EXPECT_EQ(b->Extensions().Count(), a->Extensions().Count());
        }
    }
}

// ---------------------------------------------------------------------------------------------

TEST(HostEntry, LoadGIFBitmapGivesTheFirstFrameOrRaises)
{
    const QImage bitmap = LoadGIFBitmap(suiteFile("static_transparent.gif"));
    EXPECT_EQ(bitmap.size(), QSize(100, 100));
    // A file that is not a GIF and a path that does not exist both raise the reader's exception
    // instead of giving an empty bitmap.
    EXPECT_THROW(LoadGIFBitmap(std::string(VORNALY_DATA_DIR) + "/gif/edge/not-a-gif.gif"), GIFException);
    EXPECT_THROW(LoadGIFBitmap(std::string(VORNALY_DATA_DIR) + "/gif/edge/no-such-file.gif"), GIFException);
}

TEST(Tool, CommandsExitCodesAndOutputs)
{
    ScratchDir dir;
    std::ostringstream out, err;
    // A load error exits with 1 and prints its text on the error stream. An unknown command exits
    // with 2.
    EXPECT_EQ(runGifTool({"info", std::string(VORNALY_DATA_DIR) + "/gif/edge/not-a-gif.gif"}, out, err), 1);
    EXPECT_EQ(err.str(), "error: Invalid GIF signature\n");
    EXPECT_EQ(runGifTool({"frobnicate"}, out, err), 2);

    // Frame 1 carries extensions only: it writes no file but keeps its number.
    const std::vector<uint8_t> bytes = GifBytes()
                                           .header(3, 2, 2)
                                           .frame(0, 0, 3, 2, {0, 1, 2, 3, 0, 1})
                                           .comment({"x"})
                                           .raw({0})
                                           .frame(1, 1, 1, 1, {3})
                                           .bytes;
    const std::string file = dir.write("in.gif", bytes);
    err.str("");
    EXPECT_EQ(runGifTool({"info", file}, out, err), 0);
    EXPECT_EQ(err.str(), "warning: gsWarning: Invalid extension introducer\n");
    EXPECT_NE(out.str().find("frame 1: no image"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("comment: \"x\""), std::string::npos);

    ASSERT_EQ(runGifTool({"indices", file, (dir.path / "idx").string()}, out, err), 0);
    // An indices file is a binary greyscale map holding the frame's raw colour indices, here the
    // six values of the 3×2 frame.
    EXPECT_EQ(readFileBytes((dir.path / "idx" / "frame-000.pgm").string()),
              (std::vector<uint8_t>{'P', '5', '\n', '3', ' ', '2', '\n', '2', '5', '5', '\n', 0, 1, 2, 3, 0, 1}));
    EXPECT_FALSE(fs::exists(dir.path / "idx" / "frame-001.pgm"));
    EXPECT_TRUE(fs::exists(dir.path / "idx" / "frame-002.pgm"));

    ASSERT_EQ(runGifTool({"bitmap", file, (dir.path / "b.ppm").string()}, out, err), 0);
    const std::vector<uint8_t> ppm = readFileBytes((dir.path / "b.ppm").string());
    const std::string head = "P6\n3 2\n255\n";
    // The colour bitmap has 3 bytes per pixel for 3×2 pixels, 18 in all, after the header.
    ASSERT_EQ(ppm.size(), head.size() + 18);
    EXPECT_EQ(std::string(ppm.begin(), ppm.begin() + long(head.size())), head);
    // Byte 3 after the header is the red of pixel (1,0), index 1. Red sits in bits 16 to 23 of a
    // QRgb.
    EXPECT_EQ(ppm[head.size() + 3], colorAt(2, 1) >> 16 & 0xFF);
}

} // namespace
