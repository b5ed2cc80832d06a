// The writer: version, packed fields, padded tables, block order, extension layouts, progress and
// failures; and files of other encoders saved by us and read back by giflib.
#include "GifTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string signatureOf(const std::vector<uint8_t>& bytes)
{
    // Signature and version fill the first six bytes, so bytes must hold at least six.
    return std::string(bytes.begin(), bytes.begin() + 6);
}

// A picture of width x height with a global table of `colors` entries and one frame of pixels.
void makePicture(TGIFImage& gif, int width, int height, int colors, std::vector<uint8_t> pixels = {})
{
    gif.Header().SetWidth(width);
    gif.Header().SetHeight(height);
    for (int i = 0; i < colors; ++i)
        gif.GetColorMap().Add(RGBColor(10 * i + 5, 20 * i + 5, 30 * i + 5));
    auto* frame = new TGIFSubImage(&gif);
    gif.Images().Add(frame);
    frame->SetBounds(3, width);
    frame->SetBounds(4, height);
    if (pixels.empty())
        pixels.assign(size_t(width) * size_t(height), 0);
    frame->SetBounds(1, 0);
    // SetBounds of a frame without pixels only records the size; give it a buffer through reload.
    GifBytes b;
    // The donor picture has no global table, so the frame takes only its bounds and pixels from
    // it, and makes no colour change in gif.
    b.header(width, height, 0).frame(0, 0, width, height, pixels).trailer();
    TGIFImage tmp;
    ASSERT_EQ(loadBytes(tmp, b.bytes).error, std::nullopt);
    frame->Assign(tmp.Images().SubImages(0));
}

// ---- version and header ------------------------------------------------------------------

TEST(WriterVersion, PlainFramesWrite87aAndAnyExtensionOrSortedTableMakes89a)
{
    TGIFImage gif;
    makePicture(gif, 4, 2, 4, {0, 1, 2, 3, 3, 2, 1, 0});
    // One frame with no extensions and no sorted table needs nothing beyond 87a.
    EXPECT_EQ(signatureOf(saved(gif)), "GIF87a");

    auto* second = new TGIFSubImage(&gif);
    second->Assign(gif.Images().SubImages(0));
    gif.Images().Add(second);
    EXPECT_EQ(signatureOf(saved(gif)), "GIF87a");
    second->Extensions().Add(new TGIFGraphicControlExtension(second));
    // The same frames with a graphic control added need 89a.
    EXPECT_EQ(signatureOf(saved(gif)), "GIF89a");

    second->Extensions().Clear();
    second->ColorMap().ImportPalette({qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9), qRgb(0, 0, 0)});
    // A local table alone still writes 87a.
    EXPECT_EQ(signatureOf(saved(gif)), "GIF87a");
    second->ColorMap().SetOptimized(true);
    const std::vector<uint8_t> bytes = saved(gif);
    // Marking the local table sorted sets a flag that needs 89a.
    EXPECT_EQ(signatureOf(bytes), "GIF89a");
}

TEST(WriterHeader, FiveColourGlobalTableIsPaddedWithBlackToEightEntries)
{
    TGIFImage gif;
    makePicture(gif, 2, 1, 5, {4, 0});
    const std::vector<uint8_t> bytes = saved(gif);
    // Byte 10 is the screen's packed field, after the 6-byte signature and the 2-byte width and
    // height.
    const uint8_t packed = bytes[10];
    EXPECT_EQ(packed & 0x80, 0x80);
    // Five colours round up to 8 entries, size code 2, because 2^(2 + 1) = 8. The resolution field
    // then holds 3 bits - 1 = 2.
    EXPECT_EQ(packed & 7, 2); // size code: 8 entries
    EXPECT_EQ((packed >> 4) & 7, 2); // resolution: bits - 1
    EXPECT_EQ(packed & 0x08, 0); // not sorted
    const uint8_t* table = bytes.data() + 13;
    EXPECT_EQ(table[4 * 3], 45); // entry 4 as given
    EXPECT_TRUE(std::all_of(table + 5 * 3, table + 8 * 3, [](uint8_t v) { return v == 0; }));
    // 8 entries of 3 bytes after the 13-byte header put the image separator at 13 + 24.
    EXPECT_EQ(bytes[13 + 8 * 3], ','); // the frame follows the padded table

    PeerGif peer;
    ASSERT_TRUE(slurpWithGiflib(bytes, peer));
    EXPECT_EQ(peer.globalColors.size(), 8u);
    EXPECT_EQ(peer.frames.at(0).pixels, (std::vector<uint8_t>{4, 0}));
}

