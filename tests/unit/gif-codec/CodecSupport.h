#pragma once
// Test and benchmark helpers for the LZW codec: hand-built code streams, test pictures, and giflib
// as the peer decoder and encoder (test/bench only).
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace codec_test {

// Packs codes least significant bit first at the sizes a decoder reads them with for a stream
// starting right after a clear: the code size follows the table growth of an ordinary stream.
std::vector<uint8_t> PackCodes(int minCodeSize, std::span<const int> codes);
inline std::vector<uint8_t> PackCodes(int minCodeSize, std::initializer_list<int> codes)
{
    return PackCodes(minCodeSize, std::span<const int>(codes.begin(), codes.size()));
}

// Image data: the code size byte, data cut into sub-blocks (sizes taken in turn from blockSizes,
// the last one repeating), the zero-length terminator unless left out.
std::vector<uint8_t> Frame(int minCodeSize, const std::vector<uint8_t>& data,
                           std::initializer_list<int> blockSizes = {255}, bool terminator = true);

// Deterministic pictures. Noise uses every index below colorCount.
std::vector<uint8_t> NoisePixels(int width, int height, int colorCount, uint32_t seed);
std::vector<uint8_t> RunPixels(int width, int height, int colorCount, uint32_t seed);
// A photo-like still: smooth gradients with mild noise, quantised to colorCount indices.
std::vector<uint8_t> PhotoPixels(int width, int height, int colorCount, uint32_t seed);

// A minimal GIF file around one frame's image data (global table of 2^bitsPerPixel entries).
std::vector<uint8_t> WrapInGif(const std::vector<uint8_t>& imageData, int width, int height, int bitsPerPixel,
                               bool interlaced);

// giflib's pixels for a one-frame GIF file; empty when giflib refuses it.
std::vector<uint8_t> GiflibDecode(const std::vector<uint8_t>& gifFile);
// A one-frame GIF file written by giflib's EGifPutLine.
std::vector<uint8_t> GiflibEncode(const std::vector<uint8_t>& pixels, int width, int height, int bitsPerPixel);

} // namespace codec_test
