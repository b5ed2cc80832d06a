#pragma once
// Skin pictures chosen by file extension: ".jpg"/".jpeg" through libjpeg, ".bmp" through Qt's
// reader, ".gif" through the GIF library, all through the platform picture registry. The file's
// content never picks the decoder.
#include <QByteArray>
#include <QImage>

#include "skin/JpegDecoder.h"
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

class TGIFPicture;

namespace skin {

// Raised for skin values that cannot be used at all; shown by the standard exception display.
class SkinError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Adds the skin engine's decoders to the platform picture registry: ".jpg" and ".jpeg" (libjpeg),
// ".gif" (the GIF library) and a ".bmp" reader that refuses files cut short. Safe to call again.
void registerPictureFormats();

// The four extensions a skin picture may have: ".jpg", ".jpeg", ".bmp", ".gif".
bool isSkinPictureExtension(QByteArrayView systemPath);

// A picture as read from a file. still is always there (a GIF's first frame on its logical
// screen: outlines and sizes come from it); animation only for a GIF of more than one frame.
struct Picture {
    Picture();
    explicit Picture(QImage image);
    Picture(Picture&&) noexcept;
    Picture& operator=(Picture&&) noexcept;
    ~Picture();
    bool isNull() const { return still.isNull(); }

    QImage still;
    std::unique_ptr<TGIFPicture> animation;
};

// Reads a picture by its extension as the picture registry does, keeping every frame of a GIF.
// Throws platform::PictureError with the registry's texts.
Picture readPicture(const QByteArray& systemPath);

// A picture as the skin takes it, or why there is none (the reason is logged too).
struct LoadedPicture {
    Picture picture; // null when it cannot be shown
    std::string error;
};

// The skin's way: anything that cannot be shown, including a picture with a side above the
// skin's limit, gives a null picture and a reason.
LoadedPicture loadPictureFileAnimated(const QByteArray& systemPath);

// The first frame only, through the picture registry (any registered extension).
DecodedImage loadPictureFile(const QByteArray& systemPath);

} // namespace skin

// The picture named by item 0 of a skin list, relative to skinDir, every frame of an animated
// GIF kept; nothing when it cannot be decoded. An empty value raises SkinError, as it names no
// picture at all.
std::optional<skin::Picture> loadPicture(const QByteArray& value, const QByteArray& skinDir);
