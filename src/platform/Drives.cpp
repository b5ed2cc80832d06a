/*
 * Maps drive-letter system paths to host paths and back. MountTable parses the kernel's mount list
 * and marks pseudo file systems; DriveTable holds one root per letter, built from optical mounts
 * and the Drives section of config.ini. The process-wide tables are created lazily under one
 * mutex, and replaced tables are retired rather than freed, so references returned earlier stay
 * valid. toHostPath runs DriveTable::toHost and then the case resolver; toSystemPath picks the
 * drive whose root is the longest prefix.
 */
#include "platform/Drives.h"

#include "platform/CaseResolver.h"
#include "platform/FileSystem.h"
#include "platform/Ini.h"
#include "platform/Logging.h"
#include "platform/Paths.h"

#include <QMutex>
#include <QSet>

#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

namespace platform {

namespace {

bool isSeparator(char c)
{
    return c == '\\' || c == '/';
}

// "\040" and friends, as the kernel writes blanks and backslashes in mount tables.
QByteArray decodeMountField(QByteArrayView field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        // Needs three more characters; a first octal digit of 0..3 keeps the value at most 255.
        // "\040" becomes a blank; a backslash without three octal digits is copied.
        if (field[i] == '\\' && i + 3 < field.size()) {
            const char a = field[i + 1], b = field[i + 2], c = field[i + 3];
            if (a >= '0' && a <= '3' && b >= '0' && b <= '7' && c >= '0' && c <= '7') {
                out.append(char((a - '0') * 64 + (b - '0') * 8 + (c - '0')));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return out;
}

// "/a/b/" -> "/a/b"; "/" stays.
QByteArray withoutTrailingSlash(QByteArray path)
{
    // A loop, so "/a//" becomes "/a".
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    return path;
}

QByteArray canonicalHostDir(const QByteArray& dir)
{
    char buffer[PATH_MAX];
    // realpath resolves symbolic links and relative parts only for a directory that exists;
    // otherwise the path is kept, minus trailing slashes.
    if (::realpath(dir.constData(), buffer))
        return QByteArray(buffer);
    return withoutTrailingSlash(dir);
}

int letterIndex(char letter)
{
    if (letter >= 'a' && letter <= 'z')
        return letter - 'a';
    if (letter >= 'A' && letter <= 'Z')
        return letter - 'A';
    return -1;
}

} // namespace

// ---- mount table ----

bool MountTable::isPseudoFsType(QByteArrayView fsType)
{
    static const QSet<QByteArray> pseudo = {
        "proc",     "sysfs",     "devtmpfs", "devpts",     "cgroup",  "cgroup2", "securityfs", "debugfs",
        "tracefs",  "pstore",    "bpf",      "configfs",   "fusectl", "mqueue",  "hugetlbfs",  "binfmt_misc",
        "efivarfs", "selinuxfs", "autofs",   "rpc_pipefs", "nsfs",    "nfsd",
    };
    return pseudo.contains(fsType.toByteArray());
}

MountTable MountTable::parse(QByteArrayView text)
{
    MountTable table;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        if (end < 0)
            end = text.size();
        // simplified collapses whitespace runs, so single-space splitting gives device, mount
        // point and type; lines with fewer than three fields, such as blank ones, are skipped.
        const QList<QByteArray> fields = text.sliced(pos, end - pos).toByteArray().simplified().split(' ');
        pos = end + 1;
        if (fields.size() < 3)
            continue;
        table.mounts_.append(
            {decodeMountField(fields[0]), withoutTrailingSlash(decodeMountField(fields[1])), fields[2]});
        if (isPseudoFsType(fields[2]))
            table.pseudoMountPoints_.insert(table.mounts_.last().mountPoint);
    }
    return table;
}

MountTable MountTable::readCurrent()
{
    return parse(readWholeHostFile("/proc/self/mounts").value_or(QByteArray()));
}

bool MountTable::isPseudoMountPoint(QByteArrayView hostPath) const
{
    return pseudoMountPoints_.contains(withoutTrailingSlash(hostPath.toByteArray()));
}

// ---- drive table ----

DriveTable::DriveTable()
{
    // Both C: and Z: start at the host root.
    setDrive('C', "/");
    setDrive('Z', "/");
}

void DriveTable::setDrive(char letter, QByteArrayView hostRoot, DriveType type)
{
    const int i = letterIndex(letter);
    if (i < 0)
        return;
    if (hostRoot.isEmpty()) {
        // An empty root clears any drive except Z.
        if (i != 'Z' - 'A')
            drives_[size_t(i)] = Drive{};
        return;
    }
    drives_[size_t(i)] = Drive{withoutTrailingSlash(hostRoot.toByteArray()), type};
}

DriveTable DriveTable::build(const MountTable& mounts, const IniFile& config, QByteArrayView configDirectory)
{
    DriveTable table;
    // Optical mounts take D, E and on in mount-table order, stopping before Z so Z keeps "/".
    char next = 'D';
    for (const Mount& m : mounts.mounts()) {
        if (m.fsType != "iso9660" && m.fsType != "udf")
            continue;
        if (next >= 'Z')
            break;
        table.setDrive(next++, m.mountPoint, DriveType::CDRom);
    }
    for (const QByteArray& key : config.keys("Drives")) {
        // "D", "d:" or "D:\" name drive D.
        const QByteArray k = key.trimmed();
        if (k.isEmpty() || letterIndex(k[0]) < 0)
            continue;
        // After the letter only ":", ":\" or ":/" is allowed; a key such as "Dx" is skipped.
        if (k.size() > 1 && k.mid(1) != ":" && k.mid(1) != ":\\" && k.mid(1) != ":/")
            continue;
        // Clearing bit 0x20 upper-cases an ASCII letter: 'd' becomes 'D'.
        const char letter = char(k[0] & ~0x20);
        if (letter == 'Z')
            continue;
        QByteArray value = config.readString("Drives", key);
        DriveType type = DriveType::Fixed;
        const qsizetype comma = value.lastIndexOf(',');
        // Example: "/media/disc, CDROM" gives type CDRom and root "/media/disc".
        if (comma >= 0 && value.mid(comma + 1).trimmed().toLower() == "cdrom") {
            type = DriveType::CDRom;
            value = value.left(comma).trimmed();
        }
        // A relative root is taken from the config directory: "/opt/app/" with "data" gives
        // "/opt/app/data".
        if (!value.isEmpty() && !value.startsWith('/')) {
            QByteArray base = configDirectory.toByteArray();
            if (!base.endsWith('/'))
                base.append('/');
            value = base + value;
        }
        // An empty value clears the drive.
        table.setDrive(letter, value.isEmpty() ? QByteArray() : canonicalHostDir(value), type);
    }
    return table;
}

QByteArray DriveTable::hostRoot(char letter) const
{
    const int i = letterIndex(letter);
    return i < 0 ? QByteArray() : drives_[size_t(i)].root;
}

DriveType DriveTable::driveType(char letter) const
{
    const int i = letterIndex(letter);
    if (i < 0)
        return DriveType::Unknown;
    // A letter with no root reports NoRootDir.
    return drives_[size_t(i)].root.isEmpty() ? DriveType::NoRootDir : drives_[size_t(i)].type;
}

DriveType DriveTable::driveType(QByteArrayView rootText) const
{
    const char letter = driveLetterOf(rootText);
    if (!letter)
        return DriveType::Unknown;
    // Only a root names a drive; "d:\dir" is no root directory.
    if (rootText.size() > 3 || (rootText.size() == 3 && !isSeparator(rootText[2])))
        return DriveType::NoRootDir;
    // Example: "D:" and "D:\" name drive D, while "D:x" gives NoRootDir.
    return driveType(letter);
}

QByteArray DriveTable::toHost(QByteArrayView systemPath) const
{
    QByteArray root;
    QByteArrayView rest;
    if (const char letter = driveLetterOf(systemPath)) {
        root = hostRoot(letter);
        // A drive with no root gives an empty result.
        if (root.isEmpty())
            return {};
        rest = systemPath.sliced(2);
    } else if (systemPath.startsWith('/')) {
        // Written the Linux way: a host path, whatever drive C: stands for.
        QByteArray host = systemPath.toByteArray();
        host.replace('\\', '/');
        return host;
    } else if (!systemPath.isEmpty() && systemPath[0] == '\\') {
        // A path starting with a backslash is rooted on drive C.
        root = hostRoot('C');
        if (root.isEmpty())
            return {};
        rest = systemPath;
    } else {
        // A relative path only has its backslashes turned into slashes.
        QByteArray relative = systemPath.toByteArray();
        relative.replace('\\', '/');
        return relative;
    }
    // Example: "D:\games\x" with D at "/media/cd" gives "/media/cd/games/x"; "C:\" gives "/".
    while (!rest.isEmpty() && isSeparator(rest[0]))
        rest = rest.sliced(1);
    QByteArray host = root;
    if (!rest.isEmpty()) {
        if (!host.endsWith('/'))
            host.append('/');
        QByteArray tail = rest.toByteArray();
        tail.replace('\\', '/');
        host.append(tail);
    }
    return host;
}

QByteArray DriveTable::toSystem(QByteArrayView hostPath) const
{
    if (hostPath.isEmpty() || hostPath[0] != '/') {
        QByteArray relative = hostPath.toByteArray();
        relative.replace('/', '\\');
        return relative;
    }
    int best = -1;
    qsizetype bestLength = -1;
    for (int i = 0; i < 26; ++i) {
        const QByteArray& root = drives_[size_t(i)].root;
        // The longest matching root wins, and on equal length the lower letter stays, so C beats Z
        // when both are "/". Example: with D at "/media/cd", "/media/cd/x" gives "D:\x", but
        // "/media/cdx" gives "C:\media\cdx".
        if (root.isEmpty() || root.size() <= bestLength)
            continue;
        const bool matches = root == "/" ||
            (hostPath.startsWith(root) && (hostPath.size() == root.size() || hostPath[root.size()] == '/'));
        if (matches) {
            best = i;
            bestLength = root.size();
        }
    }
    // With no drive rooted anywhere above the path, the result is empty.
    if (best < 0)
        return {};
    // A "/" root cuts nothing; the leading slashes are stripped below.
    QByteArrayView rest = hostPath.sliced(drives_[size_t(best)].root == "/" ? 0 : bestLength);
    while (!rest.isEmpty() && rest[0] == '/')
        rest = rest.sliced(1);
    QByteArray system;
    system.append(char('A' + best)).append(":\\");
    QByteArray tail = rest.toByteArray();
    tail.replace('/', '\\');
    return system + tail;
}

// ---- process-wide tables ----

namespace {

QMutex tablesMutex;
std::unique_ptr<DriveTable> currentDrives;
std::unique_ptr<MountTable> currentMounts;
// Tables replaced while someone may still hold a reference to them stay alive.
std::vector<std::unique_ptr<DriveTable>> retiredDrives;
std::vector<std::unique_ptr<MountTable>> retiredMounts;

const MountTable& mountsLocked()
{
    // Read from the kernel on first use only.
    if (!currentMounts)
        currentMounts = std::make_unique<MountTable>(MountTable::readCurrent());
    return *currentMounts;
}

} // namespace

const MountTable& mounts()
{
    QMutexLocker lock(&tablesMutex);
    return mountsLocked();
}

void setMounts(const MountTable& table)
{
    QMutexLocker lock(&tablesMutex);
    // Retired tables are kept until the process ends.
    if (currentMounts)
        retiredMounts.push_back(std::move(currentMounts));
    currentMounts = std::make_unique<MountTable>(table);
}

const DriveTable& drives()
{
    QMutexLocker lock(&tablesMutex);
    if (!currentDrives) {
        // config.ini is found by host path here: the drive table it describes does not exist yet.
        QByteArray dir = programHostPath();
        // Keeps the trailing slash: "/opt/app/bin/prog" gives "/opt/app/bin/"; a name with no
        // slash gives an empty, relative directory.
        dir.truncate(dir.lastIndexOf('/') + 1);
        // A missing or unreadable file counts as an empty configuration.
        const IniFile config = IniFile::fromBytes(readWholeHostFile(dir + "config.ini").value_or(QByteArray()));
        currentDrives = std::make_unique<DriveTable>(DriveTable::build(mountsLocked(), config, dir));
        // Each letter with a root is logged once, when the table is built.
        for (char c = 'A'; c <= 'Z'; ++c)
            if (currentDrives->driveType(c) != DriveType::NoRootDir)
                qCInfo(lcApp).noquote() << "drive" << QByteArray(1, c) + ":"
                                        << "->" << currentDrives->hostRoot(c);
    }
    // The reference stays valid after setDrives, because the old table is retired, not freed.
    return *currentDrives;
}

void setDrives(const DriveTable& table)
{
    QMutexLocker lock(&tablesMutex);
    if (currentDrives)
        retiredDrives.push_back(std::move(currentDrives));
    currentDrives = std::make_unique<DriveTable>(table);
}

QByteArray toHostPath(QByteArrayView systemPath)
{
    // Skins name their files in any letter case, as Windows finds them.
    return resolveHostPathCase(drives().toHost(systemPath));
}

QByteArray toSystemPath(QByteArrayView hostPath)
{
    return drives().toSystem(hostPath);
}

QByteArray joinPath(QByteArrayView directory, QByteArrayView name)
{
    // A name starting with '/' is a host path and is converted, not appended.
    if (name.startsWith('/'))
        return toSystemPath(name);
    // The directory is used as given, so it must already end with its separator.
    return directory.toByteArray() + name.toByteArray();
}

DriveType getDriveType(QByteArrayView rootText)
{
    return drives().driveType(rootText);
}

} // namespace platform
