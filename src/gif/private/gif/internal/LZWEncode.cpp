// The two encoders of GIF image data and their common bit packer and pixel cursor.
#include "gif/internal/LZW.h"

#include <algorithm>
#include <cstring>

void THashTable::Clear()
{
    std::memset(table_, 0xFF, sizeof(table_));
}

void THashTable::Insert(uint32_t key, int code)
{
    int slot;
    if (Lookup(key, slot) < 0 && slot >= 0)
        Store(slot, key, code);
}

void TGIFEncoder::Compress(TStream& stream, int bitsPerPixel, int colorCount, const uint8_t* pixels, bool interlaced,
                           int height, int width)
{
    if (bitsPerPixel > 8)
        throw GIFException(TGIFError::geBitsPerPixel);
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    const int64_t total = static_cast<int64_t>(width_) * height_;
    // Checked before anything is written, so a refused frame leaves no partial data behind.
    if (total > 0 && colorCount < 256) {
        const uint8_t top = *std::max_element(pixels, pixels + total);
        if (top >= colorCount)
            throw GIFException(TGIFError::geColorNotInTable);
    }
    stream_ = &stream;
    pixels_ = pixels;
    interlaced_ = interlaced;
    colorCount_ = colorCount;
    bitsPerPixel_ = std::max(bitsPerPixel, 2);
    initialCodeSize_ = bitsPerPixel_ + 1;
    codeSize_ = initialCodeSize_;
    clearCode_ = 1 << bitsPerPixel_;
    endCode_ = clearCode_ + 1;
    firstFreeCode_ = clearCode_ + 2;
    bitBuffer_ = 0;
    bitCount_ = 0;
    justCleared_ = false;
    row_ = 0;
    pass_ = 0;
    done_ = false;

    stream.WriteByte(static_cast<uint8_t>(bitsPerPixel_));
    writer_ = std::make_unique<TGIFWriter>(stream);
    DoCompress();
    OutputCode(endCode_);
    writer_->FlushBlock();
    writer_.reset();
    stream.WriteByte(0);
}

void TGIFEncoder::OutputCode(int code)
{
    PackCode(code);
    if (code == endCode_)
        FlushBits();
}

void TGIFEncoder::FlushBits()
{
    if (bitCount_ > 0)
        writer_->PutByte(static_cast<uint8_t>(bitBuffer_));
    bitBuffer_ = 0;
    bitCount_ = 0;
}

bool TGIFEncoder::NextPixels(const uint8_t*& first, int64_t& count)
{
    if (done_ || width_ == 0 || height_ == 0)
        return false;
    if (!interlaced_) {
        done_ = true;
        first = pixels_;
        count = static_cast<int64_t>(width_) * height_;
        return true;
    }
    static constexpr int kStart[4] = {0, 4, 2, 1};
    static constexpr int kStep[4] = {8, 8, 4, 2};
    while (row_ >= height_) {
        if (++pass_ >= 4) {
            done_ = true;
            return false;
        }
        row_ = kStart[pass_];
    }
    first = pixels_ + static_cast<size_t>(row_) * static_cast<size_t>(width_);
    count = width_;
    row_ += kStep[pass_];
    return true;
}

// ---- LZW ---------------------------------------------------------------------------------------

void TLZWEncoder::OutputCode(int code)
{
    Output(code);
}

inline void TLZWEncoder::Output(int code)
{
    TGIFEncoder::PackCode(code);
    if (code == endCode_)
        FlushBits();
    if (justCleared_) {
        codeSize_ = initialCodeSize_;
        maxCode_ = (1 << codeSize_) - 1;
        justCleared_ = false;
    } else if (nextCode_ > maxCode_) {
        ++codeSize_;
        maxCode_ = codeSize_ >= 12 ? 4096 : (1 << codeSize_) - 1;
    }
}

void TLZWEncoder::Clear()
{
    justCleared_ = true;
    Output(clearCode_);
    hashTable_->Clear();
    nextCode_ = firstFreeCode_;
}

