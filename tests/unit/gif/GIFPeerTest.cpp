// Files made by other encoders read the same with our reader as with giflib: screen, colour
// tables, frame bounds, graphic control values and every frame's colour indices.
#include "GifTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>

namespace {

std::vector<TGIFColor> colorsOf(const TGIFColorMap& map)
{
    // Copies Count() entries starting at Data(), so the two tables compare by value with the
    // peer's list.
    return std::vector<TGIFColor>(map.Data(), map.Data() + map.Count());
}

void expectSameAsGiflib(const std::vector<uint8_t>& bytes)
{
    PeerGif peer;
    // giflib must accept the bytes before our reader's result is compared. A file giflib cannot
    // read fails here rather than in the field checks.
    ASSERT_TRUE(slurpWithGiflib(bytes, peer));
    TGIFImage gif;
    const LoadResult load = loadBytes(gif, bytes);
    ASSERT_EQ(load.error, std::nullopt);
    // gtest evaluates the streamed message only when the check fails, which is when warnings is
    // not empty, so front() always has an element to return.
    EXPECT_TRUE(load.warnings.empty()) << load.warnings.front();

    EXPECT_EQ(gif.GetWidth(), peer.width);
    EXPECT_EQ(gif.GetHeight(), peer.height);
    EXPECT_EQ(gif.GetBackgroundColorIndex(), peer.background);
    EXPECT_EQ(colorsOf(gif.GetColorMap()), peer.globalColors);

    // Entries without pixels, such as a trailing group of extensions, are left out so that only
    // image frames are matched against the peer's frame list.
    std::vector<TGIFSubImage*> frames;
    for (int i = 0; i < gif.Images().Count(); ++i)
        if (!gif.Images().SubImages(i)->Empty())
            frames.push_back(gif.Images().SubImages(i));
    ASSERT_EQ(frames.size(), peer.frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i));
        TGIFSubImage& ours = *frames[i];
        const PeerFrame& theirs = peer.frames[i];
        EXPECT_EQ(ours.BoundsRect(), QRect(theirs.left, theirs.top, theirs.width, theirs.height));
        EXPECT_EQ(ours.Interlaced(), theirs.interlaced);
        EXPECT_EQ(colorsOf(ours.ColorMap()), theirs.localColors);
        // The sizes are made equal first, so std::equal, which walks the peer's range, cannot read
        // past our buffer.
        ASSERT_EQ(ours.DataSize(), int64_t(theirs.pixels.size()));
        EXPECT_TRUE(std::equal(theirs.pixels.begin(), theirs.pixels.end(), ours.Data())) << "pixels differ";
        TGIFGraphicControlExtension* gce = ours.GraphicControlExtension();
        ASSERT_EQ(gce != nullptr, theirs.hasGCB);
        if (gce) {
            EXPECT_EQ(gce->Delay(), theirs.delay);
            EXPECT_EQ(gce->DisposalValue(), theirs.disposal);
            // Our index counts only when the transparency flag is set; otherwise -1 stands for no
            // transparency, the value the peer reports.
            EXPECT_EQ(ours.Transparent() ? gce->TransparentColorIndex() : -1, theirs.transparentIndex);
        }
    }
}

std::vector<std::string> peerFiles()
{
    std::vector<std::string> files;
    // Collects the .gif files of both data folders and sorts them, so instantiation order is
    // stable.
    for (const char* dir : {"suite", "encoders"})
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(VORNALY_DATA_DIR) / "gif" / dir))
            if (e.path().extension() == ".gif")
                files.push_back(e.path().string());
    std::sort(files.begin(), files.end());
    return files;
}

class OtherEncoderFile : public testing::TestWithParam<std::string> { };

