/*
 * Decodes GIF frame data the literal way, to check other decoders against. Decompress reads the
 * minimum code size, then takes one pixel per Pixel call. Pixel pops the string stack, or calls
 * Step, which reads the next code through GetCode and ReadSubBlock and expands it. Flags such as
 * returnClearFirst_ and endSeen_ are set only at construction, so each frame needs a fresh
 * TReferenceDecoder, which ReferenceDecompressFrame makes. RunDecode runs any decoder of that
 * signature on a byte span and records pixels, warnings, error and final position.
 * CompareWithReference first requires the filling decoder to match the fast one exactly, then
 * lists how the fast decoder differs from this one.
 */
#include "ReferenceLZW.h"

#include <algorithm>

#include "gif/internal/LZW.h"

#include <memory>
#include <stdexcept>

namespace {

std::string errorText(const std::optional<TGIFError>& error)
{
    return error ? GIFErrorText(*error) : std::string();
}

class TReferenceDecoder {
public:
    TReferenceDecoder(TStream& stream, const TGIFWarningSink& warn) : stream_(stream), warn_(warn)
    {
        for (int n = 0; n < 16; ++n)
            mask_[n] = (1 << n) - 1;
    }

    void Decompress(uint8_t* pixels, int width, int height, bool interlaced)
    {
        uint8_t byte;
        if (!stream_.ReadByte(byte))
            return;
        // Above 11 codes would exceed 12 bits; the sub-blocks are skipped and the pixels are left
        // untouched.
        if (byte > 11) {
            Warn("Invalid LZW code size");
            SkipData();
            return;
        }
        minCodeSize_ = byte;
        codeSize_ = minCodeSize_ + 1;
        clearCode_ = 1 << minCodeSize_;
        endCode_ = clearCode_ + 1;
        // Example: minimum code size 2 gives clear 4, end 5, first free code 6, and 3-bit codes
        // that grow to 4 bits at code 8.
        growthLimit_ = 2 * clearCode_;
        nextFree_ = clearCode_ + 2;
        try {
            if (!interlaced) {
                for (int64_t i = 0; i < static_cast<int64_t>(width) * height; ++i) {
                    const int p = Pixel();
                    // -1 means the data ran out and -2 that the end code came; the remaining
                    // pixels keep what the caller put there.
                    if (p < 0)
                        break;
                    pixels[i] = static_cast<uint8_t>(p);
                }
            } else {
                int row = 0, step = 8, pass = 0;
                for (int r = 0; r < height; ++r) {
                    bool stop = false;
                    for (int x = 0; x < width && !stop; ++x) {
                        const int p = Pixel();
                        if (p < 0)
                            stop = true;
                        else
                            pixels[static_cast<int64_t>(row) * width + x] = static_cast<uint8_t>(p);
                    }
                    if (stop)
                        break;
                    row += step;
                    // A while, not an if, because short images skip whole passes. Height 2: after
                    // row 0, pass 1 starts at 4 and pass 2 at 2, both past the end, so pass 3
                    // starts at row 1 with step 2.
                    while (row >= height) {
                        if (pass > 0)
                            step /= 2;
                        ++pass;
                        row = step / 2;
                    }
                }
            }
        } catch (...) {
            // Even on an exception one more pixel is read, as after the loop, before the exception
            // goes on.
            Pixel();
            throw;
        }
        Pixel();
        // With neither the end code nor the zero-length block reached, the remaining sub-blocks
        // are skipped so the stream stops after the terminator.
        if (!endSeen_ && !zeroBlockSeen_)
            SkipData();
    }

private:
    void Warn(const char* text)
    {
        if (warn_)
            warn_(gsWarning, text);
    }

    void SkipData()
    {
        uint8_t length;
        while (stream_.ReadByte(length) && length != 0) {
            const int64_t left = stream_.Size() - stream_.Position();
            stream_.Seek(length < left ? length : left, TSeekOrigin::soCurrent);
        }
    }