TEST(WriterHeader, ColourResolutionCoversLocalTablesAndSortBitFollowsTheFlags)
{
    TGIFImage gif;
    makePicture(gif, 2, 1, 2, {1, 0});
    TGIFSubImage* frame = gif.Images().SubImages(0);
    QList<QRgb> sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen.push_back(qRgb(i, i, i));
    frame->ColorMap().ImportPalette(sixteen);
    frame->ColorMap().SetOptimized(true);
    gif.GetColorMap().SetOptimized(true);
    frame->SetInterlaced(true);
    const std::vector<uint8_t> bytes = saved(gif);
    // The global table has 2 entries, size code 0, but the 16-entry local table raises the
    // resolution field to 3, meaning 4 bits. The global sort bit comes from its own flag.
    EXPECT_EQ(bytes[10], 0x80 | 0x30 | 0x08 | 0x00); // global, resolution 4 bits, sorted, 2 entries
    // Header 13 + global 6, then the frame's descriptor.
    const size_t at = 13 + 6;
    ASSERT_EQ(bytes[at], ',');
    // The 2-entry global table is 6 bytes, so the descriptor starts at 19. Its packed byte carries
    // the local, interlace and sort bits and size code 3 for 16 entries.
    EXPECT_EQ(bytes[at + 9], 0x80 | 0x40 | 0x20 | 3); // local, interlaced, sorted, 16 entries
}

TEST(WriterFrame, FrameWithoutLocalTableKeepsInterlaceAndReservedBitsOnly)
{
    TGIFImage gif;
    makePicture(gif, 2, 1, 2, {1, 0});
    // The packed byte gets interlace 0x40, reserved 0x18, sort 0x20 and size 0x07 without the
    // local-table bit. Since the frame writes no table of its own, the sort and size bits are
    // expected to be dropped.
    gif.Images().SubImages(0)->ImageDescriptor().PackedFields = 0x40 | 0x18 | 0x20 | 0x07;
    const std::vector<uint8_t> bytes = saved(gif);
    EXPECT_EQ(bytes[13 + 6 + 9], 0x40 | 0x18);
}

TEST(WriterFrame, FrameOfExtensionsAloneIsWrittenAsItsExtensions)
{
    GifBytes b;
    b.header(2, 1, 1).frame(0, 0, 2, 1, {1, 0}).comment({"end"}).trailer();
    TGIFImage gif;
    ASSERT_EQ(loadBytes(gif, b.bytes).error, std::nullopt);
    ASSERT_EQ(gif.Images().Count(), 2);
    ASSERT_TRUE(gif.Images().SubImages(1)->Empty());
    const std::vector<uint8_t> bytes = saved(gif);
    // The last entry has no image, so the file must end with the comment block (introducer, label,
    // length 3, "end", terminator) and then the trailer.
    const std::vector<uint8_t> tail = {'!', 0xFE, 3, 'e', 'n', 'd', 0, ';'};
    ASSERT_GE(bytes.size(), tail.size());
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), bytes.end() - long(tail.size())));
    TGIFImage again;
    ASSERT_EQ(loadBytes(again, bytes).error, std::nullopt);
    EXPECT_EQ(again.Images().Count(), 2);
}

TEST(WriterFrame, GraphicControlOfAFrameWithoutPixelsIsNotHandedToTheNextPicture)
{
    GifBytes b;
    // The 0x00 ends the first frame after its extensions; the next frame has its own timing.
    b.header(2, 1, 1).gce(2, 50, 1).comment({"c"}).raw({0}).gce(0, 7, -1).frame(0, 0, 2, 1, {1, 0}).trailer();
    TGIFImage gif;
    ASSERT_EQ(loadBytes(gif, b.bytes).error, std::nullopt);
    ASSERT_EQ(gif.Images().Count(), 2);
    TGIFImage again;
    ASSERT_EQ(loadBytes(again, saved(gif)).error, std::nullopt);
    ASSERT_EQ(again.Images().Count(), 1);
    TGIFSubImage* frame = again.Images().SubImages(0);
    ASSERT_NE(frame->GraphicControlExtension(), nullptr);
    EXPECT_EQ(frame->GraphicControlExtension()->Delay(), 7);
    EXPECT_FALSE(frame->Transparent());
    // Two extensions are left on the image frame: its own graphic control and the comment carried
    // over from the entry without pixels.
    EXPECT_EQ(frame->Extensions().Count(), 2); // the comment came along
}

