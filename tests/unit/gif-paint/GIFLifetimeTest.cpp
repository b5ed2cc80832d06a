// Painters on real threads: stopping while a painter waits, renders or is inside a synchronised
// paint, and freeing the picture from its own event, end without deadlock or use of freed memory
// (this test also runs under ThreadSanitizer and AddressSanitizer).
#include "PaintSupport.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

const TestFrame full1{0, 0, 4, 4, 1, 1};

// Runs the calls painters hand to the main thread until done holds (or a generous safety limit).
bool pumpUntil(const std::function<bool()>& done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        GIFCheckSynchronize(5);
    }
    return true;
}

bool noPainters(TGIFImage& gif)
{
    const bool empty = gif.Painters().LockList().empty();
    gif.Painters().UnlockList();
    return empty;
}

TEST(Lifetime, StopWhileWaitingEndsAtOnce)
{
    TGIFImage gif;
    loadAnimation(gif, {{0, 0, 4, 4, 1, 2, 1000}, {0, 0, 2, 2, 2, 3, 1000}}, 0); // 12 s per frame
    TGIFImageCanvas canvas(QSize(4, 4));
    TGIFPainter* painter = gif.Paint(&canvas, QRect(0, 0, 4, 4), GIFImageDefaultDrawOptions);
    ASSERT_NE(painter, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return painter->FirstFramePainted(); }));
    gif.PaintStop(); // the wake-up event cuts the 12 s wait short
    EXPECT_TRUE(noPainters(gif));
    EXPECT_EQ(pixelAt(canvas.Surface(), 3, 3), testRgb(1));
}

TEST(Lifetime, StopWhileRendering)
{
    TGIFImage gif;
    std::vector<TestFrame> frames;
    for (int i = 0; i < 6; ++i)
        frames.push_back({0, 0, 1500, 1500, 1 + i % 3, 1, 1});
    loadAnimation(gif, frames, 0, 1500, 1500);
    TGIFImageCanvas canvas(QSize(1500, 1500));
    for (int attempt = 0; attempt < 3; ++attempt) {
        gif.Pack(); // frames are rendered again by the next painter
        TGIFPainter* painter = gif.Paint(&canvas, QRect(0, 0, 1500, 1500), GIFImageDefaultDrawOptions);
        ASSERT_NE(painter, nullptr);
        if (attempt > 0) {
            ASSERT_TRUE(pumpUntil([&] { return painter->FirstFramePainted(); }));
        }
        gif.PaintStop();
        EXPECT_TRUE(noPainters(gif));
    }
}

TEST(Lifetime, StopFromInsideASynchronisedCall)
{
    TGIFImage gif;
    loadAnimation(gif, {full1, {0, 0, 2, 2, 2, 3, 3}}, 0);
    TGIFImageCanvas canvas(QSize(4, 4));
    int frames = 0;
    gif.OnAfterFrame = [&](TGIFPainter*) {
        if (++frames == 3)
            gif.PaintStop(); // the painter waits for this very call
    };
    TGIFPainter* painter = gif.Paint(&canvas, QRect(0, 0, 4, 4), GIFImageDefaultDrawOptions);
    ASSERT_NE(painter, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return noPainters(gif); }));
    EXPECT_EQ(frames, 3);
}

TEST(Lifetime, PictureFreedFromItsOwnEvent)
{
    for (int which = 0; which < 3; ++which) {
        auto* gif = new TGIFImage;
        loadAnimation(*gif, {full1, {0, 0, 2, 2, 2, 3, 3}, {2, 2, 2, 2, 3, 2, 3}}, 0);
        TGIFImageCanvas canvas(QSize(4, 4));
        bool freed = false;
        const TGIFPainterEvent freeIt = [&](TGIFPainter*) {
            if (!freed) {
                freed = true;
                delete gif;
            }
        };
        (which == 0 ? gif->OnBeforeFrame : which == 1 ? gif->OnAfterFrame : gif->OnAnimationLoop) = freeIt;
        gif->Draw(canvas, QRect(0, 0, 4, 4));
        if (!freed) {
            ASSERT_TRUE(pumpUntil([&] { return freed; }));
        }
        // Whatever the painter still had queued finds it gone.
        for (int i = 0; i < 5; ++i)
            GIFCheckSynchronize(5);
    }
}

