/*
 * Tests the host shell, which starts programs and opens documents named by Windows-style paths, by
 * having small scripts record what they were started with. Each fixture test resets the drive
 * table, writes report.sh into a fresh temporary folder and gets that folder's system-path form
 * from toSystemPath. It then calls execute with a verb, a file, a parameter string and a working
 * directory, and reads out.txt, which the script renames into place only once it has written
 * everything. The tests count results above 32 as a start and compare failures with the kShell
 * constants; the last test installs its own Shell through setShell.
 */
#include "platform/Shell.h"
#include "platform/Drives.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

using namespace platform;

namespace {

// Waits for a file the started program writes when it is done.
QByteArray waitForFile(const QString& path)
{
    // Twenty seconds leaves room for a slow detached start; in that time the file is polled every
    // 10 ms.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        QFile f(path);
        // The open succeeds only after the script's mv has run, because the script writes to
        // out.tmp first, so a half-written out.txt is never read.
        if (f.open(QIODevice::ReadOnly))
            return f.readAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An empty array on timeout makes the caller's comparison fail instead of hanging.
    return {};
}

class PlatformShell : public testing::Test {
protected:
    void SetUp() override
    {
        // The drive table is global state that toSystemPath and execute read, so each test starts
        // from an empty one whatever an earlier test set.
        setDrives(DriveTable());
        ASSERT_TRUE(tmp.isValid());
        // The canonical path resolves links in the temporary path, so dir can be compared byte for
        // byte with the folder that pwd prints.
        dir = QDir(tmp.path()).canonicalPath();
        QFile script(dir + "/report.sh");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Writes its directory and arguments, one a line, then renames the file into place.
        script.write("#!/bin/sh\npwd > out.tmp\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> out.tmp; done\n"
                     "mv out.tmp out.txt\n");
        script.close();
        // Only the owner's execute bit is needed for the started script to run as this user.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The tests append backslash-separated names to systemDir and expect them back as host
        // paths under dir.
        systemDir = toSystemPath(QFile::encodeName(dir));
    }

    QTemporaryDir tmp;
    QString dir;
    QByteArray systemDir;
};

TEST_F(PlatformShell, StartsProgramDetachedInItsDirectoryWithArguments)
{
    // A full system path in the parameters becomes a host path even though doc/a.txt does not
    // exist, while D:x is passed through as written.
    const QByteArray fileArg = systemDir + "\\doc\\a.txt";
    // The parameter string is split like a command line: the quoted pair arrives as the single
    // argument two words.
    const int result = HostShell().execute("open", "report.sh", "one \"two words\" D:x " + fileArg, systemDir);
    EXPECT_GT(result, 32);
    // The first line of out.txt is pwd, which shows the program ran in the given working
    // directory.
    const QByteArray out = waitForFile(dir + "/out.txt");
    const QByteArray expected =
        QFile::encodeName(dir) + "\none\ntwo words\nD:x\n" + QFile::encodeName(dir) + "/doc/a.txt\n";
    EXPECT_EQ(out, expected);
}

TEST_F(PlatformShell, RelativeSystemPathArgumentsNamingAFileBecomeHostPaths)
{
    // A skin folder given relative to the current folder, as "EXE :" joins its parameters to it.
    QDir(dir).mkpath("skins/my/tools");
    QFile program(dir + "/skins/my/tools/run.sh");
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    const int result =
        HostShell().execute("open", "report.sh", "skins\\my\\tools\\run.sh SKINS\\MY\\TOOLS\\RUN.SH a\\b", systemDir);
    EXPECT_GT(result, 32);
    const QByteArray run = QFile::encodeName(dir) + "/skins/my/tools/run.sh\n";
    // Found in another letter case as Windows would; what names nothing stays as written.
    EXPECT_EQ(waitForFile(dir + "/out.txt"), QFile::encodeName(dir) + "\n" + run + run + "a\\b\n");
}

TEST_F(PlatformShell, FullSystemPathRunsInTheGivenDirectory)
{
    QDir(dir).mkdir("work");
    // With an empty verb and a full system path, the working directory's trailing backslash still
    // leads to work, as the single pwd line shows.
    EXPECT_GT(HostShell().execute("", systemDir + "\\report.sh", "", systemDir + "\\work\\"), 32);
    EXPECT_EQ(waitForFile(dir + "/work/out.txt"), QFile::encodeName(dir) + "/work\n");
}

TEST_F(PlatformShell, FailuresAreSmallNumbers)
{
    HostShell shell;
    // A bare name found neither in the working directory nor along PATH is file-not-found.
    EXPECT_EQ(shell.execute("open", "no-such-program-xyz", "", systemDir), kShellFileNotFound);
    EXPECT_EQ(shell.execute("open", systemDir + "\\missing.exe", "", ""), kShellFileNotFound);
    // A working directory that does not exist gives path-not-found even though the program itself
    // would be found.
    EXPECT_EQ(shell.execute("open", "report.sh", "", systemDir + "\\nowhere"), kShellPathNotFound);
    // A verb other than open has no handler for a script.
    EXPECT_EQ(shell.execute("print", "report.sh", "", systemDir), kShellNoAssociation);
    // An empty file name and a drive letter with no mapping are both file-not-found.
    EXPECT_EQ(shell.execute("open", "", "", ""), kShellFileNotFound);
    EXPECT_EQ(shell.execute("open", "Q:\\x.exe", "", ""), kShellFileNotFound);
    // A file: address to a missing file fails the same way rather than going on to a desktop
    // handler.
    EXPECT_EQ(shell.execute("open", "file:\\" + systemDir + "\\none.htm", "", ""), kShellFileNotFound);
}

// With drive C: pointed elsewhere, a program named the Linux way is still the host file.
TEST_F(PlatformShell, ProgramWrittenTheLinuxWayStartsWhateverDriveC)
{
    // C: is mapped to a folder that does not exist, so anything resolved through C: is not found.
    DriveTable fakeC;
    fakeC.setDrive('C', QFile::encodeName(dir) + "/fake-c");
    setDrives(fakeC);
    const QByteArray hostScript = QFile::encodeName(dir) + "/report.sh";
    const QByteArray workDir = toSystemPath(QFile::encodeName(dir));
    HostShell shell;
    // Swapping the leading slash for a backslash makes a system path rooted on the mapped C:,
    // where no script exists.
    EXPECT_EQ(shell.execute("open", "\\" + hostScript.mid(1), "", workDir), kShellFileNotFound);
    // Written with forward slashes, the same path is taken as a host path and runs.
    EXPECT_GT(shell.execute("open", hostScript, "linux", workDir), 32);
    EXPECT_EQ(waitForFile(dir + "/out.txt"), QFile::encodeName(dir) + "\nlinux\n");
    // The empty table goes back here as well, so the fake C: does not reach later tests before
    // their own SetUp.
    setDrives(DriveTable());
}

TEST_F(PlatformShell, BareNameFoundAlongPath)
{
    // true is found only through PATH; only the start result is checked.
    EXPECT_GT(HostShell().execute("open", "true", "", systemDir), 32);
}

// A stand-in for the desktop's handler, first on PATH, that writes what it was asked to open.
TEST_F(PlatformShell, DocumentsAndAddressesGoToTheDesktopHandler)
{
    QDir(dir).mkdir("bin");
    QFile opener(dir + "/bin/xdg-open");
    ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
    // The script appends its first argument to opened.txt beside itself, so each open adds one
    // line.
    opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/opened.txt\"\n");
    opener.close();
    opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray savedPath = qgetenv("PATH");
    // PATH changes for the whole process, and putting bin first means this xdg-open is found
    // before any installed one.
    qputenv("PATH", QFile::encodeName(dir) + "/bin:" + savedPath);
    QFile doc(dir + "/page.htm");
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    doc.close();