TEST_P(OtherEncoderFile, ReadsLikeGiflib)
{
    expectSameAsGiflib(readFileBytes(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Files, OtherEncoderFile, testing::ValuesIn(peerFiles()), [](const auto& info) {
    // The parent folder is part of the name, so files with the same stem in both folders still get
    // distinct test names.
    std::string name = std::filesystem::path(info.param).parent_path().filename().string() + "_" +
        std::filesystem::path(info.param).stem().string();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

// ---------------------------------------------------------------------------------------------
// Pictures written by giflib's encoder.

enum class Content { Noise, Runs, Gradient };

// One picture written by giflib: colour depth in bits, frame size, interlace, pixel pattern, and
// which table carries the colours.
struct EncodedCase {
    const char* name;
    int bits;
    int width, height;
    bool interlaced;
    Content content;
    bool localTable; // the frame carries its own table instead of the global one
};
void PrintTo(const EncodedCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<uint8_t> makePixels(int bits, int width, int height, Content content, unsigned seed)
{
    // Seeded generator, so each case produces the same pixels on every run.
    std::mt19937 random(seed);
    std::vector<uint8_t> pixels(size_t(width) * size_t(height));
    const int colors = 1 << bits;
    for (size_t i = 0; i < pixels.size(); ++i) {
        const int x = int(i % size_t(width)), y = int(i / size_t(width));
        switch (content) {
        case Content::Noise: pixels[i] = uint8_t(random() % unsigned(colors)); break;
        // Runs changes index every 13 columns and every 5 rows, wrapped to the table size, which
        // gives long repeated runs.
        case Content::Runs: pixels[i] = uint8_t((x / 13 + y / 5) % colors); break;
        // Because x + y never exceeds width + height - 2, the value stays below colors. For
        // example, with 8 colours on 40 x 3, the largest is 41 * 8 / 43 = 7.
        case Content::Gradient: pixels[i] = uint8_t((x + y) * colors / (width + height)); break;
        }
    }
    return pixels;
}

class GiflibEncoded : public testing::TestWithParam<EncodedCase> { };

TEST_P(GiflibEncoded, ReadsLikeGiflib)
{
    const EncodedCase& c = GetParam();
    EGifFrame f;
    f.width = c.width;
    f.height = c.height;
    f.interlaced = c.interlaced;
    // Exactly one table is written: the frame's own when localTable is set, otherwise the global
    // one, with the other given 0 bits.
    f.localBits = c.localTable ? c.bits : 0;
    f.pixels = makePixels(c.bits, c.width, c.height, c.content, 17);
    expectSameAsGiflib(writeWithGiflib(c.width, c.height, c.localTable ? 0 : c.bits, {f}));
}

// The cases cover every depth from 1 to 8 bits and interlaced heights 1 to 4, where some of the
// four interlace passes get no rows. They also include a full 256-entry table and a single pixel.
const EncodedCase encodedCases[] = {
    {"bits1_noise", 1, 37, 11, false, Content::Noise, false},
    {"bits2_runs_interlaced_h1", 2, 20, 1, true, Content::Runs, false},
    {"bits2_noise_interlaced_h2", 2, 9, 2, true, Content::Noise, true},
    {"bits3_gradient_interlaced_h3", 3, 40, 3, true, Content::Gradient, false},
    {"bits4_noise_interlaced_h4", 4, 17, 4, true, Content::Noise, false},
    {"bits4_runs_local", 4, 64, 64, false, Content::Runs, true},
    {"bits5_gradient_interlaced", 5, 50, 29, true, Content::Gradient, false},
    {"bits6_noise", 6, 128, 40, false, Content::Noise, true},
    {"bits7_runs", 7, 255, 3, false, Content::Runs, false},
    {"bits8_noise_table_full", 8, 300, 200, false, Content::Noise, false},
    {"bits8_runs_interlaced", 8, 160, 90, true, Content::Runs, true},
    {"bits8_one_pixel", 8, 1, 1, false, Content::Noise, false},
};
INSTANTIATE_TEST_SUITE_P(Pictures, GiflibEncoded, testing::ValuesIn(encodedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GiflibEncodedAnimation, FramesWithOffsetsTablesAndTransparencyReadLikeGiflib)
{
    std::vector<EGifFrame> frames;
    for (int i = 0; i < 5; ++i) {
        EGifFrame f;
        // Frame i sits at (3i, 2i) with size (40 - 5i) x (30 - 4i). For i = 4 that is left 12 +
        // width 20 = 32 and top 8 + height 14 = 22, which is still inside the 40 x 30 screen.
        f.left = 3 * i;
        f.top = 2 * i;
        f.width = 40 - 5 * i;
        f.height = 30 - 4 * i;
        f.interlaced = i % 2 == 1;
        // Only frame 2 gets a local 3-bit table. Frames 1 to 4 use their own number as the
        // transparent index, which fits the 8 entries, and disposal runs through 0 to 3.
        f.localBits = i % 3 == 2 ? 3 : 0;
        f.pixels = makePixels(3, f.width, f.height, i % 2 ? Content::Noise : Content::Runs, unsigned(i));
        f.transparentIndex = i > 0 ? i : -1;
        f.delay = 7 * i;
        f.disposal = i % 4;
        frames.push_back(f);
    }
    expectSameAsGiflib(writeWithGiflib(40, 30, 3, frames));
}

} // namespace
