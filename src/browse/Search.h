#pragma once
// The file search below a drive root and the content drive of a skin. Paths are system texts
// (`c:\dir\`); the file system is reached through SearchFileSystem so the walk itself is plain
// logic, and the host's one lives in platform/.
#include "platform/SearchFileSystem.h"

#include <QByteArray>

#include <functional>
#include <vector>

namespace browse {

// fileFound and foundDirectory of the main window, as one value the walk fills.
struct TSearchResult {
    bool fileFound = false;
    QByteArray foundDirectory;
};

using platform::HostSearchFileSystem;
using platform::SearchEntry;
using platform::SearchFileSystem;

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
