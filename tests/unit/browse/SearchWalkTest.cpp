// The walk itself over an in-memory tree: order, first find, what is entered, and where the
// current directory is left.
#include "browse/Search.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

using namespace browse;

namespace {

// Directories are keyed by their system text with a trailing backslash ("C:\a\").
class TreeFs : public SearchFileSystem {
public:
    struct Dir {
        std::vector<SearchEntry> entries;
        std::set<std::string> files;
        bool enterable = true;
        bool listable = true;
    };
    std::map<std::string, Dir> dirs;
    std::string cwd = "C:\\elsewhere\\";
    std::vector<std::string> entered;   // every successful change of directory
    std::vector<std::string> tested;    // every directory tested for the file

    // Drive letters match in either case.
    static std::string key(std::string d)
    {
        if (!d.empty())
            d[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(d[0])));
        return d;
    }
    bool setCurrentDirectory(const std::string& dir) override
    {
        auto it = dirs.find(key(dir));
        if (it == dirs.end() || !it->second.enterable)
            return false;
        cwd = key(dir);
        entered.push_back(cwd);
        return true;
    }
    std::string currentDirectory() override
    {
        return cwd.size() == 3 ? cwd : cwd.substr(0, cwd.size() - 1);
    }
    bool fileExists(const std::string& dir, const std::string& name) override
    {
        tested.push_back(key(dir));
        auto it = dirs.find(key(dir));
        return it != dirs.end() && it->second.files.count(name) > 0;
    }
    bool listDirectory(const std::string& dir, std::vector<SearchEntry>& entries) override
    {
        auto it = dirs.find(key(dir));
        if (it == dirs.end() || !it->second.listable)
            return false;
        entries = it->second.entries;
        return true;
    }

    // Adds a directory with its parent's entry; `plain` false stands for hidden/system/link.
    void addDir(const std::string& path, bool plain = true)
    {
        dirs[path];
        const std::size_t cut = path.find_last_of('\\', path.size() - 2);
        if (cut == std::string::npos || path.size() <= 3)
            return;
        const std::string parent = path.substr(0, cut + 1);
        dirs[parent].entries.push_back({path.substr(cut + 1, path.size() - cut - 2), plain});
    }
    void addFile(const std::string& path)
    {
        const std::size_t cut = path.find_last_of('\\');
        const std::string dir = path.substr(0, cut + 1);
        dirs[dir].files.insert(path.substr(cut + 1));
        dirs[dir].entries.push_back({path.substr(cut + 1), false});
    }
};

TEST(SearchWalk, FileInRootKeepsTheRootTextAsGiven)
{
    TreeFs fs;
    fs.addDir("C:\\");
    fs.addFile("C:\\x.exe");
    TSearchResult r;
    searchFromRoot(fs, "x.exe", "c:\\", r);
    EXPECT_TRUE(r.fileFound);
    EXPECT_EQ(r.foundDirectory, "c:\\");
    EXPECT_EQ(fs.cwd, "C:\\");
}

TEST(SearchWalk, DepthFirstInListingOrderFirstFindWins)
{
    TreeFs fs;
    fs.addDir("C:\\");
    fs.addDir("C:\\b\\");
    fs.addDir("C:\\a\\");
    fs.addDir("C:\\a\\sub\\");
    fs.addDir("C:\\a\\sub\\deep\\");
    fs.addDir("C:\\a\\z\\");
    fs.addFile("C:\\b\\x.exe");
    fs.addFile("C:\\a\\sub\\deep\\x.exe");
    TSearchResult r;
    searchFromRoot(fs, "x.exe", "c:\\", r);
    EXPECT_TRUE(r.fileFound);
    // b is listed before a.
    EXPECT_EQ(r.foundDirectory, "C:\\b\\");
    EXPECT_EQ(fs.tested, (std::vector<std::string>{"C:\\", "C:\\b\\"}));
    // The root is made current again before each later entry; nothing more is entered after a find.
    EXPECT_EQ(fs.entered, (std::vector<std::string>{"C:\\", "C:\\", "C:\\b\\", "C:\\"}));
    EXPECT_EQ(fs.cwd, "C:\\");
}

TEST(SearchWalk, DirectoryTestedBeforeItsSubdirectories)
{
    TreeFs fs;
    fs.addDir("C:\\");
    fs.addDir("C:\\a\\");
    fs.addDir("C:\\a\\sub\\");
    fs.addDir("C:\\a\\z\\");
    fs.addDir("C:\\b\\");
    fs.addFile("C:\\a\\sub\\x.exe");
    fs.addFile("C:\\b\\x.exe");
    TSearchResult r;
    searchFromRoot(fs, "x.exe", "c:\\", r);
    EXPECT_EQ(r.foundDirectory, "C:\\a\\sub\\");
    EXPECT_EQ(fs.tested, (std::vector<std::string>{"C:\\", "C:\\a\\", "C:\\a\\sub\\"}));
    // After the find the walk goes on through the listings only: a\ again for z, the root for b.
    EXPECT_EQ(fs.entered,
              (std::vector<std::string>{"C:\\", "C:\\", "C:\\a\\", "C:\\a\\", "C:\\a\\sub\\", "C:\\a\\", "C:\\"}));
    EXPECT_EQ(fs.cwd, "C:\\");
}

