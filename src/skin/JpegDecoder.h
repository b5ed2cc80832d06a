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

// Decodes JPEG bytes into a Format_RGB32 image; a null image and a reason on failure.
QImage decodeJpeg(const uint8_t* data, size_t size, std::string* error = nullptr);

} // namespace skin
