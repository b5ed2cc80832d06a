#pragma once
// The picture-format registry: loaders chosen by file extension. ".bmp" and ".ico" are
// registered here (Qt's image readers); other layers register theirs (".jpg", ".jpeg", ".gif").
#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QList>
#include <functional>

namespace platform {

// Decodes a whole file's content; throws (any std::exception) or returns a null image on failure.
using PictureLoader = std::function<QImage(const QByteArray& data)>;

// extension with its dot, any case (".gif"). A later registration replaces an earlier one.
void registerPictureFormat(QByteArrayView extension, PictureLoader loader);
bool isRegisteredPictureExtension(QByteArrayView extension);
QList<QByteArray> registeredPictureExtensions();

// Loads a picture by the lower-cased extension of its system path. Throws PictureError for an
// unknown extension ("Unknown picture file extension (.xyz)"), a file that cannot be read, or
// content that cannot be decoded.
QImage loadRegisteredPicture(QByteArrayView systemPath);

} // namespace platform
