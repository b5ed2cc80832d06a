// What the browser is given for an address.
#include "browse/Navigate.h"
#include "platform/Drives.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace browse;

namespace {

class Address : public testing::Test {
protected:
    // Each test starts with only D mapped, as a CD-ROM at /media/cd. TearDown empties the global
    // table so no test's drives carry over into the next.
    void SetUp() override
    {
        platform::DriveTable table;
        table.setDrive('D', "/media/cd", platform::DriveType::CDRom);
        platform::setDrives(table);
    }
    void TearDown() override { platform::setDrives(platform::DriveTable()); }
};

struct AddressCase {
    const char* address;
    const char* browserGets;
};

TEST_F(Address, WindowsFileAddressesBecomeHostFileUrls)
{
    const AddressCase cases[] = {
        {"http://example.org/a b?x=1", "http://example.org/a b?x=1"},
        {"about:blank", "about:blank"},
        {"html:x.htm", "html:x.htm"},
        {"file:\\D:\\cd\\page\\index.htm", "file:///media/cd/cd/page/index.htm"},
        {"FILE:\\d:\\x.htm", "file:///media/cd/x.htm"},
        {"file:///D:/a/b.htm", "file:///media/cd/a/b.htm"},
        {"file:\\C:\\my pages\\a.htm", "file:///my%20pages/a.htm"},
        {"file:\\C:\\pages\\a.htm#part2", "file:///pages/a.htm#part2"},
        {"file:\\C:\\odd\xff\\%41.htm", "file:///odd%FF/%2541.htm"},
        // A letter with nothing behind it: the address stays as it was.
        {"file:\\Q:\\a.htm", "file:\\Q:\\a.htm"},
        // Already a host file URL.
        {"file:///usr/share/doc/index.html", "file:///usr/share/doc/index.html"},
        {"file:", "file:"},
    };
    for (const AddressCase& c : cases)
        EXPECT_EQ(browserAddress(c.address), QString::fromUtf8(c.browserGets)) << c.address;
}

TEST_F(Address, HashInAnExistingFileNameIsNoFragment)
{
    // A # stays part of the path, encoded as %23, when a file with that whole name exists;
    // otherwise it begins a fragment.
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QFile f(tmp.filePath("a#1.htm"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    platform::DriveTable table;
    table.setDrive('E', QFile::encodeName(tmp.path()));
    platform::setDrives(table);
    EXPECT_EQ(browserAddress("file:\\E:\\a#1.htm"), "file://" + tmp.path() + "/a%231.htm");
    EXPECT_EQ(browserAddress("file:\\E:\\b.htm#1"), "file://" + tmp.path() + "/b.htm#1");
}

TEST_F(Address, WithoutDriveRelativeToTheCurrentDirectory)
{
    // An address with no drive letter is resolved against the process's working directory at the
    // time of the call.
    const QString cwd = QDir::currentPath();
    EXPECT_EQ(browserAddress("file:\\page\\index.htm"), "file://" + cwd + "/page/index.htm");
}

} // namespace
