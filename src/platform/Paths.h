#pragma once
// System path texts, written the Windows way: "C:\dir\file", directories carried with a trailing
// backslash and joined by plain concatenation. Pure text operations; no file-system access.
#include <QByteArray>
#include <QByteArrayView>

namespace platform {

// Everything up to and including the last backslash or colon (empty when there is none).
QByteArray extractFilePath(QByteArrayView path);
// Everything after the last backslash or colon.
QByteArray extractFileName(QByteArrayView path);
// The lower-cased extension from the last "." of the file-name part (".bmp"), else empty.
QByteArray extractFileExt(QByteArrayView path);
QByteArray includeTrailingBackslash(QByteArrayView path);
QByteArray excludeTrailingBackslash(QByteArrayView path);
// The drive letter (upper case) of "X:..." texts, else 0.
char driveLetterOf(QByteArrayView path);

} // namespace platform
