// Picture table scanning over arbitrary bytes. The first byte gives the key's length, the key
// follows, the rest is the table.
#include "app/PictureTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    const size_t keyLength = std::min<size_t>(data[0], size - 1);
    const std::string key(reinterpret_cast<const char*>(data + 1), keyLength);
    const std::string_view table(reinterpret_cast<const char*>(data + 1 + keyLength), size - 1 - keyLength);
    const std::string name = scanPictureTable(table, key);
    // A name never spans a line end and never keeps a comma.
    if (name.find('\r') != std::string::npos || name.find(',') != std::string::npos) std::abort();
    if (name.size() > table.size()) std::abort();
    return 0;
}
