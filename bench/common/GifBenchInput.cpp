/*
 * Produces GIF files in memory with giflib's encoder, together with the index pictures the frames
 * carry. encode turns a list of Frame records into GIF89a bytes, with giflib's output gathered
 * through a write callback. photo makes seeded, noisy smooth pictures. animation1080Frames builds
 * from these a full first frame followed by 29 masked half-size frames.
 */
#include "GifBenchInput.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace benchgif {

namespace {

int writeMemory(GifFileType* file, const GifByteType* buffer, int count)
{
    // UserData is the vector given to EGifOpen. Every byte giflib hands over is appended, and
    // count is returned to report them all as written.
    auto* out = static_cast<std::vector<uint8_t>*>(file->UserData);
    out->insert(out->end(), buffer, buffer + count);
    return count;
}

} // namespace

std::vector<uint8_t> encode(int width, int height, int bits, const std::vector<Frame>& frames)
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, writeMemory, &error);
    // The palette has 2^bits entries, so bits 8 gives 256. Each colour is worked out from its
    // index and wraps in uint8_t.
    std::vector<GifColorType> colors(size_t(1) << bits);
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = {uint8_t(i * 37), uint8_t(i * 91), uint8_t(255 - i)};
    ColorMapObject* map = GifMakeMapObject(int(colors.size()), colors.data());
    // The version is set to GIF89a, which the graphic control extensions written below require.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, bits, 0, map);
    for (const Frame& f : frames) {
        if (f.transparent >= 0 || f.disposal > 0) {
            // The fields are disposal, no user input, a delay of 4 hundredths of a second, and the
            // transparent index.
            GraphicsControlBlock gcb{f.disposal, false, 4, f.transparent};
            GifByteType ext[4];
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(EGifGCBToExtension(&gcb, ext)), ext);
        }
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, nullptr);
        // Interlaced frames are written in GIF's four-pass row order: 0, 8, 16..., then 4, 12...,
        // then 2, 6, 10..., then 1, 3, 5.... Pixels stay row-major in f.pixels, so each line is
        // fetched by its y.
        const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < (f.interlaced ? 4 : 1); ++pass)
            for (int y = f.interlaced ? start[pass] : 0; y < f.height; y += f.interlaced ? step[pass] : 1)
                EGifPutLine(gif, const_cast<GifPixelType*>(f.pixels.data() + size_t(y) * size_t(f.width)), f.width);
    }
    GifFreeMapObject(map);
    EGifCloseFile(gif, &error);
    return out;
}

std::vector<uint8_t> photo(int width, int height, int colors, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> p(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // v lies between 0 and 1. The index is v x (colors - 1) plus noise of 0 to 2, capped
            // at colors - 1; with 256 colours and v = 0.5 this gives 127 to 129.
            const double v = 0.5 + 0.25 * std::sin(x / 57.0 + seed) + 0.25 * std::cos(y / 43.0 + x / 300.0);
            p[size_t(y) * size_t(width) + size_t(x)] =
                uint8_t(std::min(colors - 1, int(v * (colors - 1)) + int(random() % 3)));
        }
    return p;
}

std::vector<Frame> animation1080Frames()
{
    std::vector<Frame> frames;
    frames.push_back({0, 0, 1920, 1080, false, -1, 1, photo(1920, 1080, 255, 2)});
    for (int i = 1; i < 30; ++i) {
        // Frame i sits at ((i x 31) mod 960, (i x 17) mod 540), so frame 1 is at (31, 17). Its
        // disposal is 1 + i mod 3: 2, 3, 1 for i = 1, 2, 3. Its photo has 255 colours, so its
        // indices never exceed 254.
        Frame f{(i * 31) % 960, (i * 17) % 540, 960, 540, false, 255, 1 + i % 3, photo(960, 540, 255, unsigned(i))};
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const int dx = x - 480 - (i * 13) % 300, dy = y - 270;
                // Every pixel more than 200 px from a centre that moves 13 px per frame, wrapping
                // every 300 px, is set to 255, the transparent index. This leaves a visible disc.
                if (dx * dx + dy * dy > 200 * 200)
                    f.pixels[size_t(y) * size_t(f.width) + size_t(x)] = 255;
            }
        frames.push_back(std::move(f));
    }
    return frames;
}

} // namespace benchgif
