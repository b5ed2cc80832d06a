/*
 * Reads skin pictures by file extension. registerPictureFormats puts a JPEG, a BMP and a GIF
 * decoder into the platform picture registry once, and readPicture decodes through that registry
 * except for GIF, which it reads itself so an animated file keeps every frame.
 * loadPictureFileAnimated wraps readPicture for the skin, turning any thrown error, or a still
 * with a side above kMaxPictureSide, into a null picture plus a logged reason. loadPictureFile
 * keeps only the first frame of that result, and loadPicture resolves item 0 of a skin value
 * against the skin directory and returns nothing for a picture that cannot be shown.
 */
#include "skin/SkinPicture.h"

#include <mutex>
#include <span>

#include "gif/GIFHost.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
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
    DecodedImage decoded =
        decodeJpeg(reinterpret_cast<const uint8_t*>(data.constData()), static_cast<size_t>(data.size()));
    // A null image becomes a PictureError, so the registry reports the decoder's own reason.
    if (decoded.image.isNull())
        throw platform::PictureError("JPEG picture cannot be decoded: " + decoded.error);
    return std::move(decoded.image);
}

// The GIF library reads the file within the skin's size limit, every frame kept.
std::unique_ptr<TGIFPicture> readGIF(const QByteArray& data)
{
    auto picture = std::make_unique<TGIFPicture>();
    try {
        picture->Load(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.constData()),
                                               static_cast<size_t>(data.size())),
                      {.ScreenWidth = kMaxPictureSide,
                       .ScreenHeight = kMaxPictureSide,
                       .FramePixels = int64_t(kMaxPictureSide) * kMaxPictureSide});
        // The first frame on the logical screen, kept by the picture from here on.
        if (picture->Still().isNull())
            throw platform::PictureError("GIF picture has no frame");
    } catch (const GIFException& e) {
        throw platform::PictureError(std::string("GIF picture cannot be read: ") + e.what());
    }
    return picture;
}

QImage gifLoader(const QByteArray& data)
{
    // The QImage is taken from the temporary GIF picture before that picture is destroyed at the
    // end of the statement; the later frames go with it.
    return readGIF(data)->Still();
}

} // namespace

void registerPictureFormats()
{
    static std::once_flag once;
    // call_once makes repeated or concurrent calls register the four extensions a single time.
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

Picture::Picture() = default;
Picture::Picture(QImage image) : still(std::move(image))
{
}
Picture::Picture(Picture&&) noexcept = default;
Picture& Picture::operator=(Picture&&) noexcept = default;
Picture::~Picture() = default;

Picture readPicture(const QByteArray& systemPath)
{
    registerPictureFormats();
    // The registry path yields a still only; a GIF is read here instead so that its frames
    // survive.
    if (platform::extractFileExt(systemPath) != ".gif")
        return Picture(platform::loadRegisteredPicture(systemPath));
    const std::string name(systemPath.constData(), static_cast<size_t>(systemPath.size()));
    const auto data = platform::readWholeFile(systemPath);
    if (!data)
        throw platform::PictureError("Cannot open file \"" + name + "\"");
    std::unique_ptr<TGIFPicture> gif;
    try {
        gif = readGIF(*data);
    } catch (const std::exception& e) {
        throw platform::PictureError("Picture \"" + name + "\" cannot be loaded: " + e.what());
    }
    Picture picture(gif->Still());
    // A one-frame GIF leaves animation null, so a non-null animation means two or more frames.
    if (gif->FrameCount() > 1)
        picture.animation = std::move(gif);
    return picture;
}

LoadedPicture loadPictureFileAnimated(const QByteArray& systemPath)
{
    LoadedPicture loaded;
    try {
        loaded.picture = readPicture(systemPath);
    } catch (const std::exception& e) {
        loaded.error = e.what();
    }
    const QImage& still = loaded.picture.still;
    // A picture that decoded but is one pixel over kMaxPictureSide on either side is still
    // dropped, with this reason.
    if (!still.isNull() && (still.width() > kMaxPictureSide || still.height() > kMaxPictureSide)) {
        loaded.picture = Picture();
        loaded.error = "picture size out of range";
    }
    if (loaded.picture.isNull()) {
        // Every null result carries a reason and is logged.
        if (loaded.error.empty())
            loaded.error = "picture cannot be decoded";
        qCInfo(lcSkin) << "picture" << systemPath.constData() << "not loaded:" << loaded.error.c_str();
    }
    return loaded;
}

DecodedImage loadPictureFile(const QByteArray& systemPath)
{
    LoadedPicture loaded = loadPictureFileAnimated(systemPath);
    return {std::move(loaded.picture.still), std::move(loaded.error)};
}

} // namespace skin

std::optional<skin::Picture> loadPicture(const QByteArray& value, const QByteArray& skinDir)
{
    const auto items = myCommon::splitText(value, ",");
    // splitText gives no items for an empty value; "bg.gif,1" with skinDir "skin\\" reads
    // "skin\\bg.gif".
    if (items.empty())
        throw skin::SkinError("The skin value names no picture file.");
    const QByteArray path = skinDir + items[0];
    if (!skin::isSkinPictureExtension(path))
        return std::nullopt;
    skin::LoadedPicture read = skin::loadPictureFileAnimated(path);
    if (read.picture.isNull())
        return std::nullopt;
    return std::move(read.picture);
}