void TLZWEncoder::DoCompress()
{
    // The same steps as OutputCode/Clear, with the coder's state in locals and the bytes gathered
    // in a local buffer: byte stores through the writer would otherwise force every member to be
    // reloaded after each one.
    hashTable_ = std::make_unique<THashTable>();
    THashTable& table = *hashTable_;
    uint64_t acc = bitBuffer_;
    int bits = bitCount_;
    int codeSize = codeSize_;
    int maxCode = (1 << codeSize) - 1;
    int next = firstFreeCode_;
    uint8_t out[4096 + 8];
    int outLength = 0;

    const auto emit = [&](int code) {
        acc |= static_cast<uint64_t>(code) << bits;
        bits += codeSize;
        if (bits >= 32) {
            const auto word = static_cast<uint32_t>(acc);
            out[outLength] = static_cast<uint8_t>(word);
            out[outLength + 1] = static_cast<uint8_t>(word >> 8);
            out[outLength + 2] = static_cast<uint8_t>(word >> 16);
            out[outLength + 3] = static_cast<uint8_t>(word >> 24);
            outLength += 4;
            acc >>= 32;
            bits -= 32;
            if (outLength >= 4096) {
                writer_->Write(out, outLength);
                outLength = 0;
            }
        }
    };
    // Output of a code other than clear, then the growth rule.
    const auto output = [&](int code) {
        emit(code);
        if (next > maxCode) {
            ++codeSize;
            maxCode = codeSize >= 12 ? 4096 : (1 << codeSize) - 1;
        }
    };
    const auto clear = [&] {
        emit(clearCode_);
        codeSize = initialCodeSize_;
        maxCode = (1 << codeSize) - 1;
        table.Clear();
        next = firstFreeCode_;
    };

    clear();
    const uint8_t* p;
    int64_t count;
    if (NextPixels(p, count)) {
        int prefix = p[0];
        ++p;
        --count;
        do {
            for (const uint8_t* end = p + count; p != end; ++p) {
                const int c = *p;
                const uint32_t key = static_cast<uint32_t>(prefix) << 8 | static_cast<uint32_t>(c);
                int slot;
                const int code = table.Lookup(key, slot);
                if (code >= 0) {
                    prefix = code;
                    continue;
                }
                output(prefix);
                prefix = c;
                if (next > 4094 || slot < 0) {
                    clear();
                } else {
                    table.Store(slot, key, next);
                    ++next;
                }
            }
        } while (NextPixels(p, count));
        output(prefix);
    }
    // Hand the whole bytes to the writer and the rest of the state back for the end code.
    while (bits >= 8) {
        out[outLength++] = static_cast<uint8_t>(acc);
        acc >>= 8;
        bits -= 8;
    }
    writer_->Write(out, outLength);
    bitBuffer_ = acc;
    bitCount_ = bits;
    codeSize_ = codeSize;
    maxCode_ = maxCode;
    nextCode_ = next;
    justCleared_ = false;
}

// ---- RLE ---------------------------------------------------------------------------------------
// Every code is a pixel or a run of the pixel the table was started with after the last clear:
// after a clear, writing a pixel p and then the code about to be defined makes the decoder build
// "pp", then "ppp", and so on, each entry one longer, at first free code + length - 2. Clears come
// often enough that the code size stays small.

void TRLEEncoder::OutputCode(int code)
{
    TGIFEncoder::OutputCode(code);
}

void TRLEEncoder::Clear()
{
    TGIFEncoder::OutputCode(clearCode_);
    codeSize_ = initialCodeSize_;
    codeCount_ = 0;
    growthPoint_ = initialGrowthPoint_;
    forcedClearPoint_ = initialForcedClearPoint_;
    tablePixel_ = -1;
    tableLength_ = 0;
    lastLength_ = 0;
}

