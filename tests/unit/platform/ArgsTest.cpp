/*
 * Tests of platform::splitArguments and platform::argumentsFromArgv. They check that whitespace
 * and control bytes separate arguments and that quotes group text and are dropped. An unterminated
 * quote runs to the end, non-ASCII bytes pass through, and every argument is cut to 4096 bytes.
 */
#include "platform/Args.h"

#include <gtest/gtest.h>

namespace {

using Args = QList<QByteArray>;

struct SplitCase {
    QByteArray text;
    Args expected;
};

TEST(PlatformArgs, SplitTable)
{
    const SplitCase cases[] = {
        {"", {}},
        {"   ", {}},
        {"a", {"a"}},
        {" -j  D:\\pkg\\Other.kzp -u page.htm ", {"-j", "D:\\pkg\\Other.kzp", "-u", "page.htm"}},
        {"a\tb\nc\x01"
         "d",
         {"a", "b", "c", "d"}},
        {"\"C:\\My Skins\\a.kzp\"", {"C:\\My Skins\\a.kzp"}},
        {"x\"a b\"y z", {"xa by", "z"}},
        {"\"unterminated tail", {"unterminated tail"}},
        {"\"\" a \"\"", {"a"}},
        {"a\"\"b", {"ab"}},
        {"\xC3\xA4\xFF b", {"\xC3\xA4\xFF", "b"}},
    };
    for (const SplitCase& c : cases)
        EXPECT_EQ(platform::splitArguments(c.text), c.expected) << c.text.constData();
}

TEST(PlatformArgs, LongArgumentIsCutNotSplit)
{
    // The bytes past 4096 are dropped rather than becoming another argument, so the count stays 3.
    const QByteArray huge(10000, 'x');
    const Args args = platform::splitArguments("-u " + huge + " next");
    ASSERT_EQ(args.size(), 3);
    EXPECT_EQ(args[1], huge.left(4096));
    EXPECT_EQ(args[2], "next");

    // Spaces inside quotes count toward the 4096-byte cut.
    const Args quoted = platform::splitArguments("\"" + QByteArray(5000, ' ') + "\" z");
    ASSERT_EQ(quoted.size(), 2);
    EXPECT_EQ(quoted[0].size(), 4096);
}

TEST(PlatformArgs, FromArgvSkipsProgramAndCuts)
{
    const QByteArray huge(10000, 'y');
    // argv[0] is skipped and an empty argument is kept; the count of 5 leaves out the nullptr.
    const char* argv[] = {"vornaly", "-u", "", "a b", huge.constData(), nullptr};
    const Args args = platform::argumentsFromArgv(5, argv);
    EXPECT_EQ(args, (Args{"-u", "", "a b", huge.left(4096)}));
    EXPECT_TRUE(platform::argumentsFromArgv(1, argv).isEmpty());
    // Zero arguments with a null argv must not be read.
    EXPECT_TRUE(platform::argumentsFromArgv(0, nullptr).isEmpty());
}

} // namespace
