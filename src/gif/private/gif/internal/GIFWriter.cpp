/*
 * Collects bytes from Write or PutByte in a 256-byte block whose first byte takes the length, and
 * passes the block to the wrapped stream each time 255 data bytes have gathered or FlushBlock is
 * called.
 */
#include "gif/internal/GIFWriter.h"

#include "gif/GIFTypes.h"

#include <algorithm>
#include <cstring>

TGIFWriter::~TGIFWriter()
{
    // A failing target stream has already raised from Write or FlushBlock; a destructor must not.
    try {
        FlushBlock();
    } catch (...) {
    }
}

int64_t TGIFWriter::Read(void*, int64_t)
{
    throw GIFException(TGIFError::geStreamOperation);
}

int64_t TGIFWriter::Seek(int64_t, TSeekOrigin)
{
    throw GIFException(TGIFError::geStreamOperation);
}

int64_t TGIFWriter::Write(const void* buffer, int64_t count)
{
    if (count <= 0)
        return 0;
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    for (int64_t left = count; left > 0;) {
        // The loop takes what fits in the current block, so a 600-byte write into an empty block
        // sends 255, then 255, and leaves 90 bytes pending.
        const int n = static_cast<int>(std::min<int64_t>(255 - fill_, left));
        std::memcpy(block_ + 1 + fill_, bytes, static_cast<size_t>(n));
        fill_ += n;
        bytes += n;
        left -= n;
        if (fill_ == 255)
            FlushBlock();
    }
    return count;
}

void TGIFWriter::FlushBlock()
{
    if (fill_ == 0)
        return;
    block_[0] = static_cast<uint8_t>(fill_);
    const int n = fill_ + 1;
    // The count is reset before writing so that, if WriteBuffer throws, the destructor's flush
    // does not send the same block again.
    fill_ = 0;
    stream_.WriteBuffer(block_, n);
}
