// The host's face: a load that fails says why and leaves nothing behind; a picture plays with the
// host's handlers, set before or while it plays, and stops.
#include "gif/GIFHost.h"
#include "PaintSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(Host, FailedLoadGivesTheCodeAndAnEmptyPicture)
{
    TGIFPicture picture;
    const std::vector<uint8_t> good = testAnimation({{0, 0, 4, 4, 1}, {0, 0, 2, 2, 2}}, 0);
    picture.Load(good);
    EXPECT_EQ(picture.FrameCount(), 2);
    EXPECT_EQ(picture.Size(), QSize(4, 4));
    EXPECT_EQ(picture.Still().pixel(3, 3), testRgb(1));

    const struct {
        std::vector<uint8_t> bytes;
        TGIFLimits limits;
        TGIFError error;
    } failures[] = {
        {{'G', 'I', 'F'}, {}, TGIFError::gePrematureEnd},
        {{'P', 'N', 'G', '8', '9', 'a', 4, 0, 4, 0, 0, 0, 0}, {}, TGIFError::geInvalidSignature},
        {good, {.ScreenWidth = 3}, TGIFError::geInvalidDimensions},
    };
    for (const auto& f : failures) {
        try {
            picture.Load(f.bytes, f.limits);
            ADD_FAILURE() << "no exception";
        } catch (const GIFException& e) {
            EXPECT_EQ(e.Error(), f.error);
        }
        EXPECT_EQ(picture.FrameCount(), 0);
        EXPECT_TRUE(picture.Still().isNull());
    }
}

TEST(Host, PlaysWithTheHostsHandlersAndStops)
{
    TGIFPicture picture;
    picture.Load(testAnimation({{0, 0, 4, 4, 1, 1, 1}, {0, 0, 2, 2, 2, 1, 1}}, 0));
    int started = 0, frames = 0, changes = 0;
    picture.OnAnimationStart = [&](TGIFPainter*) { ++started; };
    picture.OnChange = [&] { ++changes; };
    TGIFImageCanvas canvas(QSize(4, 4));
    picture.Draw(canvas, QRect(0, 0, 4, 4)); // returns once the first frame is there
    EXPECT_TRUE(picture.Painting());
    ASSERT_TRUE(picture.CachedBitmap());
    EXPECT_EQ(started, 1);
    // Set while playing: heard from the next event on.
    picture.OnAfterFrame = [&](TGIFPainter*) { ++frames; };
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (frames < 3 && std::chrono::steady_clock::now() < limit)
        GIFCheckSynchronize(5);
    EXPECT_GE(frames, 3);
    EXPECT_GT(changes, 0);
    picture.PaintStop();
    EXPECT_FALSE(picture.Painting());
    EXPECT_FALSE(picture.CachedBitmap());
}

} // namespace