TEST(WriterFrame, FrameWithoutAnyColourTableKeepsItsIndices)
{
    GifBytes b;
    // With no global or local table, indices such as 5 have no colour behind them, and the writer
    // must still keep them as they are.
    b.header(3, 1, 0).frame(0, 0, 3, 1, {5, 0, 2}).trailer();
    TGIFImage gif;
    ASSERT_EQ(loadBytes(gif, b.bytes).error, std::nullopt);
    TGIFImage again;
    ASSERT_EQ(loadBytes(again, saved(gif)).error, std::nullopt);
    const TGIFSubImage* frame = again.Images().SubImages(0);
    EXPECT_EQ(std::vector<uint8_t>(frame->Data(), frame->Data() + 3), (std::vector<uint8_t>{5, 0, 2}));
}

// ---- extensions ----------------------------------------------------------------------------

TEST(WriterExtensions, EachExtensionHasItsPublishedLayout)
{
    TGIFImage gif;
    makePicture(gif, 2, 1, 2, {1, 0});
    TGIFSubImage* frame = gif.Images().SubImages(0);
    auto* loop = new TGIFAppExtNSLoop(frame);
    loop->SetLoops(0x0102);
    frame->Extensions().Add(loop);
    auto* gce = new TGIFGraphicControlExtension(frame);
    gce->SetDelay(0x0304);
    gce->SetDisposal(dmPrevious);
    gce->SetTransparentColorIndex(1);
    gce->SetTransparent(true);
    frame->Extensions().Add(gce);
    auto* comment = new TGIFCommentExtension(frame);
    // The 300-character line must split into sub-blocks of 255 and 45. The empty line adds no
    // sub-block, and "ok" gives one of 2.
    comment->Text() = {std::string(300, 'x'), "", "ok"};
    frame->Extensions().Add(comment);
    auto* text = new TGIFTextExtension(frame);
    text->Text() = {"hi"};
    frame->Extensions().Add(text);

    std::vector<uint8_t> bytes = saved(gif);
    const std::vector<uint8_t> body(bytes.begin() + 13 + 6, bytes.end());
    // Extensions are written before the image descriptor in the order they were added. The loop
    // count 0x0102 goes out little-endian as 2, 1 in a sub-block of 3 with id 1. The graphic
    // control's packed 0x0D is disposal 3 shifted left by 2, plus the transparency bit, and it is
    // followed by delay 4, 3 and index 1.
    std::vector<uint8_t> expected = {'!', 0xFF, 11, 'N', 'E', 'T',  'S', 'C',  'A', 'P', 'E', '2', '.', '0',  3,
                                     1,   2,    1,  0,   '!', 0xF9, 4,   0x0D, 4,   3,   1,   0,   '!', 0xFE, 255};
    expected.insert(expected.end(), 255, 'x');
    expected.push_back(45);
    expected.insert(expected.end(), 45, 'x');
    // The plain-text block has a header sub-block of 12 zero bytes, then "hi" and a terminator.
    // The ',' after it shows the descriptor comes next.
    for (int v : std::initializer_list<int>{2, 'o', 'k', 0, '!', 0x01, 12, 0, 0,   0,   0, 0,
                                            0, 0,   0,   0, 0,   0,    0,  2, 'h', 'i', 0, ','})
        expected.push_back(uint8_t(v));
    ASSERT_GE(body.size(), expected.size());
    EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + long(expected.size())), expected);

    loop->SetBufferSize(0x01020304);
    bytes = saved(gif);
    // Offset 14 skips the introducer, the label, the length 11 and the 11 identifier bytes.
    // Setting a buffer size adds a second sub-block, length 5 and id 2, holding 0x01020304
    // little-endian, before the terminator.
    const std::vector<uint8_t> withBuffer = {3, 1, 2, 1, 5, 2, 4, 3, 2, 1, 0, '!'};
    EXPECT_TRUE(std::equal(withBuffer.begin(), withBuffer.end(), bytes.begin() + 13 + 6 + 14));

    PeerGif peer;
    ASSERT_TRUE(slurpWithGiflib(bytes, peer));
    EXPECT_EQ(peer.loopCount, 0x0102);
    EXPECT_EQ(peer.frames.at(0).delay, 0x0304);
    EXPECT_EQ(peer.frames.at(0).disposal, 3);
    EXPECT_EQ(peer.frames.at(0).transparentIndex, 1);
}

