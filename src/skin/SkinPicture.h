#pragma once
// Skin pictures chosen by file extension: ".jpg"/".jpeg" through libjpeg, ".bmp" through Qt's
// reader, ".gif" through the GIF library. The file's content never picks the decoder.
#include <QImage>
#include <stdexcept>
#include <string>

namespace skin {

// Raised for skin values that cannot be used at all; shown by the standard exception display.
class SkinError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The lower-cased extension with its dot, taken after the last "\", "/" or ":"; else empty.
std::string pictureExtension(const std::string& path);

// Decodes the picture at a system path by its extension; a null image and a reason on failure
// (unknown extension, missing, damaged or oversized file).
QImage loadPictureFile(const std::string& systemPath, std::string* error = nullptr);

}  // namespace skin

// Reads the picture named by item 0 of a skin list, relative to skinDir, into bitmap; holder (the
// hidden picture holder) takes a copy. False when it cannot be decoded; an empty value raises
// SkinError, as it names no picture at all.
bool loadPicture(QImage& bitmap, const std::string& value, const std::string& skinDir,
                 QImage* holder = nullptr);
