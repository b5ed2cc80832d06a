// The frame decoder. Its results follow the classic one-pixel-at-a-time LZW decoder with a
// string stack exactly (pixels, warnings, exceptions, where the stream is left), but strings are
// written straight into the pixel buffer: in a well-formed table every entry's string already
// stands somewhere in the output, so decoding it is a copy. Damaged tables (forward references,
// loops) fall back to walking the prefix chains as they stand at the moment of use.
#include "gif/LZW.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr int kTableSize = 4096;
constexpr uint32_t kSplit = 0xFFFFFFFF;  // the entry's string is not contiguous in the output
constexpr int kMaxChain = kTableSize;     // a longer prefix chain can only be a loop

inline uint32_t load32(const uint8_t* p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    if constexpr (std::endian::native == std::endian::big)
        v = __builtin_bswap32(v);
    return v;
}

// Copies n bytes from an earlier part of the output; may write up to 7 bytes past n, which the
// caller has checked to be inside the current, not yet written, output run.
inline void copyChunks(uint8_t* dst, const uint8_t* src, int n)
{
    for (int i = 0; i < n; i += 8) {
        uint64_t v;
        std::memcpy(&v, src + i, 8);
        std::memcpy(dst + i, &v, 8);
    }
}

void skipSubBlocks(TStream& stream)
{
    uint8_t scratch[255];
    uint8_t len;
    while (stream.ReadByte(len) && len != 0)
        if (stream.Read(scratch, len) < len)
            return;
}

class TLZWDecoder {
public:
    TLZWDecoder(TStream& stream, const TGIFWarningSink& warn) : stream_(stream), warn_(warn) {}
    void Run(uint8_t* pixels, int width, int height, bool interlaced);

private:
    enum class TStop { Filled, Overflow, Ended };

    void Warn(const char* text)
    {
        if (warn_)
            warn_(gsWarning, text);
    }

    // Bit reader ------------------------------------------------------------------------------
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

    // Table ----------------------------------------------------------------------------------
    void ResetTable();
    void EnterLive();
    void AddEntry(int prefix, uint8_t suffix, uint8_t firstByte, int length, uint32_t offset)
    {
        if (nextFree_ > kTableSize - 1)
            return;
        prefix_[nextFree_] = static_cast<uint16_t>(prefix);
        suffix_[nextFree_] = suffix;
        firstByte_[nextFree_] = firstByte;
        length_[nextFree_] = static_cast<uint16_t>(length);
        offset_[nextFree_] = offset;
        ++nextFree_;
        if (nextFree_ >= growthLimit_ && growthLimit_ <= kTableSize - 1) {
            growthLimit_ *= 2;
            ++codeSize_;
        }
    }
    // Writes the string of a well-formed entry (or literal) backwards from end; returns its start.
    uint8_t* WalkInto(int code, uint8_t* end) const
    {
        uint8_t* p = end;
        while (code >= clear_ && p > walk_) {
            *--p = suffix_[code];
            code = prefix_[code];
        }
        *--p = suffix_[code];
        return p;
    }
    // The literal chain walk for damaged tables; returns the string's start in walk_.
    uint8_t* LiveString(int code);

    // Output ---------------------------------------------------------------------------------
    bool NextRun();
    // Writes a string that may cross output runs; true when the frame is complete.
    bool Put(const uint8_t* s, int n);

    TStop Decode();
    void DiscardStep();
    void EndCode();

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

    int codeSize_ = 0;
    int clear_ = 0;
    int end_ = 0;
    int nextFree_ = 0;
    int growthLimit_ = 0;
    bool live_ = false;

    // The previous code and its string as written (offset kSplit when not contiguous).
    int prev_ = 0;
    uint8_t prevFirst_ = 0;
    int prevLength_ = 0;
    uint32_t prevOffset_ = kSplit;

    uint16_t prefix_[kTableSize];
    uint8_t suffix_[kTableSize];
    uint8_t firstByte_[kTableSize];
    uint16_t length_[kTableSize];
    uint32_t offset_[kTableSize];
    uint8_t walk_[kMaxChain + 16];

    // Output runs: the whole frame, or one row of an interlaced frame at a time.
    uint8_t* pixels_ = nullptr;
    uint8_t* bufferEnd_ = nullptr;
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
};

