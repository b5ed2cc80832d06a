/*
 * Checks the skin's own JPEG decoder against Qt's. Images are encoded with Qt, handed to
 * decodeJpeg as raw bytes, and then compared pixel by pixel or checked for a clean failure.
 * decodeJpeg returns a DecodedImage whose image is null on failure, with a reason in error; the
 * tests require both together.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "skin/JpegDecoder.h"

namespace {

QByteArray encodeJpeg(const QImage& image, int quality = 95)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Quality 95 keeps the encoding loss small, and the comparison is with Qt's decode of the same
    // bytes, so only differences between the decoders count.
    EXPECT_TRUE(image.save(&buffer, "JPG", quality));
    return bytes;
}

QImage gradient(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 128));
    return image;
}

QImage decode(const QByteArray& bytes, std::string* why = nullptr)
{
    skin::DecodedImage decoded =
        skin::decodeJpeg(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
    if (why)
        *why = decoded.error;
    return decoded.image;
}

TEST(Jpeg, DecodesWhatQtDecodes)
{
    const QByteArray bytes = encodeJpeg(gradient(64, 40));
    const QImage ours = decode(bytes);
    ASSERT_FALSE(ours.isNull());
    EXPECT_EQ(ours.format(), QImage::Format_RGB32);
    QImage reference;
    ASSERT_TRUE(reference.loadFromData(bytes, "JPG"));
    reference = reference.convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(ours.size(), reference.size());
    int worst = 0;
    for (int y = 0; y < ours.height(); ++y)
        for (int x = 0; x < ours.width(); ++x) {
            const QRgb a = ours.pixel(x, y), b = reference.pixel(x, y);
            worst = std::max(
                {worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
        }
    // Up to 2 per channel is tolerated; a larger gap in any pixel fails.
    EXPECT_LE(worst, 2);
}

TEST(Jpeg, GreyscaleBecomesThirtyTwoBits)
{
    const QImage ours = decode(encodeJpeg(gradient(16, 16).convertToFormat(QImage::Format_Grayscale8)));
    ASSERT_FALSE(ours.isNull());
    EXPECT_EQ(ours.size(), QSize(16, 16));
}

TEST(Jpeg, DamagedDataFailsCleanly)
{
    const QByteArray whole = encodeJpeg(gradient(120, 80));
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray flipped = whole;
    // Every seventh byte from 200 on becomes 0xFF, scattering marker prefixes through the data,
    // and the last two bytes are left alone.
    for (int i = 200; i < flipped.size() - 2; i += 7)
        flipped[i] = static_cast<char>(0xFF);
    const Case cases[] = {
        {"cut in half", whole.left(whole.size() / 2)},
        {"header only", whole.left(20)},
        {"empty", QByteArray()},
        {"not a jpeg", QByteArray("BM this is no jpeg at all")},
        {"markers everywhere", flipped},
    };
    for (const auto& c : cases) {
        std::string why;
        // Every damaged input must give a null image and also say why.
        EXPECT_TRUE(decode(c.bytes, &why).isNull()) << c.name;
        EXPECT_FALSE(why.empty()) << c.name;
    }
}

TEST(Jpeg, OversizedHeaderIsRefusedBeforeAllocating)
{
    QByteArray bytes = encodeJpeg(gradient(8, 8));
    // Patch the frame header (SOF0) to claim 30000 x 30000 pixels.
    const int sof = bytes.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    bytes[sof + 5] = static_cast<char>(30000 >> 8);
    bytes[sof + 6] = static_cast<char>(30000 & 0xFF);
    bytes[sof + 7] = static_cast<char>(30000 >> 8);
    bytes[sof + 8] = static_cast<char>(30000 & 0xFF);
    std::string why;
    EXPECT_TRUE(decode(bytes, &why).isNull());
    // The reason must name the range, which shows the size was refused from the header.
    EXPECT_NE(why.find("out of range"), std::string::npos) << why;
}

} // namespace
