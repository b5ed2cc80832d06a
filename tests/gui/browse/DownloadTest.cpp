// Files the page area cannot show, on the main window with the real Qt WebEngine: local files go
// to the shell start, downloads from a server on 127.0.0.1 are saved only where the save dialog
// (answered by the test) says, with their progress in the status label.
#include "support/HttpServer.h"
#include "support/MainFixture.h"
#include "support/Wait.h"

#include <QDir>
#include <QLabel>
#include <QStandardPaths>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdlib>
#include <unistd.h>

namespace {

// Runs the main window with the real Qt WebEngine browser against a local HTTP server; the save
// dialog is replaced by a callback the test answers.
class Downloads : public MainFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listening());
        writeConfig("skin");
        writeSkin("skin", "1.0.0");
        TfrmMainServices s = services({});
        s.createBrowser = createWebEngineBrowser;
        // Records each proposed path and returns the test's answer; an empty answer stands for a
        // dialog the user cancelled.
        s.chooseDownloadPath = [this](QWidget*, const QString& proposed) {
            proposals << proposed;
            return answer;
        };
        w = std::make_unique<TfrmMain>(std::move(s));
        ASSERT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
        engine = qobject_cast<TWebEngineBrowser*>(w->controls().myHTML);
        ASSERT_NE(engine, nullptr);
        // Connected after the window's own handler: the label already shows each text.
        QObject::connect(w->controls().myHTML, &TWebBrowser_V1::StatusTextChange, w.get(),
                         [this] { labelTexts << w->controls().myURLs->text(); });
    }

    // Opens a page through the window's own navigateTo and waits until it has loaded.
    void openPage(const QString& relative)
    {
        // Loads from earlier pages also finish, so only a successful load whose location matches
        // this page counts as done.
        const QString expected = QUrl::fromLocalFile(host(relative)).toString();
        bool loaded = false;
        auto c = QObject::connect(engine->view()->page(), &QWebEnginePage::loadFinished, w.get(),
                                  [&](bool ok) { loaded = ok && engine->LocationURL() == expected; });
        // The window is given the same "file:\" form the skin uses, not a URL.
        w->navigateTo("file:\\" + system(relative));
        ASSERT_TRUE(waitUntil([&] { return loaded; })) << engine->LocationURL().toStdString();
        // The handler captures the local flag by reference, so it must be disconnected before this
        // function returns.
        QObject::disconnect(c);
    }
    void click(const QString& id)
    {
        // The click runs asynchronously in the page, so callers wait for its effect afterwards.
        engine->view()->page()->runJavaScript(QStringLiteral("document.getElementById('%1').click()").arg(id));
    }
    bool labelShows(const QString& text)
    {
        return waitUntil([&] { return w->controls().myURLs->text() == text; });
    }
    // Every label text recorded so far, used as the failure message when a wait times out.
    std::string seen() const { return labelTexts.join(" | ").toStdString(); }
    // Each byte depends on its position, so the saved file can be compared byte for byte with what
    // was sent; for example, byte 1 is 7 and byte 251 is (1757 + 1) & 0xff = 222.
    static QByteArray pattern(qsizetype size)
    {
        QByteArray data(size, '\0');
        for (qsizetype i = 0; i < size; ++i)
            data[i] = char((i * 7 + i / 251) & 0xff);
        return data;
    }
    static LocalHttpServer::Response attachment(const QByteArray& name, const QByteArray& body)
    {
        // The attachment disposition makes the engine offer the response for saving instead of
        // showing it; the body is sent in 8 pieces with 40 ms pauses, so progress updates can
        // reach the label.
        return {.status = 200,
                .headers = "Content-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\"" +
                    name + "\"\r\n",
                .body = body,
                .pieces = 8,
                .pauseMs = 40,
                .cutAfter = -1};
    }

    LocalHttpServer server;
    std::unique_ptr<TfrmMain> w;
    TWebEngineBrowser* engine = nullptr;
    QStringList proposals;
    std::optional<QString> answer;
    // Each status text in order, recorded after the window's handler has already put it on the
    // label.
    QStringList labelTexts;
};