int TLZWDecoder::ReadCodeSlow(int n)
{
    if (returnClearFirst_) {
        returnClearFirst_ = false;
        return clear_;
    }
    if (noMoreData_) {
        if (bitPos_ >= bitLimit_)
            Warn("Decoder bit buffer under-run");
        return -1;
    }
    if (!LoadSubBlock())
        return -1;
    // A code may run on through sub-blocks of a single byte.
    while (bitPos_ + n > bitLimit_ && lastBlockFull_)
        if (!LoadSubBlock())
            break;
    const uint32_t v = load32(buffer_ + (bitPos_ >> 3)) >> (bitPos_ & 7);
    bitPos_ += n;
    return static_cast<int>(v & ((1u << n) - 1));
}

bool TLZWDecoder::LoadSubBlock()
{
    uint8_t length;
    if (!stream_.ReadByte(length))
        return false;
    buffer_[0] = buffer_[bufferBytes_ - 2];
    buffer_[1] = buffer_[bufferBytes_ - 1];
    int got = 0;
    lastBlockFull_ = false;
    if (length == 0) {
        zeroBlockSeen_ = true;
        noMoreData_ = true;
    } else {
        got = static_cast<int>(stream_.Read(buffer_ + 2, length));
        if (got < length)
            Warn("Premature end of data");
        else
            lastBlockFull_ = true;
    }
    bufferBytes_ = got + 2;
    std::memset(buffer_ + bufferBytes_, 0, 8);
    bitPos_ = bitPos_ - bitLimit_ + 16;
    bitLimit_ = bufferBytes_ * 8;
    return true;
}

void TLZWDecoder::ResetTable()
{
    codeSize_ = std::countr_zero(static_cast<unsigned>(clear_)) + 1;
    growthLimit_ = 2 * clear_;
    nextFree_ = clear_ + 2;
    live_ = false;
}

void TLZWDecoder::EnterLive()
{
    // Entries not yet defined since the clear read as empty (prefix 0, suffix 0).
    if (nextFree_ < kTableSize) {
        std::memset(prefix_ + nextFree_, 0, sizeof(prefix_[0]) * static_cast<size_t>(kTableSize - nextFree_));
        std::memset(suffix_ + nextFree_, 0, static_cast<size_t>(kTableSize - nextFree_));
    }
    live_ = true;
}

uint8_t* TLZWDecoder::LiveString(int code)
{
    uint8_t* p = walk_ + sizeof(walk_);
    if (code >= nextFree_) {
        *--p = prevFirst_;
        code = prev_;
    }
    for (int steps = 0; code >= clear_; ++steps) {
        if (prefix_[code] == code || steps >= kMaxChain)
            throw GIFException("Circular decoder table entry");
        *--p = suffix_[code];
        code = prefix_[code];
    }
    *--p = suffix_[code];
    return p;
}

bool TLZWDecoder::NextRun()
{
    if (--rowsLeft_ <= 0)
        return false;
    if (!interlaced_)
        return false;
    row_ += step_;
    while (row_ >= height_) {
        if (pass_ > 0)
            step_ /= 2;
        ++pass_;
        row_ = step_ / 2;
    }
    dst_ = pixels_ + static_cast<size_t>(row_) * static_cast<size_t>(width_);
    runEnd_ = dst_ + width_;
    return true;
}

bool TLZWDecoder::Put(const uint8_t* s, int n)
{
    while (n > 0) {
        const int room = static_cast<int>(std::min<int64_t>(runEnd_ - dst_, n));
        std::memcpy(dst_, s, static_cast<size_t>(room));
        dst_ += room;
        s += room;
        n -= room;
        if (dst_ == runEnd_ && !NextRun()) {
            overflow_ = n > 0;
            return true;
        }
    }
    return false;
}

void TLZWDecoder::EndCode()
{
    if (!zeroBlockSeen_)
        skipSubBlocks(stream_);
    endSeen_ = true;
}

