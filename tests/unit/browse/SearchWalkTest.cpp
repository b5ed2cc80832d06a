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
    std::vector<std::string> entered; // every successful change of directory
    std::vector<std::string> looked; // every directory looked into, in order

    // Drive letters match in either case.
    static std::string key(std::string d)
    {
        if (!d.empty())
            d[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(d[0])));
        return d;
    }
    bool setCurrentDirectory(const QByteArray& d) override
    {
        auto it = dirs.find(key(d.toStdString()));
        if (it == dirs.end() || !it->second.enterable)
            return false;
        cwd = key(d.toStdString());
        entered.push_back(cwd);
        return true;
    }
    QByteArray currentDirectory() override
    {
        return QByteArray::fromStdString(cwd.size() == 3 ? cwd : cwd.substr(0, cwd.size() - 1));
    }
    bool fileExists(const QByteArray& d, const QByteArray& name) override
    {
        auto it = dirs.find(key(d.toStdString()));
        return it != dirs.end() && it->second.files.count(name.toStdString()) > 0;
    }
    std::vector<SearchEntry> listDirectory(const QByteArray& d) override
    {
        looked.push_back(key(d.toStdString()));
        auto it = dirs.find(key(d.toStdString()));
        if (it == dirs.end() || !it->second.listable)
            return {};
        return it->second.entries;
    }

    // Adds a directory with its parent's entry; `plain` false stands for hidden/system/link.
    void addDir(const std::string& path, bool plain = true)
    {
        dirs[path];
        const std::size_t cut = path.find_last_of('\\', path.size() - 2);
        if (cut == std::string::npos || path.size() <= 3)
            return;
        const std::string parent = path.substr(0, cut + 1);
        dirs[parent].entries.push_back({QByteArray::fromStdString(path.substr(cut + 1, path.size() - cut - 2)), plain});
    }
    void addFile(const std::string& path)
    {
        const std::size_t cut = path.find_last_of('\\');
        const std::string dir = path.substr(0, cut + 1);
        dirs[dir].files.insert(path.substr(cut + 1));
        dirs[dir].entries.push_back({QByteArray::fromStdString(path.substr(cut + 1)), false});
    }
};

// The root is passed in lower case: the result keeps that text as given, while the fake's current
// directory holds the keyed "C:\" form.
TEST(SearchWalk, FileInRootKeepsTheRootTextAsGiven)
{
    TreeFs fs;
    fs.addDir("C:\\");
    fs.addFile("C:\\x.exe");
    TSearchResult r;
    searchFromRoot(fs, "x.exe", "c:\\", r);
    EXPECT_TRUE(r.fileFound);
    EXPECT_EQ(r.foundDirectory, QByteArray("c:\\"));
    EXPECT_EQ(fs.cwd, "C:\\");
}

// Root entries are listed in addDir order, so b comes before a; the find in b ends the walk before
// a or anything below it is listed.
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
    EXPECT_EQ(r.foundDirectory, QByteArray("C:\\b\\"));
    // Only the root and b are listed, so a, a\sub and a\sub\deep are never looked into, even
    // though deep also holds the file.
    EXPECT_EQ(fs.looked, (std::vector<std::string>{"C:\\", "C:\\b\\"}));
    // The root is made current again before each later entry; nothing more is entered after a find.
    EXPECT_EQ(fs.entered, (std::vector<std::string>{"C:\\", "C:\\", "C:\\b\\", "C:\\"}));
    EXPECT_EQ(fs.cwd, "C:\\");
}

// Here a is listed first, so a\sub is tested before z and before b; the find in a\sub wins over
// the copy in b.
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
    EXPECT_EQ(r.foundDirectory, QByteArray("C:\\a\\sub\\"));
    EXPECT_EQ(fs.looked, (std::vector<std::string>{"C:\\", "C:\\a\\", "C:\\a\\sub\\"}));
    // After the find the walk goes on through the listings only: a\ again for z, the root for b.
    EXPECT_EQ(fs.entered,
              (std::vector<std::string>{"C:\\", "C:\\", "C:\\a\\", "C:\\a\\", "C:\\a\\sub\\", "C:\\a\\", "C:\\"}));
    EXPECT_EQ(fs.cwd, "C:\\");
}

