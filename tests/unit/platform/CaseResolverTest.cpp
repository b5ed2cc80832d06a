/*
 * Tests of CaseResolver::resolve, which maps a path asked in any letter case to the entry that
 * exists on disk. An exact name wins; otherwise the first case variant in byte order is taken. A
 * path with a missing component comes back unchanged. CaseTree builds the fixture in a temporary
 * directory. The parameterised cases share one tree for the whole suite, while the other tests
 * build their own so they can add files and count directory listings through listings().
 */
#include "platform/CaseResolver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::CaseResolver;

namespace {

// A tree written the way a skin copied from a Windows CD lands on Linux, plus the odd cases a
// Linux file system allows and Windows does not (several names that differ in case only).
class CaseTree {
public:
    CaseTree()
    {
        // tmp is declared before root, so it already exists here. The canonical path keeps
        // expected paths comparable with what the resolver returns.
        root = QFile::encodeName(QDir(tmp.path()).canonicalPath());
        mkdir("pictures");
        file("pictures/back.bmp");
        for (const char* name : {"Pic.bmp", "PIC.BMP", "pic.bmp"})
            file(QByteArray("pictures/") + name);
        file("bg.bmp");
        file("BG.BMP");
        file("data"); // a file named like the directory below
        mkdir("DATA");
        file("DATA/x.txt");
        // The byte 0xE9 must match itself while the ASCII letters around it are folded.
        file(QByteArray("caf\xE9.BMP")); // windows-1252 bytes, not UTF-8
        file("\xC3\x89T\xC3\x89.gif"); // "ÉTÉ.gif"
        mkdir("\xE7\x94\xBB\xE5\x83\x8F"); // "画像"
        file("\xE7\x94\xBB\xE5\x83\x8F/\xE6\x88\xBB\xE3\x82\x8B.bmp"); // "画像/戻る.bmp"
        mkdir("target");
        file("target/file.txt");
        link("target", "Link");
        link("/nonexistent/target", "Dangling");
        mkdir("Pages");
        mkdir("Pages/Sub");
        file("Pages/Sub/Index.HTM");
    }
    // A failed ASSERT here returns from this helper only, not from the test.
    void file(const QByteArray& rel)
    {
        const int fd = ::open((root + "/" + rel).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0) << rel.constData();
        ::close(fd);
    }
    void mkdir(const QByteArray& rel) { ASSERT_EQ(::mkdir((root + "/" + rel).constData(), 0755), 0); }
    void link(const QByteArray& target, const QByteArray& rel)
    {
        ASSERT_EQ(::symlink(target.constData(), (root + "/" + rel).constData()), 0);
    }

    QTemporaryDir tmp;
    QByteArray root;
};

struct Case {
    const char* name;
    QByteArray asked; // below the tree's root
    QByteArray found; // below the tree's root; the asked path unchanged when it is not found
};

// Lets gtest print the case name instead of the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class CaseResolution : public testing::TestWithParam<Case> {
protected:
    // One tree serves every parameterised case, since none of them changes it.
    static void SetUpTestSuite() { tree = new CaseTree; }
    static void TearDownTestSuite()
    {
        delete tree;
        tree = nullptr;
    }
    static CaseTree* tree;
};

CaseTree* CaseResolution::tree = nullptr;

TEST_P(CaseResolution, FindsWhatWindowsWouldFind)
{
    const Case& c = GetParam();
    CaseResolver resolver;
    EXPECT_EQ(resolver.resolve(tree->root + "/" + c.asked), tree->root + "/" + c.found);
}