TEST(SearchWalk, NotFoundLeavesResultAndCurrentDirectoryAtTheLastEntered)
{
    TreeFs fs;
    fs.addDir("C:\\");
    fs.addDir("C:\\a\\");
    fs.addDir("C:\\b\\");
    fs.addDir("C:\\b\\c\\");
    fs.addDir("C:\\x.exe\\");   // a directory named like the file is no find
    TSearchResult r;
    r.foundDirectory = "kept";
    searchFromRoot(fs, "x.exe", "c:\\", r);
    EXPECT_FALSE(r.fileFound);
    EXPECT_EQ(r.foundDirectory, "kept");
    EXPECT_EQ(fs.cwd, "C:\\x.exe\\");
}

TEST(SearchWalk, OnlyPlainDirectoriesAreEntered)
{
    TreeFs fs;
    fs.addDir("C:\\");
    fs.addDir("C:\\hidden\\", false);
    fs.addDir("C:\\hidden\\x\\");
    fs.addFile("C:\\hidden\\x.exe");
    fs.addDir("C:\\p\\");
    fs.dirs["C:\\"].entries.push_back({".", true});
    fs.dirs["C:\\"].entries.push_back({"..", true});
    fs.dirs["C:\\p\\"].entries.push_back({".", true});
    fs.dirs["C:\\p\\"].entries.push_back({"..", true});
    TSearchResult r;
    searchFromRoot(fs, "x.exe", "c:\\", r);
    EXPECT_FALSE(r.fileFound);
    EXPECT_EQ(fs.tested, (std::vector<std::string>{"C:\\", "C:\\p\\"}));
}

TEST(SearchWalk, UnenterableOrUnlistableDirectoriesHoldNothing)
{
    TreeFs fs;
    fs.addDir("C:\\");
    fs.addDir("C:\\locked\\");
    fs.addFile("C:\\locked\\x.exe");
    fs.dirs["C:\\locked\\"].enterable = false;
    fs.addDir("C:\\blind\\");
    fs.addFile("C:\\blind\\x.exe");
    fs.dirs["C:\\blind\\"].listable = false;
    fs.addDir("C:\\open\\");
    fs.addFile("C:\\open\\x.exe");
    TSearchResult r;
    searchFromRoot(fs, "x.exe", "c:\\", r);
    EXPECT_EQ(r.foundDirectory, "C:\\open\\");
}

TEST(SearchWalk, MissingRootFindsNothing)
{
    TreeFs fs;
    TSearchResult r;
    searchFromRoot(fs, "x.exe", "q:\\", r);
    EXPECT_FALSE(r.fileFound);
    EXPECT_TRUE(fs.entered.empty());
}

TEST(SearchWalk, LaterCallsReturnAtOnce)
{
    TreeFs fs;
    fs.addDir("C:\\a\\");
    TSearchResult r;
    r.fileFound = true;
    r.foundDirectory = "C:\\before\\";
    searchDirectory(fs, "x.exe", "C:\\a\\", r);
    EXPECT_TRUE(fs.entered.empty());
    EXPECT_EQ(r.foundDirectory, "C:\\before\\");
}

struct DriveCase {
    const char* value;
    std::set<std::string> cdroms;
    const char* result;
};

TEST(ContentDrive, Resolve)
{
    const DriveCase cases[] = {
        {"c:\\", {}, "c:\\"},
        {"d:", {}, "d:\\"},
        {"d:\\data\\", {}, "d:\\data\\"},
        {"", {}, "\\"},
        {"C", {"E:"}, "C\\"},
        {"CD", {}, "Z:\\"},
        {"cdrom", {"e:", "E:", "f:"}, "e:\\"},
        {"Cd:", {"E:", "F:"}, "E:\\"},
        {"CDROM", {"z:"}, "z:\\"},
    };
    for (const DriveCase& c : cases) {
        std::vector<std::string> asked;
        const std::string result = resolveContentDrive(c.value, [&](const std::string& d) {
            asked.push_back(d);
            return c.cdroms.count(d) > 0;
        });
        EXPECT_EQ(result, c.result) << c.value;
    }
}

TEST(ContentDrive, AsksLowerThenUpperLetterInOrder)
{
    std::vector<std::string> asked;
    resolveContentDrive("cd", [&](const std::string& d) {
        asked.push_back(d);
        return d == "B:";
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"a:", "A:", "b:", "B:"}));
}

} // namespace
