/*
 * Checks LegacyEncoding, which turns text in a named legacy code page into UTF-8, leaves text that
 * is already valid UTF-8 as it is, and reports through a flag whether every byte decoded. Each
 * parameterised case pairs an encoding name, input bytes and the expected UTF-8. Bytes the code
 * page cannot decode are copied through and clear the flag. The file also checks isValidUtf8 and
 * that IniFile decodes lines before parsing when given an encoding.
 */
#include "platform/Encoding.h"
#include "platform/Ini.h"

#include <gtest/gtest.h>

using platform::LegacyEncoding;

namespace {

// complete is the expected value of the flag that decode sets; it is false whenever some byte
// passed through undecoded.
struct Case {
    const char* name;
    const char* encoding;
    QByteArray text;
    QByteArray expected; // UTF-8
    bool complete;
};

// Makes gtest print the case name instead of a byte dump.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class LegacyText : public testing::TestWithParam<Case> { };

TEST_P(LegacyText, DecodesByTheRule)
{
    const Case& c = GetParam();
    const LegacyEncoding encoding(c.encoding);
    ASSERT_TRUE(encoding.isValid()) << c.encoding;
    bool complete = false;
    EXPECT_EQ(encoding.decode(c.text, &complete), c.expected);
    EXPECT_EQ(complete, c.complete);
}

// "画像\戻る.bmp" and "表示" ("表" ends in the byte of a backslash in code page 932).
const QByteArray kJapaneseUtf8 = "\xE7\x94\xBB\xE5\x83\x8F\\\xE6\x88\xBB\xE3\x82\x8B.bmp \xE8\xA1\xA8\xE7\xA4\xBA";
// Decoding must keep the 0x5C trail byte of the third character inside that character, not treat
// it as a path separator.
const QByteArray kJapaneseSjis = "\x89\xE6\x91\x9C\\\x96\xDF\x82\xE9.bmp \x95\x5C\x8E\xA6";

// An empty name falls back to windows-1252, and aliases such as sjis are accepted. In the
// undefined-byte cases the offending byte itself is copied to the output, including a lead byte
// cut off at the end.
INSTANTIATE_TEST_SUITE_P(
    Texts, LegacyText,
    testing::Values(Case{"AsciiKept", "Shift_JIS", "pictures\\back.bmp,1,2", "pictures\\back.bmp,1,2", true},
                    Case{"Utf8KeptUnderShiftJis", "Shift_JIS", kJapaneseUtf8, kJapaneseUtf8, true},
                    Case{"Utf8KeptUnderWindows1252", "windows-1252", "caf\xC3\xA9", "caf\xC3\xA9", true},
                    Case{"ShiftJisDecodedBackslashKept", "Shift_JIS", kJapaneseSjis, kJapaneseUtf8, true},
                    Case{"SjisAliasDecoded", "sjis", kJapaneseSjis, kJapaneseUtf8, true},
                    Case{"Windows1252Decoded", "windows-1252", "caf\xE9 \x80 5", "caf\xC3\xA9 \xE2\x82\xAC 5", true},
                    Case{"DefaultIsWindows1252", "", "\xE9t\xE9", "\xC3\xA9t\xC3\xA9", true},
                    Case{"GbkDecoded", "GBK", "\xD6\xD0\xCE\xC4.htm", "\xE4\xB8\xAD\xE6\x96\x87.htm", true},
                    Case{"Windows1252UndefinedByteKept", "windows-1252", "a\x81\xE9", "a\x81\xC3\xA9", false},
                    Case{"ShiftJisUndefinedByteKept", "Shift_JIS", "\xFF\x89\xE6", "\xFF\xE7\x94\xBB", false},
                    Case{"ShiftJisCutShortAtTheEnd", "Shift_JIS", "\x89\xE6\x82", "\xE7\x94\xBB\x82", false},
                    Case{"ShiftJisLeadWithoutTrail", "Shift_JIS", "\x82 a", "\x82 a", false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Only well-formed UTF-8 passes, and empty text counts as valid. Each rejected input breaks a
// different UTF-8 rule, and Shift_JIS text fails as well.
TEST(LegacyEncoding, Utf8Validity)
{
    EXPECT_TRUE(platform::isValidUtf8(""));
    EXPECT_TRUE(platform::isValidUtf8(kJapaneseUtf8));
    EXPECT_TRUE(platform::isValidUtf8("\xF0\x9F\x98\x80"));
    for (const QByteArray& bad : {QByteArray("\xC0\xAF"), QByteArray("\xED\xA0\x80"), QByteArray("\xF4\x90\x80\x80"),
                                  QByteArray("\xE2\x82"), QByteArray("\x80"), kJapaneseSjis})
        EXPECT_FALSE(platform::isValidUtf8(bad)) << bad.toHex().constData();
}

TEST(LegacyEncoding, UnusableConvertersRefused)
{
    EXPECT_FALSE(LegacyEncoding("no-such-code-page").isValid());
    // Converters that do not keep ASCII cannot hold paths and lists.
    EXPECT_FALSE(LegacyEncoding("UTF-16LE").isValid());
    EXPECT_FALSE(LegacyEncoding("EBCDIC-US").isValid());
    // An encoding that could not be made returns the bytes unchanged and still reports them
    // complete.
    const LegacyEncoding unusable("no-such-code-page");
    bool complete = false;
    EXPECT_EQ(unusable.decode("caf\xE9", &complete), "caf\xE9");
    EXPECT_TRUE(complete);
    // converter() names the underlying converter, which for Shift_JIS is CP932. A
    // default-constructed encoding is named windows-1252.
    EXPECT_EQ(LegacyEncoding("Shift_JIS").converter(), "CP932");
    EXPECT_EQ(LegacyEncoding().name(), "windows-1252");
}

TEST(LegacyEncoding, IniLinesDecodedBeforeParsing)
{
    const LegacyEncoding sjis("Shift_JIS");
    // Each line is decoded before parsing. The undecodable \xFF stays in its value and marks that
    // key as not well encoded, and the Shift_JIS section header is found by its UTF-8 name.
    const QByteArray file = "[Jump Button]\r\n1=" + kJapaneseSjis + ",1,2\r\n2=bad\xFF,3\r\n[\x95\x5C]\r\nk=v\r\n";
    const auto ini = platform::IniFile::fromBytes(file, &sjis);
    EXPECT_EQ(ini.readString("Jump Button", "1"), kJapaneseUtf8 + ",1,2");
    EXPECT_TRUE(ini.isWellEncoded("Jump Button", "1"));
    EXPECT_EQ(ini.readString("Jump Button", "2"), "bad\xFF,3");
    EXPECT_FALSE(ini.isWellEncoded("Jump Button", "2"));
    EXPECT_EQ(ini.readString("\xE8\xA1\xA8", "k"), "v");
    // Without an encoding the bytes are read as they stand.
    EXPECT_EQ(platform::IniFile::fromBytes(file).readString("Jump Button", "1"), kJapaneseSjis + ",1,2");
}

} // namespace
