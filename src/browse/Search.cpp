#include "browse/Search.h"

#include <cctype>

namespace browse {

void searchFromRoot(SearchFileSystem& fs, const QByteArray& fileName, const QByteArray& root, TSearchResult& result)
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
    QByteArray here;
    bool hereKnown = false;
    for (const SearchEntry& e : entries) {
        if (!e.plainDirectory || e.name == "." || e.name == "..")
            continue;
        fs.setCurrentDirectory(root);
        if (!hereKnown) {
            here = fs.currentDirectory();
            hereKnown = true;
        }
        searchDirectory(fs, fileName, here + e.name + '\\', result);
    }
}

void searchDirectory(SearchFileSystem& fs, const QByteArray& fileName, const QByteArray& dir, TSearchResult& result)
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
    QByteArray here;
    bool hereKnown = false;
    for (const SearchEntry& e : entries) {
        if (!e.plainDirectory || e.name == "." || e.name == "..")
            continue;
        fs.setCurrentDirectory(dir);
        if (!hereKnown) {
            // The current directory text names the directory without its trailing backslash,
            // except at a drive root.
            here = fs.currentDirectory();
            if (here.endsWith('\\'))
                here.chop(1);
            hereKnown = true;
        }
        searchDirectory(fs, fileName, here + '\\' + e.name + '\\', result);
    }
}

QByteArray resolveContentDrive(const QByteArray& value, const CdromQuery& isCdrom)
{
    QByteArray result = value;
    if (value.size() >= 2 && std::toupper(static_cast<unsigned char>(value[0])) == 'C'
        && std::toupper(static_cast<unsigned char>(value[1])) == 'D') {
        QByteArray drive;
        for (char letter = 'a'; letter <= 'z'; ++letter) {
            drive = QByteArray(1, letter) + ':';
            if (isCdrom && isCdrom(drive))
                break;
            drive = QByteArray(1, static_cast<char>(letter - 'a' + 'A')) + ':';
            if (isCdrom && isCdrom(drive))
                break;
        }
        result = drive;
    }
    if (!result.endsWith('\\'))
        result += '\\';
    return result;
}

} // namespace browse
