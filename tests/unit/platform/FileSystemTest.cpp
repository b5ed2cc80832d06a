/*
 * Runs the file-system layer against a real temporary directory that the fixture installs as drive
 * C, so Windows-style paths such as C:\dir\f.txt resolve into it. Files are made with raw POSIX
 * calls so names that are not UTF-8 stay as bytes. The tests cover letter-case-blind lookup, the
 * current directory in system form, listings with Windows-style attribute flags, unlistable
 * directories and whole-file reads. TearDown restores the working directory, an empty drive table
 * and the live mount table, because setDrives and setMounts change process-wide state.
 */
#include "platform/FileSystem.h"
#include "platform/Drives.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Drive C: points at a temporary tree for the test's lifetime.
class PlatformFakeDriveC : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // canonicalPath resolves symlinks in the temporary path, so the host paths the layer
        // returns can be compared with root directly.
        root = QFile::encodeName(QDir(tmp.path()).canonicalPath());
        DriveTable t;
        t.setDrive('C', root);
        setDrives(t);
        // Kept so TearDown can undo any setCurrentDirectory call a test makes.
        saved = QDir::currentPath();
    }
    void TearDown() override
    {
        QDir::setCurrent(saved);
        setDrives(DriveTable());
        setMounts(MountTable::readCurrent());
    }
    void write(const QByteArray& rel, const QByteArray& data = "x")
    {
        // Byte names as they stand: QFile would re-encode names that are not UTF-8.
        const int fd = ::open((root + "/" + rel).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, data.constData(), size_t(data.size())), data.size());
        ::close(fd);
    }
    void mkdir(const QByteArray& rel) { ASSERT_EQ(::mkdir((root + "/" + rel).constData(), 0755), 0); }

    QTemporaryDir tmp;
    QByteArray root;
    QString saved;
};

TEST_F(PlatformFakeDriveC, ExistenceOnSystemPaths)
{
    mkdir("dir");
    write("dir/f.txt");
    EXPECT_TRUE(fileExists("C:\\dir\\f.txt"));
    EXPECT_TRUE(fileExists("c:/dir/f.txt"));
    EXPECT_TRUE(fileExists("\\dir\\f.txt"));
    // The file-system boundary finds names in any letter case, as Windows does.
    EXPECT_TRUE(fileExists("C:\\DIR\\F.TXT"));
    // toHostPath returns the on-disk spelling of each component it found case-insensitively.
    EXPECT_EQ(toHostPath("c:\\Dir\\F.txt"), root + "/dir/f.txt");
    // fileExists is false for a directory and directoryExists is false for a file. An unknown
    // drive or empty text makes either check false.
    EXPECT_FALSE(fileExists("C:\\dir"));
    EXPECT_TRUE(directoryExists("C:\\dir\\"));
    EXPECT_FALSE(directoryExists("C:\\dir\\f.txt"));
    EXPECT_FALSE(fileExists("Q:\\dir\\f.txt"));
    EXPECT_FALSE(fileExists(""));
}

TEST_F(PlatformFakeDriveC, CurrentDirectoryTheWindowsWay)
{
    mkdir("sub");
    ASSERT_TRUE(setCurrentDirectory("C:\\"));
    EXPECT_EQ(currentDirectory(), "C:\\");
    ASSERT_TRUE(setCurrentDirectory("C:\\sub\\"));
    // The reported directory drops its trailing backslash except at the drive root, and a failed
    // change leaves it as it was.
    EXPECT_EQ(currentDirectory(), "C:\\sub");
    write("sub/here.txt");
    EXPECT_TRUE(fileExists("here.txt"));
    EXPECT_FALSE(setCurrentDirectory("C:\\missing"));
    EXPECT_EQ(currentDirectory(), "C:\\sub");
}

