#pragma once
// The LZW codec of GIF image data: the frame decoder and the two encoders.
#include "gif/GIFStream.h"
#include "gif/GIFTypes.h"
#include "gif/internal/GIFWriter.h"

#include <cstdint>
#include <memory>

// Decodes one frame's image data. The stream is on the minimum-code-size byte; pixels holds
// width * height bytes already filled with the fill value (transparent index or 0), rows top to
// bottom; pixels the data does not reach keep it. Damaged but usable data is reported through warn
// (gsWarning); a looping string table raises GIFException "Circular decoder table entry". A
// minimum code size above 11 decodes nothing ("Invalid LZW code size"). The stream is left after
// the data's zero-length terminator, or at the end of a stream that has none.
void DecompressFrame(TStream& stream, uint8_t* pixels, int width, int height, bool interlaced,
                     const TGIFWarningSink& warn);

// As DecompressFrame, for pixels that need not be set beforehand: what the data does not reach
// gets fill, so the caller spares itself filling the pixels the data writes anyway.
void DecompressFrameFilled(TStream& stream, uint8_t* pixels, int width, int height, bool interlaced,
                           const TGIFWarningSink& warn, uint8_t fill);

// Lets the frames decoded on this thread share one decoder's tables (about 78 KB) instead of
// allocating them per frame; the first scope on a thread makes them and the thread keeps them
// until it ends. Scopes may nest; a decoder started while the shared tables
// are busy (a warning handler loading another picture) gets tables of its own.
class TLZWDecodeScope {
public:
    TLZWDecodeScope();
    TLZWDecodeScope(const TLZWDecodeScope&) = delete;
    TLZWDecodeScope& operator=(const TLZWDecodeScope&) = delete;
};

// Writes the minimum-code-size byte, the data sub-blocks and the zero-length terminator.
// bitsPerPixel and colorCount describe the active colour table; a pixel not below colorCount
// raises GIFException "Color not in color table".
void CompressFrame(TStream& stream, TGIFCompression method, int bitsPerPixel, int colorCount, const uint8_t* pixels,
                   bool interlaced, int height, int width);

// Maps the key prefix code << 8 | pixel to the code the LZW encoder gave that string: slots holding
// key << 12 | code, the first from a multiplicative hash, a taken slot moving the search on to the
// next. With at most 4094 strings between clears the table stays an eighth full, so nearly every
// lookup ends at its first slot; the codes written are the same whatever the table's layout.
class THashTable {
public:
    static constexpr int kBits = 15;
    static constexpr int kSize = 1 << kBits;
    static constexpr uint32_t kEmpty = 0xFFFFFFFF;

    THashTable() { Clear(); }
    void Clear();
    // Returns the code stored for key, or -1. slot receives where the key belongs when absent
    // (-1 when no free slot is reachable, which the encoder treats as a full table).
    int Lookup(uint32_t key, int& slot) const
    {
        uint32_t s = (key * 0x9E3779B1u) >> (32 - kBits);
        for (int probes = 0; probes < kSize; ++probes) {
            const uint32_t v = table_[s];
            if (v == kEmpty) {
                slot = static_cast<int>(s);
                return -1;
            }
            if ((v >> 12) == key)
                return static_cast<int>(v & 0xFFF);
            s = (s + 1) & (kSize - 1);
        }
        slot = -1;
        return -1;
    }
    void Store(int slot, uint32_t key, int code) { table_[slot] = key << 12 | static_cast<uint32_t>(code); }
    void Insert(uint32_t key, int code);

private:
    uint32_t table_[kSize];
};

// The common part of both encoders: code size byte, bit packing, pixel cursor.
class TGIFEncoder {
public:
    virtual ~TGIFEncoder() = default;
    void Compress(TStream& stream, int bitsPerPixel, int colorCount, const uint8_t* pixels, bool interlaced, int height,
                  int width);

protected:
    virtual void OutputCode(int code);
    virtual void Clear() = 0;
    virtual void DoCompress() = 0;
    // Hands out the pixels in encoding order: a whole image, or one row of an interlaced one.
    // False when no pixels are left.
    bool NextPixels(const uint8_t*& first, int64_t& count);

    void PackCode(int code)
    {
        bitBuffer_ |= static_cast<uint64_t>(code) << bitCount_;
        bitCount_ += codeSize_;
        while (bitCount_ >= 8) {
            writer_->PutByte(static_cast<uint8_t>(bitBuffer_));
            bitBuffer_ >>= 8;
            bitCount_ -= 8;
        }
    }
    void FlushBits();

    TStream* stream_ = nullptr;
    std::unique_ptr<TGIFWriter> writer_;
    const uint8_t* pixels_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool interlaced_ = false;
    int colorCount_ = 0;
    int bitsPerPixel_ = 2;
    int initialCodeSize_ = 3;
    int codeSize_ = 3;
    int clearCode_ = 4;
    int endCode_ = 5;
    int firstFreeCode_ = 6;
    uint64_t bitBuffer_ = 0;
    int bitCount_ = 0;
    bool justCleared_ = false;

private:
    // Pixel cursor.
    int row_ = 0;
    int pass_ = 0;
    bool done_ = false;
};

// Table-driven LZW (gcLZW).
class TLZWEncoder final : public TGIFEncoder {
protected:
    void OutputCode(int code) override;
    void Clear() override;
    void DoCompress() override;

private:
    void Output(int code); // non-virtual body of OutputCode
    int nextCode_ = 0;
    int maxCode_ = 0;
    std::unique_ptr<THashTable> hashTable_;
};

// Writes runs of equal pixels with codes the decoder builds as runs only (gcRLE).
class TRLEEncoder final : public TGIFEncoder {
protected:
    void OutputCode(int code) override;
    void Clear() override;
    void DoCompress() override;

private:
    void WriteRun(int pixel, int64_t length);
    void OutputPlain(int code, int length, int pixel);
    int64_t CostFromClear(int64_t length) const;

    int runPixel_ = -1;
    int64_t runLength_ = 0;
    int tablePixel_ = -1; // the pixel whose runs the decoder's table holds
    int tableLength_ = 0; // run codes exist for lengths 2..tableLength_
    int lastLength_ = 0; // run length of the last code when it was a run of tablePixel_
    int codeCount_ = 0; // codes since the last clear
    int growthPoint_ = 0;
    int initialGrowthPoint_ = 0;
    int forcedClearPoint_ = 0;
    int initialForcedClearPoint_ = 0;
    int maxCodeCount_ = 0;
    int firstRunCode_ = 0;
};
