// Pixels encoded by both encoders decode to the same pixels with our decoder and with giflib.
#include "CodecSupport.h"

#include "gif/internal/LZW.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace codec_test;

namespace {

struct TSize {
    int width;
    int height;
};

// ptFlat has no generator; makePixels fills it with the highest index.
enum TPattern { ptNoise, ptRuns, ptFlat };

std::vector<uint8_t> makePixels(TPattern pattern, TSize size, int colours, uint32_t seed)
{
    switch (pattern) {
    case ptNoise: return NoisePixels(size.width, size.height, colours, seed);
    case ptRuns: return RunPixels(size.width, size.height, colours, seed);
    case ptFlat: break;
    }
    return std::vector<uint8_t>(static_cast<size_t>(size.width) * static_cast<size_t>(size.height),
                                static_cast<uint8_t>(colours - 1));
}

class RoundTrip : public ::testing::TestWithParam<std::tuple<TGIFCompression, int>> { };

TEST_P(RoundTrip, OurDecoderAndGiflibGiveThePixelsBack)
{
    // Each encoder is paired with every bit depth from 1 to 8, as INSTANTIATE_TEST_SUITE_P below
    // sets up.
    const auto [method, bits] = GetParam();
    const int colours = 1 << bits;
    // Heights 1 to 4 exercise the interlace passes that have no rows; the larger sizes reach
    // code size 12, a full table and clears.
    const TSize sizes[] = {{1, 1}, {5, 1}, {3, 2}, {7, 3}, {2, 4}, {33, 9}, {130, 17}, {301, 211}};
    // The seed advances per case, so each size, pattern and interlace setting gets its own pixels.
    uint32_t seed = 1;
    for (const TSize size : sizes) {
        for (const TPattern pattern : {ptNoise, ptRuns, ptFlat}) {
            for (const bool interlaced : {false, true}) {
                SCOPED_TRACE(::testing::Message() << size.width << "x" << size.height << " pattern " << pattern
                                                  << (interlaced ? " interlaced" : ""));
                const auto pixels = makePixels(pattern, size, colours, seed++);
                TMemoryStream encoded;
                CompressFrame(encoded, method, bits, colours, pixels.data(), interlaced, size.height, size.width);

                // Prefilled with 0xEE so that a pixel the decoder never writes shows as a
                // mismatch, unless 0xEE is itself the expected index.
                std::vector<uint8_t> decoded(pixels.size(), 0xEE);
                std::vector<std::string> warnings;
                TReadOnlyMemoryStream in(encoded.Data());
                DecompressFrame(in, decoded.data(), size.width, size.height, interlaced,
                                [&](TGIFSeverity, const std::string& text) { warnings.push_back(text); });
                EXPECT_EQ(decoded, pixels);
                EXPECT_TRUE(warnings.empty());
                // The decoder must stop exactly at the end of the encoded bytes, terminator
                // included.
                EXPECT_EQ(in.Position(), static_cast<int64_t>(encoded.Data().size()));

                // giflib needs a whole file, so the frame data is wrapped in a header and
                // descriptors first.
                EXPECT_EQ(GiflibDecode(WrapInGif(encoded.Data(), size.width, size.height, bits, interlaced)), pixels);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(LZW, RoundTrip, ::testing::Combine(::testing::Values(gcLZW, gcRLE), ::testing::Range(1, 9)),
                         [](const auto& info) {
                             // Names read like LZW3bpp or RLE8bpp.
                             return std::string(std::get<0>(info.param) == gcLZW ? "LZW" : "RLE") +
                                 std::to_string(std::get<1>(info.param)) + "bpp";
                         });

} // namespace
