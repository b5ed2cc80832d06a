/*
 * Builds GIF decoder test inputs: LZW codes packed by hand into bytes, those bytes cut into
 * sub-blocks, seeded pictures, and a minimal one-frame GIF file around image data. giflib, reading
 * from and writing to memory through GiflibMemory, is the peer decoder and encoder. PackCodes
 * output goes into Frame, Frame output into WrapInGif, and that file into GiflibDecode;
 * GiflibEncode writes a whole file itself. Each picture depends only on its arguments and seed.
 */
#include "CodecSupport.h"

#include "GiflibMemory.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

namespace codec_test {

// Each code is written at the current size before that code updates the table state, as a decoder
// reads it. For min size 2, clear is 4, size starts at 3 bits and the first free code is 6. The
// first code after a clear and the end code (clear+1) add no entry. Any other code bumps nextFree,
// and the size grows once nextFree reaches the limit: after entries 6 and 7, nextFree is 8 and the
// following codes take 4 bits. Growth stops at 12 bits.
std::vector<uint8_t> PackCodes(int minCodeSize, std::span<const int> codes)
{
    const int clear = 1 << minCodeSize;
    int size = minCodeSize + 1;
    int nextFree = clear + 2;
    int limit = 2 * clear;
    bool afterClear = true;
    std::vector<uint8_t> out;
    uint32_t acc = 0;
    int bits = 0;
    for (const int code : codes) {
        // Fewer than 8 bits are left over before a code of at most 12 bits is added, so the 32-bit
        // accumulator never overflows.
        acc |= static_cast<uint32_t>(code) << bits;
        bits += size;
        while (bits >= 8) {
            out.push_back(static_cast<uint8_t>(acc));
            acc >>= 8;
            bits -= 8;
        }
        // A clear, wherever it appears, resets the size, the limit and the free code, just as at
        // the start.
        if (code == clear) {
            size = minCodeSize + 1;
            nextFree = clear + 2;
            limit = 2 * clear;
            afterClear = true;
        } else if (afterClear) {
            afterClear = false;
        } else if (code != clear + 1 && nextFree <= 4095) {
            ++nextFree;
            if (nextFree >= limit && limit <= 4095) {
                limit *= 2;
                ++size;
            }
        }
    }
    // The last partial byte is flushed with its unused high bits zero.
    if (bits > 0)
        out.push_back(static_cast<uint8_t>(acc));
    return out;
}

// The first byte is the code size. Block sizes are taken in turn, and the last one repeats: 5 data
// bytes with {2, 1} give blocks of 2, 1, 1 and 1. Empty data gives only the size byte and, if
// asked, the terminator.
std::vector<uint8_t> Frame(int minCodeSize, const std::vector<uint8_t>& data, std::initializer_list<int> blockSizes,
                           bool terminator)
{
    std::vector<uint8_t> out{static_cast<uint8_t>(minCodeSize)};
    const std::vector<int> sizes(blockSizes);
    size_t pos = 0;
    for (size_t i = 0; pos < data.size(); ++i) {
        // The block size is capped at the bytes left, so the final block may be shorter than
        // asked.
        const size_t n = std::min<size_t>(static_cast<size_t>(sizes[std::min(i, sizes.size() - 1)]), data.size() - pos);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), data.begin() + static_cast<long>(pos), data.begin() + static_cast<long>(pos + n));
        pos += n;
    }
    if (terminator)
        out.push_back(0);
    return out;
}

