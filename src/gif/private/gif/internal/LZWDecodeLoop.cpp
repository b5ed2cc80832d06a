// The frame decoder's bit reader, output runs and decoding loop: the hot part of reading a GIF.
#include "gif/internal/LZWDecoder.h"

namespace gifdetail {

namespace {

// Copies n bytes from an earlier part of the output (the ranges never overlap), exactly: bytes
// past n keep the fill value in case the data ends here.
inline void copyString(uint8_t* dst, const uint8_t* src, int n)
{
    if (n <= 8) {
        if (n >= 4) {
            uint32_t a, b;
            std::memcpy(&a, src, 4);
            std::memcpy(&b, src + n - 4, 4);
            std::memcpy(dst, &a, 4);
            std::memcpy(dst + n - 4, &b, 4);
        } else {
            dst[0] = src[0];
            dst[n / 2] = src[n / 2];
            dst[n - 1] = src[n - 1];
        }
    } else if (n <= 16) {
        uint64_t a, b;
        std::memcpy(&a, src, 8);
        std::memcpy(&b, src + n - 8, 8);
        std::memcpy(dst, &a, 8);
        std::memcpy(dst + n - 8, &b, 8);
    } else {
        std::memcpy(dst, src, static_cast<size_t>(n));
    }
}

} // namespace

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

bool TLZWDecoder::NextRun()
{
    if (--rowsLeft_ <= 0 || !interlaced_)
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

// The decoding loop keeps its state in locals: byte stores into the pixels would otherwise make
// the compiler reload every member after each one. Members are brought up to date around the
// calls that use them.
template <bool kInterlaced>
void TLZWDecoder::Decode()
{
    const int clear = clear_;
    const int end = end_;
    const uint8_t* const buffer = buffer_;
    uint8_t* const pixels = pixels_;
    TEntry* const entries = entries_;
    uint16_t* const prefixes = prefix_;
    int bitPos = bitPos_;
    int bitLimit = bitLimit_;
    int codeSize = codeSize_;
    int nextFree = nextFree_;
    int growthLimit = growthLimit_;
    bool live = live_;
    int prev = prev_;
    uint8_t prevFirst = prevFirst_;
    int prevLength = prevLength_;
    uint32_t prevOffset = prevOffset_;
    uint64_t prevBytes = 0;
    uint8_t* dst = dst_;
    uint8_t* runEnd = runEnd_;
    // Interlaced strings may stand in a later row: 16-byte reads from them must stay in the frame.
    const int64_t frameBytes = static_cast<int64_t>(width_) * height_;
    const uint32_t overReadLimit = frameBytes >= 16 ? static_cast<uint32_t>(frameBytes - 16) : 0;

    const auto readCode = [&]() -> int {
        if (bitPos + codeSize < bitLimit) [[likely]] {
            const uint32_t v = load32(buffer + (bitPos >> 3)) >> (bitPos & 7);
            bitPos += codeSize;
            return static_cast<int>(v & ((1u << codeSize) - 1));
        }
        bitPos_ = bitPos;
        bitLimit_ = bitLimit;
        const int code = ReadCodeSlow(codeSize);
        bitPos = bitPos_;
        bitLimit = bitLimit_;
        return code;
    };
    const auto addEntry = [&](uint8_t suffix, uint8_t first, int length, uint32_t offset, uint64_t bytes) {
        if (nextFree + 1 < growthLimit) [[likely]] {
            prefixes[nextFree] = static_cast<uint16_t>(prev);
            entries[nextFree++] = TEntry{bytes, offset, static_cast<uint16_t>(length), first, suffix};
            return;
        }
        if (nextFree > kTableSize - 1)
            return;
        prefixes[nextFree] = static_cast<uint16_t>(prev);
        entries[nextFree] = TEntry{bytes, offset, static_cast<uint16_t>(length), first, suffix};
        if (++nextFree >= growthLimit && growthLimit <= kTableSize - 1) {
            growthLimit *= 2;
            ++codeSize;
        }
    };
    // Where the entry about to be made (the previous string and the next byte) stands in the output:
    // right before start when the previous string was written in one piece just there. Without
    // interlacing the output is one run, so that is always the case.
    const auto entryOffset = [&](uint32_t start) -> uint32_t {
        if constexpr (!kInterlaced)
            return start - static_cast<uint32_t>(prevLength);
        return prevOffset != kSplit && prevOffset + static_cast<uint32_t>(prevLength) == start ? prevOffset : kSplit;
    };
    // The inline bytes of the previous string followed by c; meaningless (and unused) once the
    // result is longer than 8 bytes.
    const auto extended = [&](uint8_t c) -> uint64_t {
        return prevBytes | static_cast<uint64_t>(c) << ((prevLength & 7) * 8);
    };
    // After a write that filled the run: false when the frame is complete.
    const auto nextRun = [&]() -> bool {
        dst_ = dst;
        const bool more = NextRun();
        dst = dst_;
        runEnd = runEnd_;
        return more;
    };
    // A string that may not fit the run; true when the frame is complete.
    const auto put = [&](const uint8_t* s, int n) -> bool {
        dst_ = dst;
        const bool full = Put(s, n);
        dst = dst_;
        runEnd = runEnd_;
        return full;
    };

    for (;;) {
        int code = readCode();
        if (!live) {
            // Literals and strings of up to 8 bytes take one path: an 8-byte store of the inline
            // bytes (what lands past the string is slack). The clear and end codes have length 0.
            if (static_cast<unsigned>(code) < static_cast<unsigned>(nextFree)) {
                const TEntry e = entries[code];
                const int n = e.length;
                if (static_cast<unsigned>(n - 1) < 8u && runEnd - dst >= 8) [[likely]] {
                    const auto start = static_cast<uint32_t>(dst - pixels);
                    uint64_t bytes = e.bytes;
                    if constexpr (std::endian::native == std::endian::big)
                        bytes = __builtin_bswap64(bytes);
                    std::memcpy(dst, &bytes, 8);
                    addEntry(e.first, prevFirst, prevLength + 1, entryOffset(start), extended(e.first));
                    dst += n;
                    prev = code;
                    prevFirst = e.first;
                    prevLength = n;
                    prevBytes = e.bytes;
                    if constexpr (kInterlaced)
                        prevOffset = start;
                    if (dst == runEnd && !nextRun())
                        break;
                    continue;
                }
            }
            if (static_cast<unsigned>(code) < static_cast<unsigned>(clear)) {
                const auto start = static_cast<uint32_t>(dst - pixels);
                const auto pixel = static_cast<uint8_t>(code);
                addEntry(pixel, prevFirst, prevLength + 1, entryOffset(start), extended(pixel));
                *dst++ = pixel;
                prev = code;
                prevFirst = pixel;
                prevLength = 1;
                prevBytes = pixel;
                if constexpr (kInterlaced)
                    prevOffset = start;
                if (dst == runEnd && !nextRun())
                    break;
                continue;
            }
            if (code > end && code <= nextFree) {
                // An entry's string, or (code == next free) the previous string and its own first byte.
                const auto start = static_cast<uint32_t>(dst - pixels);
                const bool repeat = code == nextFree;
                const uint32_t prevStart = kInterlaced ? prevOffset : start - static_cast<uint32_t>(prevLength);
                const TEntry e = repeat ? TEntry{extended(prevFirst), prevStart, static_cast<uint16_t>(prevLength + 1),
                                                 prevFirst, prevFirst}
                                        : entries[code];
                const int n = e.length;
                const int copied = repeat ? n - 1 : n;
                addEntry(e.first, prevFirst, prevLength + 1, entryOffset(start), extended(e.first));
                const int64_t room = runEnd - dst;
                prev = code;
                prevFirst = e.first;
                prevLength = n;
                prevBytes = e.bytes;
                if ((!kInterlaced || e.offset != kSplit) && n <= room) [[likely]] {
                    const uint8_t* const src = pixels + e.offset;
                    // Short strings are copied 16 bytes at a time; what lands past the string is
                    // slack. The source ends before dst unless it stands in another interlaced row.
                    if (n <= 16 && room >= 16 && (!kInterlaced || e.offset <= overReadLimit)) [[likely]] {
                        uint64_t a, b;
                        std::memcpy(&a, src, 8);
                        std::memcpy(&b, src + 8, 8);
                        std::memcpy(dst, &a, 8);
                        std::memcpy(dst + 8, &b, 8);
                    } else if (!kInterlaced && copied <= 64 && room >= 64) {
                        // Longer strings too, without a call: the source ends at or before dst, so
                        // reads past its end meet bytes already written, and land in the slack.
                        for (int k = 0; k < copied; k += 16) {
                            uint64_t a, b;
                            std::memcpy(&a, src + k, 8);
                            std::memcpy(&b, src + k + 8, 8);
                            std::memcpy(dst + k, &a, 8);
                            std::memcpy(dst + k + 8, &b, 8);
                        }
                    } else {
                        copyString(dst, src, copied);
                    }
                    if (repeat)
                        dst[copied] = e.first;
                    dst += n;
                    if constexpr (kInterlaced)
                        prevOffset = start;
                    if (dst == runEnd && !nextRun())
                        break;
                    continue;
                }
                uint8_t* last = walk_ + sizeof(walk_);
                if (repeat)
                    *--last = e.first;
                const uint8_t* s;
                if (e.offset != kSplit) {
                    uint8_t* copy = last - copied;
                    std::memcpy(copy, pixels + e.offset, static_cast<size_t>(copied));
                    s = copy;
                } else {
                    // prev is already this code; the string to walk is the old previous one's.
                    s = WalkInto(repeat ? static_cast<int>(prefixes[code]) : code, last);
                }
                prevOffset = n <= room ? start : kSplit;
                if (put(s, n))
                    break;
                continue;
            }
        }
        if (code < 0)
            break;
        if (code == clear) {
            codeSize = std::countr_zero(static_cast<unsigned>(clear)) + 1;
            growthLimit = 2 * clear;
            nextFree = clear + 2;
            live = false;
            do
                code = readCode();
            while (code == clear);
            if (code < 0)
                break;
            // The first code after a clear is a pixel as it stands, whatever its value.
            if (code >= clear) {
                EnterLive(nextFree);
                live = true;
            }
            prev = code;
            prevFirst = static_cast<uint8_t>(code);
            prevLength = 1;
            prevBytes = prevFirst;
            prevOffset = static_cast<uint32_t>(dst - pixels);
            *dst++ = prevFirst;
            if (dst == runEnd && !nextRun())
                break;
            continue;
        }
        if (code == end) {
            EndCode();
            break;
        }
        if (!live) {
            EnterLive(nextFree);
            live = true;
        }
        dst_ = dst; // the slack is put back from here should the table turn out circular
        runEnd_ = runEnd;
        const uint8_t* s = LiveString(code, nextFree, prev, prevFirst);
        const auto n = static_cast<int>(walk_ + sizeof(walk_) - s);
        addEntry(s[0], 0, 0, kSplit, 0);
        prev = code;
        prevFirst = s[0];
        if (put(s, n))
            break;
    }

    bitPos_ = bitPos;
    bitLimit_ = bitLimit;
    codeSize_ = codeSize;
    nextFree_ = nextFree;
    growthLimit_ = growthLimit;
    live_ = live;
    prev_ = prev;
    prevFirst_ = prevFirst;
    prevLength_ = prevLength;
    prevOffset_ = prevOffset;
    dst_ = dst;
    runEnd_ = runEnd;
}

template void TLZWDecoder::Decode<false>();
template void TLZWDecoder::Decode<true>();

} // namespace gifdetail
