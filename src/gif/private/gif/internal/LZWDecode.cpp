// The frame decoder's set-up, its recovery paths for damaged tables and the entry points.
#include "gif/internal/LZWDecoder.h"

#include <memory>
#include <new>

namespace gifdetail {

void skipSubBlocks(TStream& stream)
{
    uint8_t scratch[255];
    uint8_t length;
    while (stream.ReadByte(length) && length != 0)
        if (stream.Read(scratch, length) < length)
            return;
}

void TLZWDecoder::EnterLive(int nextFree)
{
    // Entries not yet defined since the clear read as empty (prefix 0, suffix 0).
    if (nextFree < kTableSize) {
        const auto rest = static_cast<size_t>(kTableSize - nextFree);
        std::memset(prefix_ + nextFree, 0, sizeof(prefix_[0]) * rest);
        std::memset(entries_ + nextFree, 0, sizeof(entries_[0]) * rest);
    }
}

const uint8_t* TLZWDecoder::LiveString(int code, int nextFree, int prev, uint8_t prevFirst)
{
    uint8_t* p = walk_ + sizeof(walk_);
    if (code >= nextFree) {
        *--p = prevFirst;
        code = prev;
    }
    for (int steps = 0; code >= clear_; ++steps) {
        if (prefix_[code] == code || steps >= kMaxChain)
            throw GIFException(TGIFError::geCircularTable);
        *--p = entries_[code].suffix;
        code = prefix_[code];
    }
    *--p = entries_[code].suffix;
    return p;
}

uint8_t* TLZWDecoder::WalkInto(int code, uint8_t* end) const
{
    uint8_t* p = end;
    while (code >= clear_ && p > walk_) {
        // A split string usually ends in a prefix that stands in one piece: copied at once.
        const TEntry& e = entries_[code];
        if (e.offset != kSplit && e.length <= p - walk_) {
            p -= e.length;
            std::memcpy(p, pixels_ + e.offset, e.length);
            return p;
        }
        *--p = e.suffix;
        code = prefix_[code];
    }
    *--p = entries_[code].suffix;
    return p;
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
        LiveString(code, nextFree_, prev_, prevFirst_);
}

void TLZWDecoder::Run(uint8_t* pixels, int width, int height, bool interlaced, int fill)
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
    // Only the literals and the clear and end codes need setting up: every other entry is
    // written before it is read (EnterLive clears the ones a damaged table may reach first).
    // The clear and end codes read as empty strings of length 0.
    std::memset(prefix_, 0, sizeof(prefix_[0]) * static_cast<size_t>(end_ + 1));
    std::memset(entries_ + clear_, 0, sizeof(entries_[0]) * 2);
    for (int i = 0; i < clear_; ++i)
        entries_[i] = TEntry{static_cast<uint8_t>(i), kSplit, 1, static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
    ResetTable();

    const int64_t total = width > 0 && height > 0 ? static_cast<int64_t>(width) * height : 0;
    if (total > 0) {
        pixels_ = pixels;
        width_ = width;
        height_ = height;
        interlaced_ = interlaced;
        fillRest_ = fill >= 0;
        fill_ = fillRest_ ? static_cast<uint8_t>(fill) : pixels[0];
        dst_ = pixels;
        runEnd_ = interlaced ? pixels + width : pixels + total;
        rowsLeft_ = interlaced ? height : 1;
        // Bytes past the output cursor hold leftovers of the wide copies until the next string
        // lands there; however decoding ends they get the fill value back. They never reach past
        // the current run, whose remainder is still unwritten.
        const auto restoreSlack = [this] {
            if (!fillRest_) {
                std::memset(dst_, fill_, static_cast<size_t>(std::min<int64_t>(16, runEnd_ - dst_)));
                return;
            }
            // Everything from the cursor on: the rest of this run and the runs never reached.
            std::memset(dst_, fill_, static_cast<size_t>(runEnd_ - dst_));
            if (interlaced_)
                while (NextRun())
                    std::memset(dst_, fill_, static_cast<size_t>(width_));
            filled_ = true;
        };
        try {
            if (interlaced)
                Decode<true>();
            else
                Decode<false>();
        } catch (...) {
            restoreSlack();
            throw;
        }
        restoreSlack();
    }
    // The classic decoder takes one more value after the frame; normally that reads the end code.
    if (!overflow_ && !endSeen_)
        DiscardStep();
    // Whatever is left of the data (codes past the last pixel) is not part of the next block.
    if (!endSeen_ && !zeroBlockSeen_)
        skipSubBlocks(stream_);
}

} // namespace gifdetail

using gifdetail::TLZWDecoder;

namespace {

// Kept for the thread's lifetime: freeing a block this size makes the allocator tidy its whole
// heap, which costs more than decoding a small picture.
struct TSharedTables {
    TSharedTables() = default;
    TSharedTables(const TSharedTables&) = delete;
    TSharedTables& operator=(const TSharedTables&) = delete;
    ~TSharedTables() { ::operator delete(storage); }
    void* storage = nullptr;
    bool busy = false;
};

thread_local TSharedTables sharedTables;

// One frame decoder, in the scope's shared tables when they are free, else on the heap.
class TDecoderHolder {
public:
    TDecoderHolder(TStream& stream, const TGIFWarningSink& warn)
    {
        if (sharedTables.storage && !sharedTables.busy) {
            sharedTables.busy = true;
            shared_ = true;
            decoder_ = new (sharedTables.storage) TLZWDecoder(stream, warn);
        } else {
            owned_ = std::make_unique<TLZWDecoder>(stream, warn);
            decoder_ = owned_.get();
        }
    }
    ~TDecoderHolder()
    {
        if (shared_) {
            decoder_->~TLZWDecoder();
            sharedTables.busy = false;
        }
    }
    TDecoderHolder(const TDecoderHolder&) = delete;
    TDecoderHolder& operator=(const TDecoderHolder&) = delete;
    TLZWDecoder* operator->() const { return decoder_; }

private:
    std::unique_ptr<TLZWDecoder> owned_;
    TLZWDecoder* decoder_ = nullptr;
    bool shared_ = false;
};

} // namespace

TLZWDecodeScope::TLZWDecodeScope()
{
    if (sharedTables.storage)
        return;
    static_assert(alignof(TLZWDecoder) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__);
    sharedTables.storage = ::operator new(sizeof(TLZWDecoder));
}

void DecompressFrame(TStream& stream, uint8_t* pixels, int width, int height, bool interlaced,
                     const TGIFWarningSink& warn)
{
    TDecoderHolder decoder(stream, warn);
    decoder->Run(pixels, width, height, interlaced, -1);
}

void DecompressFrameFilled(TStream& stream, uint8_t* pixels, int width, int height, bool interlaced,
                           const TGIFWarningSink& warn, uint8_t fill)
{
    TDecoderHolder decoder(stream, warn);
    const auto fillAll = [&] {
        if (!decoder->Filled() && width > 0 && height > 0)
            std::memset(pixels, fill, static_cast<size_t>(width) * static_cast<size_t>(height));
    };
    try {
        decoder->Run(pixels, width, height, interlaced, fill);
    } catch (...) {
        fillAll();
        throw;
    }
    fillAll();
}
