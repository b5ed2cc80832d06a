#pragma once
// A write-only stream that cuts what it is given into GIF data sub-blocks of at most 255 bytes.
#include "gif/GIFStream.h"

#include <cstdint>

class TGIFWriter : public TStream {
public:
    explicit TGIFWriter(TStream& stream) : stream_(stream) { }
    // Writes the pending partial block; the caller writes the zero-length terminator itself.
    ~TGIFWriter() override;
    TGIFWriter(const TGIFWriter&) = delete;
    TGIFWriter& operator=(const TGIFWriter&) = delete;

    int64_t Read(void* buffer, int64_t count) override; // raises "Invalid stream operation"
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override; // raises "Invalid stream operation"

    // The encoders' path: one byte, no virtual call.
    void PutByte(uint8_t b)
    {
        block_[++fill_] = b;
        if (fill_ == 255)
            FlushBlock();
    }
    // Writes the collected bytes (if any) as one sub-block.
    void FlushBlock();

private:
    TStream& stream_;
    uint8_t block_[256] = {}; // block_[0] receives the length
    int fill_ = 0;
};