TEST_F(Downloads, LocalFilesTheViewCannotShowGoToTheShell)
{
    write("cd/index.htm",
          "<html><body><a id='pdf' href='doc/manual.pdf'>manual</a>"
          "<a id='zip' href='setup%20files.zip'>archive</a></body></html>");
    write("cd/doc/manual.pdf", "%PDF-1.4\n1 0 obj<</Type/Catalog>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n");
    // The link is percent-encoded, while the file on disk has a literal blank.
    write("cd/setup files.zip", QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0'));
    ScopedFakeShell shell;
    openPage("cd/index.htm");

    click("pdf");
    ASSERT_TRUE(waitUntil([&] { return shell.executed.size() == 1; }));
    EXPECT_EQ(shell.executed[0].operation, "open");
    EXPECT_EQ(shell.executed[0].file, system("cd/doc/manual.pdf"));
    EXPECT_EQ(shell.executed[0].parameters, "");
    // The start directory is the folder that holds the file.
    EXPECT_EQ(shell.executed[0].directory, system("cd/doc"));
    EXPECT_TRUE(labelShows("Opened manual.pdf")) << seen();

    click("zip");
    ASSERT_TRUE(waitUntil([&] { return shell.executed.size() == 2; }));
    EXPECT_EQ(shell.executed[1].file, system("cd/setup files.zip"));
    EXPECT_EQ(shell.executed[1].directory, system("cd"));

    // Nothing was offered for saving, nothing said the page failed, and the page stays.
    EXPECT_TRUE(proposals.isEmpty()) << proposals.join('|').toStdString();
    EXPECT_FALSE(labelTexts.join('|').contains("Cannot open")) << seen();
    EXPECT_EQ(engine->LocationURL(), QUrl::fromLocalFile(host("cd/index.htm")).toString());

    // A desktop with nothing to open it with says so.
    shell.result = platform::kShellNoAssociation;
    click("pdf");
    // A failed start still counts as an attempt, giving three starts in all.
    EXPECT_TRUE(labelShows("No program could open manual.pdf")) << seen();
    EXPECT_EQ(shell.executed.size(), 3u);
}

TEST_F(Downloads, SavedWhereChosenWithProgressShown)
{
    const QByteArray body = pattern(256 * 1024);
    server.serve("/files/data.bin", attachment("report 1.bin", body));
    QDir().mkpath(host("saved"));
    answer = host("saved/kept.bin");

    w->navigateTo(server.url("/files/data.bin").toUtf8());
    ASSERT_TRUE(labelShows("Download complete: kept.bin")) << seen();

    // The dialog started in the downloads folder with the server's name.
    ASSERT_EQ(proposals.size(), 1);
    // The proposal joins the user's downloads folder with the file name taken from the server's
    // Content-Disposition header.
    EXPECT_EQ(proposals[0],
              QDir(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation)).filePath("report 1.bin"));
    QFile saved(host("saved/kept.bin"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll() == body);
    // Hidden files are listed as well, so no partial or temporary file may remain beside the saved
    // one.
    EXPECT_EQ(QDir(host("saved")).entryList(QDir::Files | QDir::Hidden), QStringList{"kept.bin"});
    const bool progressShown = std::any_of(labelTexts.begin(), labelTexts.end(), [](const QString& t) {
        // Progress text has the form "Downloading kept.bin: N% of 256 KB".
        return t.startsWith("Downloading kept.bin: ") && t.endsWith("% of 256 KB");
    });
    EXPECT_TRUE(progressShown) << seen();
}

TEST_F(Downloads, FullDiskFailsWithItsReasonAndLeavesNothing)
{
    // A file system of 64 KB for a download of 512 KB; mounting it needs root.
    const QString small = host("small");
    QDir().mkpath(small);
    // A tmpfs of 64 KB cannot hold the 512 KB download, so the write fails partway through.
    const QByteArray mount = "mount -t tmpfs -o size=64k tmpfs '" + QFile::encodeName(small) + "' 2>/dev/null";
    if (::geteuid() != 0 || std::system(mount.constData()) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // Unmounts when the test leaves by any path, including a failed assertion.
    struct Unmount {
        QByteArray path;
        ~Unmount() { (void)std::system(("umount '" + path + "' 2>/dev/null").constData()); }
    } unmount{QFile::encodeName(small)};
    server.serve("/big.bin", attachment("big.bin", pattern(512 * 1024)));
    answer = small + "/big.bin";

    w->navigateTo(server.url("/big.bin").toUtf8());
    ASSERT_TRUE(waitUntil([&] { return w->controls().myURLs->text().startsWith("Download failed: big.bin"); }, 60000))
        << seen();
    EXPECT_EQ(w->controls().myURLs->text(), "Download failed: big.bin (the disk is full)");
    // The partly written file must be removed after the failure.
    EXPECT_TRUE(QDir(small).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
        << QDir(small).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join('|').toStdString();
}

TEST_F(Downloads, CancelledDialogSavesNothing)
{
    // The process id makes the name unique, because this check looks in the real downloads folder,
    // where other files may already exist.
    const QByteArray name = "vornaly-cancel-" + QByteArray::number(::getpid()) + ".bin";
    server.serve("/cancel.bin", attachment(name, pattern(64 * 1024)));
    answer.reset();

    w->navigateTo(server.url("/cancel.bin").toUtf8());
    ASSERT_TRUE(labelShows("Download cancelled: " + name)) << seen();
    ASSERT_EQ(proposals.size(), 1);
    EXPECT_FALSE(QFile::exists(proposals[0]));
    // Nor anything half-written beside it.
    const QStringList leftovers =
        QDir(QFileInfo(proposals[0]).absolutePath()).entryList({QString::fromLatin1(name) + "*"}, QDir::Files);
    EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join('|').toStdString();
}

TEST_F(Downloads, BrokenTransferIsReportedAsFailed)
{
    LocalHttpServer::Response cut = attachment("cut.bin", pattern(256 * 1024));
    // The server stops after 32 KB of the 256 KB body, so the transfer can never finish.
    cut.cutAfter = 32 * 1024;
    server.serve("/cut.bin", cut);
    QDir().mkpath(host("saved"));
    answer = host("saved/cut.bin");

    w->navigateTo(server.url("/cut.bin").toUtf8());
    ASSERT_TRUE(waitUntil([&] { return w->controls().myURLs->text().startsWith("Download failed: cut.bin"); }, 60000))
        << seen();
    // The engine gives up after its own retries; nobody cancelled anything.
    EXPECT_EQ(w->controls().myURLs->text(),
              "Download failed: cut.bin (the transfer broke off before the whole file arrived)");
    EXPECT_FALSE(labelTexts.contains("Download complete: cut.bin")) << seen();
    // The engine retries on its own; the user was asked once.
    EXPECT_EQ(proposals.size(), 1) << proposals.join('|').toStdString();
}

} // namespace

namespace {

// A download ends the page's load as stopped, which is also what Stop does: neither is a failure.
TEST_F(Downloads, StoppedLoadIsNotReportedAsFailed)
{
    // 64 pieces with 250 ms pauses keep the page loading for about 16 seconds, so Stop arrives
    // while the load is still running.
    LocalHttpServer::Response slow{.status = 200,
                                   .headers = "Content-Type: text/html\r\n",
                                   .body = "<html><body>" + QByteArray(64 * 1024, 'x') + "</body></html>",
                                   .pieces = 64,
                                   .pauseMs = 250,
                                   .cutAfter = -1};
    server.serve("/slow.htm", slow);
    w->navigateTo(server.url("/slow.htm").toUtf8());
    // Stop is called only after the request has reached the server, so a load really is in
    // progress.
    ASSERT_TRUE(waitUntil([&] { return server.requestsFor("/slow.htm") > 0; }));
    w->controls().myHTML->Stop();
    EXPECT_TRUE(labelShows("Stopped")) << seen();
    EXPECT_FALSE(labelTexts.join('|').contains("Cannot open")) << seen();
}

} // namespace
