/*
 * Finds the picture name for a dropped file's key. The skin folder's table file is read, each line
 * is decoded through the skin encoding and rejoined with line feeds, and the text is scanned token
 * by token until a line whose key matches ends.
 */
#include "app/PictureTable.h"

#include "platform/Drives.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"

QByteArray scanPictureTable(QByteArrayView data, const QByteArray& key)
{
    QByteArray token;
    bool found = false;
    // For a.jpg,pic1.bmp\r\n with key a.jpg: at the comma the token equals the key, so it is
    // cleared and found is set. pic1.bmp is then gathered and returned at the carriage return.
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        // A comma after a token other than the key is dropped and the token goes on, so x,y
        // becomes xy.
        if (c == ',') {
            if (token == key) {
                token.clear();
                found = true;
            }
        } else if (c == '\r') {
            if (found)
                return token;
            token.clear();
            if (i + 1 < data.size() && data[i + 1] == '\n')
                ++i;
        } else {
            token += c;
        }
    }
    // Data that ends without a carriage return still returns the last line's value when its key
    // matched.
    return found ? token : QByteArray();
}

QByteArray pictureTablePath(const QByteArray& skinDir, const QByteArray& tableFileName)
{
    return platform::joinPath(skinDir, tableFileName.isEmpty() ? QByteArray("table.txt") : tableFileName);
}

std::optional<QByteArray> readPictureTable(const QByteArray& skinDir, const QByteArray& tableFileName)
{
    const auto raw = platform::readWholeFile(pictureTablePath(skinDir, tableFileName));
    if (!raw)
        return std::nullopt;
    // Each line on its own: a table may mix UTF-8 lines with lines in the skin's code page.
    QByteArray data;
    for (const QByteArray& line : raw->split('\n'))
        data += platform::skinEncoding().decode(line) + '\n';
    // Removes the line feed added after the last line, so only separators between lines remain.
    data.chop(1);
    return data;
}

QByteArray lookUpPictureName(const QByteArray& key, const QByteArray& skinDir, const QByteArray& tableFileName)
{
    const auto data = readPictureTable(skinDir, tableFileName);
    return data ? scanPictureTable(*data, key) : QByteArray("0");
}
