// A skin made the way Windows authors made them: upper-case names in the package for files that
// are lower case on disk, CRLF lines, Shift_JIS texts and a Japanese picture name. The main window
// loads it as the program does, shows its pictures and its Japanese tooltip, and its "FILE:" jump
// opens the page that is on disk.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>

#include "app/Main.h"
#include "platform/Drives.h"
#include "platform/Encoding.h"
#include "skin/SkinButtons.h"
#include "support/Doubles.h"

namespace {

// "画像\戻る.bmp" and the page "ページ.htm", in UTF-8 on disk.
const QByteArray kPictureDir = "\xE7\x94\xBB\xE5\x83\x8F";
const QByteArray kPictureName = "\xE6\x88\xBB\xE3\x82\x8B.bmp";
const QByteArray kPageName = "\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8.htm";

class WindowsSkin : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        root = QFile::encodeName(QDir(tmp.path()).canonicalPath());
        savedEncoding = platform::skinEncoding();
        platform::setSkinEncoding(platform::LegacyEncoding("Shift_JIS"));
        write("config.ini", "[Version]\r\nfromVer=1.0.0\r\ntoVer=1.9.99\r\n");
        QDir(tmp.path()).mkpath(QString::fromUtf8("cd/" + kPictureDir));
        QDir(tmp.path()).mkpath(QStringLiteral("cd/pages"));
        QImage background(120, 80, QImage::Format_RGB32);
        background.fill(QColor(10, 90, 10));
        background.setPixelColor(0, 79, QColor(255, 0, 255));
        ASSERT_TRUE(background.save(QFile::decodeName(root + "/cd/skin.bmp"), "BMP"));
        QImage button(16, 16, QImage::Format_RGB32);
        button.fill(QColor(200, 30, 30));
        ASSERT_TRUE(button.save(QFile::decodeName(root + "/cd/" + kPictureDir + "/" + kPictureName), "BMP"));
        ASSERT_TRUE(button.save(QFile::decodeName(root + "/cd/exit.bmp"), "BMP"));
        write("cd/pages/index.htm", "<html><body>index</body></html>");
        write("cd/pages/" + kPageName, "<html><body>page</body></html>");
        // The package in code page 932, upper-case names, CRLF.
        const QByteArray sjisPicture = "\x89\xE6\x91\x9C\\\x96\xDF\x82\xE9.BMP";
        const QByteArray sjisPage = "\x83\x79\x81\x5B\x83\x57.HTM";
        write("cd/SKIN.KZP",
              "[Version]\r\nVer=1.0.0\r\n[BaseTOP]\r\n1=0,0\r\n[FirstURL]\r\n1=FILE:PAGES\\INDEX.HTM\r\n"
              "[Background Image]\r\n1=SKIN.BMP\r\n[HTML]\r\n1=b,4,30,100,30,1,0\r\n"
              "[URL status text]\r\n1=s,4,62,100,10,1,0\r\n[URL address]\r\n1=a,4,4,60,14,1,0\r\n"
              "[Exit Button]\r\n1=EXIT.BMP,100,4,16,16,1,0\r\n[SIZE]\r\n1=9\r\n2=9\r\n[COLOR]\r\n2=0\r\n"
              "[Jump Button]\r\nCount=1\r\n1=" +
                  sjisPicture + ",70,4,16,16,FILE:PAGES\\" + sjisPage + ",,,false\r\n");
        previousDir = QDir::currentPath();
        QDir::setCurrent(tmp.path());
    }
    void TearDown() override
    {
        delete window.data();
        platform::setSkinEncoding(savedEncoding);
        QDir::setCurrent(previousDir);
    }
    void write(const QByteArray& rel, const QByteArray& bytes)
    {
        QFile f(QFile::decodeName(root + "/" + rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << rel.constData();
        f.write(bytes);
    }

    TfrmMain& start(const QByteArray& packageHostPath)
    {
        TfrmMainServices s;
        s.arguments = {packageHostPath};
        s.programDirectory = platform::toSystemPath(root + "/");
        s.createBrowser = browsers.factory();
        s.createMediaPlayer = [] {
            return std::unique_ptr<platform::MediaPlayer>(std::make_unique<FakeMediaPlayer>());
        };
        s.cursorPosition = [] { return QPoint(); };
        s.terminate = [this] { ++terminations; };
        s.runOpenDialog = [](QFileDialog&) { return std::optional<QByteArray>(); };
        s.showSplash = [](const QByteArray&, const QByteArray&, const QByteArray&) {};
        window = new TfrmMain(std::move(s));
        return *window;
    }

    QTemporaryDir tmp;
    QByteArray root;
    QString previousDir;
    platform::LegacyEncoding savedEncoding;
    MessageCapture messages;
    RecordingBrowserFactory browsers;
    QPointer<TfrmMain> window;
    int terminations = 0;
};

TEST_F(WindowsSkin, LoadsShowsItsTooltipAndOpensItsPage)
{
    // The folder too is named in another case, as a Windows shortcut might name it.
    TfrmMain& w = start(root + "/CD/skin.kzp");
    EXPECT_TRUE(messages.texts.isEmpty()) << messages.texts.join("|").toStdString();
    EXPECT_TRUE(messages.errors.isEmpty()) << messages.errors.join("|").toStdString();
    EXPECT_EQ(terminations, 0);
    EXPECT_EQ(w.size(), QSize(120, 80));
    ASSERT_FALSE(w.controls().ImageBGD->pixmap().isNull());
    EXPECT_EQ(w.controls().ImageBGD->pixmap().toImage().pixelColor(60, 40), QColor(10, 90, 10));
    EXPECT_FALSE(w.controls().ImageExit->pixmap().isNull());

    // The first page, named "PAGES\INDEX.HTM", is given to the browser as the file on disk.
    ASSERT_FALSE(browsers.last->navigations().isEmpty());
    const QString first = browsers.last->navigations().front();
    EXPECT_TRUE(QFile::exists(QUrl(first).toLocalFile())) << first.toStdString();
    EXPECT_TRUE(first.endsWith(QStringLiteral("/cd/pages/index.htm"))) << first.toStdString();

    const QString tip = QString::fromUtf8("FILE:PAGES\\\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8.HTM");
    TSkinButton* jump = nullptr;
    for (auto* b : w.findChildren<TSkinButton*>())
        if (b->toolTip() == tip)
            jump = b;
    ASSERT_TRUE(jump) << "no button with the Japanese tooltip";
    EXPECT_EQ(jump->pixmap().toImage().pixelColor(8, 8), QColor(200, 30, 30));
    jump->click();
    const QString page = browsers.last->navigations().last();
    EXPECT_EQ(QUrl(page).toLocalFile(), QFile::decodeName(root + "/cd/pages/" + kPageName)) << page.toStdString();
}

} // namespace
