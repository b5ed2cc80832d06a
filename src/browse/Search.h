#pragma once
// The file search below a drive root and the content drive of a skin. Paths are system texts
// (`c:\dir\`); the file system is reached through SearchFileSystem so the walk itself is plain
// logic, and the real one maps every step onto the host through the drive table.
#include <QByteArray>

#include <functional>
#include <vector>

namespace browse {

// fileFound and foundDirectory of the main window, as one value the walk fills.
struct TSearchResult {
    bool fileFound = false;
    QByteArray foundDirectory;
};

struct SearchEntry {
    QByteArray name;
    // The entry's attribute set is exactly "directory": not hidden, not system, not a link.
    bool plainDirectory = false;
};

class SearchFileSystem {
public:
    virtual ~SearchFileSystem() = default;
    // Makes `dir` the process's current directory; false when it cannot be entered.
    virtual bool setCurrentDirectory(const QByteArray& dir) = 0;
    // The current directory as a system text (a root ends with a backslash, others do not).
    virtual QByteArray currentDirectory() = 0;
    // A file (not a directory) named `name` lies in the directory `dir`.
    virtual bool fileExists(const QByteArray& dir, const QByteArray& name) = 0;
    // Every entry of `dir` in listing order; nothing when it cannot be listed.
    virtual std::vector<SearchEntry> listDirectory(const QByteArray& dir) = 0;
};

// Looks for `fileName` in `root` (a drive root ending with a backslash) and below it. Sets the
// result on a find and leaves it alone otherwise; the current directory stays where the walk
// left it.
void searchFromRoot(SearchFileSystem& fs, const QByteArray& fileName, const QByteArray& root, TSearchResult& result);

// The recursive step: `dir` is a full directory path ending with a backslash.
void searchDirectory(SearchFileSystem& fs, const QByteArray& fileName, const QByteArray& dir, TSearchResult& result);

// The drive type query of the drive table: true when the drive (`e:`) is a CD-ROM drive.
using CdromQuery = std::function<bool(const QByteArray& drive)>;

// The skin's content drive: "CD..." (any case) names the first CD-ROM drive, else the value
// itself; the result always ends with a backslash.
QByteArray resolveContentDrive(const QByteArray& value, const CdromQuery& isCdrom);
// Over the process-wide drive table.
QByteArray resolveContentDrive(const QByteArray& value);

// searchFromRoot over the host file system, run on a worker thread: the GUI thread keeps painting
// but takes no user input until the search has ended. `result` is changed only on a find.
void searchHostKeepingWindowPainted(const QByteArray& fileName, const QByteArray& root, TSearchResult& result);

} // namespace browse