TLZWDecoder::TStop TLZWDecoder::Decode()
{
    for (;;) {
        int code = ReadCode();
        if (code < 0)
            return TStop::Ended;
        if (code == clear_) {
            ResetTable();
            do
                code = ReadCode();
            while (code == clear_);
            if (code < 0)
                return TStop::Ended;
            // The first code after a clear is a pixel as it stands, whatever its value.
            if (code >= clear_)
                EnterLive();
            prev_ = code;
            prevFirst_ = static_cast<uint8_t>(code);
            prevLength_ = 1;
            prevOffset_ = static_cast<uint32_t>(dst_ - pixels_);
            *dst_++ = static_cast<uint8_t>(code);
            if (dst_ == runEnd_ && !NextRun())
                return TStop::Filled;
            continue;
        }
        if (code == end_) {
            EndCode();
            return TStop::Ended;
        }
        if (code > nextFree_ && !live_)
            EnterLive();
        if (live_) {
            const uint8_t* s = LiveString(code);
            const int n = static_cast<int>(walk_ + sizeof(walk_) - s);
            AddEntry(prev_, s[0], 0, 0, kSplit);
            prev_ = code;
            prevFirst_ = s[0];
            if (Put(s, n))
                return overflow_ ? TStop::Overflow : TStop::Filled;
            continue;
        }

        // Well-formed table: the string is a literal, an entry's string, or (code == next free)
        // the previous string followed by its own first byte.
        const uint32_t start = static_cast<uint32_t>(dst_ - pixels_);
        const uint32_t entryOffset =
            prevOffset_ != kSplit && prevOffset_ + static_cast<uint32_t>(prevLength_) == start ? prevOffset_ : kSplit;
        uint8_t first;
        int n;
        bool full = false;
        if (code < clear_) {
            first = static_cast<uint8_t>(code);
            n = 1;
            AddEntry(prev_, first, prevFirst_, prevLength_ + 1, entryOffset);
            *dst_++ = first;
            prevOffset_ = start;
        } else {
            const bool repeat = code == nextFree_;
            uint32_t src;
            if (repeat) {
                first = prevFirst_;
                n = prevLength_ + 1;
                src = prevOffset_;
            } else {
                first = firstByte_[code];
                n = length_[code];
                src = offset_[code];
            }
            const int copied = repeat ? n - 1 : n;
            AddEntry(prev_, first, prevFirst_, prevLength_ + 1, entryOffset);
            const int64_t room = runEnd_ - dst_;
            const int need = (n + 7) & ~7;
            if (src != kSplit && need <= room && pixels_ + src + need <= bufferEnd_) {
                copyChunks(dst_, pixels_ + src, copied);
                if (repeat)
                    dst_[copied] = first;
                dst_ += n;
                prevOffset_ = start;
            } else {
                uint8_t* end = walk_ + sizeof(walk_);
                if (repeat)
                    *--end = first;
                uint8_t* s;
                if (src != kSplit) {
                    s = end - copied;
                    std::memcpy(s, pixels_ + src, static_cast<size_t>(copied));
                } else {
                    s = WalkInto(repeat ? prev_ : code, end);
                }
                prevOffset_ = n <= room ? start : kSplit;
                full = Put(s, n);
            }
        }
        prev_ = code;
        prevFirst_ = first;
        prevLength_ = n;
        if (full)
            return overflow_ ? TStop::Overflow : TStop::Filled;
        if (dst_ == runEnd_ && !NextRun())
            return TStop::Filled;
    }
}

void TLZWDecoder::DiscardStep()
{
    int code = ReadCode();
    if (code < 0)
        return;
    if (code == clear_) {
        ResetTable();
        do
            code = ReadCode();
        while (code == clear_);
        return;
    }
    if (code == end_) {
        EndCode();
        return;
    }
    // Only a damaged table can make this code fail; a well-formed one decodes every code.
    if (live_)
        LiveString(code);
}

void TLZWDecoder::Run(uint8_t* pixels, int width, int height, bool interlaced)
{
    uint8_t minCodeSize;
    if (!stream_.ReadByte(minCodeSize))
        return;
    if (minCodeSize > 11) {
        Warn("Invalid LZW code size");
        skipSubBlocks(stream_);
        return;
    }
    clear_ = 1 << minCodeSize;
    end_ = clear_ + 1;
    for (int i = 0; i < kTableSize; ++i) {
        prefix_[i] = 0;
        suffix_[i] = i < clear_ ? static_cast<uint8_t>(i) : 0;
        firstByte_[i] = suffix_[i];
        length_[i] = 1;
        offset_[i] = kSplit;
    }
    ResetTable();

    const int64_t total = width > 0 && height > 0 ? static_cast<int64_t>(width) * height : 0;
    if (total > 0) {
        pixels_ = pixels;
        bufferEnd_ = pixels + total;
        width_ = width;
        height_ = height;
        interlaced_ = interlaced;
        dst_ = pixels;
        runEnd_ = interlaced ? pixels + width : bufferEnd_;
        rowsLeft_ = interlaced ? height : 1;
        Decode();
    }
    // The classic decoder takes one more value after the frame; normally that reads the end code.
    if (!overflow_ && !endSeen_)
        DiscardStep();
    // Whatever is left of the data (codes past the last pixel) is not part of the next block.
    if (!endSeen_ && !zeroBlockSeen_)
        skipSubBlocks(stream_);
}

} // namespace

void DecompressFrame(TStream& stream, uint8_t* pixels, int width, int height, bool interlaced,
                     const TGIFWarningSink& warn)
{
    auto decoder = std::make_unique<TLZWDecoder>(stream, warn);
    decoder->Run(pixels, width, height, interlaced);
}
