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

class SkinFixture : public ::testing::Test {
protected:
    SkinFixture()
    {
        ImageBGD = new QLabel(&form);
        myURLs = new QLabel(&form);
        ImageExit = new QLabel(&form);
        ImageBGDB = new QLabel(&form);
        ImageBGDB->hide();
        myURLa = new QComboBox(&form);
        myURLa->setEditable(true);
        myHTML = new QWidget(&form);
        myHTML->setGeometry(1, 2, 3, 4);
        skinDir = platform::toSystemPath(QByteArray(dir.path().toLocal8Bit() + "/")).toStdString();
        if (skinDir.empty() || skinDir.back() != '\\')
            skinDir += '\\';
    }

    skin::SkinTarget target()
    {
        skin::SkinServices s;
        s.navigateTo = [this](const std::string& a) { navigations.push_back(a); };
        s.resolveContentDrive = [](const std::string& v) { return v.empty() || v.back() != '\\' ? v + "\\" : v; };
        s.browserCommand = [this](skin::BrowserCommand c) { commands.push_back(skin::commandName(c)); };
        s.jump = [this](TSkinButton* b) { jumps.push_back(b->info()->target); };
        s.closeMain = [this] { ++closes; };
        s.fail = [this](const char* m) { failures.push_back(m); };
        s.primaryScreen = [this] { return screen; };
        s.virtualDesktop = [this] { return desktop; };
        s.random = [this] { return randomValue; };
        return skin::SkinTarget{
            skin::SkinControls{&form, ImageBGD, ImageBGDB, myURLs, myURLa, ImageExit, myHTML},
            skin::SkinFields{skinDir, startAddress, startAddressPending, placeOnLoad, contentRoot, baseTop, titleBar,
                             minimizeBox, maximizeBox, verticalPos, horizontalPos, startSize, musicFile},
            buttons, withMusic ? &player : nullptr, common, std::move(s)};
    }

    // Writes a file into the skin folder; returns its system path.
    std::string write(const std::string& name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(QString::fromStdString(name)));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return skinDir + name;
    }
    std::string writePicture(const std::string& name, const QImage& image, const char* format = "BMP")
    {
        EXPECT_TRUE(image.save(dir.filePath(QString::fromStdString(name)), format));
        return skinDir + name;
    }
    std::string hostPath(const std::string& name) const { return dir.filePath(QString::fromStdString(name)).toStdString(); }

    // Loads a package written from text.
    void load(const std::string& packageText)
    {
        auto t = target();
        skin::loadSkinPackage(t, write("Skin.kzp", QByteArray::fromStdString(packageText)));
    }

    QTemporaryDir dir;
    QWidget form;
    QLabel* ImageBGD;
    QLabel* myURLs;
    QLabel* ImageExit;
    QLabel* ImageBGDB;
    QComboBox* myURLa;
    QWidget* myHTML;

    std::string skinDir;
    std::string startAddress;
    bool startAddressPending = true;
    bool placeOnLoad = true;
    std::string contentRoot;
    int baseTop = 0, titleBar = 0, minimizeBox = 0, maximizeBox = 0, verticalPos = 0, horizontalPos = 0, startSize = 0;
    std::string musicFile;

    myPlayControl buttons;
    FakeMediaPlayer player;
    bool withMusic = true;
    myCommon common;
    QRect screen{0, 0, 1920, 1080};
    QRect desktop{0, 0, 1920, 1080};
    int randomValue = 12345;

    std::vector<std::string> navigations;
    std::vector<std::string> commands;
    std::vector<std::string> jumps;
    std::vector<std::string> failures;
    int closes = 0;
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
