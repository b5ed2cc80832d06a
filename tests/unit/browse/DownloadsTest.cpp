// What happens to a file the page area cannot show, and the texts the status label shows for it.
#include "browse/Downloads.h"

#include <gtest/gtest.h>
#include <ostream>

namespace {

using browse::DownloadAction;

// One request: the download's URL, the page shown when it came, the address last navigated to, and
// the expected action along with the host path it opens (empty unless the file is opened).
struct DecisionCase {
    const char* name;
    const char* url;
    const char* page;
    const char* navigated;
    DownloadAction action;
    const char* hostPath;
};

void PrintTo(const DecisionCase& c, std::ostream* os)
{
    *os << c.url;
}

class DownloadDecision : public testing::TestWithParam<DecisionCase> { };

TEST_P(DownloadDecision, FromTheRequest)
{
    const DecisionCase& c = GetParam();
    // Empty strings give empty QUrls, which stand for no page shown yet or nothing navigated.
    const browse::DownloadDecision d =
        browse::decideDownload({.url = QUrl(c.url), .pageUrl = QUrl(c.page), .lastNavigated = QUrl(c.navigated)});
    EXPECT_EQ(d.action, c.action);
    EXPECT_EQ(d.hostPath, QString::fromUtf8(c.hostPath));
}

// A local file URL (no host, or localhost) is opened with the shell at its percent-decoded path
// when the shown page is local or absent. Under an http or https page it is opened only when it is
// the very address last navigated to. A file on another host is refused, and http and data URLs
// ask where to save.
const DecisionCase decisionCases[] = {
    {"PdfLinkedFromLocalPage", "file:///cd/doc/manual.pdf", "file:///cd/index.htm", "", DownloadAction::OpenWithShell,
     "/cd/doc/manual.pdf"},
    {"EscapedNameIsDecoded", "file:///cd/my%20setup.exe", "file:///cd/index.htm", "", DownloadAction::OpenWithShell,
     "/cd/my setup.exe"},
    {"LocalhostIsLocal", "file://localhost/cd/a.zip", "file:///cd/index.htm", "", DownloadAction::OpenWithShell,
     "/cd/a.zip"},
    {"NothingShownYet", "file:///cd/a.zip", "", "", DownloadAction::OpenWithShell, "/cd/a.zip"},
    // Typed into the address box or opened by a jump while a web page is shown.
    {"AskedForWhileWebPageShown", "file:///cd/a%20b.zip", "http://example.com/", "file:///cd/a b.zip",
     DownloadAction::OpenWithShell, "/cd/a b.zip"},
    {"WebPageLinksToLocalProgram", "file:///usr/bin/setup", "http://example.com/", "http://example.com/",
     DownloadAction::Refuse, ""},
    {"WebPageLinksToAnotherLocalFile", "file:///cd/b.zip", "https://example.com/", "file:///cd/a.zip",
     DownloadAction::Refuse, ""},
    {"FileOnAnotherMachine", "file://server/share/a.zip", "file:///cd/index.htm", "", DownloadAction::Refuse, ""},
    {"FromTheWeb", "http://127.0.0.1:8080/a.zip", "http://127.0.0.1:8080/", "", DownloadAction::AskWhereToSave, ""},
    {"WebLinkOnLocalPage", "https://example.com/a.pdf", "file:///cd/index.htm", "", DownloadAction::AskWhereToSave, ""},
    {"PageMadeData", "data:application/zip;base64,UEsFBg==", "http://example.com/", "", DownloadAction::AskWhereToSave,
     ""},
};

// Each case's name becomes the test's name, so names must stay unique.
INSTANTIATE_TEST_SUITE_P(Requests, DownloadDecision, testing::ValuesIn(decisionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DownloadName, OfferedNameIsAPlainFileName)
{
    // Both kinds of slash become underscores, control characters are dropped, and a name that ends
    // up empty, blank or ".." becomes "download". Dots and non-ASCII letters stay, so
    // "../../.bashrc" is kept as a single name inside the folder.
    const std::pair<QString, QString> cases[] = {
        {"report.pdf", "report.pdf"},
        {"../../.bashrc", ".._.._.bashrc"},
        {"a\\b/c.zip", "a_b_c.zip"},
        {QString("x\ny\t.txt"), "xy.txt"},
        {"", "download"},
        {"  ", "download"},
        {"..", "download"},
        {QString::fromUtf8("Prüfung.pdf"), QString::fromUtf8("Prüfung.pdf")},
    };
    for (const auto& [suggested, expected] : cases)
        EXPECT_EQ(browse::safeDownloadName(suggested), expected) << suggested.toStdString();
    // The folder and the cleaned name are joined with a slash; an empty folder gives the bare
    // name.
    EXPECT_EQ(browse::proposedDownloadPath("/home/u/Downloads", "../a.zip"), "/home/u/Downloads/.._a.zip");
    EXPECT_EQ(browse::proposedDownloadPath("", "a.zip"), "a.zip");
}

TEST(DownloadTexts, SizesAndProgress)
{
    // Below 1024 the byte count is exact. Kilobytes are truncated whole numbers (1048575 bytes is
    // 1023 KB, not 1024), megabytes and gigabytes take one decimal (1572864 is 1.5 MB), and a
    // negative size reads as 0 bytes.
    const std::pair<qint64, QString> sizes[] = {
        {-5, "0 bytes"},      {0, "0 bytes"},      {1023, "1023 bytes"}, {1024, "1 KB"},
        {1048575, "1023 KB"}, {1048576, "1.0 MB"}, {1572864, "1.5 MB"},  {1073741824, "1.0 GB"},
    };
    for (const auto& [bytes, text] : sizes)
        EXPECT_EQ(browse::byteSizeText(bytes), text) << bytes;

    // The figure is received times 100 over the total, so 131072 of 262144 gives 50%; the total is
    // written with byteSizeText.
    EXPECT_EQ(browse::downloadProgressText("a.zip", 0, 262144), "Downloading a.zip: 0% of 256 KB");
    EXPECT_EQ(browse::downloadProgressText("a.zip", 131072, 262144), "Downloading a.zip: 50% of 256 KB");
    EXPECT_EQ(browse::downloadProgressText("a.zip", 262144, 262144), "Downloading a.zip: 100% of 256 KB");
    // A server that sends more than it announced does not make the figure run past the end.
    EXPECT_EQ(browse::downloadProgressText("a.zip", 300000, 262144), "Downloading a.zip: 100% of 256 KB");
    // No announced length: the bytes so far.
    EXPECT_EQ(browse::downloadProgressText("a.zip", 5000, -1), "Downloading a.zip: 4 KB");
    // Markers inside a name are text, not places for the figures.
    EXPECT_EQ(browse::downloadProgressText("50%1 %2.zip", 1, 2), "Downloading 50%1 %2.zip: 50% of 2 bytes");
    // Sizes past 2 GiB do not overflow the percentage.
    EXPECT_EQ(browse::downloadProgressText("big.iso", 3LL << 30, 4LL << 30), "Downloading big.iso: 75% of 4.0 GB");

    EXPECT_EQ(browse::downloadDoneText("a.zip"), "Download complete: a.zip");
    EXPECT_EQ(browse::downloadFailedText("a.zip", "Network error"), "Download failed: a.zip (Network error)");
    EXPECT_EQ(browse::downloadFailedText("a.zip", ""), "Download failed: a.zip");
    EXPECT_EQ(browse::downloadCancelledText("a.zip"), "Download cancelled: a.zip");
}

// Codes 0 and 40 give an empty reason, and a code not listed is reported by its number.
TEST(Downloads, FailureReasonsNameWhatWentWrong)
{
    // The engine's codes, those its own texts leave out included.
    const std::pair<int, const char*> cases[] = {
        {0, ""},
        {40, ""},
        {3, "the disk is full"},
        {20, "the network failed"},
        {38, "the transfer broke off before the whole file arrived"},
        {50, "the browser engine crashed"},
        {99, "error 99"},
    };
    for (const auto& [code, text] : cases)
        EXPECT_EQ(browse::downloadFailureReason(code), text) << code;
}

} // namespace
