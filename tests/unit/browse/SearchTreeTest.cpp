// The file search over a real temporary tree standing in for drive C.
#include "browse/Search.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/Ini.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace browse;

namespace {

class SearchTree : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp_.isValid());
        // getcwd reports fully resolved paths, so the root is resolved through any links before
        // the tests compare against it. realpath with a null buffer allocates the result, which is
        // freed once copied.
        char* real = ::realpath(QFile::encodeName(tmp_.path()).constData(), nullptr);
        root_ = real;
        ::free(real);
        // Readable by the unprivileged user of the permission test.
        ::chmod(root_.constData(), 0755);
        char cwd[4096];
        ASSERT_NE(::getcwd(cwd, sizeof cwd), nullptr);
        savedCwd_ = cwd;
        platform::DriveTable table;
        table.setDrive('C', root_);
        platform::setDrives(table);
        // With an empty mount table, no real mount point counts as a system directory; TearDown
        // reads the live table back.
        platform::setMounts(platform::MountTable());
    }
    void TearDown() override
    {
        // The search changes the process's working directory, so it is put back before the next
        // test.
        ASSERT_EQ(::chdir(savedCwd_.constData()), 0);
        platform::setDrives(platform::DriveTable());
        platform::setMounts(platform::MountTable::readCurrent());
    }

    // These helpers fail with the relative path in the message; a fatal assertion inside a void
    // helper returns only from the helper, not from the test.
    void dir(const QByteArray& rel) { ASSERT_EQ(::mkdir((root_ + '/' + rel).constData(), 0755), 0) << rel.constData(); }
    void file(const QByteArray& rel, mode_t mode = 0644)
    {
        const int fd = ::open((root_ + '/' + rel).constData(), O_CREAT | O_WRONLY, mode);
        ASSERT_GE(fd, 0) << rel.constData();
        ::close(fd);
    }
    void link(const QByteArray& target, const QByteArray& rel)
    {
        ASSERT_EQ(::symlink(target.constData(), (root_ + '/' + rel).constData()), 0);
    }
    // The host directory the process is in now.
    QByteArray cwd() const
    {
        char buffer[4096];
        return ::getcwd(buffer, sizeof buffer) ? QByteArray(buffer) : QByteArray();
    }
    // Names in the order the kernel lists them.
    QList<QByteArray> listing(const QByteArray& systemDir) const
    {
        QList<QByteArray> names;
        for (const platform::DirEntry& e : platform::listDirectory(systemDir))
            names << e.name;
        return names;
    }
    // searchFromRoot walks host directories from the Windows start path, changing into each
    // directory it enters, and fills the result.
    TSearchResult search(const QByteArray& name, const QByteArray& start = "c:\\")
    {
        TSearchResult r;
        HostSearchFileSystem fs;
        searchFromRoot(fs, name, start, r);
        return r;
    }

    QTemporaryDir tmp_;
    QByteArray root_;
    QByteArray savedCwd_;
};

TEST_F(SearchTree, FileInTheRootIsFoundThere)
{
    file("x.exe");
    const TSearchResult r = search("x.exe");
    EXPECT_TRUE(r.fileFound);
    // A find in the starting directory reports the start string as given (lower-case "c:\"), while
    // finds deeper down are written "C:\...\" with a trailing backslash.
    EXPECT_EQ(r.foundDirectory, QByteArray("c:\\"));
    EXPECT_EQ(cwd(), root_);
}

TEST_F(SearchTree, FirstInListingOrderWinsAndDepthFirst)
{
    dir("a");
    dir("a/sub");
    dir("b");
    file("a/sub/x.exe");
    file("b/x.exe");
    // Listing order is not sorted, so the expected directory depends on whether a or b is listed
    // first; the walk goes all the way down one branch before opening the next.
    const bool aFirst = listing("c:\\").indexOf("a") < listing("c:\\").indexOf("b");
    const TSearchResult r = search("x.exe");
    ASSERT_TRUE(r.fileFound);
    EXPECT_EQ(r.foundDirectory, aFirst ? QByteArray("C:\\a\\sub\\") : QByteArray("C:\\b\\"));
    // After the find the walk went on through the root's listing, making the root current again.
    EXPECT_EQ(cwd(), root_);
}

TEST_F(SearchTree, ParentTestedBeforeItsSubdirectories)
{
    dir("p");
    dir("p/q");
    file("p/q/x.exe");
    file("p/x.exe");
    // p's own files are checked before p/q is entered.
    EXPECT_EQ(search("x.exe").foundDirectory, QByteArray("C:\\p\\"));
}

TEST_F(SearchTree, HiddenLinkedAndSystemDirectoriesAreNotEntered)
{
    dir(".hidden");
    file(".hidden/x.exe");
    dir("real");
    dir("real/in");
    file("real/in/x.exe");
    link("real/in", "linked");
    dir("proc");
    dir("proc/deep");
    file("proc/deep/x.exe");
    // A proc mount at root_/proc marks that directory as a system one, and directories whose names
    // start with a dot, and symbolic links, are skipped as well. Once the one plain find is
    // deleted, the result is empty, with no directory reported.
    platform::setMounts(platform::MountTable::parse("proc " + root_ + "/proc proc rw 0 0\n"));
    // Only the plain directory holds a find.
    EXPECT_EQ(search("x.exe").foundDirectory, QByteArray("C:\\real\\in\\"));
    ::unlink((root_ + "/real/in/x.exe").constData());
    const TSearchResult r = search("x.exe");
    EXPECT_FALSE(r.fileFound);
    EXPECT_TRUE(r.foundDirectory.isEmpty());
}

