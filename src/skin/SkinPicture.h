#pragma once
// Skin pictures chosen by file extension: ".jpg"/".jpeg" through libjpeg, ".bmp" through Qt's
// reader, ".gif" through the GIF library, all through the platform picture registry. The file's
// content never picks the decoder.
#include <QByteArray>
#include <QImage>
#include <stdexcept>
#include <string>

namespace skin {

// Raised for skin values that cannot be used at all; shown by the standard exception display.
class SkinError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Adds the skin engine's decoders to the platform picture registry: ".jpg" and ".jpeg" (libjpeg),
// ".gif" (the GIF library) and a ".bmp" reader that refuses files cut short. Safe to call again.
void registerPictureFormats();

// Decodes the picture at a system path through the picture registry (any registered extension);
// a null image and a reason on failure (unknown extension, missing, damaged or oversized file).
QImage loadPictureFile(const QByteArray& systemPath, std::string* error = nullptr);

// The four extensions a skin picture may have: ".jpg", ".jpeg", ".bmp", ".gif".
bool isSkinPictureExtension(QByteArrayView systemPath);

} // namespace skin

// Reads the picture named by item 0 of a skin list, relative to skinDir, into bitmap; holder (the
// hidden picture holder) takes a copy. False when it cannot be decoded; an empty value raises
// SkinError, as it names no picture at all.
bool loadPicture(QImage& bitmap, const QByteArray& value, const QByteArray& skinDir, QImage* holder = nullptr);
