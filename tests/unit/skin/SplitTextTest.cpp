/*
 * Checks myCommon::splitText on a table of cases. A one-character delimiter yields every piece,
 * empty ones at either end included, the items are not trimmed, and empty text gives no items.
 */
#include <gtest/gtest.h>

#include "skin/myCommon.h"

namespace {

struct SplitCase {
    const char* name;
    QByteArray text;
    QByteArray delimiter;
    QList<QByteArray> items;
};

void PrintTo(const SplitCase& c, std::ostream* os)
{
    *os << c.name;
}

class SplitTextTest : public ::testing::TestWithParam<SplitCase> { };

TEST_P(SplitTextTest, SplitsAsTheSkinListsNeed)
{
    const auto& c = GetParam();
    EXPECT_EQ(myCommon::splitText(c.text, c.delimiter), c.items);
}

// A delimiter of more or less than one character gives an empty list, as the two-character and
// empty rows show; the last row is a jump button value.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitTextTest,
    ::testing::Values(
        SplitCase{"TwoItems", "a,b", ",", {"a", "b"}}, SplitCase{"EmptyMiddle", "a,,b", ",", {"a", "", "b"}},
        SplitCase{"TrailingDelimiter", "a,", ",", {"a", ""}}, SplitCase{"LeadingDelimiter", ",a", ",", {"", "a"}},
        SplitCase{"LoneDelimiter", ",", ",", {"", ""}}, SplitCase{"TwoDelimiters", ",,", ",", {"", "", ""}},
        SplitCase{"NoDelimiter", "abc", ",", {"abc"}}, SplitCase{"EmptyText", "", ",", {}},
        SplitCase{"NotTrimmed", " a , b ", ",", {" a ", " b "}}, SplitCase{"TwoCharacterDelimiter", "a, b", ", ", {}},
        SplitCase{"EmptyDelimiter", "a,b", "", {}}, SplitCase{"Dots", "1.2.3", ".", {"1", "2", "3"}},
        SplitCase{"NineItems",
                  "b.bmp,1,2,3,4,HTML:x,,H:,true",
                  ",",
                  {"b.bmp", "1", "2", "3", "4", "HTML:x", "", "H:", "true"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
