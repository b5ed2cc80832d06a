#pragma once
// Qt's BMP reader pads a file that ends early and reports success; a skin picture cut short must
// fail instead. This checks, from the headers alone, that the pixel data the file promises is there.
#include <QByteArray>
#include <QImage>

namespace skin {

// False when the headers are unreadable, promise more pixel data than the file holds, or give a
// side above the picture size limit.
bool bmpDataComplete(const QByteArray& data);

// The ".bmp" loader of the picture registry: the check above, then Qt's reader (format fixed,
// content never sniffed), within the picture size limit.
QImage loadBmp(const QByteArray& data);

} // namespace skin