// Nothing matches, so every directory is listed. The last directory entered is x.exe\, added last
// to the root, and foundDirectory keeps its earlier text.
TEST(SearchWalk, NotFoundLeavesResultAndCurrentDirectoryAtTheLastEntered)
{
    TreeFs fs;
    fs.addDir("C:\\");
    fs.addDir("C:\\a\\");
    fs.addDir("C:\\b\\");
    fs.addDir("C:\\b\\c\\");
    fs.addDir("C:\\x.exe\\"); // a directory named like the file is no find
    TSearchResult r;
    r.foundDirectory = "kept";
    searchFromRoot(fs, "x.exe", "c:\\", r);
    EXPECT_FALSE(r.fileFound);
    EXPECT_EQ(r.foundDirectory, QByteArray("kept"));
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
    fs.dirs["C:\\"].entries.push_back({QByteArray("."), true});
    fs.dirs["C:\\"].entries.push_back({QByteArray(".."), true});
    fs.dirs["C:\\p\\"].entries.push_back({QByteArray("."), true});
    fs.dirs["C:\\p\\"].entries.push_back({QByteArray(".."), true});
    TSearchResult r;
    searchFromRoot(fs, "x.exe", "c:\\", r);
    EXPECT_FALSE(r.fileFound);
    EXPECT_EQ(fs.looked, (std::vector<std::string>{"C:\\", "C:\\p\\"}));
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
    EXPECT_EQ(r.foundDirectory, QByteArray("C:\\open\\"));
}

// The dirs map is empty, so even the root cannot be entered and the entered list stays empty.
TEST(SearchWalk, MissingRootFindsNothing)
{
    TreeFs fs;
    TSearchResult r;
    searchFromRoot(fs, "x.exe", "q:\\", r);
    EXPECT_FALSE(r.fileFound);
    EXPECT_TRUE(fs.entered.empty());
}

// A result already marked found makes searchDirectory return before entering a\, and the earlier
// foundDirectory is left as it was.
TEST(SearchWalk, LaterCallsReturnAtOnce)
{
    TreeFs fs;
    fs.addDir("C:\\a\\");
    TSearchResult r;
    r.fileFound = true;
    r.foundDirectory = "C:\\before\\";
    searchDirectory(fs, "x.exe", "C:\\a\\", r);
    EXPECT_TRUE(fs.entered.empty());
    EXPECT_EQ(r.foundDirectory, QByteArray("C:\\before\\"));
}

// One resolveContentDrive case: the input text, the drive texts the probe answers true for, and
// the expected result.
struct DriveCase {
    const char* value;
    std::set<std::string> cdroms;
    const char* result;
};

// Worked cases: "d:" gains a backslash and "" becomes "\". "C" is not probed, so it becomes "C\".
// With "Cd:" the probe asks "e:" (false) before "E:" (true), giving "E:\". With "CD" and no drive
// answering, the result is "Z:\".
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
        const QByteArray result = resolveContentDrive(c.value, [&](const QByteArray& d) {
            asked.push_back(d.toStdString());
            return c.cdroms.count(d.toStdString()) > 0;
        });
        EXPECT_EQ(result, QByteArray(c.result)) << c.value;
    }
}

// The probe is asked the lower-case letter, then the upper-case one, going up from a, and it stops
// at the first true answer: here "B:".
TEST(ContentDrive, AsksLowerThenUpperLetterInOrder)
{
    std::vector<std::string> asked;
    resolveContentDrive("cd", [&](const QByteArray& d) {
        asked.push_back(d.toStdString());
        return d == "B:";
    });
    EXPECT_EQ(asked, (std::vector<std::string>{"a:", "A:", "b:", "B:"}));
}

} // namespace
