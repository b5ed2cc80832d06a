// Painters on real threads: stopping while a painter waits, renders or is inside a synchronised
// paint, and freeing the picture from its own event, end without deadlock or use of freed memory
// (this test also runs under ThreadSanitizer and AddressSanitizer).
#include "PaintSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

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

// Every change of the frames or tables while painters play stops them first: their threads read
// what the change replaces. Reading through a const picture leaves them playing.
TEST(Lifetime, ChangesStopThePainters)
{
    const std::pair<const char*, std::function<void(TGIFImage&)>> changes[] = {
        {"Add", [](TGIFImage& g) { g.Add(QImage(4, 4, QImage::Format_RGB32)); }},
        {"Images", [](TGIFImage& g) { g.Images(); }},
        {"Header", [](TGIFImage& g) { g.Header(); }},
        {"GetColorMap", [](TGIFImage& g) { g.GetColorMap(); }},
        {"SetWidth", [](TGIFImage& g) { g.SetWidth(5); }},
        {"SetHeight", [](TGIFImage& g) { g.SetHeight(5); }},
        {"SetDrawOptions",
         [](TGIFImage& g) {
             g.SetDrawOptions({goAsync, goAnimate, goLoop});
         }},
        {"Pack", [](TGIFImage& g) { g.Pack(); }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        TGIFImage gif;
        loadAnimation(gif, {full1, {0, 0, 2, 2, 2, 1, 1}}, 0);
        TGIFImageCanvas canvas(QSize(4, 4));
        TGIFPainter* painter = gif.Paint(&canvas, QRect(0, 0, 4, 4), GIFImageDefaultDrawOptions);
        ASSERT_NE(painter, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return painter->FirstFramePainted(); }));
        EXPECT_EQ(std::as_const(gif).Images().Count(), 2);
        EXPECT_FALSE(noPainters(gif));
        change(gif);
        EXPECT_TRUE(noPainters(gif));
    }
}

// Ends the program when a scope is not left in time: a deadlock fails the test instead of hanging it.
class Watchdog {
public:
    explicit Watchdog(const char* what) :
        thread_([this, what] {
            std::unique_lock lock(mutex_);
            if (!done_cv_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; })) {
                std::fprintf(stderr, "deadlock: %s\n", what);
                std::abort();
            }
        })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_one();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    std::thread thread_;
};

// A progress handler of a frame rendered in the main thread may stop painting or free the picture
// while a painter waits to render a frame of its own: the handler runs outside the render lock.
TEST(Lifetime, ProgressHandlerMayStopPaintingWhileAPainterRenders)
{
    for (const bool freePicture : {false, true}) {
        SCOPED_TRACE(freePicture ? "free the picture" : "stop painting");
        auto gif = std::make_unique<TGIFImage>();
        std::vector<TestFrame> frames;
        for (int i = 0; i < 8; ++i)
            frames.push_back({0, 0, 64, 64, 1 + i % 3, 1, 1});
        loadAnimation(*gif, frames, 0, 64, 64);
        TGIFImageCanvas canvas(QSize(64, 64));
        int painted = 0;
        gif->OnAfterFrame = [&](TGIFPainter*) { ++painted; };
        ASSERT_NE(gif->Paint(&canvas, QRect(0, 0, 64, 64), GIFImageDefaultDrawOptions), nullptr);
        ASSERT_TRUE(pumpUntil([&] { return painted >= 1; }));
        // The painter holds before its next frame, which it renders once resumed.
        gif->PaintPause();
        const auto settled = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
        ASSERT_TRUE(pumpUntil([&] { return std::chrono::steady_clock::now() > settled; }));
        TGIFSubImage* last = std::as_const(*gif).Images().SubImages(7);
        last->FreeBitmap();
        bool handled = false;
        gif->OnProgress = [&](TPersistent*, TProgressStage stage, uint8_t, bool, const QRect&, const std::string&) {
            if (stage != psStarting || handled)
                return;
            handled = true;
            gif->PaintResume();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (freePicture)
                gif.reset();
            else
                gif->PaintStop();
        };
        Watchdog watchdog("a progress handler stops the painters");
        const QImage bitmap = last->GetBitmap();
        EXPECT_TRUE(handled);
        if (freePicture) {
            EXPECT_FALSE(gif);
            EXPECT_TRUE(bitmap.isNull());
        } else {
            EXPECT_TRUE(noPainters(*gif));
            EXPECT_FALSE(bitmap.isNull());
        }
    }
}

} // namespace
