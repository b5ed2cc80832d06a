#include "skin/SkinPicture.h"

#include <QImageReader>
#include <QString>
#include <algorithm>
#include <cctype>

#include "platform/Logging.h"
#include "skin/JpegDecoder.h"
#include "skin/WindowRegion.h"
#include "skin/myCommon.h"

namespace skin {
namespace {

QImage readWithQt(const std::string& hostFile, const char* format, std::string* error)
{
    QImageReader reader(QString::fromLocal8Bit(hostFile.c_str()), format);
    reader.setDecideFormatFromContent(false);
    // The header's size is checked before any pixel is allocated; a lying header stops here.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxPictureSide || size.height() > kMaxPictureSide
                           || size.isEmpty())) {
        if (error)
            *error = "picture size out of range";
        return {};
    }
    QImage image;
    if (!reader.read(&image)) {
        if (error)
            *error = reader.errorString().toStdString();
        return {};
    }
    return image;
}

QImage readGif(const std::string&, std::string* error)
{
    if (error)
        *error = "GIF pictures are not supported yet";
    return {};
}

}  // namespace

std::string pictureExtension(const std::string& path)
{
    const auto dot = path.rfind('.');
    const auto sep = path.find_last_of("\\/:");
    if (dot == std::string::npos || (sep != std::string::npos && sep > dot))
        return {};
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

QImage loadPictureFile(const std::string& systemPath, std::string* error)
{
    const std::string ext = pictureExtension(systemPath);
    const std::string host = hostPath(systemPath);
    QImage image;
    std::string why;
    if (ext == ".jpg" || ext == ".jpeg")
        image = decodeJpegFile(host, &why);
    else if (ext == ".bmp")
        image = readWithQt(host, "bmp", &why);
    else if (ext == ".gif")
        image = readGif(host, &why);
    else
        why = "unknown picture extension \"" + ext + "\"";
    if (!image.isNull() && (image.width() > kMaxPictureSide || image.height() > kMaxPictureSide)) {
        image = QImage();
        why = "picture size out of range";
    }
    if (image.isNull()) {
        qCInfo(lcSkin) << "picture" << systemPath.c_str() << "not loaded:" << why.c_str();
        if (error)
            *error = why;
    }
    return image;
}

}  // namespace skin

bool loadPicture(QImage& bitmap, const std::string& value, const std::string& skinDir, QImage* holder)
{
    const auto items = splitText(value, ",");
    if (items.empty())
        throw skin::SkinError("The skin value names no picture file.");
    QImage image = skin::loadPictureFile(skinDir + items[0]);
    if (image.isNull())
        return false;
    if (holder)
        *holder = image;
    bitmap = std::move(image);
    return true;
}