    bool ReadSubBlock()
    {
        uint8_t length;
        if (!stream_.ReadByte(length))
            return false;
        // The old block's last two bytes move to the front so a code that straddles blocks can be
        // assembled; on the first call both are zero.
        buffer_[0] = buffer_[bytes_ - 2];
        buffer_[1] = buffer_[bytes_ - 1];
        int n = length;
        full_ = false;
        if (n == 0) {
            zeroBlockSeen_ = true;
            noMoreData_ = true;
        } else {
            const int64_t left = stream_.Size() - stream_.Position();
            if (left < n) {
                Warn("Premature end of data");
                n = static_cast<int>(left);
            } else {
                full_ = true;
            }
            stream_.ReadExactly(buffer_ + 2, n);
        }
        bytes_ = n + 2;
        // Bits left unread at the end of the old buffer now sit in the two carried bytes, ending
        // at bit 16. On the first call both positions are 0, so reading starts at bit 16, the
        // first new byte.
        bitPos_ = bitPos_ - bitLimit_ + 16;
        bitLimit_ = bytes_ * 8;
        return true;
    }

    int ByteAt(int i) const { return i < bytes_ ? buffer_[i] : 0; }

    int GetCode(int n)
    {
        // The first code is an invented clear, so Step sets up the table before any real code is
        // read.
        if (returnClearFirst_) {
            returnClearFirst_ = false;
            return clearCode_;
        }
        // A new block is fetched even when exactly n bits remain; the while loop keeps reading
        // while short blocks still leave too few bits.
        if (bitPos_ + n >= bitLimit_) {
            if (noMoreData_) {
                if (bitPos_ >= bitLimit_)
                    Warn("Decoder bit buffer under-run");
                return -1;
            }
            if (!ReadSubBlock())
                return -1;
            while (bitPos_ + n > bitLimit_ && full_)
                if (!ReadSubBlock())
                    break;
        }
        int value = 0;
        // Codes are little-endian across bytes. Example: bitPos_ 21 and n 5 combine bytes 2 and 3,
        // shift right by 5 and keep 5 bits.
        for (int i = bitPos_ / 8, shift = 0; i <= (bitPos_ + n) / 8; ++i, shift += 8)
            value |= ByteAt(i) << shift;
        value = (value >> (bitPos_ % 8)) & mask_[n];
        bitPos_ += n;
        return value;
    }

    void Push(int v)
    {
        // Only a table that loops can build a string longer than the stack, so it counts as
        // circular.
        if (sp_ >= 8192)
            throw GIFException(TGIFError::geCircularTable);
        stack_[sp_++] = v;
    }

    int Step()
    {
        int code = GetCode(codeSize_);
        if (code < 0)
            return code;
        if (code == clearCode_) {
            for (int i = 0; i < clearCode_; ++i) {
                prefix_[i] = 0;
                suffix_[i] = i;
            }
            for (int i = clearCode_; i < 4096; ++i)
                prefix_[i] = suffix_[i] = 0;
            codeSize_ = minCodeSize_ + 1;
            growthLimit_ = 2 * clearCode_;
            nextFree_ = clearCode_ + 2;
            sp_ = 0;
            // Repeated clears are skipped; the code after them is emitted directly and becomes
            // both the previous code and the first character.
            do
                code = GetCode(codeSize_);
            while (code == clearCode_);
            firstCode_ = prevCode_ = code;
            return code;
        }
        if (code == endCode_) {
            if (!zeroBlockSeen_)
                SkipData();
            endSeen_ = true;
            return -2;
        }
        if (prevCode_ < 0)
            throw std::logic_error("reference decoder: previous code used after the data ended");
        const int incoming = code;
        // A code not yet in the table is the previous string plus its own first character, so that
        // character is pushed first and the previous code is expanded.
        if (code >= nextFree_) {
            Push(firstCode_);
            code = prevCode_;
        }
        // Suffixes go on the stack last to first while prefixes are followed down to a root; a
        // code that is its own prefix would never reach one.
        while (code >= clearCode_) {
            Push(suffix_[code]);
            if (prefix_[code] == code)
                throw GIFException(TGIFError::geCircularTable);
            code = prefix_[code];
        }
        firstCode_ = suffix_[code];
        Push(firstCode_);
        // After code 4095 nothing is added, and the code size stops at 12: growthLimit_ doubles
        // from 2048 to 4096, after which the check fails.
        if (nextFree_ <= 4095) {
            prefix_[nextFree_] = prevCode_;
            suffix_[nextFree_] = firstCode_;
            ++nextFree_;
            if (nextFree_ >= growthLimit_ && growthLimit_ <= 4095) {
                growthLimit_ *= 2;
                ++codeSize_;
            }
        }
        prevCode_ = incoming;
        // The top of the stack is the string's first pixel; Pixel pops the rest on later calls.
        return stack_[--sp_];
    }

