#include "skin/SkinPicture.h"

#include <mutex>
#include <span>

#include "gif/GIFImage.h"
#include "gif/GIFStream.h"
#include "platform/Error.h"
#include "platform/Logging.h"
#include "platform/Paths.h"
#include "platform/Pictures.h"
#include "skin/BmpCheck.h"
#include "skin/JpegDecoder.h"
#include "skin/myCommon.h"

namespace skin {
namespace {

QImage jpegLoader(const QByteArray& data)
{
    std::string why;
    QImage image =
        decodeJpeg(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()), &why);
    if (image.isNull())
        throw platform::PictureError("JPEG picture cannot be decoded: " + why);
    return image;
}

// The GIF library reads the file within the skin's size limit; the picture is its first frame on
// the logical screen.
QImage gifLoader(const QByteArray& data)
{
    TReadOnlyMemoryStream stream(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size())));
    QImage image;
    try {
        image = LoadGIFBitmap(stream,
                              {.ScreenWidth = kMaxPictureSide,
                               .ScreenHeight = kMaxPictureSide,
                               .FramePixels = int64_t(kMaxPictureSide) * kMaxPictureSide});
    } catch (const GIFException& e) {
        throw platform::PictureError(std::string("GIF picture cannot be read: ") + e.what());
    }
    if (image.isNull())
        throw platform::PictureError("GIF picture has no frame");
    return image;
}

} // namespace

void registerPictureFormats()
{
    static std::once_flag once;
    std::call_once(once, [] {
        platform::registerPictureFormat(".jpg", jpegLoader);
        platform::registerPictureFormat(".jpeg", jpegLoader);
        platform::registerPictureFormat(".bmp", loadBmp);
        platform::registerPictureFormat(".gif", gifLoader);
    });
}

bool isSkinPictureExtension(QByteArrayView systemPath)
{
    const QByteArray ext = platform::extractFileExt(systemPath);
    return ext == ".jpg" || ext == ".jpeg" || ext == ".bmp" || ext == ".gif";
}

QImage loadPictureFile(const QByteArray& systemPath, std::string* error)
{
    registerPictureFormats();
    QImage image;
    std::string why;
    try {
        image = platform::loadRegisteredPicture(systemPath);
    } catch (const std::exception& e) {
        why = e.what();
    }
    if (!image.isNull() && (image.width() > kMaxPictureSide || image.height() > kMaxPictureSide)) {
        image = QImage();
        why = "picture size out of range";
    }
    if (image.isNull()) {
        if (why.empty())
            why = "picture cannot be decoded";
        qCInfo(lcSkin) << "picture" << systemPath.constData() << "not loaded:" << why.c_str();
        if (error)
            *error = why;
    }
    return image;
}

} // namespace skin

bool loadPicture(QImage& bitmap, const QByteArray& value, const QByteArray& skinDir, QImage* holder)
{
    const auto items = splitText(value, ",");
    if (items.empty())
        throw skin::SkinError("The skin value names no picture file.");
    const QByteArray path = skinDir + items[0];
    if (!skin::isSkinPictureExtension(path))
        return false;
    QImage image = skin::loadPictureFile(path);
    if (image.isNull())
        return false;
    if (holder)
        *holder = image;
    bitmap = std::move(image);
    return true;
}