// PIC.BMP sorts before Pic.bmp and pic.bmp because uppercase bytes are lower. When a component is
// missing, even the prefix that did resolve keeps its asked case. For data/x.txt, DATA is taken
// since the file data cannot hold x.txt. Links keep their own name, a dangling link still counts
// as an entry, and dot segments stay as written.
INSTANTIATE_TEST_SUITE_P(
    Tree, CaseResolution,
    testing::Values(Case{"ExactFile", "pictures/back.bmp", "pictures/back.bmp"},
                    Case{"WrongCaseFile", "pictures/BACK.BMP", "pictures/back.bmp"},
                    Case{"WrongCaseDirectoryAndFile", "PICTURES/Back.Bmp", "pictures/back.bmp"},
                    Case{"ExactWinsOverVariants", "pictures/pic.bmp", "pictures/pic.bmp"},
                    Case{"ExactWinsUpperCase", "BG.BMP", "BG.BMP"},
                    Case{"VariantsFirstInByteOrder", "pictures/pIc.BmP", "pictures/PIC.BMP"},
                    Case{"TwoVariantsFirstInByteOrder", "Bg.bmp", "BG.BMP"},
                    Case{"ComponentMissing", "PICTURES/nothere/back.bmp", "PICTURES/nothere/back.bmp"},
                    Case{"LastComponentMissing", "pictures/forward.bmp", "pictures/forward.bmp"},
                    Case{"DirectoryNamedLikeAFile", "data/x.txt", "DATA/x.txt"},
                    Case{"FileNamedLikeADirectoryExact", "data", "data"},
                    Case{"FileNamedLikeADirectoryAsked", "Data", "DATA"},
                    Case{"NotUtf8Name", QByteArray("CAF\xE9.bmp"), QByteArray("caf\xE9.BMP")},
                    Case{"Utf8NameBeyondAscii", "\xC3\xA9t\xC3\xA9.GIF", "\xC3\x89T\xC3\x89.gif"},
                    Case{"JapaneseNameWrongCaseExtension", "\xE7\x94\xBB\xE5\x83\x8F/\xE6\x88\xBB\xE3\x82\x8B.BMP",
                         "\xE7\x94\xBB\xE5\x83\x8F/\xE6\x88\xBB\xE3\x82\x8B.bmp"},
                    Case{"LinkToDirectory", "link/FILE.TXT", "Link/file.txt"},
                    Case{"DanglingLinkIsAnEntry", "dangling", "Dangling"},
                    Case{"DeepPath", "pages/sub/index.htm", "Pages/Sub/Index.HTM"},
                    Case{"TrailingSeparator", "PAGES/SUB/", "Pages/Sub/"},
                    Case{"DotSegments", "Pages/./SUB/../sub/index.htm", "Pages/./Sub/../Sub/Index.HTM"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(CaseResolver, RelativePathsFromTheCurrentDirectory)
{
    CaseTree tree;
    const QString saved = QDir::currentPath();
    // A relative path resolves relative to the current directory and comes back relative.
    ASSERT_EQ(::chdir(tree.root.constData()), 0);
    CaseResolver resolver;
    EXPECT_EQ(resolver.resolve("PICTURES/BACK.BMP"), "pictures/back.bmp");
    EXPECT_EQ(resolver.resolve("./Pages/sub"), "./Pages/Sub");
    EXPECT_EQ(resolver.resolve("missing.txt"), "missing.txt");
    QDir::setCurrent(saved);
}

TEST(CaseResolver, OneListingPerDirectoryAndNewEntriesSeen)
{
    CaseTree tree;
    // 300 entries in one directory, all looked up in the wrong case below.
    for (int i = 0; i < 300; ++i)
        tree.file("pictures/jump" + QByteArray::number(i) + ".bmp");
    CaseResolver resolver;
    for (int i = 0; i < 300; ++i) {
        const QByteArray name = "/pictures/JUMP" + QByteArray::number(i) + ".BMP";
        ASSERT_EQ(resolver.resolve(tree.root + name), tree.root + name.toLower());
    }
    // Only pictures needed a listing, because the root and the exact component pictures were found
    // without one.
    EXPECT_EQ(resolver.listings(), 1);
    // A file made after the listing is found: the listing is checked against the directory.
    tree.file("pictures/late.bmp");
    EXPECT_EQ(resolver.resolve(tree.root + "/pictures/LATE.BMP"), tree.root + "/pictures/late.bmp");
    // A name absent even after the listing is refreshed comes back as asked.
    EXPECT_EQ(resolver.resolve(tree.root + "/pictures/GONE.BMP"), tree.root + "/pictures/GONE.BMP");
}

TEST(CaseResolver, VariantAddedLaterIsTaken)
{
    CaseTree tree;
    tree.mkdir("later");
    tree.file("later/x.bmp");
    CaseResolver resolver;
    EXPECT_EQ(resolver.resolve(tree.root + "/later/x.BMP"), tree.root + "/later/x.bmp");
    tree.file("later/X.bmp");
    // The change is seen by the directory's time, even when it fell into the same clock tick.
    const timespec times[2] = {{0, UTIME_OMIT}, {std::time(nullptr) + 10, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (tree.root + "/later").constData(), times, 0), 0);
    EXPECT_EQ(resolver.resolve(tree.root + "/later/x.BMP"), tree.root + "/later/X.bmp");
}

TEST(CaseResolver, ExactPathNeedsNoListing)
{
    CaseTree tree;
    CaseResolver resolver;
    EXPECT_EQ(resolver.resolve(tree.root + "/pictures/back.bmp"), tree.root + "/pictures/back.bmp");
    // An empty path comes back empty and needs no listing.
    EXPECT_EQ(resolver.resolve(""), "");
    EXPECT_EQ(resolver.listings(), 0);
}

} // namespace
