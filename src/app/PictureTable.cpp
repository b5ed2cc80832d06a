#include "app/PictureTable.h"

#include "platform/Drives.h"
#include "platform/FileSystem.h"

QByteArray scanPictureTable(QByteArrayView data, const QByteArray& key)
{
    QByteArray token;
    bool found = false;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data[i];
        if (c == ',') {
            if (token == key) {
                token.clear();
                found = true;
            }
        } else if (c == '\r') {
            if (found) return token;
            token.clear();
            if (i + 1 < data.size() && data[i + 1] == '\n') ++i;
        } else {
            token += c;
        }
    }
    return found ? token : QByteArray();
}

QByteArray pictureTablePath(const QByteArray& skinDir, const QByteArray& tableFileName)
{
    return platform::joinPath(skinDir, tableFileName.isEmpty() ? QByteArray("table.txt") : tableFileName);
}

QByteArray lookUpPictureName(const QByteArray& key, const QByteArray& skinDir, const QByteArray& tableFileName)
{
    const auto data = platform::readWholeFile(pictureTablePath(skinDir, tableFileName));
    if (!data) return "0";
    return scanPictureTable(*data, key);
}
