/*
 * Guards BMP decoding against files that are cut short or too large. bmpDataComplete reads the
 * file header and the info header directly and works out how many bytes the pixel data must take.
 * loadBmp refuses data that fails that check, then hands it to Qt's BMP reader with format
 * detection off. Picture sides are checked against kMaxPictureSide from the headers, again from
 * the reader's size query, and once more on the decoded image. Each failure throws
 * platform::PictureError.
 */
#include "skin/BmpCheck.h"

#include <QBuffer>
#include <QImageReader>
#include <cstdint>
#include <cstdlib>

#include "platform/Error.h"
#include "skin/JpegDecoder.h"

namespace skin {
namespace {

// Little-endian reads with no bounds check: bmpDataComplete first makes sure every offset it reads
// lies inside the data.
uint32_t le32(const QByteArray& d, qsizetype at)
{
    return static_cast<uint32_t>(static_cast<uint8_t>(d[at])) |
        static_cast<uint32_t>(static_cast<uint8_t>(d[at + 1])) << 8 |
        static_cast<uint32_t>(static_cast<uint8_t>(d[at + 2])) << 16 |
        static_cast<uint32_t>(static_cast<uint8_t>(d[at + 3])) << 24;
}

uint16_t le16(const QByteArray& d, qsizetype at)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(d[at]) | static_cast<uint8_t>(d[at + 1]) << 8);
}

} // namespace

bool bmpDataComplete(const QByteArray& d)
{
    // 26 bytes cover the 14-byte file header and the 12-byte core header, the smallest layout read
    // here. That includes offBits at offset 10 and the header size at 14.
    if (d.size() < 26 || d[0] != 'B' || d[1] != 'M')
        return false;
    const uint64_t offBits = le32(d, 10);
    const uint32_t headerSize = le32(d, 14);
    int64_t width = 0, height = 0;
    uint32_t bitCount = 0, compression = 0, sizeImage = 0;
    if (headerSize == 12) { // OS/2 core header
        width = le16(d, 18);
        height = le16(d, 20);
        bitCount = le16(d, 24);
    } else {
        if (headerSize < 40 || d.size() < 14 + 40)
            return false;
        width = static_cast<int32_t>(le32(d, 18));
        // A negative height marks a picture stored top-down; its magnitude is the row count. The
        // value is widened first, so negating the smallest 32-bit value cannot overflow.
        height = std::llabs(static_cast<int32_t>(le32(d, 22)));
        bitCount = le16(d, 28);
        compression = le32(d, 30);
        sizeImage = le32(d, 34);
    }
    if (width <= 0 || height <= 0 || bitCount == 0 || bitCount > 32)
        return false;
    // Checked here, before Qt's reader allocates anything: its own size query misses some headers.
    if (width > kMaxPictureSide || height > kMaxPictureSide)
        return false;
    uint64_t pixels = 0;
    if (compression == 0 || compression == 3 || compression == 6) { // plain rows (and bit fields)
        // Each row is padded to whole 32-bit words. Width 10 at 24 bits gives (240+31)/32 = 8
        // words, which is 32 bytes a row, so 100 rows need 3200 bytes after offBits.
        const uint64_t row = ((static_cast<uint64_t>(width) * bitCount + 31) / 32) * 4;
        pixels = row * static_cast<uint64_t>(height);
    } else {
        // When sizeImage is 0, pixels stays 0 and only offBits itself has to lie within the file.
        pixels = sizeImage; // run-length data: as long as the header says, when it says
    }
    // The sum stays in 64 bits. After the side limit, a row is at most 32768 bytes, so the largest
    // pixel total is 2^28 and cannot overflow.
    return offBits + pixels <= static_cast<uint64_t>(d.size());
}

QImage loadBmp(const QByteArray& data)
{
    if (!bmpDataComplete(data))
        throw platform::PictureError("BMP picture is cut short, too large or its header is damaged");
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    // Only the BMP decoder: probing every image plugin loads each of them for nothing.
    reader.setDecideFormatFromContent(false);
    reader.setAutoDetectImageFormat(false);
    // The size query may give an invalid size, and only a valid one is checked here; the decoded
    // image is checked again after read().
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide))
        throw platform::PictureError("BMP picture of " + std::to_string(size.width()) + "x" +
                                     std::to_string(size.height()) + " pixels is out of range");
    QImage image = reader.read();
    if (image.isNull())
        throw platform::PictureError("BMP picture cannot be decoded: " + reader.errorString().toStdString());
    if (image.width() > kMaxPictureSide || image.height() > kMaxPictureSide)
        throw platform::PictureError("BMP picture size out of range");
    return image;
}

} // namespace skin