TEST_F(PlatformFakeDriveC, ListingAttributes)
{
    mkdir("plain");
    mkdir(".hidden");
    mkdir("proc");
    write("file.txt");
    write(".dotfile");
    write(QByteArray("bad\xFF\xFEname"));
    ASSERT_EQ(::symlink((root + "/plain").constData(), (root + "/linkdir").constData()), 0);
    ASSERT_EQ(::symlink((root + "/file.txt").constData(), (root + "/linkfile").constData()), 0);
    ASSERT_EQ(::symlink("/nonexistent/target", (root + "/dangling").constData()), 0);
    // A fake mount table marks root/proc as a proc mount, so the listing flags that entry as a
    // system directory.
    setMounts(MountTable::parse("proc " + root + "/proc proc rw 0 0\n"));

    QMap<QByteArray, unsigned> seen;
    for (const DirEntry& e : listDirectory("C:\\"))
        seen.insert(e.name, e.attributes);
    // A leading dot gives faHidden. Symlinks get faReparsePoint, plus faDirectory when the target
    // is a directory. A dangling link gets no directory flag, and . and .. are not listed.
    const QMap<QByteArray, unsigned> expected = {
        {"plain", faDirectory},
        {".hidden", faDirectory | faHidden},
        {"proc", faDirectory | faSysFile},
        {"file.txt", 0},
        {".dotfile", faHidden},
        {QByteArray("bad\xFF\xFEname"), 0},
        {"linkdir", faDirectory | faReparsePoint},
        {"linkfile", faReparsePoint},
        {"dangling", faReparsePoint},
    };
    EXPECT_EQ(seen, expected);
    // The name that is not UTF-8 is also reachable through a system path.
    EXPECT_TRUE(fileExists(QByteArray("C:\\bad\xFF\xFEname")));
}

TEST_F(PlatformFakeDriveC, DirectoryThatCannotBeListedHoldsNothing)
{
    EXPECT_TRUE(listDirectory("C:\\missing\\").isEmpty());
    write("file.txt");
    EXPECT_TRUE(listDirectory("C:\\file.txt").isEmpty());
    EXPECT_TRUE(listDirectory("Q:\\").isEmpty());
    // A 5000-character path behaves like any other unlistable path: the listing is empty and
    // changing into it fails.
    const QByteArray tooLong = "C:\\" + QByteArray(5000, 'a') + "\\";
    EXPECT_TRUE(listDirectory(tooLong).isEmpty());
    EXPECT_FALSE(setCurrentDirectory(tooLong));
    // Root ignores permission bits, so the locked-directory part is skipped when running as root.
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root";
    mkdir("locked");
    mkdir("locked/inner");
    // With mode 0 the directory can be neither listed nor entered. Its mode is restored afterwards
    // so the temporary tree can be removed.
    ASSERT_EQ(::chmod((root + "/locked").constData(), 0), 0);
    EXPECT_TRUE(listDirectory("C:\\locked\\").isEmpty());
    EXPECT_FALSE(setCurrentDirectory("C:\\locked\\inner"));
    ::chmod((root + "/locked").constData(), 0755);
}

TEST_F(PlatformFakeDriveC, ReadWholeFileOnlyReadsRegularFiles)
{
    write("data.bin", QByteArray("a\0b", 3));
    EXPECT_EQ(readWholeFile("C:\\data.bin"), QByteArray("a\0b", 3));
    // With a limit of 2, the 3-byte file yields no value rather than partial contents.
    EXPECT_EQ(readWholeFile("C:\\data.bin", 2), std::nullopt);
    mkdir("d");
    EXPECT_EQ(readWholeFile("C:\\d"), std::nullopt);
    ASSERT_EQ(::mkfifo((root + "/pipe").constData(), 0600), 0);
    // Directories, FIFOs and missing files give no value; only regular files are read.
    EXPECT_EQ(readWholeFile("C:\\pipe"), std::nullopt);
    EXPECT_EQ(readWholeFile("C:\\missing"), std::nullopt);
    // readWholeHostFile takes a host path directly, with no drive mapping.
    EXPECT_TRUE(readWholeHostFile("/proc/self/mounts").has_value());
}

// Relies on the test binary being named platform_unit_tests. With the default table, programPath
// is a C: path that maps back to the same host path.
TEST(PlatformFileSystem, ProgramPathMapsBackToTheExecutable)
{
    const QByteArray host = programHostPath();
    ASSERT_TRUE(host.endsWith("/platform_unit_tests"));
    EXPECT_TRUE(programPath().startsWith("C:\\"));
    EXPECT_EQ(toHostPath(programPath()), host);
    EXPECT_TRUE(fileExists(programPath()));
}

} // namespace
