#pragma once
// The drive table: which host directory stands behind each drive letter, and the mapping of
// system paths to host paths and back.
//
// C: is "/", and so is Z:, always, as the last resort for host paths. Mounted optical media
// (iso9660 or udf) take D:, E:, ... in mount order and report the CD-ROM type. config.ini's
// section "Drives" (key = letter, value = host directory, optionally followed by ",cdrom") adds
// or overrides letters other than Z:; a relative host directory is taken from the directory of
// config.ini, and an empty value takes the letter away. A letter with nothing behind it reports
// "no root directory".
//
// System -> host: "X:\rest" is the host root of X followed by rest with "\" turned into "/"
// ("X:rest" is read as "X:\rest"); a text starting with "\" is rooted at drive C; a text starting
// with "/" is written the Linux way and is a host path, whatever C: stands for; any other text
// stays relative (to the process's current directory). Both "\" and "/" separate.
// A letter with nothing behind it maps to an empty host path, which no file operation accepts.
//
// Host -> system: an absolute host path is taken by the drive whose host root is the longest
// prefix (whole names only), the earlier letter on a tie; a relative one only has "/" turned
// into "\". Host paths are byte strings, exactly as the kernel has them.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QSet>
#include <array>

namespace platform {

class IniFile;

// The values of the Windows drive type query.
enum class DriveType {
    Unknown = 0,
    NoRootDir = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CDRom = 5,
    RamDisk = 6,
};

// One line of a mount table (/proc/self/mounts form, octal escapes decoded).
struct Mount {
    QByteArray device;
    QByteArray mountPoint;
    QByteArray fsType;
};

class MountTable {
public:
    MountTable() = default;
    static MountTable parse(QByteArrayView text);
    // /proc/self/mounts, read when called.
    static MountTable readCurrent();

    const QList<Mount>& mounts() const { return mounts_; }
    // A mount point of a kernel pseudo file system (proc, sysfs, devtmpfs, devpts, cgroup, ...;
    // tmpfs is not one: it holds ordinary files).
    bool isPseudoMountPoint(QByteArrayView hostPath) const;
    static bool isPseudoFsType(QByteArrayView fsType);

private:
    QList<Mount> mounts_;
    QSet<QByteArray> pseudoMountPoints_;
};

class DriveTable {
public:
    // C: and Z: at "/", nothing else.
    DriveTable();
    // The full rule: optical media of the mount table, then config.ini's "Drives" section with
    // relative directories taken from configDirectory (a host directory).
    static DriveTable build(const MountTable& mounts, const IniFile& config, QByteArrayView configDirectory);

    // letter: 'A'..'Z' or 'a'..'z'. An empty hostRoot takes the letter away (not for Z:).
    void setDrive(char letter, QByteArrayView hostRoot, DriveType type = DriveType::Fixed);
    // Host root of a letter ("/" or "/media/cd", never with a trailing "/" except "/"), or empty.
    QByteArray hostRoot(char letter) const;
    // Type of the drive a root text names ("d:", "D:\", "e:/"); NoRootDir for a free letter,
    // Unknown for a text that names no drive.
    DriveType driveType(QByteArrayView rootText) const;
    DriveType driveType(char letter) const;

    QByteArray toHost(QByteArrayView systemPath) const;
    QByteArray toSystem(QByteArrayView hostPath) const;

private:
    struct Drive {
        QByteArray root;
        DriveType type = DriveType::NoRootDir;
    };
    std::array<Drive, 26> drives_;
};

// The process-wide table, set up on first use from /proc/self/mounts and the config.ini next to
// the program (or set by the program or a test).
const DriveTable& drives();
void setDrives(const DriveTable& table);
// The process-wide mount table (read once), used for directory attributes.
const MountTable& mounts();
void setMounts(const MountTable& table);

// Shorthands over the process-wide table. toHostPath is the file-system boundary: the host path
// is looked up without regard to letter case (CaseResolver.h) when it does not exist as written.
QByteArray toHostPath(QByteArrayView systemPath);
QByteArray toSystemPath(QByteArrayView hostPath);
DriveType getDriveType(QByteArrayView rootText);
// A name joined to a directory text by plain concatenation; a name written the Linux way from
// the root ("/opt/pics/a.jpg") stands on its own, in its system form.
QByteArray joinPath(QByteArrayView directory, QByteArrayView name);

} // namespace platform
