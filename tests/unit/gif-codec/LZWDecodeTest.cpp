// The frame decoder on small hand-built streams, each also checked against the reference decoder,
// plus a randomised comparison of the two on damaged data.
#include "CodecSupport.h"
#include "ReferenceLZW.h"

#include "gif/internal/LZW.h"

#include <gtest/gtest.h>

#include <random>

using namespace codec_test;

namespace {

// This is the GIF trailer byte ';'. Its index is where a well-behaved decoder leaves the stream.
constexpr uint8_t kMarker = 0x3B; // the byte after the image data: where the stream should stop
// Warning texts are compared word for word with the decoder's warnings.
const std::string kUnderRun = "Decoder bit buffer under-run";
const std::string kPremature = "Premature end of data";

// With a byte after the image data, a test can see whether the decoder stopped at the terminator
// or read on.
std::vector<uint8_t> withMarker(std::vector<uint8_t> data)
{
    data.push_back(kMarker);
    return data;
}

// The full-table stream: 4091 literals fill codes 6..4095, then 12-bit codes without new entries.
struct TFullTable {
    // The stream starts with clear 4 at min size 2. The first of the 4091 literals adds no entry
    // and each of the other 4090 adds one, filling 6..4095. PackCodes reaches 12 bits as the table
    // grows and stays there once it is full, and the final clear puts it back to 3 bits.
    std::vector<int> codes{4};
    std::vector<uint8_t> pixels;
    TFullTable()
    {
        std::vector<int> lit;
        // The pattern keeps every literal in 0..3, valid for min size 2.
        for (int i = 0; i < 4091; ++i)
            lit.push_back((i * 7 + i / 5) % 4);
        codes.insert(codes.end(), lit.begin(), lit.end());
        pixels.assign(lit.begin(), lit.end());
        // A literal, the last entry (the last two literals), the first entry (the first two).
        codes.insert(codes.end(), {3, 4095, 6});
        pixels.insert(pixels.end(),
                      {3, static_cast<uint8_t>(lit[4089]), static_cast<uint8_t>(lit[4090]),
                       static_cast<uint8_t>(lit[0]), static_cast<uint8_t>(lit[1])});
        // A clear brings 3-bit codes back.
        codes.insert(codes.end(), {4, 2, 1, 5});
        pixels.insert(pixels.end(), {2, 1});
    }
};
// It is built once and shared, since the stream is several thousand codes long.
const TFullTable& fullTable()
{
    static const TFullTable t;
    return t;
}

// fill is what the output buffer starts with, so every pixel not decoded reads back as fill.
// warnings are expected in order. position is the stream offset after decoding, and -1 means the
// marker's index.
struct TDecodeCase {
    const char* name;
    std::vector<uint8_t> data;
    int width;
    int height;
    bool interlaced;
    uint8_t fill;
    std::vector<uint8_t> pixels;
    std::vector<std::string> warnings;
    std::optional<TGIFError> error;
    int64_t position; // -1: just before the marker
};
// Test listings and failures name the case instead of dumping its bytes.
void PrintTo(const TDecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

std::vector<TDecodeCase> decodeCases()
{
    const auto& full = fullTable();
    // Worked case "WideLiteralsKeepLowByte" at min size 9 (clear 512, end 513, first free 514):
    // 300 gives 44. 302 gives 46 and makes 514 = 44 46. 300 gives 44 and makes 515 = 46 44. 515
    // gives 46 44. The other seven of the twelve pixels stay at fill 9.
    return {
        // min code size 2: clear 4, end 5, first free 6.
        {"ClearEndOnlyDecodesEndValue",
         withMarker(Frame(2, PackCodes(2, {4, 5}))),
         1,
         1,
         false,
         9,
         {5},
         {},
         std::nullopt,
         -1},
        {"EndCodeEarlyKeepsFill",
         withMarker(Frame(2, PackCodes(2, {4, 1, 1, 5}))),
         2,
         2,
         false,
         7,
         {1, 1, 7, 7},
         {},
         std::nullopt,
         -1},
        {"CodeEqualToNextFree",
         withMarker(Frame(2, PackCodes(2, {4, 1, 6, 5}))),
         3,
         1,
         false,
         0,
         {1, 1, 1},
         {},
         std::nullopt,
         -1},
        {"CodeBeyondNextFree",
         withMarker(Frame(2, PackCodes(2, {4, 2, 7, 5}))),
         3,
         1,
         false,
         0,
         {2, 2, 2},
         {},
         std::nullopt,
         -1},
        {"FirstCodeAfterClearIsPixelAsItStands",
         withMarker(Frame(2, PackCodes(2, {4, 7, 1, 5}))),
         2,
         1,
         false,
         0,
         {7, 1},
         {},
         std::nullopt,
         -1},
        {"DataAfterEndCodeSkipped",
         withMarker(Frame(3, PackCodes(3, {8, 1, 2, 9, 3, 3, 3, 3, 3, 3}), {2, 1})),
         2,
         1,
         false,
         0,
         {1, 2},
         {},
         std::nullopt,
         -1},
        {"EndBeforeFrameFullReadsNothingMore",
         withMarker(Frame(3, PackCodes(3, {8, 1, 9}), {1})),
         3,
         1,
         false,
         7,
         {1, 7, 7},
         {},
         std::nullopt,
         -1},
        {"CodesBeyondLastPixelSkippedToTerminator",
         withMarker(Frame(3, PackCodes(3, {8, 1, 2, 3, 3, 3, 3, 3, 9}), {2, 1})),
         2,
         1,
         false,
         0,
         {1, 2},
         {},
         std::nullopt,
         -1},
        {"LastStringLongerThanFrame",
         withMarker(Frame(2, PackCodes(2, {4, 1, 6, 5}))),
         2,
         1,
         false,
         0,
         {1, 1},
         {},
         std::nullopt,
         -1},
        // 4-bit codes, two whole bytes of data and nothing after them.
        {"DataEndsWithoutEndCode",
         withMarker(Frame(3, PackCodes(3, {8, 1, 2, 3}))),
         3,
         2,
         false,
         9,
         {1, 2, 3, 9, 9, 9},
         {kUnderRun, kUnderRun},
         std::nullopt,
         -1},
        {"MissingTerminatorLosesLastCode",
         Frame(3, PackCodes(3, {8, 1, 2, 3}), {255}, false),
         3,
         2,
         false,
         9,
         {1, 2, 9, 9, 9, 9},
         {},
         std::nullopt,
         4},
        {"SubBlockCutShort", {3, 5, 0x18, 0x32}, 3, 2, false, 9, {1, 2, 9, 9, 9, 9}, {kPremature}, std::nullopt, 4},
        {"MissingData", {3}, 2, 1, false, 6, {6, 6}, {}, std::nullopt, 1},
        {"Empty", {}, 2, 1, false, 6, {6, 6}, {}, std::nullopt, 0},
        // 10-bit codes across one-byte sub-blocks.
        {"CodesAcrossOneByteSubBlocks",
         withMarker(Frame(9, PackCodes(9, {512, 1, 2, 3, 4, 513}), {1})),
         4,
         1,
         false,
         0,
         {1, 2, 3, 4},
         {},
         std::nullopt,
         -1},
        // Literals above 255 stand for their low byte, also inside the entries made from them.
        {"WideLiteralsKeepLowByte",
         withMarker(Frame(9, PackCodes(9, {512, 300, 302, 300, 515, 513}))),
         12,
         1,
         false,
         9,
         {44, 46, 44, 46, 44, 9, 9, 9, 9, 9, 9, 9},
         {},
         std::nullopt,
         -1},
        {"ShortSubBlocks",
         withMarker(Frame(2, PackCodes(2, {4, 1, 2, 6, 7, 3, 5}), {1, 2, 1})),
         7,
         1,
         false,
         0,
         {1, 2, 1, 2, 2, 1, 3},
         {},
         std::nullopt,
         -1},
        {"InterlacedRowsOrder",
         withMarker(Frame(3, PackCodes(3, {8, 1, 2, 3, 4, 9}))),
         1,
         4,
         true,
         0,
         {1, 3, 2, 4},
         {},
         std::nullopt,
         -1},
        // Rows 0, 2, 1, 3; "1 2" crosses from row 0 to row 2 and code 8 repeats it with a 2.
        {"InterlacedStringAcrossRows",
         withMarker(Frame(2, PackCodes(2, {4, 1, 2, 6, 7, 3, 0, 1, 8, 5}))),
         3,
         4,
         true,
         0,
         {1, 2, 1, 3, 0, 1, 2, 2, 1, 1, 2, 2},
         {},
         std::nullopt,
         -1},
        {"FullTableContinuesAt12Bits",
         withMarker(Frame(2, PackCodes(2, full.codes))),
         static_cast<int>(full.pixels.size()),
         1,
         false,
         0,
         full.pixels,
         {},
         std::nullopt,
         -1},
        {"MinCodeSizeAbove11",
         withMarker({12, 3, 1, 2, 3, 2, 4, 5, 0}),
         2,
         1,
         false,
         4,
         {4, 4},
         {"Invalid LZW code size"},
         std::nullopt,
         -1},
        {"SelfReferringEntry",
         withMarker(Frame(2, PackCodes(2, {4, 1, 7, 7, 7, 5}))),
         10,
         1,
         false,
         9,
         {1, 1, 1, 0, 0, 1, 9, 9, 9, 9},
         {},
         TGIFError::geCircularTable,
         -1},
        {"LoopThroughTwoEntries",
         withMarker(Frame(2, PackCodes(2, {4, 7, 6, 0, 6, 5}))),
         10,
         1,
         false,
         9,
         {7, 0, 0, 7, 0, 9, 9, 9, 9, 9},
         {},
         TGIFError::geCircularTable,
         -1},
        {"ZeroSizeFrameSkipsData",
         withMarker(Frame(2, PackCodes(2, {4, 1, 2, 3, 5}))),
         0,
         0,
         false,
         0,
         {},
         {},
         std::nullopt,
         -1},
    };
}

// It has no members and exists only so the table of cases can drive one parameterised test.
class DecodeCase : public ::testing::TestWithParam<TDecodeCase> { };

TEST_P(DecodeCase, PixelsWarningsAndStreamPosition)
{
    const TDecodeCase& c = GetParam();
    // RunDecode runs DecompressFrame over the bytes and reports the pixels, the warnings, any
    // error and where the stream was left.
    const TDecodeOutcome out = RunDecode(&DecompressFrame, c.data, c.width, c.height, c.interlaced, c.fill);
    EXPECT_EQ(out.pixels, c.pixels);
    EXPECT_EQ(out.warnings, c.warnings);
    EXPECT_EQ(out.error, c.error);
    // A case's -1 resolves to data.size() - 1, the index of the marker withMarker appended.
    const int64_t position = c.position >= 0 ? c.position : static_cast<int64_t>(c.data.size()) - 1;
    // After an error the model puts the stream back; where the decoder stopped does not matter.
    if (!c.error) {
        EXPECT_EQ(out.position, position);
    }
    // CompareWithReference returns an empty string when the two decoders agree, and otherwise text
    // describing the difference.
    EXPECT_EQ(CompareWithReference(c.data, c.width, c.height, c.interlaced, c.fill), "");
}

// Each case's name becomes the test name, so names must be unique and made only of letters, digits
// and underscores, as googletest requires.
INSTANTIATE_TEST_SUITE_P(LZW, DecodeCase, ::testing::ValuesIn(decodeCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Valid streams from both encoders, then the same streams damaged in many ways: the fast decoder
// must agree with the reference on every one.
TEST(LZWDecode, AgreesWithReferenceOnDamagedData)
{
    // The fixed seed makes all 600 rounds the same on every run, so the round and mutation in a
    // failure message point to one input.
    std::mt19937 rng(20240611);
    for (int round = 0; round < 600; ++round) {
        const int bits = 1 + static_cast<int>(rng() % 8);
        const int width = 1 + static_cast<int>(rng() % 40);
        const int height = 1 + static_cast<int>(rng() % 12);
        const bool interlaced = rng() % 2 == 0;
        const auto pixels =
            rng() % 2 ? NoisePixels(width, height, 1 << bits, rng()) : RunPixels(width, height, 1 << bits, rng());
        TMemoryStream encoded;
        // One round in three encodes with gcRLE, the rest with gcLZW, so streams from both
        // encoders are damaged.
        CompressFrame(encoded, rng() % 3 == 0 ? gcRLE : gcLZW, bits, 1 << bits, pixels.data(), interlaced, height,
                      width);
        std::vector<uint8_t> data = encoded.Data();
        for (int m = 0; m < 8; ++m) {
            std::vector<uint8_t> damaged = data;
            // Kinds: 0 replaces a byte, 1 flips one bit, 2 truncates at the chosen offset, 3
            // inserts a byte from 0 to 3 (a short block length or code size), and 4 overwrites six
            // random bytes.
            const int kind = static_cast<int>(rng() % 5);
            const size_t at = rng() % damaged.size();
            if (kind == 0)
                damaged[at] = static_cast<uint8_t>(rng());
            else if (kind == 1)
                damaged[at] ^= static_cast<uint8_t>(1u << (rng() % 8));
            else if (kind == 2)
                damaged.resize(at);
            else if (kind == 3)
                damaged.insert(damaged.begin() + static_cast<long>(at), static_cast<uint8_t>(rng() % 4));
            else
                for (int k = 0; k < 6; ++k)
                    damaged[rng() % damaged.size()] = static_cast<uint8_t>(rng());
            // The marker is added after the damage, so truncation and insertion still leave a
            // known byte after the data.
            damaged.push_back(kMarker);
            // One time in four the frame is widened by 0 to 4 pixels, so the decoders must agree
            // when the data runs out before the frame is full.
            const int w = rng() % 4 == 0 ? width + static_cast<int>(rng() % 5) : width;
            // ASSERT ends the test at the first disagreement, so the report names one round and
            // mutation rather than a flood of later failures.
            ASSERT_EQ(CompareWithReference(damaged, w, height, interlaced, 0xEE), "")
                << "round " << round << " mutation " << m;
        }
    }
}

} // namespace
