#pragma once
// The file search's view of the file system; the walk itself is plain logic in browse/.
// The host's one keeps to the attribute rules of listDirectory (a directory that is a symbolic
// link, hidden, or the mount point of a kernel pseudo file system is no plain directory) but
// reads a directory without resolving its path first, and steps into a subdirectory of the current directory by its
// name, so a walk costs about what GNU find costs.
#include <QByteArray>
#include <QSet>

#include <vector>

namespace platform {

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

class HostSearchFileSystem : public SearchFileSystem {
public:
    HostSearchFileSystem();

    bool setCurrentDirectory(const QByteArray& dir) override;
    QByteArray currentDirectory() override;
    bool fileExists(const QByteArray& dir, const QByteArray& name) override;
    std::vector<SearchEntry> listDirectory(const QByteArray& dir) override;

private:
    bool isPseudoMountPoint(const QByteArray& hostDir, const QByteArray& name) const;

    // The system text last made current through this object; empty when unknown.
    QByteArray current_;
    // Last names of the pseudo file-system mount points: only a directory of such a name needs
    // its full path resolved.
    QSet<QByteArray> pseudoNames_;
};

} // namespace platform
