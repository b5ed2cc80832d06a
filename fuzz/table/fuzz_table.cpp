// Picture table scanning over arbitrary bytes. The first byte gives the key's length, the key
// follows, the rest is the table.
#include "app/PictureTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t keyLength = std::min<size_t>(data[0], size - 1);
    const QByteArray key(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(keyLength));
    const QByteArrayView table(data + 1 + keyLength, static_cast<qsizetype>(size - 1 - keyLength));
    const QByteArray name = scanPictureTable(table, key);
    // A name never spans a line end and never keeps a comma.
    if (name.contains('\r') || name.contains(','))
        std::abort();
    if (name.size() > table.size())
        std::abort();
    return 0;
}
