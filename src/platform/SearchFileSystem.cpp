#include "platform/SearchFileSystem.h"

#include "platform/Drives.h"
#include "platform/FileSystem.h"

#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// `dir` (ending with a backslash) is `base` plus one more name and its backslash.
bool isChildOf(const QByteArray& dir, const QByteArray& base, QByteArray& name)
{
    if (base.isEmpty() || !base.endsWith('\\') || dir.size() <= base.size() + 1 || !dir.startsWith(base) ||
        !dir.endsWith('\\'))
        return false;
    name = dir.mid(base.size(), dir.size() - base.size() - 1);
    return !name.contains('\\') && !name.contains('/') && name != "." && name != "..";
}

QByteArray withBackslash(const QByteArray& dir)
{
    return dir.endsWith('\\') ? dir : dir + '\\';
}

} // namespace

HostSearchFileSystem::HostSearchFileSystem()
{
    for (const platform::Mount& m : platform::mounts().mounts())
        if (platform::MountTable::isPseudoFsType(m.fsType))
            pseudoNames_.insert(m.mountPoint.mid(m.mountPoint.lastIndexOf('/') + 1));
}

bool HostSearchFileSystem::setCurrentDirectory(const QByteArray& dir)
{
    // Steps between a directory and one of its subdirectories go by name: the walk never enters a
    // link, so ".." is the directory it came from.
    const QByteArray target = withBackslash(dir);
    QByteArray name;
    bool ok;
    if (isChildOf(target, current_, name))
        ok = ::chdir(name.constData()) == 0;
    else if (isChildOf(current_, target, name))
        ok = ::chdir("..") == 0;
    else
        ok = platform::setCurrentDirectory(dir);
    if (ok)
        current_ = target;
    // A failed change leaves the process where it was, and this object knows where that is.
    return ok;
}

QByteArray HostSearchFileSystem::currentDirectory()
{
    return platform::currentDirectory();
}

bool HostSearchFileSystem::fileExists(const QByteArray& dir, const QByteArray& name)
{
    return platform::fileExists(dir + name);
}

std::vector<SearchEntry> HostSearchFileSystem::listDirectory(const QByteArray& dir)
{
    std::vector<SearchEntry> entries;
    // The walk lists the directory it has just made current.
    const bool here = !current_.isEmpty() && withBackslash(dir) == current_;
    const QByteArray host = platform::toHostPath(dir);
    if (host.isEmpty())
        return entries;
    DIR* d = ::opendir(here ? "." : host.constData());
    if (!d)
        return entries;
    const int fd = ::dirfd(d);
    while (const dirent* e = ::readdir(d)) {
        const char* n = e->d_name;
        if (n[0] == '.' && (n[1] == 0 || (n[1] == '.' && n[2] == 0)))
            continue;
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN) {
            struct stat st { };
            if (::fstatat(fd, n, &st, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
        }
        QByteArray name(n);
        const bool plain = type == DT_DIR && n[0] != '.' && !isPseudoMountPoint(host, name);
        entries.push_back({std::move(name), plain});
    }
    ::closedir(d);
    return entries;
}

bool HostSearchFileSystem::isPseudoMountPoint(const QByteArray& hostDir, const QByteArray& name) const
{
    if (!pseudoNames_.contains(name))
        return false;
    QByteArray path = hostDir;
    if (!path.endsWith('/'))
        path += '/';
    path += name;
    char* resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return false;
    const bool pseudo = platform::mounts().isPseudoMountPoint(QByteArray(resolved));
    ::free(resolved);
    return pseudo;
}

} // namespace platform
