/*
 * Tests the picture-table lookup: scanPictureTable on in-memory tables, then lookUpPictureName and
 * pictureTablePath against files in a temporary skin folder. That folder is given in system form
 * with a trailing backslash.
 */
#include "app/PictureTable.h"
#include "platform/Drives.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct ScanCase {
    const char* name;
    QByteArray table;
    QByteArray key;
    QByteArray expected;
};

void PrintTo(const ScanCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScanPictureTable : public testing::TestWithParam<ScanCase> { };

TEST_P(ScanPictureTable, FindsThePictureName)
{
    EXPECT_EQ(scanPictureTable(GetParam().table, GetParam().key), GetParam().expected);
}

using namespace Qt::StringLiterals;

// A line ends at CR LF or a lone CR, and its first field must equal the key byte for byte. Commas
// after the first are dropped and the pieces joined. A key seen again as a value starts the match
// over. An LF after CR LF begins the next key, so "\nc" does not match "c". The _ba literals keep
// embedded NUL bytes.
INSTANTIATE_TEST_SUITE_P(
    Tables, ScanPictureTable,
    testing::Values(ScanCase{"Match", "a.jpg,pics\\a_big.jpg\r\n", "a.jpg", "pics\\a_big.jpg"},
                    ScanCase{"CaseSensitive", "a.jpg,pics\\a_big.jpg\r\n", "A.JPG", ""},
                    ScanCase{"SecondLine", "b.jpg,b\r\na.jpg,a\r\n", "a.jpg", "a"},
                    ScanCase{"LastLineWithoutEnd", "x,y\r\na.jpg,p.jpg", "a.jpg", "p.jpg"},
                    ScanCase{"NoComma", "a.jpg\r\n", "a.jpg", ""},
                    ScanCase{"SecondCommaJoins", "a.jpg,pics,x.jpg\r\n", "a.jpg", "picsx.jpg"},
                    ScanCase{"KeyAsValueOnly", "x,a.jpg\r\n", "a.jpg", ""},
                    ScanCase{"KeySuffixOfLongerName", "xa.jpg,no\r\na.jpg,yes\r\n", "a.jpg", "yes"},
                    // A lone line feed does not end a line: the lines run together.
                    ScanCase{"LineFeedsOnlyFirstKey", "a.jpg,p.jpg\nb.jpg,q.jpg\n", "a.jpg", "p.jpg\nb.jpgq.jpg\n"},
                    ScanCase{"LineFeedsOnlyLaterKey", "a.jpg,p.jpg\nb.jpg,q.jpg\n", "b.jpg", ""},
                    ScanCase{"CarriageReturnsOnly", "a.jpg,p.jpg\rb.jpg,q.jpg\r", "b.jpg", "q.jpg"},
                    ScanCase{"ExtraLineFeedStartsNextToken", "a,b\r\n\nc,d\r\n", "c", ""},
                    ScanCase{"EmptyTable", "", "a.jpg", ""}, ScanCase{"EmptyKey", ",p\r\n", "", "p"},
                    ScanCase{"RepeatedKeyRestarts", "a.jpg,a.jpg,z\r\n", "a.jpg", "z"},
                    ScanCase{"NulBytes", "\0a,b\r\na,c\0d\r\n"_ba, "a", "c\0d"_ba},
                    ScanCase{"HighBytes", "\xff\xfe,\x80\r\n", "\xff\xfe", "\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

class PictureTableFile : public testing::Test {
protected:
    QByteArray skinDir() const { return platform::toSystemPath(QFile::encodeName(dir.path())) + "\\"; }
    void write(const QString& name, const QByteArray& content)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QTemporaryDir dir;
};

TEST_F(PictureTableFile, DefaultAndNamedTables)
{
    write("table.txt", "a.jpg,pics\\a.jpg\r\n");
    write("other.txt", "a.jpg,pics\\other.jpg\r\n");
    // An empty table name means table.txt in the skin folder; a key not in the table gives empty
    // text.
    EXPECT_EQ(lookUpPictureName("a.jpg", skinDir(), ""), "pics\\a.jpg");
    EXPECT_EQ(lookUpPictureName("a.jpg", skinDir(), "other.txt"), "pics\\other.jpg");
    EXPECT_EQ(lookUpPictureName("b.jpg", skinDir(), ""), "");
}

// A table named the Linux way from the root ("-t /opt/t.txt") is that host file, not one in the
// skin folder.
TEST_F(PictureTableFile, TableNamedTheLinuxWayFromTheRoot)
{
    write("other.txt", "a.jpg,pics\\other.jpg\r\n");
    const QByteArray hostTable = QFile::encodeName(dir.filePath("other.txt"));
    EXPECT_EQ(lookUpPictureName("a.jpg", "Q:\\nowhere\\", hostTable), "pics\\other.jpg");
    EXPECT_EQ(pictureTablePath("Q:\\skin\\", "t.txt"), "Q:\\skin\\t.txt");
}

TEST_F(PictureTableFile, UnreadableTableGivesZero)
{
    // A table that cannot be read, whether missing or a folder, gives "0", unlike the empty text
    // for a key not found.
    EXPECT_EQ(lookUpPictureName("a.jpg", skinDir(), ""), "0");
    QDir(dir.path()).mkdir("dir.txt");
    EXPECT_EQ(lookUpPictureName("a.jpg", skinDir(), "dir.txt"), "0");
}

} // namespace
