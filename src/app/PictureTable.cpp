#include "app/PictureTable.h"

#include "platform/Drives.h"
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
    const std::string name = tableFileName.empty() ? std::string("table.txt") : tableFileName;
    return platform::joinPath(skinDir, name).toStdString();
}

std::string lookUpPictureName(const std::string& key, const std::string& skinDir,
                              const std::string& tableFileName)
{
    const auto data = platform::readWholeFile(pictureTablePath(skinDir, tableFileName));
    if (!data) return "0";
    return scanPictureTable(std::string_view(data->constData(), static_cast<std::size_t>(data->size())), key);
}
