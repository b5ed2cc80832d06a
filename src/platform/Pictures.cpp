/*
 * Maps lower-cased file extensions to decoding functions in a process-wide registry guarded by a
 * mutex. The registry starts with Qt readers for BMP and ICO. loadRegisteredPicture picks the
 * loader by the path's extension, reads the whole file and runs the loader outside the lock. An
 * unknown extension, an unreadable file, a thrown exception or a null image each becomes a
 * PictureError that names the path.
 */
#include "platform/Pictures.h"

#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QMutex>

#include <algorithm>
#include <string>

namespace platform {

namespace {

QImage readWithQt(const QByteArray& data, const char* format)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // The extension decides the decoder; content of another kind is not guessed at.
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    // A null image is how QImageReader reports failure; its error string becomes the message,
    // which loadRegisteredPicture appends to its own text.
    if (image.isNull())
        throw PictureError(reader.errorString().toStdString());
    return image;
}

struct Registry {
    QMutex mutex;
    QHash<QByteArray, PictureLoader> loaders;

    Registry()
    {
        loaders.insert(".bmp", [](const QByteArray& data) { return readWithQt(data, "bmp"); });
        loaders.insert(".ico", [](const QByteArray& data) { return readWithQt(data, "ico"); });
    }
};

Registry& registry()
{
    // The function-local static is built once, on first use, with thread-safe initialisation, so
    // the built-in formats exist before any registration or lookup.
    static Registry r;
    return r;
}

std::string text(QByteArrayView bytes)
{
    return std::string(bytes.data(), size_t(bytes.size()));
}

} // namespace

void registerPictureFormat(QByteArrayView extension, PictureLoader loader)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    // Keys are lower-cased here and in the lookups, so ".BMP" and ".bmp" reach the same loader;
    // insert replaces any loader already there.
    r.loaders.insert(extension.toByteArray().toLower(), std::move(loader));
}

bool isRegisteredPictureExtension(QByteArrayView extension)
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    return r.loaders.contains(extension.toByteArray().toLower());
}

QList<QByteArray> registeredPictureExtensions()
{
    Registry& r = registry();
    QMutexLocker lock(&r.mutex);
    QList<QByteArray> list = r.loaders.keys();
    // QHash gives its keys in no fixed order; sorting makes the list stable.
    std::sort(list.begin(), list.end());
    return list;
}

QImage loadRegisteredPicture(QByteArrayView systemPath)
{
    // extractFileExt already lower-cases, matching the stored keys. A path with no extension gives
    // an empty key, which finds no loader and leads to "Unknown picture file extension ()".
    const QByteArray extension = extractFileExt(systemPath);
    PictureLoader loader;
    {
        Registry& r = registry();
        QMutexLocker lock(&r.mutex);
        // The loader is copied out under the lock and called after the lock is released, so a slow
        // decode does not block registrations or other loads.
        loader = r.loaders.value(extension);
    }
    if (!loader)
        throw PictureError("Unknown picture file extension (" + text(extension) + ")");
    const auto data = readWholeFile(systemPath);
    if (!data)
        throw PictureError("Cannot open file \"" + text(systemPath) + "\"");
    QImage image;
    try {
        image = loader(*data);
    } catch (const std::exception& e) {
        throw PictureError("Picture \"" + text(systemPath) + "\" cannot be loaded: " + e.what());
    }
    if (image.isNull())
        throw PictureError("Picture \"" + text(systemPath) + "\" cannot be loaded");
    return image;
}

} // namespace platform