TEST(WriterExtensions, UnknownApplicationBlocksAreWrittenBackAsRead)
{
    GifBytes b;
    b.header(2, 1, 1).application("XMP DataXMP", {{1, 2, 3}, {4}}).frame(0, 0, 2, 1, {1, 0}).trailer();
    TGIFImage gif;
    ASSERT_EQ(loadBytes(gif, b.bytes).error, std::nullopt);
    const std::vector<uint8_t> bytes = saved(gif);
    // The table and the extension after the logical screen (whose resolution field is recomputed).
    const long end = 13 + 6 + 21;
    ASSERT_EQ(bytes.at(size_t(end)), ',');
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 13, bytes.begin() + end),
              std::vector<uint8_t>(b.bytes.begin() + 13, b.bytes.begin() + end));
}

TEST(WriterExtensions, SavingASingleItemToAFileWritesItsBlock)
{
    TGIFImage gif;
    makePicture(gif, 2, 1, 2, {1, 0});
    TGIFCommentExtension comment(gif.Images().SubImages(0));
    comment.Text() = {"abc"};
    // The process id in the name keeps parallel runs from writing the same temporary file.
    const fs::path file = fs::temp_directory_path() / ("vornaly-item-" + std::to_string(::getpid()) + ".bin");
    comment.SaveToFile(file.string());
    EXPECT_EQ(readFileBytes(file.string()), (std::vector<uint8_t>{'!', 0xFE, 3, 'a', 'b', 'c', 0}));
    fs::remove(file);
}

// ---- progress and failures -----------------------------------------------------------------

TEST(WriterProgress, ReportsStartEachFrameAndEnd)
{
    TGIFImage gif;
    makePicture(gif, 2, 1, 2, {1, 0});
    auto* second = new TGIFSubImage(&gif);
    second->Assign(gif.Images().SubImages(0));
    gif.Images().Add(second);
    std::vector<std::pair<int, int>> steps;
    gif.OnProgress = [&](TPersistent*, TProgressStage stage, uint8_t percent, bool, const QRect&,
                         const std::string& message) {
        EXPECT_EQ(message, "Saving...");
        steps.emplace_back(int(stage), percent);
    };
    saved(gif);
    // With two frames each finished frame reports half the total, so the stages come as 0, 50, 100
    // and then the end at 100.
    EXPECT_EQ(steps,
              (std::vector<std::pair<int, int>>{{psStarting, 0}, {psRunning, 50}, {psRunning, 100}, {psEnding, 100}}));

    steps.clear();
    // Index 7 is past the 2-entry table, so the next save throws. Progress must still close with
    // an end stage, reported at 0.
    second->SetPixels(0, 0, 7);
    TMemoryStream out;
    EXPECT_THROW(gif.SaveToStream(out), GIFException);
    EXPECT_EQ(steps.back(), std::make_pair(int(psEnding), 0));
}

struct FailureCase {
    const char* name;
    std::function<void(TGIFImage&)> spoil;
    TGIFError error;
};

// Listings and failures name the case rather than dump its bytes.
void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class WriterFailure : public testing::TestWithParam<FailureCase> { };

// A stream that only counts what it is given (not a memory stream, so the picture is collected first).
class CountingStream : public TStream {
public:
    int64_t Read(void*, int64_t) override { return 0; }
    // Returns the running total, not the count of this call; the test only reads written.
    int64_t Write(const void*, int64_t count) override { return written += count; }
    int64_t Seek(int64_t, TSeekOrigin) override { return written; }
    int64_t written = 0;
};

