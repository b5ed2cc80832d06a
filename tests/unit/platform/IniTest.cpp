/*
 * Pins IniFile's reading rules. Section and key names match in any letter case, names and values
 * are trimmed of blanks, the first occurrence of a section or key wins, values are cut at 2047
 * bytes or at a NUL, and a UTF-8 byte order mark is skipped. Parsed files also list keys and
 * sections in file order, record repeated headers with line numbers, read integers by the shared
 * integer rule, and treat a missing file as empty.
 */
#include "platform/Ini.h"

#include <gtest/gtest.h>

using platform::IniFile;

namespace {

struct IniCase {
    const char* name;
    QByteArray text;
    const char* section;
    const char* key;
    QByteArray expected;
};

void PrintTo(const IniCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlatformIniRead : public testing::TestWithParam<IniCase> { };

TEST_P(PlatformIniRead, ReadsValue)
{
    const IniCase& c = GetParam();
    // "<def>" stands out as the default, so a missing section or key shows in the result.
    EXPECT_EQ(IniFile::fromBytes(c.text).readString(c.section, c.key, "<def>"), c.expected);
}

// 3000 bytes, longer than the 2047-byte cap the Cut2047 case checks.
const QByteArray kLong(3000, 'v');

// Lines before the first header and lines without '=' are ignored. Text after ']' on a header is
// dropped and blanks inside the brackets are trimmed. Only the first '=' splits key from value.
INSTANTIATE_TEST_SUITE_P(
    Rules, PlatformIniRead,
    testing::Values(IniCase{"Plain", "[Skin]\nDefaultSkinDir=Skin\n", "Skin", "DefaultSkinDir", "Skin"},
                    IniCase{"SectionCase", "[skin]\nA=1\n", "SKIN", "a", "1"},
                    IniCase{"Trimmed", "[s]\n  key \t=  a b  \t\r\n", "s", "key", "a b"},
                    IniCase{"SectionBlanks", "  [ s ]  trailing\nk=v\n", "s", "k", "v"},
                    IniCase{"EmptyValue", "[s]\nk=\n", "s", "k", ""},
                    IniCase{"AbsentKey", "[s]\nk=v\n", "s", "x", "<def>"},
                    IniCase{"AbsentSection", "[s]\nk=v\n", "t", "k", "<def>"},
                    IniCase{"KeyBeforeSection", "k=v\n[s]\n", "s", "k", "<def>"},
                    IniCase{"EqualsInValue", "[s]\nk=a=b\n", "s", "k", "a=b"},
                    IniCase{"CrLf", "[s]\r\nk=v\r\nj=w\r\n", "s", "j", "w"},
                    IniCase{"NoFinalNewline", "[s]\nk=v", "s", "k", "v"},
                    IniCase{"FirstDuplicateKey", "[s]\nk=1\nK=2\n", "s", "k", "1"},
                    IniCase{"FirstDuplicateSection", "[s]\nk=1\n[S]\nk=2\nj=3\n", "s", "j", "<def>"},
                    IniCase{"Cut2047", "[s]\nk=" + kLong + "\n", "s", "k", kLong.left(2047)},
                    IniCase{"CutAtNul", QByteArray("[s]\nk=ab\0cd\n", 12), "s", "k", "ab"},
                    IniCase{"Bom", "\xEF\xBB\xBF[s]\nk=v\n", "s", "k", "v"},
                    IniCase{"LineWithoutEquals", "[s]\nnoise\nk=v\n", "s", "k", "v"},
                    IniCase{"Utf8Value", "[s]\nk=Grüße\n", "s", "k", "Grüße"}),
    [](const testing::TestParamInfo<IniCase>& info) { return std::string(info.param.name); });

TEST(PlatformIni, KeysAndSectionsInFileOrderOnce)
{
    // Each key is listed once in its first spelling. The later [drives] header adds nothing, so F
    // is unknown.
    const IniFile ini = IniFile::fromBytes("[Drives]\nD=/a\ne=/b\nd=/c\n[Other]\n[drives]\nF=/x\n");
    EXPECT_EQ(ini.keys("DRIVES"), (QList<QByteArray>{"D", "e"}));
    EXPECT_EQ(ini.sections(), (QList<QByteArray>{"Drives", "Other"}));
    EXPECT_TRUE(ini.hasKey("drives", "E"));
    EXPECT_FALSE(ini.hasKey("drives", "F"));
    EXPECT_TRUE(ini.keys("none").isEmpty());
}

// A later header of a name already used is named with its line and the first one's, so a reader
// can tell which keys count; lines are counted with blank and CR LF ones.
TEST(PlatformIni, RepeatedSectionsNamedWithTheirLines)
{
    const IniFile ini = IniFile::fromBytes("\xEF\xBB\xBF[A]\r\nk=1\r\n\r\n[b]\n[a ]\nk=2\n[B]\n[A]\n");
    ASSERT_EQ(ini.repeatedSections().size(), 3);
    const auto& r = ini.repeatedSections();
    EXPECT_EQ(r[0].name, "a");
    EXPECT_EQ(r[0].line, 5);
    EXPECT_EQ(r[0].firstLine, 1);
    EXPECT_EQ(r[1].name, "B");
    EXPECT_EQ(r[1].line, 7);
    EXPECT_EQ(r[1].firstLine, 4);
    EXPECT_EQ(r[2].line, 8);
    EXPECT_EQ(ini.readString("A", "k"), "1");
    EXPECT_TRUE(IniFile::fromBytes("[A]\n[B]\n").repeatedSections().isEmpty());
}

TEST(PlatformIni, ReadIntegerUsesIntegerRule)
{
    // Leading blanks pass the integer rule, but trailing junk gives the default, as does a missing
    // key.
    const IniFile ini = IniFile::fromBytes("[n]\na=$FF\nb=12x\nc= -7\n");
    EXPECT_EQ(ini.readInteger("n", "a", -1), 255);
    EXPECT_EQ(ini.readInteger("n", "b", -1), -1);
    EXPECT_EQ(ini.readInteger("n", "c", 0), -7);
    EXPECT_EQ(ini.readInteger("n", "zz", 9), 9);
}

TEST(PlatformIni, GarbageNeverBreaksReading)
{
    QByteArray garbage;
    // A fixed byte pattern with every value mixed in; the section appended after it must still
    // parse.
    for (int i = 0; i < 100000; ++i)
        garbage.append(char((i * 7919 + i / 13) & 0xFF));
    const IniFile ini = IniFile::fromBytes(garbage + "\n[s]\nk=v\n");
    EXPECT_EQ(ini.readString("s", "k"), "v");
}

TEST(PlatformIni, MissingFileReadsAsEmpty)
{
    // A file in a missing directory reads as empty, and readProfileString falls back to its
    // default.
    EXPECT_TRUE(IniFile::load("C:\\no\\such\\dir\\config.ini").isEmpty());
    EXPECT_EQ(platform::readProfileString("C:\\no\\such\\config.ini", "s", "k", "d"), "d");
}

} // namespace
