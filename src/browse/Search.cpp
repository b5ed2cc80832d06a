#include "browse/Search.h"

#include <cctype>

namespace browse {

void searchFromRoot(SearchFileSystem& fs, const std::string& fileName, const std::string& root, TSearchResult& result)
{
    if (!fs.setCurrentDirectory(root))
        return;
    if (fs.fileExists(root, fileName)) {
        result.foundDirectory = root;
        result.fileFound = true;
        return;
    }
    std::vector<SearchEntry> entries;
    if (!fs.listDirectory(root, entries))
        return;
    std::string here;
    bool hereKnown = false;
    for (const SearchEntry& e : entries) {
        if (!e.plainDirectory || e.name == "." || e.name == "..")
            continue;
        fs.setCurrentDirectory(root);
        if (!hereKnown) {
            here = fs.currentDirectory();
            hereKnown = true;
        }
        searchDirectory(fs, fileName, here + e.name + "\\", result);
    }
}

void searchDirectory(SearchFileSystem& fs, const std::string& fileName, const std::string& dir, TSearchResult& result)
{
    if (result.fileFound)
        return;
    if (!fs.setCurrentDirectory(dir))
        return;
    // Only a directory that can be listed holds anything, the file included.
    std::vector<SearchEntry> entries;
    if (!fs.listDirectory(dir, entries))
        return;
    if (fs.fileExists(dir, fileName)) {
        result.foundDirectory = dir;
        result.fileFound = true;
        return;
    }
    std::string here;
    bool hereKnown = false;
    for (const SearchEntry& e : entries) {
        if (!e.plainDirectory || e.name == "." || e.name == "..")
            continue;
        fs.setCurrentDirectory(dir);
        if (!hereKnown) {
            // The current directory text names the directory without its trailing backslash,
            // except at a drive root.
            here = fs.currentDirectory();
            if (!here.empty() && here.back() == '\\')
                here.pop_back();
            hereKnown = true;
        }
        searchDirectory(fs, fileName, here + "\\" + e.name + "\\", result);
    }
}

std::string resolveContentDrive(const std::string& value, const CdromQuery& isCdrom)
{
    std::string result = value;
    if (value.size() >= 2 && std::toupper(static_cast<unsigned char>(value[0])) == 'C'
        && std::toupper(static_cast<unsigned char>(value[1])) == 'D') {
        std::string drive;
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            drive = std::string(1, letter) + ":";
            if (isCdrom && isCdrom(drive))
                break;
            drive = std::string(1, static_cast<char>(letter - 'a' + 'A')) + ":";
            if (isCdrom && isCdrom(drive))
                break;
        }
        result = drive;
    }
    if (result.empty() || result.back() != '\\')
        result += '\\';
    return result;
}

} // namespace browse
