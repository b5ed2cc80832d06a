#pragma once
// File-system operations on system paths (mapped through the process-wide drive table).
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

namespace platform {

// Windows-style attribute bits, as the file search expects them.
enum FileAttribute : unsigned {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faDirectory = 0x10,
    faArchive = 0x20,
    faReparsePoint = 0x400,
};

struct DirEntry {
    QByteArray name; // bytes as the kernel has them
    unsigned attributes = 0; // FileAttribute bits
    bool isDirectory() const { return attributes & faDirectory; }
};

// A file (anything but a directory) exists at the path.
bool fileExists(QByteArrayView systemPath);
bool directoryExists(QByteArrayView systemPath);

// The current directory in system form, the Windows way: no trailing backslash except at a drive
// root ("C:\home\u", "C:\"); empty when it cannot be determined.
QByteArray currentDirectory();
bool setCurrentDirectory(QByteArrayView systemPath);

// This program's executable, in system form ("C:\opt\vornaly\vornaly").
QByteArray programPath();
// Same in host form.
QByteArray programHostPath();

// Entries of a directory in the order the kernel lists them, without "." and "..". Attributes:
// faDirectory for directories (also through a symbolic link), faReparsePoint for symbolic links,
// faHidden for names starting with ".", faSysFile for mount points of kernel pseudo file systems
// (see MountTable). Read-only and archive bits are not reported: nothing needs them, and they
// would cost one more system call per file of a whole-drive search. A directory that cannot be
// listed holds nothing.
QList<DirEntry> listDirectory(QByteArrayView systemDirectory);

// The whole content of a regular file of at most maxBytes, or nothing when it cannot be read
// (missing, a directory, a device or pipe, too large).
inline constexpr qint64 kMaxReadFileSize = qint64(256) << 20;
std::optional<QByteArray> readWholeFile(QByteArrayView systemPath, qint64 maxBytes = kMaxReadFileSize);
std::optional<QByteArray> readWholeHostFile(QByteArrayView hostPath, qint64 maxBytes = kMaxReadFileSize);

} // namespace platform
