#pragma once
// Helpers for the GIF tests: giflib as the peer reader and writer, and a builder of GIF bytes.
#include "gif/GIFImage.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

std::vector<uint8_t> readFileBytes(const std::string& path);

// What giflib's DGifSlurp reads from a GIF.
struct PeerFrame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    std::vector<TGIFColor> localColors;
    std::vector<uint8_t> pixels;
    bool hasGCB = false;
    int delay = 0, disposal = 0, transparentIndex = -1;
    std::vector<std::string> comments; // comment sub-blocks read before the frame, one each
};
struct PeerGif {
    int width = 0, height = 0, background = 0;
    std::vector<TGIFColor> globalColors;
    std::vector<PeerFrame> frames;
    int loopCount = -1; // from the first NETSCAPE2.0 / ANIMEXTS1.0 block; -1 when there is none
};
// Fails the current test (and returns false) when giflib cannot read the bytes.
bool slurpWithGiflib(const std::vector<uint8_t>& bytes, PeerGif& out);

// A frame to be written with giflib's EGif API.
struct EGifFrame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    int localBits = 0; // 0: no local table
    std::vector<uint8_t> pixels;
    int transparentIndex = -1; // -1: no graphic control extension
    int delay = 0, disposal = 0;
};
std::vector<uint8_t> writeWithGiflib(int width, int height, int globalBits, const std::vector<EGifFrame>& frames);

// A colour table of 2^bits entries that are easy to tell apart.
std::vector<TGIFColor> testColors(int bits);

// Builds GIF byte strings block by block.
class GifBytes {
public:
    GifBytes& raw(std::initializer_list<int> bytes);
    GifBytes& text(const std::string& s);
    GifBytes& u16(int v);
    // Signature, logical screen and a global table of 2^globalBits colours (none for 0).
    GifBytes& header(int width, int height, int globalBits = 1, const std::string& signature = "GIF89a");
    GifBytes& gce(int disposal, int delay, int transparentIndex /* -1: not transparent */);
    GifBytes& comment(const std::vector<std::string>& lines);
    GifBytes& application(const std::string& identifier11, const std::vector<std::vector<uint8_t>>& blocks);
    // Descriptor, optional local table and image data encoded by our LZW encoder (pixels default to 0).
    GifBytes& frame(int left, int top, int width, int height, std::vector<uint8_t> pixels = {}, bool interlaced = false,
                    int localBits = 0);
    GifBytes& descriptor(int left, int top, int width, int height, int packed = 0);
    GifBytes& trailer() { return raw({';'}); }
    std::vector<uint8_t> bytes;
};

// Loads bytes into a picture; warnings are collected as "message" texts.
struct LoadResult {
    std::optional<TGIFError> error; // none when the load succeeded
    std::vector<std::string> warnings;
};
LoadResult loadBytes(TGIFImage& gif, const std::vector<uint8_t>& bytes);
// The picture as SaveToStream writes it.
std::vector<uint8_t> saved(TGIFImage& gif);