// Row-major indices, each drawn independently below colorCount from a generator seeded with seed.
std::vector<uint8_t> NoisePixels(int width, int height, int colorCount, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> p(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (auto& v : p)
        v = static_cast<uint8_t>(rng() % static_cast<uint32_t>(colorCount));
    return p;
}

std::vector<uint8_t> RunPixels(int width, int height, int colorCount, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> p(static_cast<size_t>(width) * static_cast<size_t>(height));
    size_t i = 0;
    while (i < p.size()) {
        const auto colour = static_cast<uint8_t>(rng() % static_cast<uint32_t>(colorCount));
        // Mostly short runs, now and then a very long one.
        size_t len = 1 + rng() % 12;
        if (rng() % 16 == 0)
            len = 1 + rng() % 3000;
        for (size_t k = 0; k < len && i < p.size(); ++k)
            p[i++] = colour;
    }
    return p;
}

std::vector<uint8_t> PhotoPixels(int width, int height, int colorCount, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> p(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double fx = static_cast<double>(x) / std::max(1, width);
            const double fy = static_cast<double>(y) / std::max(1, height);
            // A smooth field of waves and a ramp across x, plus small noise. The clamp to 0.999
            // keeps v * colorCount below colorCount, so with 256 colours the top index is 255.
            double v = 0.45 + 0.25 * std::sin(6.0 * fx + 2.0 * fy) + 0.2 * std::cos(9.0 * fy * fx + 1.0) + 0.1 * fx;
            v += (static_cast<double>(rng() % 1000) / 1000.0 - 0.5) * 0.06; // sensor noise
            v = std::clamp(v, 0.0, 0.999);
            p[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                static_cast<uint8_t>(v * colorCount);
        }
    }
    return p;
}

namespace {

// Little-endian, as GIF stores its 16-bit fields: 300 gives 0x2C then 0x01.
void put16(std::vector<uint8_t>& out, int v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

} // namespace

std::vector<uint8_t> WrapInGif(const std::vector<uint8_t>& imageData, int width, int height, int bitsPerPixel,
                               bool interlaced)
{
    // The depth is clamped to the 1..8 the header's 3-bit size field allows, so 0 is taken as 1,
    // giving a 2-entry table.
    const int bits = std::clamp(bitsPerPixel, 1, 8);
    std::vector<uint8_t> out{'G', 'I', 'F', '8', '9', 'a'};
    put16(out, width);
    put16(out, height);
    // 0x80 sets the global colour table flag, and the low bits hold the table size as bits - 1.
    // The next two bytes are the background index and the aspect ratio, both 0.
    out.push_back(static_cast<uint8_t>(0x80 | (bits - 1)));
    out.push_back(0);
    out.push_back(0);
    // Colour i is (i, 255 - i, i * 7 truncated to a byte), the same palette GiflibEncode builds.
    for (int i = 0; i < (1 << bits); ++i) {
        out.push_back(static_cast<uint8_t>(i));
        out.push_back(static_cast<uint8_t>(255 - i));
        out.push_back(static_cast<uint8_t>(i * 7));
    }
    // An image descriptor at (0, 0) covering the screen. The last flag byte has no local table,
    // and 0x40 marks interlacing.
    out.push_back(',');
    put16(out, 0);
    put16(out, 0);
    put16(out, width);
    put16(out, height);
    out.push_back(interlaced ? 0x40 : 0);
    // imageData is appended as it stands and must already begin with the code size byte, as
    // Frame's output does.
    out.insert(out.end(), imageData.begin(), imageData.end());
    out.push_back(';');
    return out;
}

std::vector<uint8_t> GiflibDecode(const std::vector<uint8_t>& gifFile)
{
    giflibmem::Reader reader{&gifFile};
    int error = 0;
    GifFileType* gif = DGifOpen(&reader, giflibmem::read, &error);
    if (!gif)
        return {};
    std::vector<uint8_t> pixels;
    // DGifSlurp reads the whole file. Only the first image's width * height raster bytes are
    // copied, and a failed read leaves pixels empty while the file is still closed.
    if (DGifSlurp(gif) == GIF_OK && gif->ImageCount > 0) {
        const SavedImage& image = gif->SavedImages[0];
        const size_t n = static_cast<size_t>(image.ImageDesc.Width) * static_cast<size_t>(image.ImageDesc.Height);
        pixels.assign(image.RasterBits, image.RasterBits + n);
    }
    DGifCloseFile(gif, &error);
    return pixels;
}

std::vector<uint8_t> GiflibEncode(const std::vector<uint8_t>& pixels, int width, int height, int bitsPerPixel)
{
    std::vector<uint8_t> out;
    // giflibmem::write appends the encoded bytes to out through the user pointer given to
    // EGifOpen.
    out.reserve(pixels.size());
    int error = 0;
    GifFileType* gif = EGifOpen(&out, giflibmem::write, &error);
    if (!gif)
        return {};
    const int colours = 1 << bitsPerPixel;
    std::vector<GifColorType> table(static_cast<size_t>(colours));
    for (int i = 0; i < colours; ++i)
        table[static_cast<size_t>(i)] = GifColorType{static_cast<GifByteType>(i), static_cast<GifByteType>(255 - i),
                                                     static_cast<GifByteType>(i * 7)};
    // GifMakeMapObject takes its own copy of the table, and the map is freed after EGifCloseFile
    // once the file is closed.
    ColorMapObject* map = GifMakeMapObject(colours, table.data());
    bool ok = EGifPutScreenDesc(gif, width, height, bitsPerPixel, 0, map) == GIF_OK &&
        EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    // Rows are width pixels apart in the row-major input. The loop stops at the first failed line,
    // and const_cast is there because EGifPutLine takes a non-const pointer.
    for (int y = 0; ok && y < height; ++y)
        ok = EGifPutLine(gif,
                         const_cast<GifPixelType*>(pixels.data()) + static_cast<size_t>(y) * static_cast<size_t>(width),
                         width) == GIF_OK;
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    // Any failed step empties the output, so callers see the same empty result as when EGifOpen
    // fails.
    if (!ok)
        out.clear();
    return out;
}

} // namespace codec_test
