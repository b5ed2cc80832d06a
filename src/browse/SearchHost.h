#pragma once
// The search's view of this host's file system. It keeps to the attribute rules of
// platform::listDirectory (a directory that is a symbolic link, hidden, or the mount point of a
// kernel pseudo file system is no plain directory) but reads a directory without resolving its
// path first, and steps into a subdirectory of the current directory by its name, so a walk costs
// about what GNU find costs.
#include "browse/Search.h"

#include <QSet>

namespace browse {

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

} // namespace browse