    int Pixel()
    {
        if (endSeen_)
            return -2;
        if (sp_ > 0)
            return stack_[--sp_];
        return Step();
    }

    TStream& stream_;
    const TGIFWarningSink& warn_;
    int mask_[16];
    int minCodeSize_ = 0, codeSize_ = 0, clearCode_ = 0, endCode_ = 0, growthLimit_ = 0, nextFree_ = 0;
    int firstCode_ = 0, prevCode_ = 0;
    int prefix_[4096] = {};
    int suffix_[4096] = {};
    int stack_[8192] = {};
    int sp_ = 0;
    uint8_t buffer_[2 + 255] = {};
    int bitPos_ = 0, bitLimit_ = 0, bytes_ = 2;
    bool returnClearFirst_ = true, noMoreData_ = false, zeroBlockSeen_ = false, full_ = false, endSeen_ = false;
};

} // namespace

void ReferenceDecompressFrame(TStream& stream, uint8_t* pixels, int width, int height, bool interlaced,
                              const TGIFWarningSink& warn)
{
    // Heap-allocated: with 4-byte int the prefix, suffix and stack tables alone take 65536 bytes.
    auto decoder = std::make_unique<TReferenceDecoder>(stream, warn);
    decoder->Decompress(pixels, width, height, interlaced);
}

TDecodeOutcome RunDecode(TDecodeFunction decode, std::span<const uint8_t> data, int width, int height, bool interlaced,
                         uint8_t fill)
{
    TDecodeOutcome out;
    out.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), fill);
    TReadOnlyMemoryStream stream(data);
    const TGIFWarningSink warn = [&](TGIFSeverity severity, const std::string& text) {
        out.warnings.push_back((severity == gsWarning ? "" : "severity " + std::to_string(severity) + ": ") + text);
    };
    try {
        decode(stream, out.pixels.data(), width, height, interlaced, warn);
    } catch (const GIFException& e) {
        out.error = e.Error();
    }
    out.position = stream.Position();
    return out;
}

namespace {
// The decoder that fills what the data does not reach, run on pixels holding garbage.
uint8_t filledValue = 0;
void decodeFilled(TStream& stream, uint8_t* pixels, int width, int height, bool interlaced, const TGIFWarningSink& warn)
{
    // fill ^ 0xA5 never equals fill, so any pixel that DecompressFrameFilled does not write itself
    // differs from the fast decoder's output.
    std::fill(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height), uint8_t(filledValue ^ 0xA5));
    DecompressFrameFilled(stream, pixels, width, height, interlaced, warn, filledValue);
}
} // namespace

std::string CompareWithReference(std::span<const uint8_t> data, int width, int height, bool interlaced, uint8_t fill)
{
    const TDecodeOutcome fast = RunDecode(&DecompressFrame, data, width, height, interlaced, fill);
    // TDecodeFunction is a plain function pointer, so the fill value reaches decodeFilled through
    // this variable.
    filledValue = fill;
    const TDecodeOutcome filled = RunDecode(&decodeFilled, data, width, height, interlaced, fill);
    if (filled.pixels != fast.pixels || filled.error != fast.error || filled.warnings != fast.warnings ||
        filled.position != fast.position)
        return "the filling decoder differs";
    const TDecodeOutcome ref = RunDecode(&ReferenceDecompressFrame, data, width, height, interlaced, fill);
    std::string diff;
    if (fast.error != ref.error)
        diff += "error '" + errorText(fast.error) + "' vs '" + errorText(ref.error) + "'; ";
    if (fast.warnings != ref.warnings)
        diff += std::to_string(fast.warnings.size()) + " warnings vs " + std::to_string(ref.warnings.size()) + "; ";
    if (fast.position != ref.position)
        diff += "position " + std::to_string(fast.position) + " vs " + std::to_string(ref.position) + "; ";
    // After an exception the frame is thrown away; its pixels are compared all the same.
    if (fast.pixels != ref.pixels) {
        size_t i = 0;
        // No bound is needed: both vectors hold width × height entries and are known to differ.
        while (fast.pixels[i] == ref.pixels[i])
            ++i;
        diff += "pixel " + std::to_string(i) + ": " + std::to_string(fast.pixels[i]) + " vs " +
            std::to_string(ref.pixels[i]) + "; ";
    }
    return diff;
}