    HostShell shell;
    const int results[] = {
        shell.execute("open", systemDir + "\\page.htm", "ignored", ""),
        shell.execute("open", "https://example.org/a b", "", ""),
        shell.execute("open", "C:\\Program Files\\IEXPLORE.EXE", "www.example.org", ""),
        shell.execute("open", "iexplore.exe", "http://example.org/x", ""),
        shell.execute("open", "file:\\" + systemDir + "\\page.htm", "", ""),
    };
    // PATH is put back once the five calls are made.
    qputenv("PATH", savedPath);
    for (int r : results)
        EXPECT_GT(r, 32);
    // Each start appends one line, in whatever order the detached processes run.
    QByteArray all;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Loop until five lines are read or time runs out, since the file may be read before every
    // detached handler has appended.
    while (all.count('\n') < 5 && std::chrono::steady_clock::now() < deadline) {
        all = waitForFile(dir + "/bin/opened.txt");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    QList<QByteArray> lines = all.trimmed().split('\n');
    // Sorting removes any dependence on the order in which the handlers finish.
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines,
              (QList<QByteArray>{QFile::encodeName(dir) + "/page.htm", QFile::encodeName(dir) + "/page.htm",
                                 "http://example.org/x", "http://www.example.org", "https://example.org/a b"}));
}

TEST(PlatformShellOverride, TestsCanPutTheirOwnShellInPlace)
{
    // Recorder answers execute with 42 and keeps the file it was given, so the test can see that
    // shell() forwards to whatever setShell installed.
    struct Recorder : Shell {
        int execute(QByteArrayView, QByteArrayView file, QByteArrayView, QByteArrayView) override
        {
            last = file.toByteArray();
            return 42;
        }
        bool startProgramInstance(const QList<QByteArray>&) override { return true; }
        QByteArray last;
    } recorder;
    setShell(&recorder);
    shell().execute("open", "x.exe", "", "");
    // Passing nullptr puts the host shell back, as the dynamic_cast below checks.
    setShell(nullptr);
    EXPECT_EQ(recorder.last, "x.exe");
    EXPECT_NE(dynamic_cast<HostShell*>(&shell()), nullptr);
}

} // namespace