TEST_P(WriterFailure, RaisesAndWritesNothing)
{
    TGIFImage gif;
    makePicture(gif, 2, 2, 4, {0, 1, 2, 3});
    GetParam().spoil(gif);
    TMemoryStream out;
    // The stream already holds four bytes at position 4. A failed save must leave both the
    // contents and the position exactly as they were.
    out.WriteBuffer("keep", 4);
    try {
        gif.SaveToStream(out);
        FAIL() << "no exception";
    } catch (const GIFException& e) {
        EXPECT_EQ(e.Error(), GetParam().error);
    }
    EXPECT_EQ(out.Data(), (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_EQ(out.Position(), 4);
    CountingStream counting;
    EXPECT_THROW(gif.SaveToStream(counting), GIFException);
    // A stream that is not a memory stream must receive no bytes at all when the save fails.
    EXPECT_EQ(counting.written, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriterFailure,
    testing::Values(
        FailureCase{"NoFrames", [](TGIFImage& g) { g.Images().Clear(); }, TGIFError::geUnsupportedVersion},
        FailureCase{"IndexPastGlobalTable",
                    [](TGIFImage& g) {
                        // The higher entry goes first, so index 2 still names an entry when it is
                        // deleted; this leaves 2 colours, and pixel value 2 is out of range.
                        g.GetColorMap().Delete(3);
                        g.GetColorMap().Delete(2);
                        g.Images().SubImages(0)->SetPixels(1, 1, 2);
                    },
                    TGIFError::geColorNotInTable},
        FailureCase{
            "IndexPastLocalTable",
            [](TGIFImage& g) {
                // Three local colours leave pixel value 3 of the picture with no entry.
                g.Images().SubImages(0)->ColorMap().ImportPalette({qRgb(0, 0, 0), qRgb(1, 1, 1), qRgb(2, 2, 2)});
            },
            TGIFError::geColorNotInTable}),
    [](const auto& info) { return std::string(info.param.name); });

// Accepts `room` bytes, then writes short (a full disk).
class FullStream : public TMemoryStream {
public:
    explicit FullStream(int64_t room) : room_(room) { }
    int64_t Write(const void* buffer, int64_t count) override
    {
        // Takes at most the room that is left, so once it is used up every write comes back short.
        const int64_t n = std::min(count, room_);
        room_ -= n;
        return TMemoryStream::Write(buffer, n);
    }

private:
    int64_t room_;
};

TEST(WriterStream, StreamThatFillsUpRaisesAndLeavesThePictureAsItWas)
{
    TGIFImage gif;
    gif.LoadFromFile(std::string(VORNALY_DATA_DIR) + "/gif/suite/animated_loop.gif");
    const std::vector<uint8_t> before = saved(gif);
    FullStream full(100);
    EXPECT_THROW(gif.SaveToStream(full), GIFException);
    // A second save of the same picture must give the bytes from before the failed one, so the
    // failure changed nothing in the model.
    EXPECT_EQ(saved(gif), before);
}

TEST(WriterFile, FailedSaveLeavesTheEarlierFileAndNoTemporaryFile)
{
    const fs::path dir = fs::temp_directory_path() / ("vornaly-save-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path file = dir / "out.gif";
    TGIFImage gif;
    makePicture(gif, 2, 1, 2, {1, 0});
    gif.SaveToFile(file.string());
    const std::vector<uint8_t> good = readFileBytes(file.string());
    EXPECT_EQ(good, saved(gif));

    gif.Images().SubImages(0)->SetPixels(0, 0, 9);
    EXPECT_THROW(gif.SaveToFile(file.string()), GIFException);
    // The failed save keeps the earlier file byte for byte, and the folder holds only that file,
    // with no temporary left behind.
    EXPECT_EQ(readFileBytes(file.string()), good);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
    // A folder that does not exist must also come back as a GIFException.
    EXPECT_THROW(gif.SaveToFile((dir / "missing" / "x.gif").string()), GIFException);
    fs::remove_all(dir);
}

TEST(WriterWriteData, OptimizesFirstOnlyWhenAskedTo)
{
    GifBytes b;
    b.header(2, 1, 2).gce(0, 0, -1).frame(0, 0, 2, 1, {1, 0}).trailer();
    TGIFImage gif;
    ASSERT_EQ(loadBytes(gif, b.bytes).error, std::nullopt);
    TMemoryStream plain;
    gif.WriteData(plain);
    // A plain WriteData keeps the graphic control in the model.
    EXPECT_EQ(gif.Images().SubImages(0)->Extensions().Count(), 1);
    // The flag is global, so it is cleared again right after the optimised write to keep other
    // tests unaffected.
    GIFImageOptimizeOnStream = true;
    TMemoryStream optimized;
    gif.WriteData(optimized);
    GIFImageOptimizeOnStream = false;
    EXPECT_EQ(gif.Images().SubImages(0)->Extensions().Count(), 0); // the empty graphic control went
    EXPECT_LT(optimized.Data().size(), plain.Data().size());
}

// ---- files of other encoders ---------------------------------------------------------------

std::vector<std::string> roundTripFiles()
{
    std::vector<std::string> files;
    const fs::path data = fs::path(VORNALY_DATA_DIR) / "gif";
    for (const fs::path& dir :
         {data / "suite", data / "encoders", data / "edge", fs::path("/work/shared/gif-test-suite/gifs")})
        if (fs::is_directory(dir))
            for (const auto& e : fs::directory_iterator(dir))
                if (e.path().extension() == ".gif")
                    files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

// Compares everything giflib reports for the two readings, including loop count and comments,
// frame by frame after the counts agree.
void expectSameFrames(const PeerGif& a, const PeerGif& b)
{
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    EXPECT_EQ(a.background, b.background);
    EXPECT_EQ(a.globalColors, b.globalColors);
    EXPECT_EQ(a.loopCount, b.loopCount);
    ASSERT_EQ(a.frames.size(), b.frames.size());
    for (size_t i = 0; i < a.frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const PeerFrame& x = a.frames[i];
        const PeerFrame& y = b.frames[i];
        EXPECT_EQ(QRect(x.left, x.top, x.width, x.height), QRect(y.left, y.top, y.width, y.height));
        EXPECT_EQ(x.interlaced, y.interlaced);
        EXPECT_EQ(x.localColors, y.localColors);
        EXPECT_TRUE(x.pixels == y.pixels) << "pixels differ";
        EXPECT_EQ(x.hasGCB, y.hasGCB);
        EXPECT_EQ(x.delay, y.delay);
        EXPECT_EQ(x.disposal, y.disposal);
        EXPECT_EQ(x.transparentIndex, y.transparentIndex);
        EXPECT_EQ(x.comments, y.comments);
    }
}

class SavedFile : public testing::TestWithParam<std::string> { };

TEST_P(SavedFile, ReadsBackThroughGiflibAsTheOriginal)
{
    const std::vector<uint8_t> original = readFileBytes(GetParam());
    TGIFImage gif;
    const LoadResult load = loadBytes(gif, original);
    // Files our loader rejects are skipped rather than failed, since they say nothing about the
    // writer.
    if (load.error)
        GTEST_SKIP() << "not a picture we read: " << *load.error;
    const std::vector<uint8_t> bytes = saved(gif);
    PeerGif ours;
    ASSERT_TRUE(slurpWithGiflib(bytes, ours));
    // With warnings, giflib's reading of the original may differ from our repaired model. So our
    // output is checked against the pixels we hold, frame for frame.
    if (!load.warnings.empty()) {
        // Damaged input: what giflib reads back is what our model held.
        ASSERT_EQ(ours.frames.size(), size_t(gif.Images().Count()));
        for (size_t i = 0; i < ours.frames.size(); ++i) {
            const TGIFSubImage* frame = gif.Images().SubImages(int(i));
            EXPECT_EQ(ours.frames[i].pixels, std::vector<uint8_t>(frame->Data(), frame->Data() + frame->DataSize()));
        }
        return;
    }
    PeerGif theirs;
    // Clean input: giflib's reading of the original and of our save must agree in every field
    // expectSameFrames checks.
    ASSERT_TRUE(slurpWithGiflib(original, theirs));
    expectSameFrames(theirs, ours);
}

INSTANTIATE_TEST_SUITE_P(Files, SavedFile, testing::ValuesIn(roundTripFiles()), [](const auto& info) {
    const fs::path path(info.param);
    // The parent folder plus the stem keeps names unique across the four source folders.
    std::string name = path.parent_path().filename().string() + "_" + path.stem().string();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

} // namespace