void TRLEEncoder::OutputPlain(int code, int length, int pixel)
{
    TGIFEncoder::OutputCode(code);
    ++codeCount_;
    if (codeCount_ == 1) {
        tablePixel_ = pixel;
        tableLength_ = 1;
        lastLength_ = length;
    } else {
        // The decoder now defines first run code + count - 2 as the last string plus this pixel;
        // it is the next longer run when the last code was the longest run so far.
        if (pixel == tablePixel_ && lastLength_ == tableLength_ && codeCount_ == tableLength_ + 1)
            ++tableLength_;
        lastLength_ = pixel == tablePixel_ ? length : 0;
    }
    if (codeCount_ == growthPoint_) {
        growthPoint_ += 1 << codeSize_;
        ++codeSize_;
    }
    if (codeCount_ >= forcedClearPoint_)
        Clear();
}

int64_t TRLEEncoder::CostFromClear(int64_t length) const
{
    const int64_t r = initialForcedClearPoint_;
    const int64_t triangle = r * (r + 1) / 2;
    const int64_t rest = length % triangle;
    // Smallest k with k(k+1) >= 2 * rest: start from the integer square root (Newton).
    int64_t k = 0;
    if (rest > 0) {
        const int64_t target = 2 * rest;
        int64_t x = target;
        int64_t y = (x + 1) / 2;
        while (y < x) {
            x = y;
            y = (x + target / x) / 2;
        }
        k = x;
        while (k * (k + 1) < target)
            ++k;
        while (k > 0 && (k - 1) * k >= target)
            --k;
    }
    return length / triangle * r + k;
}

void TRLEEncoder::WriteRun(int pixel, int64_t length)
{
    if (tablePixel_ >= 0) {
        const int64_t fromClear = 1 + CostFromClear(length);
        const int64_t keep = tablePixel_ == pixel && tableLength_ >= 2
            ? length / tableLength_ + (length % tableLength_ != 0 ? 1 : 0)
            : length;
        if (fromClear < keep)
            Clear();
    }
    while (length > 0) {
        int code = pixel;
        int n = 1;
        if (tablePixel_ == pixel) {
            if (lastLength_ == tableLength_ && codeCount_ == tableLength_ && tableLength_ + 1 <= length &&
                firstRunCode_ + tableLength_ - 1 <= 4095) {
                n = tableLength_ + 1; // the code the decoder is about to define
            } else {
                n = static_cast<int>(std::min<int64_t>(length, tableLength_));
            }
            if (n >= 2)
                code = firstRunCode_ + n - 2;
        }
        OutputPlain(code, n, pixel);
        length -= n;
    }
}

void TRLEEncoder::DoCompress()
{
    firstRunCode_ = firstFreeCode_;
    maxCodeCount_ = 4095 - firstFreeCode_;
    initialGrowthPoint_ = clearCode_ - 1;
    initialForcedClearPoint_ = std::min(bitsPerPixel_ <= 3 ? 9 : clearCode_ - 2, maxCodeCount_);
    Clear();
    runPixel_ = -1;
    runLength_ = 0;
    const uint8_t* p;
    int64_t count;
    while (NextPixels(p, count)) {
        for (const uint8_t* end = p + count; p != end; ++p) {
            if (*p == runPixel_) {
                ++runLength_;
                continue;
            }
            if (runLength_ > 0)
                WriteRun(runPixel_, runLength_);
            runPixel_ = *p;
            runLength_ = 1;
        }
    }
    if (runLength_ > 0)
        WriteRun(runPixel_, runLength_);
}

void CompressFrame(TStream& stream, TGIFCompression method, int bitsPerPixel, int colorCount, const uint8_t* pixels,
                   bool interlaced, int height, int width)
{
    if (method == gcRLE) {
        TRLEEncoder encoder;
        encoder.Compress(stream, bitsPerPixel, colorCount, pixels, interlaced, height, width);
    } else {
        TLZWEncoder encoder;
        encoder.Compress(stream, bitsPerPixel, colorCount, pixels, interlaced, height, width);
    }
}
