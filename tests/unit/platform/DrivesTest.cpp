/*
 * Exercises the drive-letter table that maps Windows-style system paths to host paths and back.
 * Tables are either filled by hand with setDrive or made by DriveTable::build from a parsed mount
 * table, a [Drives] config section and a base directory for relative roots. joinPath uses the
 * process-wide table installed by setDrives, so that test puts an empty table back afterwards.
 * Mount parsing and pseudo-mount detection are checked on their own.
 */
#include "platform/Drives.h"
#include "platform/Ini.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::DriveTable;
using platform::DriveType;
using platform::IniFile;
using platform::MountTable;

namespace {

// D and F share /media/cd, which tests tie-breaking on the way back. E's root carries a trailing
// slash that the mapping ignores, so E:\x gives /media/cd/inner/x.
DriveTable sampleTable()
{
    DriveTable t;
    t.setDrive('D', "/media/cd", DriveType::CDRom);
    t.setDrive('E', "/media/cd/inner/");
    t.setDrive('F', "/media/cd");
    return t;
}

TEST(PlatformDrives, SystemToHost)
{
    const DriveTable t = sampleTable();
    struct Case {
        const char* system;
        const char* host;
    };
    const Case cases[] = {
        {"C:\\home\\u\\a.kzp", "/home/u/a.kzp"},
        {"c:\\", "/"},
        {"C:", "/"},
        {"C:dir\\f", "/dir/f"},
        {"D:\\cd\\a.htm", "/media/cd/cd/a.htm"},
        {"d:/cd/a.htm", "/media/cd/cd/a.htm"},
        {"D:\\", "/media/cd"},
        {"E:\\x", "/media/cd/inner/x"},
        {"Z:\\etc\\passwd", "/etc/passwd"},
        {"\\etc\\x", "/etc/x"},
        {"/etc/x", "/etc/x"},
        {"Skin\\Back.bmp", "Skin/Back.bmp"},
        {"..\\pkg\\Main.KZP", "../pkg/Main.KZP"},
        {"C:\\a\\\\b", "/a//b"},
        {"Q:\\nothing", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.toHost(c.system), c.host) << c.system;
}

TEST(PlatformDrives, HostToSystemByLongestRootEarlierLetterOnTie)
{
    const DriveTable t = sampleTable();
    struct Case {
        const char* host;
        const char* system;
    };
    // The reverse mapping picks the longest root that is a whole-component prefix, so /media/cdx
    // falls to C. On the tie between D and F, the earlier letter D wins. /media/cd/inner/z goes to
    // E because E's root is longer.
    const Case cases[] = {
        {"/home/u/a.kzp", "C:\\home\\u\\a.kzp"},
        {"/", "C:\\"},
        {"/media/cd", "D:\\"},
        {"/media/cd/", "D:\\"},
        {"/media/cd/x/y.htm", "D:\\x\\y.htm"},
        {"/media/cdx/y", "C:\\media\\cdx\\y"},
        {"/media/cd/inner/z", "E:\\z"},
        {"rel/a", "rel\\a"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(t.toSystem(c.host), c.system) << c.host;

    // When C points elsewhere and no root covers a host path, the path falls back to Z:, which
    // still maps to the host root.
    DriveTable elsewhere;
    elsewhere.setDrive('C', "/srv/fakec");
    EXPECT_EQ(elsewhere.toSystem("/home/u/a.kzp"), "Z:\\home\\u\\a.kzp");
    EXPECT_EQ(elsewhere.toSystem("/srv/fakec/prog/x.exe"), "C:\\prog\\x.exe");
    EXPECT_EQ(elsewhere.toHost("\\prog"), "/srv/fakec/prog");
}

TEST(PlatformDrives, TextsFromTheRootWrittenTheLinuxWayAreHostPathsWhateverDriveC)
{
    DriveTable fakeC;
    fakeC.setDrive('C', "/srv/fakec");
    struct Case {
        const char* system;
        const char* host;
    };
    const Case cases[] = {
        {"/opt/tools/a.sh", "/opt/tools/a.sh"},
        {"/opt\\tools\\a.sh", "/opt/tools/a.sh"},
        {"/", "/"},
        {"Z:\\opt\\tools\\a.sh", "/opt/tools/a.sh"},
        // The Windows rules stand: a backslash roots the text at drive C.
        {"\\opt\\tools\\a.sh", "/srv/fakec/opt/tools/a.sh"},
        {"C:\\opt\\tools\\a.sh", "/srv/fakec/opt/tools/a.sh"},
        {"opt/tools/a.sh", "opt/tools/a.sh"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fakeC.toHost(c.system), c.host) << c.system;

    // With C emptied through the config, slash-rooted text still maps to the host, but
    // backslash-rooted text has no drive to land on and yields empty text.
    const DriveTable noC = DriveTable::build({}, IniFile::fromBytes("[Drives]\nC=\n"), "/");
    EXPECT_EQ(noC.toHost("/opt/a.sh"), "/opt/a.sh");
    EXPECT_EQ(noC.toHost("\\opt\\a.sh"), "");
}

TEST(PlatformDrives, JoinedNamesFromTheRootWrittenTheLinuxWayStandOnTheirOwn)
{
    DriveTable fakeC;
    fakeC.setDrive('C', "/srv/fakec");
    fakeC.setDrive('D', "/media/cd", DriveType::CDRom);
    // joinPath reads the process-wide table, so it is replaced here and reset to an empty table at
    // the end.
    platform::setDrives(fakeC);
    struct Case {
        const char* directory;
        const char* name;
        const char* joined;
    };
    // A name is appended to the directory as written, even with a leading backslash, unless it
    // starts with a slash. In that case it is taken as a host path and mapped back by the current
    // table: /srv/fakec/pics becomes C:\pics, and /opt falls to Z.
    const Case cases[] = {
        {"D:\\cd\\", "pics\\a.jpg", "D:\\cd\\pics\\a.jpg"},
        {"D:\\cd\\", "pics/a.jpg", "D:\\cd\\pics/a.jpg"},
        {"D:\\cd\\", "\\pics\\a.jpg", "D:\\cd\\\\pics\\a.jpg"},
        {"D:\\cd\\", "/opt/pics/a.jpg", "Z:\\opt\\pics\\a.jpg"},
        {"D:\\cd\\", "/srv/fakec/pics/a.jpg", "C:\\pics\\a.jpg"},
        {"D:\\cd\\", "/media/cd/a.jpg", "D:\\a.jpg"},
        {"", "table.txt", "table.txt"},
        {"D:\\cd\\", "", "D:\\cd\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::joinPath(c.directory, c.name), c.joined) << c.name;
    platform::setDrives(DriveTable());
}

TEST(PlatformDrives, DriveTypes)
{
    const DriveTable t = sampleTable();
    // Unset letters give NoRootDir, as does text with more than a drive root, such as d:\cd. Empty
    // or non-letter text gives Unknown, and C and Z default to Fixed.
    EXPECT_EQ(t.driveType("c:"), DriveType::Fixed);
    EXPECT_EQ(t.driveType("d:"), DriveType::CDRom);
    EXPECT_EQ(t.driveType("D:\\"), DriveType::CDRom);
    EXPECT_EQ(t.driveType("g:"), DriveType::NoRootDir);
    EXPECT_EQ(t.driveType("d:\\cd"), DriveType::NoRootDir);
    EXPECT_EQ(t.driveType(""), DriveType::Unknown);
    EXPECT_EQ(t.driveType("?:"), DriveType::Unknown);
    EXPECT_EQ(t.driveType('z'), DriveType::Fixed);
}

TEST(PlatformDrives, MountTableParsing)
{
    // Lines with too few fields and blank lines are dropped, leaving four mounts, and the octal
    // escape \040 in a mount point becomes a space.
    const MountTable m = MountTable::parse("proc /proc proc rw 0 0\n"
                                           "/dev/sr0 /media/my\\040cd iso9660 ro 0 0\n"
                                           "short line\n"
                                           "\n"
                                           "sysfs /sys sysfs rw 0 0\n"
                                           "tmpfs /tmp tmpfs rw 0 0\n");
    ASSERT_EQ(m.mounts().size(), 4);
    EXPECT_EQ(m.mounts()[1].mountPoint, "/media/my cd");
    // Only the exact mount point of a pseudo file system counts, with a trailing slash allowed.
    // Paths below it, such as /proc/self, do not count, and tmpfs is not treated as pseudo.
    EXPECT_TRUE(m.isPseudoMountPoint("/proc"));
    EXPECT_TRUE(m.isPseudoMountPoint("/sys/"));
    EXPECT_FALSE(m.isPseudoMountPoint("/tmp"));
    EXPECT_FALSE(m.isPseudoMountPoint("/proc/self"));
}

TEST(PlatformDrives, BuiltFromMountsAndConfig)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("copied-cd"));
    const QByteArray base = QFile::encodeName(dir.path());

    const MountTable mounts = MountTable::parse("/dev/sda1 / ext4 rw 0 0\n"
                                                "/dev/sr0 /media/cdrom0 iso9660 ro 0 0\n"
                                                "/dev/sr1 /media/dvd udf ro 0 0\n");
    // Keys are drive letters with or without a colon, in any case. A relative root is resolved
    // against base, a trailing ,cdrom sets the type, and an empty value leaves the letter without
    // a root.
    const IniFile config = IniFile::fromBytes("[Drives]\n"
                                              "E=copied-cd,cdrom\n" // overrides the second optical drive
                                              "h:=/srv/data\n"
                                              "Z=/elsewhere\n" // Z stays the last resort
                                              "K=\n" // nothing behind K
                                              "bad=/x\n"
                                              "1=/y\n");
    const DriveTable t = DriveTable::build(mounts, config, base);

    // The root mount becomes C and the first optical mount becomes D. The config replaces E and
    // adds H.
    EXPECT_EQ(t.hostRoot('C'), "/");
    EXPECT_EQ(t.hostRoot('D'), "/media/cdrom0");
    EXPECT_EQ(t.driveType('D'), DriveType::CDRom);
    EXPECT_EQ(t.hostRoot('E'), base + "/copied-cd");
    EXPECT_EQ(t.driveType('E'), DriveType::CDRom);
    EXPECT_EQ(t.hostRoot('H'), "/srv/data");
    EXPECT_EQ(t.driveType('H'), DriveType::Fixed);
    // Z ignores its config entry and stays the host root, and F stays without a root.
    EXPECT_EQ(t.hostRoot('Z'), "/");
    EXPECT_EQ(t.driveType('K'), DriveType::NoRootDir);
    EXPECT_EQ(t.driveType('F'), DriveType::NoRootDir);

    // Emptying C removes it, so system paths on C map to nothing while host paths fall back to Z.
    const DriveTable noC = DriveTable::build({}, IniFile::fromBytes("[Drives]\nC=\n"), base);
    EXPECT_EQ(noC.driveType('C'), DriveType::NoRootDir);
    EXPECT_EQ(noC.toHost("C:\\x"), "");
    EXPECT_EQ(noC.toSystem("/x"), "Z:\\x");
}

} // namespace
