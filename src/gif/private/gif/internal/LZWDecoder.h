#pragma once
// The frame decoder's state, shared by its set-up and recovery (LZWDecode.cpp) and its decoding
// loop (LZWDecodeLoop.cpp).
// The frame decoder. Its results follow the classic one-pixel-at-a-time LZW decoder with a
// string stack exactly (pixels, warnings, exceptions, where the stream is left), but strings are
// written straight into the pixel buffer: in a well-formed table every entry's string already
// stands somewhere in the output, so decoding it is a copy. Damaged tables (forward references,
// loops) fall back to walking the prefix chains as they stand at the moment of use. Strings of up
// to 8 bytes also live in their table entry and go out with one 8-byte store; the bytes a wide
// store puts past the string ("slack") are overwritten by what follows or get the fill back.
#include "gif/internal/LZW.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace gifdetail {

constexpr int kTableSize = 4096;
constexpr uint32_t kSplit = 0xFFFFFFFF; // the string does not stand in one piece in the output
constexpr int kMaxChain = kTableSize; // a longer prefix chain can only be a loop

inline uint32_t load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    return v;
}

// Skips data sub-blocks up to and including the zero-length terminator (or the end of stream).
void skipSubBlocks(TStream& stream);

struct TEntry {
    uint64_t bytes; // a string of up to 8 bytes itself, first byte lowest, zeros above it
    uint32_t offset; // where the string stands in the output, or kSplit
    uint16_t length;
    uint8_t first;
    uint8_t suffix;
};

class TLZWDecoder {
public:
    TLZWDecoder(TStream& stream, const TGIFWarningSink& warn) : stream_(stream), warn_(warn) { }
    void Run(uint8_t* pixels, int width, int height, bool interlaced, int fill);
    bool Filled() const { return filled_; }

private:
    void Warn(const char* text)
    {
        if (warn_)
            warn_(gsWarning, text);
    }

    int ReadCode()
    {
        const int n = codeSize_;
        if (bitPos_ + n < bitLimit_) {
            const uint32_t v = load32(buffer_ + (bitPos_ >> 3)) >> (bitPos_ & 7);
            bitPos_ += n;
            return static_cast<int>(v & ((1u << n) - 1));
        }
        return ReadCodeSlow(n);
    }
    int ReadCodeSlow(int n);
    bool LoadSubBlock();

    void ResetTable()
    {
        codeSize_ = std::countr_zero(static_cast<unsigned>(clear_)) + 1;
        growthLimit_ = 2 * clear_;
        nextFree_ = clear_ + 2;
        live_ = false;
    }
    void EnterLive(int nextFree);
    const uint8_t* LiveString(int code, int nextFree, int prev, uint8_t prevFirst);
    uint8_t* WalkInto(int code, uint8_t* end) const;

    bool NextRun();
    bool Put(const uint8_t* s, int n);

    template <bool kInterlaced>
    void Decode();
    void DiscardStep();
    void EndCode()
    {
        if (!zeroBlockSeen_)
            skipSubBlocks(stream_);
        endSeen_ = true;
    }

    TStream& stream_;
    const TGIFWarningSink& warn_;

    // Bit reader: two carried bytes, one sub-block, then zeros (bits past the data read as 0).
    uint8_t buffer_[2 + 255 + 16] = {};
    int bitPos_ = 0;
    int bitLimit_ = 0;
    int bufferBytes_ = 2;
    bool returnClearFirst_ = true;
    bool noMoreData_ = false;
    bool zeroBlockSeen_ = false;
    bool lastBlockFull_ = false;
    bool endSeen_ = false;

    int clear_ = 0;
    int end_ = 0;
    int codeSize_ = 0;
    int nextFree_ = 0;
    int growthLimit_ = 0;
    bool live_ = false;

    // The previous code and its string as written.
    int prev_ = 0;
    uint8_t prevFirst_ = 0;
    int prevLength_ = 0;
    uint32_t prevOffset_ = kSplit;

    uint16_t prefix_[kTableSize];
    TEntry entries_[kTableSize];
    uint8_t walk_[kMaxChain + 16];

    // Output runs: the whole frame, or one row of an interlaced frame at a time.
    uint8_t* pixels_ = nullptr;
    uint8_t* dst_ = nullptr;
    uint8_t* runEnd_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool interlaced_ = false;
    int row_ = 0;
    int step_ = 8;
    int pass_ = 0;
    int rowsLeft_ = 0;
    bool overflow_ = false;
    uint8_t fill_ = 0; // what the pixels the data does not reach hold
    bool fillRest_ = false; // the caller left the pixels unset: the decoder fills what it does not reach
    bool filled_ = false;
};

} // namespace gifdetail
