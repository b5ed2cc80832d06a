/*
 * Carries out file-system calls for system paths by mapping each one through toHostPath and
 * handing the host path to POSIX calls; currentDirectory and programPath map back with
 * toSystemPath. Each operation refuses an empty host path, which is what a drive letter with
 * nothing behind it maps to. listDirectory also reads the process-wide mount table to mark pseudo
 * file-system mount points. readWholeHostFile is the one reader; readWholeFile only maps the path
 * first.
 */
#include "platform/FileSystem.h"

#include "platform/Drives.h"

#include <QByteArray>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// stat follows symbolic links, so a link to a directory counts as a directory here.
bool hostStat(const QByteArray& hostPath, struct stat& st)
{
    return !hostPath.isEmpty() && ::stat(hostPath.constData(), &st) == 0;
}

} // namespace

// Anything but a directory counts: regular files, devices, pipes and sockets.
bool fileExists(QByteArrayView systemPath)
{
    struct stat st { };
    return hostStat(toHostPath(systemPath), st) && !S_ISDIR(st.st_mode);
}

bool directoryExists(QByteArrayView systemPath)
{
    struct stat st { };
    return hostStat(toHostPath(systemPath), st) && S_ISDIR(st.st_mode);
}

QByteArray currentDirectory()
{
    QByteArray buffer(PATH_MAX, Qt::Uninitialized);
    // getcwd fails with ERANGE when the buffer is too short; the buffer then doubles (4096 to
    // 8192, ...) until it passes 1 MiB. Any other error gives an empty result.
    while (!::getcwd(buffer.data(), size_t(buffer.size()))) {
        if (errno != ERANGE || buffer.size() > (1 << 20))
            return {};
        buffer.resize(buffer.size() * 2);
    }
    buffer.truncate(qsizetype(::strlen(buffer.constData())));
    QByteArray system = toSystemPath(buffer);
    // Windows style: a trailing backslash only at a drive root.
    if (system.size() > 3 && system.endsWith('\\'))
        system.chop(1);
    return system;
}

bool setCurrentDirectory(QByteArrayView systemPath)
{
    const QByteArray host = toHostPath(systemPath);
    // chdir changes the process's current directory, which every relative system path is then
    // resolved against.
    return !host.isEmpty() && ::chdir(host.constData()) == 0;
}

QByteArray programHostPath()
{
    QByteArray buffer(PATH_MAX, Qt::Uninitialized);
    // readlink writes no terminating NUL and cuts silently, so a result that fills the whole
    // buffer is treated as cut and rejected.
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), size_t(buffer.size()));
    if (n <= 0 || n >= buffer.size())
        return {};
    buffer.truncate(n);
    return buffer;
}

QByteArray programPath()
{
    return toSystemPath(programHostPath());
}

QList<DirEntry> listDirectory(QByteArrayView systemDirectory)
{
    QList<DirEntry> entries;
    const QByteArray host = toHostPath(systemDirectory);
    if (host.isEmpty())
        return entries;
    DIR* dir = ::opendir(host.constData());
    if (!dir)
        return entries;
    // Entries are examined with fstatat relative to this descriptor, so names never need to be
    // joined to the host path.
    const int fd = ::dirfd(dir);
    // Pseudo file-system mount points are recognised by their full, resolved path.
    QByteArray resolved;
    // realpath resolves links and relative parts, so resolved + name can be compared with mount
    // points. The added '/' is skipped for "/" itself; if realpath fails, no entry gets faSysFile.
    if (char* r = ::realpath(host.constData(), nullptr)) {
        resolved = r;
        ::free(r);
        if (!resolved.endsWith('/'))
            resolved.append('/');
    }
    const MountTable& mountTable = mounts();
    while (dirent* e = ::readdir(dir)) {
        const QByteArray name(e->d_name);
        if (name == "." || name == "..")
            continue;
        DirEntry entry{name, 0};
        unsigned char type = e->d_type;
        struct stat st { };
        // File systems that leave d_type unknown are asked with lstat semantics. Anything neither
        // link nor directory counts as a regular file; if the call fails, the type stays unknown
        // and neither bit is set.
        if (type == DT_UNKNOWN && ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0) {
            type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
        }
        if (type == DT_LNK) {
            entry.attributes |= faReparsePoint;
            // The second fstatat follows the link, so a dangling link or one to a file keeps only
            // faReparsePoint.
            if (::fstatat(fd, e->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode))
                entry.attributes |= faDirectory;
        } else if (type == DT_DIR) {
            entry.attributes |= faDirectory;
            // Only real directories are checked against the mount table, not links to them.
            if (!resolved.isEmpty() && mountTable.isPseudoMountPoint(resolved + name))
                entry.attributes |= faSysFile;
        }
        if (name.startsWith('.'))
            entry.attributes |= faHidden;
        entries.append(entry);
    }
    ::closedir(dir);
    return entries;
}

std::optional<QByteArray> readWholeHostFile(QByteArrayView hostPath, qint64 maxBytes)
{
    if (hostPath.isEmpty())
        return std::nullopt;
    // Non-blocking open: a named pipe must not hang the program; it is refused below anyway.
    const int fd = ::open(hostPath.toByteArray().constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st { };
    // Size and type are checked on the open descriptor before any read. Opening without blocking
    // means a pipe is refused here instead of waiting for a writer.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > maxBytes) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray data;
    // Files of /proc report size 0 and are read until their end.
    data.reserve(qsizetype(st.st_size) + 1);
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        // The limit is checked again while reading, since the content can outgrow st_size (a /proc
        // file, or a file still being written); EINTR retries the read.
        if (n < 0 || data.size() + n > maxBytes) {
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0)
            break;
        data.append(chunk, n);
    }
    ::close(fd);
    return data;
}

std::optional<QByteArray> readWholeFile(QByteArrayView systemPath, qint64 maxBytes)
{
    // toHostPath also resolves letter case when the path does not exist as written.
    return readWholeHostFile(toHostPath(systemPath), maxBytes);
}

} // namespace platform
