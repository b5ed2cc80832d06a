#include "app/PictureTable.h"

#include "platform/Encoding.h"
#include "platform/FileSystem.h"

std::string scanPictureTable(std::string_view data, const std::string& key)
{
    std::string token;
    bool found = false;
    for (std::size_t i = 0; i < data.size(); ++i) {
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
    return found ? token : std::string();
}

std::string pictureTablePath(const std::string& skinDir, const std::string& tableFileName)
{
    return skinDir + (tableFileName.empty() ? std::string("table.txt") : tableFileName);
}

std::string lookUpPictureName(const std::string& key, const std::string& skinDir,
                              const std::string& tableFileName)
{
    const auto raw = platform::readWholeFile(pictureTablePath(skinDir, tableFileName));
    if (!raw) return "0";
    // Each line on its own: a table may mix UTF-8 lines with lines in the skin's code page.
    QByteArray data;
    for (const QByteArray& line : raw->split('\n'))
        data += platform::skinEncoding().decode(line) + '\n';
    data.chop(1);
    return scanPictureTable(std::string_view(data.constData(), static_cast<std::size_t>(data.size())), key);
}
