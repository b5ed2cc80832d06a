/*
 * Checks loadRegisteredPicture, which picks a decoder by file extension in any letter case. It
 * also checks registerPictureFormat, through which further extensions get a decoder that takes the
 * raw file bytes. The fixture writes small BMP and ICO images, a broken bitmap and an unregistered
 * PNG into a temporary directory, and turns its path into system form. Failures come out as
 * PictureError with a message naming the cause.
 */
#include "platform/Pictures.h"
#include "platform/Drives.h"
#include "platform/Error.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

class PlatformPictures : public testing::Test {
protected:
    void SetUp() override
    {
        // An empty table maps C to the host root, so base is the temporary directory written as a
        // C: path.
        setDrives(DriveTable());
        ASSERT_TRUE(tmp.isValid());
        base = toSystemPath(QFile::encodeName(QDir(tmp.path()).canonicalPath())) + "\\";
        QImage image(3, 2, QImage::Format_RGB32);
        image.fill(qRgb(10, 20, 30));
        ASSERT_TRUE(image.save(tmp.filePath("a.bmp"), "BMP"));
        ASSERT_TRUE(image.save(tmp.filePath("UP.BMP"), "BMP"));
        ASSERT_TRUE(image.save(tmp.filePath("i.ico"), "ICO"));
        write("bad.bmp", "not a bitmap");
        write("x.png", "whatever");
    }
    void write(const QString& name, const QByteArray& data)
    {
        QFile f(tmp.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Returns the PictureError message, or "no error" when loading succeeds; other exception types
    // pass through.
    std::string errorOf(const QByteArray& path)
    {
        try {
            loadRegisteredPicture(path);
        } catch (const PictureError& e) {
            return e.what();
        }
        return "no error";
    }

    QTemporaryDir tmp;
    QByteArray base;
};

TEST_F(PlatformPictures, BuiltInFormatsByExtensionInAnyCase)
{
    const QImage bmp = loadRegisteredPicture(base + "a.bmp");
    EXPECT_EQ(bmp.size(), QSize(3, 2));
    EXPECT_EQ(bmp.pixel(1, 1), qRgb(10, 20, 30));
    EXPECT_EQ(loadRegisteredPicture(base + "UP.BMP").size(), QSize(3, 2));
    EXPECT_EQ(loadRegisteredPicture(base + "i.ico").size(), QSize(3, 2));
}

TEST_F(PlatformPictures, ClearErrors)
{
    // The unknown-extension message quotes the extension as written, and it is empty when the name
    // has none.
    EXPECT_EQ(errorOf(base + "x.png"), "Unknown picture file extension (.png)");
    EXPECT_EQ(errorOf(base + "noext"), "Unknown picture file extension ()");
    EXPECT_NE(errorOf(base + "bad.bmp").find("cannot be loaded"), std::string::npos);
    EXPECT_NE(errorOf(base + "missing.bmp").find("Cannot open file"), std::string::npos);
}

TEST_F(PlatformPictures, OtherLayersRegisterTheirLoaders)
{
    // The extension is registered in upper case and checked in lower case. An exception thrown by
    // the decoder shows up in the PictureError message.
    registerPictureFormat(".XYZ", [](const QByteArray& data) {
        if (data == "boom")
            throw std::runtime_error("decoder gave up");
        QImage image(int(data.size()), 1, QImage::Format_RGB32);
        return image;
    });
    write("five.xyz", "12345");
    write("boom.xyz", "boom");
    EXPECT_TRUE(isRegisteredPictureExtension(".xyz"));
    EXPECT_EQ(loadRegisteredPicture(base + "five.xyz").width(), 5);
    EXPECT_NE(errorOf(base + "boom.xyz").find("decoder gave up"), std::string::npos);
}

} // namespace
