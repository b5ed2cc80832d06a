#pragma once
// Pictures the GIF benchmarks share, made by giflib so every reader sees the same bytes.
#include <cstdint>
#include <vector>

namespace benchgif {

struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    int transparent = -1;
    int disposal = 0;
    std::vector<uint8_t> pixels;
};

// A GIF89a of 2^bits colours; a graphic control block for frames with transparency or disposal.
std::vector<uint8_t> encode(int width, int height, int bits, const std::vector<Frame>& frames);

// Smooth shapes with a little noise: compresses about as well as a photograph reduced to a palette.
std::vector<uint8_t> photo(int width, int height, int colors, unsigned seed);

// A full 1920 x 1080 first frame, then 29 half-size frames, mostly transparent but for a moving
// disc, with disposals 2, 3, 1 in turn.
std::vector<Frame> animation1080Frames();

} // namespace benchgif
