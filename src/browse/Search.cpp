#include "browse/Search.h"

#include "browse/WorkWait.h"
#include "platform/Drives.h"

#include <algorithm>
#include <cctype>

namespace browse {

namespace {

// A directory that lists nothing holds nothing: an empty one, and one that cannot be read (the
// file test alone would see into a directory that may be entered but not listed).
bool holdsFile(SearchFileSystem& fs, const std::vector<SearchEntry>& entries, const QByteArray& dir,
               const QByteArray& fileName)
{
    const bool listed =
        std::any_of(entries.begin(), entries.end(), [&](const SearchEntry& e) { return e.name == fileName; });
    return listed && fs.fileExists(dir, fileName);
}

bool isSubdirectory(const SearchEntry& e)
{
    return e.plainDirectory && e.name != "." && e.name != "..";
}

} // namespace

namespace {

// One directory of the walk: the file there, else each subdirectory in turn. The two entry points
// differ only in how a subdirectory's path is joined to the current directory's text.
void walk(SearchFileSystem& fs, const QByteArray& fileName, const QByteArray& dir, TSearchResult& result, bool atRoot)
{
    if (!fs.setCurrentDirectory(dir))
        return;
    const std::vector<SearchEntry> entries = fs.listDirectory(dir);
    if (holdsFile(fs, entries, dir, fileName)) {
        result.foundDirectory = dir;
        result.fileFound = true;
        return;
    }
    QByteArray here;
    bool hereKnown = false;
    for (const SearchEntry& e : entries) {
        if (!isSubdirectory(e))
            continue;
        fs.setCurrentDirectory(dir);
        if (!hereKnown) {
            // The current directory text of a root ends with its backslash and is taken as it
            // is. Below a root it has none, except for a directory that is itself a drive root.
            here = fs.currentDirectory();
            if (!atRoot) {
                if (here.endsWith('\\'))
                    here.chop(1);
                here += '\\';
            }
            hereKnown = true;
        }
        searchDirectory(fs, fileName, here + e.name + '\\', result);
    }
}

} // namespace

void searchFromRoot(SearchFileSystem& fs, const QByteArray& fileName, const QByteArray& root, TSearchResult& result)
{
    walk(fs, fileName, root, result, true);
}

void searchDirectory(SearchFileSystem& fs, const QByteArray& fileName, const QByteArray& dir, TSearchResult& result)
{
    if (result.fileFound)
        return;
    walk(fs, fileName, dir, result, false);
}

QByteArray resolveContentDrive(const QByteArray& value, const CdromQuery& isCdrom)
{
    QByteArray result = value;
    if (value.size() >= 2 && std::toupper(static_cast<unsigned char>(value[0])) == 'C' &&
        std::toupper(static_cast<unsigned char>(value[1])) == 'D') {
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

QByteArray resolveContentDrive(const QByteArray& value)
{
    return resolveContentDrive(
        value, [](const QByteArray& drive) { return platform::getDriveType(drive) == platform::DriveType::CDRom; });
}

void searchHostKeepingWindowPainted(const QByteArray& fileName, const QByteArray& root, TSearchResult& result)
{
    // The walk works on a copy, so nothing on the GUI thread sees the result half made.
    TSearchResult walk = result;
    runWithoutUserInput([&] {
        HostSearchFileSystem fs;
        searchFromRoot(fs, fileName, root, walk);
    });
    result = walk;
}

} // namespace browse
