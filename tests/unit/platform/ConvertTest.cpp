/*
 * Pins the integer-parsing rule shared by tryStrToInt, strToIntDef and strToInt, and the colour
 * packing between QColor and int. The table shows which forms are accepted: leading spaces only,
 * an optional sign, and decimal or hex after $, x or 0x. It also shows which are rejected:
 * trailing blanks, tabs, empty text, a doubled sign and values beyond 32 bits.
 */
#include "platform/Convert.h"
#include "platform/Error.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

struct IntCase {
    const char* text;
    std::optional<int> expected;
};

TEST(PlatformConvert, IntegerRule)
{
    // Hex takes up to 32 bits and wraps into the signed range, so $FFFFFFFF gives -1, while
    // decimal 2147483648 is refused. A sign before $ negates, as -$10 gives -16, but a sign after
    // the prefix, as in 0x-1, is refused.
    const IntCase cases[] = {
        {"0", 0},
        {"42", 42},
        {"  42", 42},
        {"+42", 42},
        {"-42", -42},
        {" -0", 0},
        {"$FF", 255},
        {"$ff", 255},
        {"xFF", 255},
        {"XfF", 255},
        {"0x1A", 26},
        {"0X1a", 26},
        {"-$10", -16},
        {"007", 7},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"$7FFFFFFF", 2147483647},
        {"$FFFFFFFF", -1},
        {"$00FF00", 0xFF00},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"abc", std::nullopt},
        {"12 ", std::nullopt},
        {"1 2", std::nullopt},
        {"\t1", std::nullopt},
        {"1.0", std::nullopt},
        {"--1", std::nullopt},
        {"$G", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$100000000", std::nullopt},
        {"99999999999999999999999", std::nullopt},
        {"0x-1", std::nullopt},
    };
    for (const IntCase& c : cases) {
        EXPECT_EQ(platform::tryStrToInt(c.text), c.expected) << '"' << c.text << '"';
        // strToIntDef returns the fallback exactly where tryStrToInt has no value, so each row
        // checks both.
        EXPECT_EQ(platform::strToIntDef(c.text, 1234), c.expected.value_or(1234)) << '"' << c.text << '"';
    }
}

TEST(PlatformConvert, StrToIntRaisesConvertErrorWithTheText)
{
    try {
        platform::strToInt("abc");
        FAIL() << "no exception";
    } catch (const platform::ConvertError& e) {
        // The message quotes the input text between single quotes.
        EXPECT_STREQ(e.what(), "'abc' is not a valid integer value");
    }
    EXPECT_THROW(platform::strToInt(""), platform::ConvertError);
    EXPECT_EQ(platform::strToInt("$10"), 16);
}

TEST(PlatformConvert, ColoursHaveRedInTheLowestByte)
{
    // Red sits in the lowest byte: 0x0000FF is pure red, and QColor(1, 2, 3) packs to 0x030201.
    EXPECT_EQ(platform::colorFromInt(0x0000FF), QColor(255, 0, 0));
    EXPECT_EQ(platform::colorFromInt(0xFF0000), QColor(0, 0, 255));
    EXPECT_EQ(platform::colorToInt(QColor(1, 2, 3)), 0x030201);
}

} // namespace
