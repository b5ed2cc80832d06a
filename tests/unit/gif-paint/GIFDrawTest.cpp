// TGIFImage::Draw with its main painter and cached bitmap, and a frame's scaled, masked and tiled
// drawing; on the virtual clock, where a painter thread runs when the main thread waits.
#include "PaintSupport.h"

#include <gtest/gtest.h>

namespace {

// The first frame of each two-frame animation below.
const TestFrame full1{0, 0, 4, 4, 1, 1};

TEST(Draw, OneFrameIsDrawnAtOnceWithoutAPainter)
{
    VirtualPlatformScope scope;
    TGIFImage gif;
    loadAnimation(gif, {{1, 1, 2, 2, 2, 1}});
    TGIFImageCanvas canvas(QSize(8, 8));
    gif.Draw(canvas, QRect(0, 0, 8, 8));
    EXPECT_EQ(pixelAt(canvas.Surface(), 2, 2), testRgb(2)); // scaled twice
    EXPECT_EQ(pixelAt(canvas.Surface(), 1, 1), 0u);
    // A single frame needs no painter and starts no thread.
    EXPECT_EQ(gif.MainPainter(), nullptr);
    EXPECT_FALSE(scope.platform.HasPendingThreads());
    EXPECT_TRUE(scope.platform.priorities.empty()); // no thread was ever started
}

TEST(Draw, AnimatedWaitsForTheFirstFrameAndShowsTheCachedBitmap)
{
    VirtualPlatformScope scope;
    TGIFImage gif;
    loadAnimation(gif, {full1, {0, 0, 2, 2, 2, 1}});
    int changes = 0;
    gif.OnChange = [&](TGIFImage*) { ++changes; };
    TGIFImageCanvas canvas(QSize(4, 4));
    gif.Draw(canvas, QRect(0, 0, 4, 4));
    ASSERT_NE(gif.CachedBitmap(), nullptr);
    // On the virtual clock the whole animation ran while Draw waited.
    EXPECT_EQ(pixelAt(*gif.CachedBitmap(), 0, 0), testRgb(2));
    EXPECT_EQ(pixelAt(canvas.Surface(), 0, 0), testRgb(2));
    EXPECT_EQ(pixelAt(canvas.Surface(), 3, 3), testRgb(1));
    EXPECT_EQ(changes, 2); // the bitmap's change notification, once per frame
    EXPECT_EQ(gif.MainPainter(), nullptr);
}

TEST(Draw, DirectDrawPaintsTheCanvasAndRestartsForAnotherPlace)
{
    VirtualPlatformScope scope;
    TGIFImage gif;
    loadAnimation(gif, {full1, {0, 0, 2, 2, 2, 1}});
    gif.SetDrawOptions({goAsync, goTransparent, goAnimate, goDirectDraw});
    TGIFImageCanvas first(QSize(4, 4)), second(QSize(4, 4));
    gif.Draw(first, QRect(0, 0, 4, 4));
    // With goDirectDraw the painter is bound to the canvas it paints.
    TGIFPainter* painter = gif.MainPainter();
    ASSERT_NE(painter, nullptr);
    EXPECT_EQ(painter->Canvas(), &first);
    gif.Draw(first, QRect(0, 0, 4, 4)); // same place: nothing new
    EXPECT_EQ(gif.MainPainter(), painter);
    // A different canvas replaces the main painter with one for that canvas.
    gif.Draw(second, QRect(0, 0, 4, 4));
    ASSERT_NE(gif.MainPainter(), nullptr);
    EXPECT_EQ(gif.MainPainter()->Canvas(), &second);
    // Once the virtual clock runs only the second canvas holds a frame, and direct drawing leaves
    // no cached bitmap.
    scope.platform.CheckSynchronize(0);
    EXPECT_EQ(pixelAt(second.Surface(), 0, 0), testRgb(2));
    EXPECT_EQ(pixelAt(first.Surface(), 0, 0), 0u); // stopped before its first frame
    EXPECT_EQ(gif.CachedBitmap(), nullptr);
}

TEST(Draw, ChangingDrawOptionsStopsTheAnimation)
{
    VirtualPlatformScope scope;
    TGIFImage gif;
    loadAnimation(gif, {full1, {0, 0, 2, 2, 2, 1}});
    gif.SetDrawOptions({goAsync, goTransparent, goAnimate, goDirectDraw});
    TGIFImageCanvas canvas(QSize(4, 4));
    gif.Draw(canvas, QRect(0, 0, 4, 4));
    ASSERT_NE(gif.MainPainter(), nullptr);
    // The speed reaches the running painter.
    gif.SetAnimationSpeed(300);
    EXPECT_EQ(gif.MainPainter()->AnimationSpeed(), 300);
    // Dropping goTransparent changes the options, which must stop and remove every painter.
    gif.SetDrawOptions({goAsync, goAnimate, goDirectDraw});
    EXPECT_EQ(gif.MainPainter(), nullptr);
    // LockList must be paired with UnlockList.
    EXPECT_TRUE(gif.Painters().LockList().empty());
    gif.Painters().UnlockList();
}

TEST(Draw, ValidateCanvasEndsThePainterWhenTheCanvasIsGone)
{
    for (bool validate : {true, false}) {
        // A fresh virtual platform per case keeps their threads and clocks apart.
        VirtualPlatformScope scope;
        TGIFImage gif;
        loadAnimation(gif, {{0, 0, 4, 4, 1, 2}, {0, 0, 2, 2, 2, 1}});
        TGIFDrawOptions options{goAsync, goTransparent, goAnimate};
        if (validate)
            options.Include(goValidateCanvas);
        auto canvas = std::make_unique<TGIFImageCanvas>(QSize(4, 4));
        EventLog log;
        log.attach(gif);
        gif.Paint(canvas.get(), QRect(0, 0, 4, 4), options);
        // The canvas goes away before the painter has drawn its first frame.
        canvas.reset();
        scope.platform.CheckSynchronize(0);
        // With goValidateCanvas the events stop after "before 0"; without it the animation plays
        // on to "end".
        if (validate)
            EXPECT_EQ(log.events, (std::vector<std::string>{"start", "before 0"}));
        else
            EXPECT_EQ(log.events.back(), "end"); // played on, painting nowhere
    }
}

TEST(SubImageDraw, StretchesThroughTheMaskAndTiles)
{
    VirtualPlatformScope scope;
    TGIFImage gif;
    // A 2 x 2 frame: index 3 is transparent.
    GifBytes b;
    b.header(2, 2, 2).gce(0, 0, 3).frame(0, 0, 2, 2, {1, 3, 2, 1}).trailer();
    ASSERT_EQ(loadBytes(gif, b.bytes).error, std::nullopt);
    TGIFSubImage* frame = gif.Images().SubImages(0);

    QImage surface(4, 4, QImage::Format_ARGB32_Premultiplied);
    surface.fill(testRgb(0));
    // Stretched to 4 × 4, each source pixel covers 2 × 2: (1,1) comes from index 1, (3,0) from
    // transparent index 3 and (0,3) from index 2.
    frame->StretchDraw(surface, QRect(0, 0, 4, 4), true, false);
    EXPECT_EQ(pixelAt(surface, 1, 1), testRgb(1));
    EXPECT_EQ(pixelAt(surface, 3, 0), testRgb(0)); // masked out
    EXPECT_EQ(pixelAt(surface, 0, 3), testRgb(2));
    // With the mask off, index 3 is drawn in its own colour.
    frame->StretchDraw(surface, QRect(0, 0, 4, 4), false, false);
    EXPECT_EQ(pixelAt(surface, 3, 0), testRgb(3)); // opaque

    surface.fill(testRgb(0));
    frame->Draw(surface, QRect(0, 0, 3, 3), true, true); // tiled at its own size, clipped to 3 x 3
    // Tiles repeat every 2 pixels: (2,0) and (2,1) show the tile's left column, indices 1 and 2,
    // and (1,2) the transparent index 3.
    EXPECT_EQ(pixelAt(surface, 2, 0), testRgb(1));
    EXPECT_EQ(pixelAt(surface, 2, 1), testRgb(2));
    EXPECT_EQ(pixelAt(surface, 1, 2), testRgb(0)); // transparent pixel of the second row of tiles
    EXPECT_EQ(pixelAt(surface, 3, 3), testRgb(0)); // outside the rectangle
}

TEST(SubImageDraw, ScaleRectRoundsToTheNearestPixel)
{
    TGIFImage gif;
    loadAnimation(gif, {{1, 1, 1, 1, 1, 1}}, -1, 3, 3);
    EXPECT_EQ(gif.Images().SubImages(0)->ScaleRect(QRect(10, 10, 4, 4)), QRect(11, 11, 2, 2));
}

TEST(SubImageDraw, RenderingReportsProgressInTheMainThread)
{
    TGIFImage gif;
    loadAnimation(gif, {full1});
    std::vector<std::string> progress;
    gif.OnProgress = [&](TPersistent*, TProgressStage stage, uint8_t percent, bool, const QRect&,
                         const std::string& text) {
        progress.push_back(text + " " + std::to_string(int(stage)) + " " + std::to_string(percent));
    };
    // The first call renders and reports start and end; the second reuses the bitmap and reports
    // nothing.
    gif.Images().SubImages(0)->GetBitmap();
    gif.Images().SubImages(0)->GetBitmap(); // kept
    // Stage 0 at 0 percent, then stage 2 at 100.
    EXPECT_EQ(progress, (std::vector<std::string>{"Rendering... 0 0", "Rendering... 2 100"}));
    // The rendered bitmap stays 8-bit indexed.
    EXPECT_EQ(gif.Images().SubImages(0)->GetBitmap().format(), QImage::Format_Indexed8);
}

} // namespace
