#pragma once
// giflib reading from and writing to memory: giflib is the peer the tests and benchmarks compare
// with, and it reads and writes through callbacks.
#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace giflibmem {

// Bytes the caller keeps alive, and how far giflib has read them.
struct Reader {
    const std::vector<uint8_t>* bytes;
    size_t at = 0;
};

// giflib's input function: DGifOpen(&reader, giflibmem::read, &error).
inline int read(GifFileType* file, GifByteType* buffer, int count)
{
    auto* r = static_cast<Reader*>(file->UserData);
    const size_t n = std::min<size_t>(static_cast<size_t>(count), r->bytes->size() - r->at);
    std::memcpy(buffer, r->bytes->data() + r->at, n);
    r->at += n;
    return static_cast<int>(n);
}

// giflib's output function, appending to a std::vector<uint8_t>: EGifOpen(&bytes, giflibmem::write, &error).
inline int write(GifFileType* file, const GifByteType* buffer, int count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(file->UserData);
    out->insert(out->end(), buffer, buffer + count);
    return count;
}

} // namespace giflibmem
