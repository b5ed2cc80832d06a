// Reduces a bitmap made of the input with the reduction, dither mode, bits and palette the input
// chooses, and checks what comes back: a null bitmap only where one is documented, and every index
// inside the colour table.
#include "gif/GIFImage.h"

#include <cstdlib>

// Input: width, height (1 byte each), reduction, dither, bits, palette size (1 byte each), the
// palette (3 bytes an entry), then pixels (3 bytes each, repeated to fill the bitmap).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 6)
        return 0;
    const int width = data[0] % 64, height = data[1] % 64;
    const auto reduction = TColorReduction(int8_t(data[2]) % 12);
    const auto dither = TDitherMode(int8_t(data[3]) % 9);
    const int bits = data[4] % 10;
    size_t pos = 6;
    QList<QRgb> palette;
    for (int i = 0; i < data[5] && pos + 3 <= size; ++i, pos += 3)
        palette.push_back(qRgb(data[pos], data[pos + 1], data[pos + 2]));
    QImage bitmap(width, height, QImage::Format_RGB32);
    const size_t pixels = (size - pos) / 3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const size_t i = pixels ? pos + 3 * ((size_t(y) * size_t(width) + size_t(x)) % pixels) : 0;
            bitmap.setPixel(x, y, pixels ? qRgb(data[i], data[i + 1], data[i + 2]) : qRgb(0, 0, 0));
        }
    QImage result;
    try {
        result = ReduceColors(bitmap, reduction, dither, bits, data[5] & 1 ? &palette : nullptr);
    } catch (const GIFException&) {
        const bool documented = width == 0 || height == 0 || (reduction == rmQuantize && (bits < 1 || bits > 8));
        if (!documented)
            std::abort();
        return 0;
    }
    if (result.isNull()) {
        const bool unknown = reduction < rmNone || reduction > rmPalette || dither < dmNearest || dither > dmBurkes;
        const bool noColours = reduction == rmPalette && (!(data[5] & 1) || palette.isEmpty());
        if (!unknown && !noColours)
            std::abort();
        return 0;
    }
    if (result.size() != bitmap.size())
        std::abort();
    if (reduction == rmNone)
        return 0;
    if (result.format() != QImage::Format_Indexed8 || result.colorCount() < 1 || result.colorCount() > 256)
        std::abort();
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (result.constScanLine(y)[x] >= result.colorCount())
                std::abort();
    return 0;
}
