#include "SkinRender.h"
#include "SkinCheck.h"
#include "SkinPackage.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

skintool::CheckInput demoInput()
{
    skintool::CheckInput input;
    const QByteArray source = QByteArray(VORNALY_SOURCE_DIR);
    input.packagePath = platform::toSystemPath(source + "/skins/default/Skin.kzp");
    input.config = platform::IniFile::fromBytes(QByteArray("[Version]\nfromVer=1.0.0\ntoVer=1.9.99\n"));
    input.configFound = true;
    input.searchDriveC = [](const QByteArray&) { return std::nullopt; };
    return input;
}

// The demo skin's face against the picture checked in beside the tests' data (drawn again by
// the target vornaly-skin-render-reference after a deliberate change).
TEST(SkinRender, DemoFaceAsExpected)
{
    const QImage expected(QStringLiteral(VORNALY_DATA_DIR "/skin/render/default.png"));
    ASSERT_FALSE(expected.isNull());
    const QImage face = skintool::renderFace(skintool::checkPackage(demoInput()).face);
    ASSERT_EQ(face.size(), expected.size());
    const QImage a = face.convertToFormat(QImage::Format_RGB32);
    const QImage b = expected.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += a.pixel(x, y) != b.pixel(x, y);
    // Label text is the only part a font library may draw differently.
    EXPECT_LE(differing, qint64(a.width()) * a.height() / 200) << differing << " pixels differ";
}

TEST(SkinRender, TransparentPixelsAsCheckerboardControlsOutlined)
{
    SkinPackage package;
    skintool::CheckInput input = demoInput();
    input.packagePath = package.write();
    const QImage face = skintool::renderFace(skintool::checkPackage(input).face);
    ASSERT_EQ(face.size(), QSize(200, 100));
    // The transparent band: the checkerboard's two greys, never the band's magenta.
    EXPECT_EQ(face.pixelColor(160, 40), QColor(255, 255, 255));
    EXPECT_EQ(face.pixelColor(168, 40), QColor(204, 204, 204));
    // The background where it is opaque; the back button's picture inside its red outline.
    EXPECT_EQ(face.pixelColor(5, 95), QColor(20, 40, 90));
    EXPECT_EQ(face.pixelColor(10, 25), QColor(230, 0, 0));
    EXPECT_EQ(face.pixelColor(18, 22), QColor(200, 60, 60));
    // The browser's outline is blue.
    EXPECT_EQ(face.pixelColor(60, 79), QColor(0, 80, 255));
}

} // namespace
