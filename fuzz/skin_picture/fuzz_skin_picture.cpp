// Arbitrary bytes as a JPEG and as a BMP: a picture or a clean failure, within the size limit.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "skin/BmpCheck.h"
#include "skin/JpegDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QImage jpeg = skin::decodeJpeg(data, size).image;
    if (!jpeg.isNull() && (jpeg.width() > skin::kMaxPictureSide || jpeg.height() > skin::kMaxPictureSide))
        std::abort();
    try {
        const QImage bmp = skin::loadBmp(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
        if (bmp.isNull() || bmp.width() > skin::kMaxPictureSide)
            std::abort();
    } catch (const std::exception&) {
    }
    return 0;
}
