// What the encoders and the sub-block writer promise beyond round trips.
#include "CodecSupport.h"

#include "gif/internal/LZW.h"

#include <gtest/gtest.h>

using namespace codec_test;

namespace {

// Bit depths 0 and 1 must still write 2 as the minimum code size, and every frame must end with
// the zero-length terminator.
TEST(LZWEncode, FewerThanTwoBitsPerPixelWriteMinimumCodeSizeTwo)
{
    const std::vector<uint8_t> pixels{0, 1, 1, 0, 1};
    for (const TGIFCompression method : {gcLZW, gcRLE}) {
        for (const int bits : {0, 1, 2}) {
            TMemoryStream out;
            // Arguments run stream, method, bits, colour count, pixels, interlaced, height, width:
            // one row of five pixels.
            CompressFrame(out, method, bits, 2, pixels.data(), false, 1, 5);
            EXPECT_EQ(out.Data().front(), 2) << "bits " << bits;
            EXPECT_EQ(out.Data().back(), 0);
        }
    }
}

TEST(LZWEncode, FrameWithoutPixelsIsClearAndEnd)
{
    for (const TGIFCompression method : {gcLZW, gcRLE}) {
        TMemoryStream out;
        // Null pixels with zero size are accepted; the packed byte is 4 | 5 << 3 = 0x2C, sent as a
        // one-byte sub-block.
        CompressFrame(out, method, 2, 4, nullptr, false, 0, 0);
        // Clear 4 and end 5 at 3 bits each.
        EXPECT_EQ(out.Data(), (std::vector<uint8_t>{2, 1, 0x2C, 0}));
    }
}

TEST(LZWEncode, PixelOutsideColourTableIsRefusedBeforeWriting)
{
    const std::vector<uint8_t> pixels{0, 1, 2, 3, 4, 1};
    for (const TGIFCompression method : {gcLZW, gcRLE}) {
        TMemoryStream out;
        try {
            // Only four colours are declared, so index 4 is out of range; the empty stream shows
            // that the check comes before even the code-size byte is written.
            CompressFrame(out, method, 3, 4, pixels.data(), false, 2, 3);
            ADD_FAILURE() << "no exception";
        } catch (const GIFException& e) {
            EXPECT_EQ(e.Error(), TGIFError::geColorNotInTable);
        }
        EXPECT_TRUE(out.Data().empty());
    }
}

// Our LZW encoder makes the same choices as giflib's (greedy strings, clear when code 4095 would
// be assigned), so the image data comes out byte for byte the same.
TEST(LZWEncode, SameImageDataAsGiflib)
{
    for (const int bits : {2, 4, 8}) {
        const int width = 257, height = 120;
        const auto pixels = PhotoPixels(width, height, 1 << bits, 7);
        TMemoryStream ours;
        CompressFrame(ours, gcLZW, bits, 1 << bits, pixels.data(), false, height, width);
        // giflib's file: header, screen, table, image descriptor, image data, trailer.
        const auto giflib = GiflibEncode(pixels, width, height, bits);
        // 13 bytes of header and screen descriptor, three per colour-table entry, then the 10-byte
        // image descriptor; for 8 bits that is 13 + 768 + 10 = 791.
        const size_t dataStart = 13 + 3 * (size_t{1} << bits) + 10;
        ASSERT_GT(giflib.size(), dataStart + 1);
        // end() - 1 drops giflib's trailer byte, leaving only what CompressFrame writes.
        EXPECT_EQ(ours.Data(), std::vector<uint8_t>(giflib.begin() + static_cast<long>(dataStart), giflib.end() - 1))
            << "bits " << bits;
    }
}

TEST(GIFWriter, CutsDataIntoSubBlocksAndRefusesReadingAndSeeking)
{
    TMemoryStream target;
    {
        // The writer is destroyed before the checks below, so its last partial sub-block is in
        // target by then.
        TGIFWriter writer(target);
        std::vector<uint8_t> data(600);
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<uint8_t>(i);
        // Two writes of 300 must come out as blocks of 255, 255 and 90: the block boundaries do
        // not follow the Write calls.
        writer.Write(data.data(), 300);
        writer.Write(data.data() + 300, 300);
        uint8_t b;
        for (const auto& refused : {std::function<void()>([&] { writer.Read(&b, 1); }),
                                    std::function<void()>([&] { writer.Seek(0, TSeekOrigin::soBeginning); }),
                                    std::function<void()>([&] { writer.Position(); })}) {
            try {
                refused();
                ADD_FAILURE() << "no exception";
            } catch (const GIFException& e) {
                EXPECT_EQ(e.Error(), TGIFError::geStreamOperation);
            }
        }
    }
    const auto& d = target.Data();
    // 600 data bytes plus three length bytes; the writer adds no zero-length terminator.
    ASSERT_EQ(d.size(), 603u);
    EXPECT_EQ(d[0], 255);
    EXPECT_EQ(d[256], 255);
    EXPECT_EQ(d[512], 90);
    EXPECT_EQ(d[1], 0);
    EXPECT_EQ(d[257], 255); // data byte 255
    // Data byte 599 wraps to 87 as uint8_t.
    EXPECT_EQ(d[602], static_cast<uint8_t>(599));
}

} // namespace
