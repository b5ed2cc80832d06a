#pragma once
// A main window built on fakes in a private program folder: a recording browser, a fake player,
// a cursor the test moves, a chooser the test answers, and observable ending and splash.
// Header only: a test program using it links vornaly_app and runs a QApplication.
#include "app/Main.h"
#include "platform/Drives.h"
#include "support/Doubles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <array>
#include <gtest/gtest.h>

class MainFixture : public testing::Test {
protected:
    // The program folder as a system text, ending with a backslash.
    QByteArray programDir() const { return system(QString()); }
    QByteArray system(const QString& relative) const
    {
        const QByteArray host = QFile::encodeName(QDir(dir.path()).filePath(relative));
        QByteArray s = platform::toSystemPath(host);
        if (relative.isEmpty())
            s += '\\';
        return s;
    }
    QString host(const QString& relative) const { return QDir(dir.path()).filePath(relative); }

    void write(const QString& relative, const QByteArray& content)
    {
        QDir().mkpath(QFileInfo(host(relative)).absolutePath());
        QFile f(host(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    void writeConfig(const QByteArray& skinDir, const QByteArray& from = "1.0.0", const QByteArray& to = "1.9.99")
    {
        write("config.ini",
              "[Skin]\r\nDefaultSkinDir=" + skinDir + "\r\n[Version]\r\nfromVer=" + from + "\r\ntoVer=" + to + "\r\n");
    }
    // A skin folder with its package and first page. The smallest skin that loads: title-bar mode
    // needs no pictures, elements or fonts (the start block that reads the mode needs "BaseTOP").
    void writeSkin(const QString& folder, const QByteArray& version, const QByteArray& more = {})
    {
        write(folder + "/Skin.kzp",
              "[Version]\r\nVer=" + version + "\r\n[FirstURL]\r\n1=FILE:index.htm\r\n" +
                  "[BaseTOP]\r\n1=0,0\r\n[Background Option]\r\nTitleBar=1\r\n" + more);
        write(folder + "/index.htm", "<html><title>t</title></html>");
    }

    virtual TfrmMainServices services(QList<QByteArray> args)
    {
        TfrmMainServices s;
        s.arguments = std::move(args);
        s.programDirectory = programDir();
        s.createBrowser = browsers.factory();
        s.createMediaPlayer = [this] {
            auto p = std::make_unique<FakeMediaPlayer>();
            p->journal = &music;
            player = p.get();
            return p;
        };
        s.cursorPosition = [this] { return cursor; };
        s.terminate = [this] { ++terminated; };
        s.runOpenDialog = [this](QFileDialog&) {
            ++dialogs;
            return chosen;
        };
        s.showSplash = [this](const QByteArray& skinDir, const QByteArray& picture, const QByteArray& seconds) {
            splashes.push_back({skinDir, picture, seconds});
        };
        return s;
    }
    std::unique_ptr<TfrmMain> create(QList<QByteArray> args = {})
    {
        return std::make_unique<TfrmMain>(services(std::move(args)));
    }
    RecordingWebBrowser& browser() { return *browsers.last; }

    QTemporaryDir dir;
    MessageCapture messages;
    RecordingBrowserFactory browsers;
    FakeMediaPlayer* player = nullptr;
    QStringList music;
    QPoint cursor;
    int terminated = 0;
    int dialogs = 0;
    std::optional<QByteArray> chosen;
    std::vector<std::array<QByteArray, 3>> splashes;
};
