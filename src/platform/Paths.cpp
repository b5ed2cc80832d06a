/*
 * Splits and adjusts Windows-style path texts by finding the last backslash or colon. Every
 * function works on the bytes alone and returns a new copy.
 */
#include "platform/Paths.h"

namespace platform {

namespace {

qsizetype lastDelimiter(QByteArrayView path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (path[i] == '\\' || path[i] == ':')
            return i;
    return -1;
}

} // namespace

QByteArray extractFilePath(QByteArrayView path)
{
    // With no delimiter, lastDelimiter returns -1, so this gives an empty text and extractFileName
    // gives the whole text. "C:a.txt" splits after the colon into "C:" and "a.txt".
    return path.first(lastDelimiter(path) + 1).toByteArray();
}

QByteArray extractFileName(QByteArrayView path)
{
    return path.sliced(lastDelimiter(path) + 1).toByteArray();
}

QByteArray extractFileExt(QByteArrayView path)
{
    const qsizetype dot = path.lastIndexOf('.');
    // A dot before the last delimiter belongs to a directory name: for "dir.x\file" the dot is at
    // 3 and the backslash at 5, so the result is empty.
    if (dot < 0 || dot < lastDelimiter(path))
        return {};
    return path.sliced(dot).toByteArray().toLower();
}

QByteArray includeTrailingBackslash(QByteArrayView path)
{
    QByteArray result = path.toByteArray();
    if (!result.endsWith('\\'))
        result.append('\\');
    return result;
}

QByteArray excludeTrailingBackslash(QByteArrayView path)
{
    QByteArray result = path.toByteArray();
    if (result.endsWith('\\'))
        result.chop(1);
    return result;
}

char driveLetterOf(QByteArrayView path)
{
    if (path.size() < 2 || path[1] != ':')
        return 0;
    const char c = path[0];
    if (c >= 'a' && c <= 'z')
        return char(c - 'a' + 'A');
    if (c >= 'A' && c <= 'Z')
        return c;
    return 0;
}

} // namespace platform