TEST_F(SearchTree, SymbolicLinkLoopEndsAndDirectoryNamedLikeTheFileIsNoFind)
{
    dir("a");
    dir("a/b");
    link("..", "a/b/up");
    link(".", "a/self");
    dir("a/x.exe");
    // Symbolic links to "." and ".." are not entered, so the loop ends; a directory named x.exe is
    // not counted as the file.
    EXPECT_FALSE(search("x.exe").fileFound);
}

TEST_F(SearchTree, NotFoundLeavesTheCurrentDirectoryWhereTheWalkLeftIt)
{
    dir("only");
    dir("only/deeper");
    const TSearchResult r = search("x.exe");
    EXPECT_FALSE(r.fileFound);
    // A walk that finds nothing leaves the process in the last directory it entered, here the
    // deepest one.
    EXPECT_EQ(cwd(), root_ + "/only/deeper");
}

TEST_F(SearchTree, MissingRootFindsNothingAndStaysPut)
{
    const QByteArray before = cwd();
    // Both an unknown drive q and a C that points at a missing folder find nothing and leave the
    // working directory as it was.
    EXPECT_FALSE(search("x.exe", "q:\\").fileFound);
    platform::DriveTable table;
    table.setDrive('C', root_ + "/gone");
    platform::setDrives(table);
    EXPECT_FALSE(search("x.exe").fileFound);
    EXPECT_EQ(cwd(), before);
}

TEST_F(SearchTree, NamesThatAreNotUtf8)
{
    const QByteArray odd("\xff\xfe-\x80");
    dir(odd);
    file(odd + "/x\xe9.exe");
    const TSearchResult r = search("x\xe9.exe");
    EXPECT_TRUE(r.fileFound);
    // Names are handled as raw bytes, so the reported directory holds the same non-UTF-8 bytes as
    // the name on disk.
    EXPECT_EQ(r.foundDirectory, "C:\\" + odd + "\\");
    // QTemporaryDir cannot name these to remove them.
    ::unlink((root_ + '/' + odd + "/x\xe9.exe").constData());
    ::rmdir((root_ + '/' + odd).constData());
}

// Root reads every directory, so the walk runs as an unprivileged user for this one.
TEST_F(SearchTree, UnreadableDirectoriesHoldNothing)
{
    dir("closed");
    file("closed/x.exe");
    file("closed/y.exe");
    dir("blind");
    file("blind/x.exe");
    file("blind/y.exe");
    dir("open");
    file("open/x.exe");
    ::chmod((root_ + "/closed").constData(), 0);
    ::chmod((root_ + "/blind").constData(), 0111); // may be entered, not listed
    // Root ignores permission bits, so as root the searches run under effective uid 65534, and the
    // test is skipped if that switch fails. A directory with mode 0 cannot be entered, one with
    // mode 0111 can be entered but not listed, and neither yields a file.
    const bool root = ::geteuid() == 0;
    if (root && ::seteuid(65534) != 0)
        GTEST_SKIP() << "cannot drop privileges";
    const TSearchResult r = search("x.exe");
    const TSearchResult hidden = search("y.exe");
    if (root) {
        ASSERT_EQ(::seteuid(0), 0);
    }
    ::chmod((root_ + "/closed").constData(), 0755);
    ::chmod((root_ + "/blind").constData(), 0755);
    EXPECT_EQ(r.foundDirectory, QByteArray("C:\\open\\"));
    EXPECT_FALSE(hidden.fileFound);
}

TEST(ContentDrive, OverAFakeMountTable)
{
    // Holds two optical mounts (iso9660 and udf); the second path uses the mount table's \040
    // escape for a space.
    const platform::MountTable mounts = platform::MountTable::parse(
        "proc /proc proc rw 0 0\n/dev/sda1 / ext4 rw 0 0\n/dev/sr0 /media/cdrom0 iso9660 ro 0 0\n"
        "/dev/sr1 /media/cd\\040two udf ro 0 0\n");
    const platform::DriveTable withCd = platform::DriveTable::build(mounts, platform::IniFile(), "/");
    // The inner lambda holds a reference to the table, so each table must outlive the call it is
    // used in.
    auto query = [](const platform::DriveTable& t) {
        return [&t](const QByteArray& d) { return t.driveType(d) == platform::DriveType::CDRom; };
    };
    EXPECT_EQ(resolveContentDrive("CDROM", query(withCd)), QByteArray("d:\\"));
    EXPECT_EQ(resolveContentDrive("c:\\", query(withCd)), QByteArray("c:\\"));

    const platform::DriveTable none =
        platform::DriveTable::build(platform::MountTable::parse("/dev/sda1 / ext4 rw 0 0\n"), platform::IniFile(), "/");
    EXPECT_EQ(resolveContentDrive("cd", query(none)), QByteArray("Z:\\"));

    const platform::DriveTable configured =
        platform::DriveTable::build(platform::MountTable::parse("/dev/sda1 / ext4 rw 0 0\n"),
                                    platform::IniFile::fromBytes("[Drives]\nF = /srv/cd,cdrom\n"), "/");
    // A [Drives] entry of type cdrom makes F a CD-ROM drive even when no optical disk is mounted.
    EXPECT_EQ(resolveContentDrive("cd:", query(configured)), QByteArray("f:\\"));

    platform::setDrives(configured);
    // Without a query, the function checks the global drive table, which is emptied right after.
    EXPECT_EQ(resolveContentDrive("CD"), QByteArray("f:\\"));
    platform::setDrives(platform::DriveTable());
}

} // namespace
