#pragma once
// JPEG decoding through the libjpeg API (libjpeg-turbo). A damaged or cut-off file fails as a
// whole instead of yielding a grey-filled picture.
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <string>

namespace skin {

// Largest picture side accepted from any skin file, checked before the pixels are allocated.
inline constexpr int kMaxPictureSide = 8192;

// A picture decoded, or why there is none.
struct DecodedImage {
    QImage image; // null on failure
    std::string error;
};

// Decodes JPEG bytes into a Format_RGB32 image.
DecodedImage decodeJpeg(const uint8_t* data, size_t size);

} // namespace skin
