#pragma once
// A stand-in main window for the skin loader: the controls, state fields and services it drives,
// a temporary skin folder to write packages and pictures into, and records of what happened.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>
#include <string>
#include <vector>

#include "platform/Drives.h"
#include "skin/SkinButtons.h"
#include "skin/SkinLoader.h"
#include "skin/myCommon.h"
#include "support/Doubles.h"

// The window's state fields are the fixture's own, as they are the main window's.
class SkinFixture : public ::testing::Test, protected skin::SkinFields {
protected:
    SkinFixture()
    {
        ImageBGD = new TPictureBox(&form);
        myURLs = new QLabel(&form);
        ImageExit = new TPictureBox(&form);
        ImageBGDB = new QLabel(&form);
        ImageBGDB->hide();
        myURLa = new QComboBox(&form);
        myURLa->setEditable(true);
        myHTML = new QWidget(&form);
        myHTML->setGeometry(1, 2, 3, 4);
        skinDir = platform::toSystemPath(QByteArray(dir.path().toLocal8Bit() + "/"));
        if (!skinDir.endsWith('\\'))
            skinDir += '\\';
    }

    skin::SkinTarget target()
    {
        skin::SkinServices s;
        s.navigateTo = [this](const QByteArray& a) { navigations.push_back(a); };
        s.resolveContentDrive = [](const QByteArray& v) { return v.endsWith('\\') ? v : v + "\\"; };
        s.browserCommand = [this](hotspot::Command c) { commands.push_back(hotspot::kindOf(c).commandName); };
        s.jump = [this](TSkinButton* b) { jumps.push_back(b->info()->target); };
        s.primaryScreen = [this] { return screen; };
        s.virtualDesktop = [this] { return desktop; };
        s.random = [this] { return randomValue; };
        const skin::SkinControls controls{.form = &form,
                                          .ImageBGD = ImageBGD,
                                          .ImageBGDB = ImageBGDB,
                                          .myURLs = myURLs,
                                          .myURLa = myURLa,
                                          .ImageExit = ImageExit,
                                          .myHTML = myHTML};
        return skin::SkinTarget{.controls = controls,
                                .fields = *this,
                                .buttons = buttons,
                                .music = withMusic ? &player : nullptr,
                                .services = std::move(s)};
    }

    // Writes a file into the skin folder; returns its system path.
    QByteArray write(const QByteArray& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return skinDir + name;
    }
    QByteArray writePicture(const QByteArray& name, const QImage& image, const char* format = "BMP")
    {
        EXPECT_TRUE(image.save(dir.filePath(QString::fromUtf8(name)), format));
        return skinDir + name;
    }
    QString hostPath(const QString& name) const { return dir.filePath(name); }

    // Loads a package written from text.
    void load(const QByteArray& packageText)
    {
        auto t = target();
        record(skin::loadSkinPackage(t, write("Skin.kzp", packageText)));
    }
    void record(const skin::SkinLoadResult& result)
    {
        if (result.fatal)
            failures.push_back(result.fatal);
    }

    QTemporaryDir dir;
    QWidget form;
    TPictureBox* ImageBGD;
    QLabel* myURLs;
    TPictureBox* ImageExit;
    QLabel* ImageBGDB;
    QComboBox* myURLa;
    QWidget* myHTML;

    myPlayControl buttons;
    FakeMediaPlayer player;
    bool withMusic = true;
    QRect screen{0, 0, 1920, 1080};
    QRect desktop{0, 0, 1920, 1080};
    int randomValue = 12345;

    std::vector<QByteArray> navigations;
    std::vector<std::string> commands;
    std::vector<QByteArray> jumps;
    std::vector<std::string> failures;
};

// A picture of the given size: opaque grey with a magenta bottom-left corner pixel and a magenta
// hole of 2 x 2 at (1, 1) when there is room.
inline QImage holedPicture(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(90, 90, 90));
    image.setPixel(0, h - 1, qRgb(255, 0, 255));
    if (w > 3 && h > 3)
        for (int y = 1; y < 3; ++y)
            for (int x = 1; x < 3; ++x)
                image.setPixel(x, y, qRgb(255, 0, 255));
    return image;
}
