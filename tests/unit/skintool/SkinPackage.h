#pragma once
// A small skin package written into a temporary folder the way skins are written on Windows
// (CRLF lines), with a background that has a transparent band, for the checker's tests.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Drives.h"

struct PackageEdit {
    std::string section;
    std::string key; // empty, with no value: the whole section is removed
    std::optional<std::string> value; // nothing: the key is removed
};

class SkinPackage {
public:
    // In the temporary folder itself, or in a folder of that name inside it.
    explicit SkinPackage(const QString& subfolder = {}) :
        folder(subfolder.isEmpty() ? tmp.path() : QDir(tmp.path()).filePath(subfolder))
    {
        QDir(folder).mkpath(QStringLiteral("pictures"));
        QDir(folder).mkpath(QStringLiteral("pages"));
        // 200 x 100, opaque left of x 150 and above the last row; the bottom-left colour (magenta)
        // is the transparent one.
        QImage background(200, 100, QImage::Format_RGB32);
        background.fill(QColor(20, 40, 90));
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x)
                if (x >= 150 || y == 99)
                    background.setPixelColor(x, y, QColor(255, 0, 255));
        background.save(path("skin.bmp"), "BMP");
        QImage button(16, 16, QImage::Format_RGB32);
        button.fill(QColor(200, 60, 60));
        for (const char* name : {"pictures/back.bmp", "pictures/jump.bmp", "pictures/exit.bmp"})
            button.save(path(name), "BMP");
        writeFile("pages/index.htm", "<html><body>index</body></html>");
        lines = {
            {"Version", "Ver", "1.0.0"},
            {"BaseTOP", "1", "0,0"},
            {"FirstURL", "1", "FILE:pages\\index.htm"},
            {"CDWEB", "Drive", "c:\\"},
            {"Background Image", "1", "skin.bmp"},
            {"HTML", "1", "b,10,40,100,40,1,0"},
            {"URL status text", "1", "s,10,85,100,10,1,0"},
            {"URL address", "1", "a,50,10,60,12,1,0"},
            {"Exit Button", "1", "pictures\\exit.bmp,120,10,16,16,1,0"},
            {"SIZE", "1", "9"},
            {"SIZE", "2", "9"},
            {"COLOR", "2", "0"},
            {"Back Button", "1", "pictures\\back.bmp,10,10,16,16,back,"},
            {"Jump Button", "Count", "1"},
            {"Jump Button", "1", "pictures\\jump.bmp,30,10,16,16,FILE:pages\\index.htm,,,false"},
        };
    }

    // The folder's system path, for values that name it.
    QByteArray systemFolder() const { return platform::toSystemPath(QFile::encodeName(folder)); }
    const QString& dir() const { return folder; }
    QString path(const char* rel) const { return QDir(folder).filePath(QString::fromUtf8(rel)); }
    void writeFile(const char* rel, const QByteArray& bytes) const
    {
        QFile f(path(rel));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }

    void apply(const std::vector<PackageEdit>& edits)
    {
        for (const PackageEdit& e : edits) {
            if (e.key.empty() && !e.value) {
                std::erase_if(lines, [&](const PackageEdit& l) { return l.section == e.section; });
                continue;
            }
            auto it = std::find_if(lines.begin(), lines.end(),
                                   [&](const PackageEdit& l) { return l.section == e.section && l.key == e.key; });
            if (it != lines.end())
                it->value = e.value;
            else
                lines.push_back(e);
        }
    }

    // Sections in order of first appearance, CRLF lines.
    QByteArray text() const
    {
        std::vector<std::string> sections;
        for (const PackageEdit& l : lines)
            if (std::find(sections.begin(), sections.end(), l.section) == sections.end())
                sections.push_back(l.section);
        QByteArray out;
        for (const std::string& s : sections) {
            out += "[" + QByteArray::fromStdString(s) + "]\r\n";
            for (const PackageEdit& l : lines)
                if (l.section == s && l.value)
                    out += QByteArray::fromStdString(l.key + "=" + *l.value) + "\r\n";
        }
        return out;
    }

    // Writes Skin.kzp, with extra text after the sections; its system path.
    QByteArray write(const QByteArray& extra = {}) const
    {
        writeFile("Skin.kzp", text() + extra);
        return platform::toSystemPath(QFile::encodeName(path("Skin.kzp")));
    }

    QTemporaryDir tmp;
    QString folder;
    std::vector<PackageEdit> lines;
};