TEST(Lifetime, SynchronousPainterWhosePictureIsFreedFromItsEvent)
{
    auto* gif = new TGIFImage;
    loadAnimation(*gif, {full1, {0, 0, 2, 2, 2, 1, 3}, full1});
    TGIFImageCanvas canvas(QSize(4, 4));
    int after = 0;
    gif->OnAfterFrame = [&](TGIFPainter*) {
        if (++after == 2)
            delete gif;
    };
    EXPECT_EQ(gif->Paint(&canvas, QRect(0, 0, 4, 4), {goTransparent, goAnimate}), nullptr);
    EXPECT_EQ(after, 2);
}

TEST(Lifetime, DrawOptionsChangedWhileThePainterWaits)
{
    TGIFImage gif;
    loadAnimation(gif, {{0, 0, 4, 4, 1, 2, 500}, {0, 0, 2, 2, 2, 1, 500}}, 0);
    TGIFImageCanvas canvas(QSize(4, 4));
    gif.Draw(canvas, QRect(0, 0, 4, 4)); // waits for the first frame
    EXPECT_EQ(pixelAt(canvas.Surface(), 0, 0), testRgb(1));
    ASSERT_NE(gif.MainPainter(), nullptr);
    gif.SetDrawOptions({goAsync, goAnimate, goLoop});
    EXPECT_EQ(gif.MainPainter(), nullptr);
    EXPECT_TRUE(noPainters(gif));
    gif.Draw(canvas, QRect(0, 0, 4, 4)); // the next Draw starts anew
    EXPECT_NE(gif.MainPainter(), nullptr);
}

TEST(Lifetime, PausedPainterStopsWhenThePictureGoes)
{
    auto gif = std::make_unique<TGIFImage>();
    loadAnimation(*gif, {full1, {0, 0, 2, 2, 2, 1, 3}}, 0);
    TGIFImageCanvas canvas(QSize(4, 4));
    TGIFPainter* painter = gif->Paint(&canvas, QRect(0, 0, 4, 4), GIFImageDefaultDrawOptions);
    ASSERT_TRUE(pumpUntil([&] { return painter->FirstFramePainted(); }));
    gif->PaintPause();
    gif->PaintResume();
    gif->PaintPause();
    gif.reset();
}

TEST(Lifetime, AnExceptionInAnEventReachesTheWarningHandler)
{
    TGIFImage gif;
    loadAnimation(gif, {full1, {0, 0, 2, 2, 2, 1, 3}}, 0);
    std::vector<std::string> warnings;
    gif.OnWarning = [&](TPersistent*, TGIFSeverity severity, const std::string& text) {
        if (severity == gsError)
            warnings.push_back(text);
    };
    gif.OnAfterFrame = [](TGIFPainter*) { throw std::runtime_error("handler failed"); };
    TGIFImageCanvas canvas(QSize(4, 4));
    gif.Paint(&canvas, QRect(0, 0, 4, 4), GIFImageDefaultDrawOptions);
    ASSERT_TRUE(pumpUntil([&] { return noPainters(gif); }));
    EXPECT_EQ(warnings, std::vector<std::string>{"handler failed"});
}

TEST(Lifetime, SynchronousPainterRaisesItsExceptionToTheCaller)
{
    TGIFImage gif;
    loadAnimation(gif, {full1, {0, 0, 2, 2, 2, 1, 3}});
    gif.OnBeforeFrame = [](TGIFPainter*) { throw GIFException(TGIFError::geInvalidData); };
    TGIFImageCanvas canvas(QSize(4, 4));
    EXPECT_THROW(gif.Paint(&canvas, QRect(0, 0, 4, 4), {goAnimate}), GIFException);
    EXPECT_TRUE(noPainters(gif));
}

} // namespace
