/*
 * Checks the path helpers on Windows-style text. The directory part ends at the last backslash or
 * colon, the name follows it, and the extension is the name's last dot onward, lower-cased. Also
 * covered are adding or removing one trailing backslash and reading an upper-cased drive letter,
 * which is 0 when there is none.
 */
#include "platform/Paths.h"

#include <gtest/gtest.h>

namespace {

TEST(PlatformPaths, SplitAtLastBackslashOrColon)
{
    struct Case {
        const char* path;
        const char* dir;
        const char* name;
        const char* ext;
    };
    // A dot in the directory part, as in a.b\file, gives no extension.
    const Case cases[] = {
        {"C:\\skins\\My.kzp", "C:\\skins\\", "My.kzp", ".kzp"},
        {"D:Other.KZP", "D:", "Other.KZP", ".kzp"},
        {"Skin.kzp", "", "Skin.kzp", ".kzp"},
        {"a.b\\file", "a.b\\", "file", ""},
        {"dir\\", "dir\\", "", ""},
        {"", "", "", ""},
        {"pics\\A.JPEG", "pics\\", "A.JPEG", ".jpeg"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::extractFilePath(c.path), c.dir) << c.path;
        EXPECT_EQ(platform::extractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(platform::extractFileExt(c.path), c.ext) << c.path;
    }
    EXPECT_EQ(platform::includeTrailingBackslash("C:\\a"), "C:\\a\\");
    EXPECT_EQ(platform::includeTrailingBackslash("C:\\a\\"), "C:\\a\\");
    EXPECT_EQ(platform::excludeTrailingBackslash("C:\\a\\"), "C:\\a");
    EXPECT_EQ(platform::driveLetterOf("d:\\x"), 'D');
    EXPECT_EQ(platform::driveLetterOf("1:\\x"), 0);
    EXPECT_EQ(platform::driveLetterOf("\\x"), 0);
}

} // namespace
