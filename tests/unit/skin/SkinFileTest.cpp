/*
 * Tests how a skin's INI-style text is read: element and button values, font styles, colours, the
 * SkinFile reader with its defaults, and the splash decision. parseElement and parseButton split a
 * comma list, join the picture name to the skin folder and subtract the base top from the top. An
 * empty value gives nothing and a malformed one throws. SkinFile::fromText matches sections and
 * keys in any case and gives defaults for missing keys, and decideSplash asks a callback whether
 * the picture exists.
 */
#include <gtest/gtest.h>

#include "platform/Error.h"
#include "skin/SkinFile.h"
#include "skin/SkinPicture.h"

namespace {

using skin::ButtonValue;
using skin::ElementValue;

// The skin folder, with the trailing backslash that picture names are appended to as written.
const QByteArray kDir = "D:\\skin\\";

TEST(ParseElement, ReadsItemsAndSubtractsBaseTop)
{
    // Top 45 less base top 25 gives 20, $0000FF is hex for 255, and 1 makes the element visible.
    const auto e = skin::parseElement("exit.bmp,10,45,32,24,1,$0000FF", kDir, 25);
    ASSERT_TRUE(e);
    EXPECT_EQ(*e, (ElementValue{"D:\\skin\\exit.bmp", 10, 20, 32, 24, true, 255}));
}

TEST(ParseElement, EmptyValueLeavesTheElementAlone)
{
    EXPECT_FALSE(skin::parseElement("", kDir, 0));
}

TEST(ParseElement, VisibleOnlyForExactlyOne)
{
    // Visible needs the item to be exactly 1: blanks, a leading zero, other words and an empty
    // item all give false.
    for (const char* flag : {"0", " 1", "1 ", "true", "", "01"})
        EXPECT_FALSE(skin::parseElement(QByteArray("x,1,2,3,4,") + flag + ",0", kDir, 0)->visible) << flag;
}

struct BadCase {
    const char* name;
    QByteArray value;
};
void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

class BadElement : public ::testing::TestWithParam<BadCase> { };

TEST_P(BadElement, IsAnErrorOfTheElement)
{
    // Too few items, non-numbers, a blank after a number, overflow and decimals all throw.
    EXPECT_ANY_THROW(skin::parseElement(GetParam().value, kDir, 0));
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadElement,
    ::testing::Values(BadCase{"SixItemsNoColour", "x,1,2,3,4,1"}, BadCase{"OneItem", "x"},
                      BadCase{"LetterInLeft", "x,a,2,3,4,1,0"}, BadCase{"EmptyTop", "x,1,,3,4,1,0"},
                      BadCase{"BlankAfterNumber", "x,1,2 ,3,4,1,0"}, BadCase{"ColourNotInteger", "x,1,2,3,4,1,red"},
                      BadCase{"HugeNumber", "x,99999999999,2,3,4,1,0"}, BadCase{"Float", "x,1.5,2,3,4,1,0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ParseElement, NegativeAndHexNumbersAreIntegers)
{
    // Base top -3 turns $10, which is 16, into 19; -5 after a blank, 0x20 (32) and a negative
    // height are all accepted.
    const auto e = skin::parseElement("x, -5,$10,0x20,-7,1,0", kDir, -3);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->left, -5);
    EXPECT_EQ(e->top, 19);
    EXPECT_EQ(e->width, 32);
    EXPECT_EQ(e->height, -7);
    // clampExtent floors negatives at 0 and caps values at kMaxExtent, while clampPosition caps
    // them in both directions.
    EXPECT_EQ(skin::clampExtent(e->height), 0);
    EXPECT_EQ(skin::clampExtent(2000000000), skin::kMaxExtent);
    EXPECT_EQ(skin::clampPosition(-2000000000), -skin::kMaxExtent);
}

TEST(ParseElement, ExtremeBaseTopDoesNotOverflow)
{
    // INT_MIN less INT_MAX would overflow int, so the top is held at INT_MIN.
    const auto e = skin::parseElement("x,0,-2147483648,1,1,1,0", kDir, 2147483647);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->top, INT_MIN);
}

TEST(ParseButton, BrowserButtonNeedsSixItems)
{
    // A browser button's sixth item is its action; the jump-only fields stay empty and false.
    EXPECT_EQ(*skin::parseButton("b.bmp,1,2,3,4,back", kDir, 0, false),
              (ButtonValue{"D:\\skin\\b.bmp", 1, 2, 3, 4, "back", "", false}));
    EXPECT_ANY_THROW(skin::parseButton("b.bmp,1,2,3,4", kDir, 0, false));
    EXPECT_FALSE(skin::parseButton("", kDir, 0, false));
}

TEST(ParseButton, JumpButtonNeedsNineItems)
{
    // The nine items are picture, four numbers, target, an unread item, a parameter and the search
    // flag; top 30 less base 25 gives 5.
    const QByteArray nine = "j.bmp,1,30,3,4,HTML:x.htm,ignored,H:,true";
    EXPECT_EQ(*skin::parseButton(nine, kDir, 25, true),
              (ButtonValue{"D:\\skin\\j.bmp", 1, 5, 3, 4, "HTML:x.htm", "H:", true}));
    EXPECT_ANY_THROW(skin::parseButton("j.bmp,1,30,3,4,HTML:x.htm,ignored,H:", kDir, 0, true));
    // Only the lowercase word true sets the search flag.
    EXPECT_FALSE(skin::parseButton(nine.chopped(4) + "True", kDir, 0, true)->autoSearch);
}

TEST(FontStyle, CaseSensitiveSubstrings)
{
    // Styles are found as case-sensitive substrings anywhere in the text, so separators and
    // brackets make no difference.
    EXPECT_EQ(skin::parseFontStyle("fsBold,fsUnderline"), (skin::FontStyle{true, false, true, false}));
    EXPECT_EQ(skin::parseFontStyle("[fsItalic fsStrikeOut]"), (skin::FontStyle{false, true, false, true}));
    EXPECT_EQ(skin::parseFontStyle("FSBOLD,FSUNDERLINE"), skin::FontStyle{});
    EXPECT_EQ(skin::parseFontStyle(""), skin::FontStyle{});
}

TEST(Colour, RedInTheLowestByte)
{
    // Colour values keep red in the lowest byte, so $0000FF and 255 are red and $FF0000 is blue.
    EXPECT_EQ(skin::colorFromValue(skin::toInteger("$0000FF")), QColor(255, 0, 0));
    EXPECT_EQ(skin::colorFromValue(skin::toInteger("255")), QColor(255, 0, 0));
    EXPECT_EQ(skin::colorFromValue(skin::toInteger("$FF0000")), QColor(0, 0, 255));
}

TEST(SkinFile, DefaultsOfEveryKey)
{
    // Empty text shows every default. baseTop has none and throws SkinError, and fontSize and
    // addressColor throw ConvertError when their key is absent.
    const auto file = skin::SkinFile::fromText("");
    EXPECT_EQ(file.version(), "");
    EXPECT_EQ(file.splashPicture(), "NULL");
    EXPECT_EQ(file.splashSeconds(), "3");
    EXPECT_THROW(file.baseTop(), skin::SkinError);
    EXPECT_EQ(file.titleBar(), 0);
    EXPECT_EQ(file.minimizeBox(), 0);
    EXPECT_EQ(file.maximizeBox(), 0);
    EXPECT_EQ(file.verticalPos(), 0);
    EXPECT_EQ(file.horizontalPos(), 0);
    EXPECT_EQ(file.startSize(), 0);
    EXPECT_EQ(file.contentDrive(), "c:\\");
    EXPECT_EQ(file.firstUrl(), "about:me");
    EXPECT_EQ(file.music(), "");
    EXPECT_EQ(file.backgroundImage(), "");
    EXPECT_EQ(file.element(skin::key::kBrowser), "");
    EXPECT_THROW(file.fontSize("1"), platform::ConvertError);
    EXPECT_THROW(file.addressColor(), platform::ConvertError);
    EXPECT_EQ(file.fontName("1"), "");
    EXPECT_EQ(file.fontStyle("2"), skin::FontStyle{});
    EXPECT_EQ(file.button(skin::key::kBack), "");
    EXPECT_EQ(file.jumpCount(), 1);
    EXPECT_TRUE(file.jumpKeys().empty());
}

TEST(SkinFile, ReadsSectionsAndKeysRegardlessOfCase)
{
    // Section and key names match in any case, and MAXMIZE is the key that maximizeBox reads.
    // YokoPos is read as -1 despite its blanks, and Count=x falls back to 1. The jump keys are 1
    // and 7 only, so neither 007=c nor x=d adds a key, and 007 does not replace b.
    const auto file = skin::SkinFile::fromText(
        "[basetop]\r\n1=0,25\r\n[BACKGROUND OPTION]\r\ntitlebar=1\r\nMAXMIZE=1\r\n"
        "[Start Option]\r\nYokoPos= -1 \r\n[Jump Button]\r\nCount=x\r\n1=a\r\n7=b\r\n007=c\r\nx=d\r\n");
    EXPECT_EQ(file.baseTop(), 25);
    EXPECT_EQ(file.titleBar(), 1);
    EXPECT_EQ(file.maximizeBox(), 1);
    EXPECT_EQ(file.horizontalPos(), -1);
    EXPECT_EQ(file.jumpCount(), 1);
    EXPECT_EQ(file.jumpKeys(), (std::vector<int>{1, 7}));
    EXPECT_EQ(file.jumpButton(7), "b");
}

TEST(SkinFile, BaseTopWithOneItemFails)
{
    // BaseTOP needs two items: with only one it throws SkinError, and a bad second item throws
    // ConvertError.
    EXPECT_THROW(skin::SkinFile::fromText("[BaseTOP]\n1=25\n").baseTop(), skin::SkinError);
    EXPECT_THROW(skin::SkinFile::fromText("[BaseTOP]\n1=0,x\n").baseTop(), platform::ConvertError);
}

TEST(SplashDecision, ShownOnlyForAnExistingPictureAndPositiveSeconds)
{
    struct Case {
        const char* text;
        bool exists;
        bool show;
        int seconds;
    };
    // A splash shows only for an existing picture and positive seconds. A missing 2 key gives 3,
    // while 0, -1 and a non-number give no splash and 0 seconds.
    const Case cases[] = {
        {"[Openning Pic]\n1=s.bmp\n2=5\n", true, true, 5},     {"[Openning Pic]\n1=s.bmp\n", true, true, 3},
        {"[Openning Pic]\n1=s.bmp\n2=0\n", true, false, 0},    {"[Openning Pic]\n1=s.bmp\n2=-1\n", true, false, 0},
        {"[Openning Pic]\n1=s.bmp\n2=five\n", true, false, 0}, {"[Openning Pic]\n1=s.bmp\n2=5\n", false, false, 0},
    };
    for (const auto& c : cases) {
        QByteArray asked;
        const auto d = skin::decideSplash(skin::SkinFile::fromText(c.text), kDir, [&](const QByteArray& p) {
            asked = p;
            return c.exists;
        });
        EXPECT_EQ(d.show, c.show) << c.text;
        EXPECT_EQ(d.seconds, c.seconds) << c.text;
        // The callback may go uncalled, but when it is called it must get the picture joined to
        // the skin folder.
        if (!asked.isEmpty()) {
            EXPECT_EQ(asked, "D:\\skin\\s.bmp");
        }
    }
}

} // namespace
