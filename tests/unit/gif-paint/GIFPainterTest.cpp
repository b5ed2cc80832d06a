// The painter on a virtual clock and an image canvas: disposal sequences, loops, delays, speeds,
// the active frame, restart, pause and the events' order. No test here waits for real time.
#include "PaintSupport.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// The two option sets differ only in goAsync; both animate, loop and honour transparency.
const TGIFDrawOptions kAsync{goAsync, goTransparent, goAnimate, goLoop};
const TGIFDrawOptions kSync{goTransparent, goAnimate, goLoop};

// One painter run: the screen after each frame, the events, the waits.
struct Play {
    // Virtual platform whose recorded waits, sleeps and counters the tests read after the run; it
    // lives as long as the Play.
    VirtualPlatformScope scope;
    TGIFImage gif;
    TGIFImageCanvas canvas{QSize(4, 4)};
    EventLog log;
    // Painter that sent the last start event; OnWait stops it through this pointer.
    TGIFPainter* current = nullptr;
    // One copy of the canvas per after-frame event, so shots[i] is the screen after the i-th
    // painted frame.
    std::vector<QImage> shots;
    // run stops the painter once this many waits are recorded, which is the only way an endless
    // run returns.
    size_t stopAfterWaits = 40; // endless animations end here
    // Test hook given each wait's length (negative for a wait without limit, as the speed and
    // pause tests read it) and its zero-based index.
    std::function<void(int64_t ms, size_t index)> onWait;

    TGIFVirtualPlatform& platform() { return scope.platform; }
    // Each of the five events is wrapped so that it first records start's painter or an
    // after-frame shot, then calls the log's handler, then the test's own. Test handlers must
    // therefore be set before run.
    void run(TGIFDrawOptions options)
    {
        // The test's own handlers run after the log's.
        const TGIFPainterEvent user[5] = {gif.OnAnimationStart, gif.OnBeforeFrame, gif.OnAfterFrame,
                                          gif.OnAnimationLoop, gif.OnAnimationEnd};
        // The test's handlers were saved above because attaching puts the log's handlers into
        // these fields; the wrappers take those as logged.
        log.attach(gif);
        TGIFPainterEvent* events[5] = {&gif.OnAnimationStart, &gif.OnBeforeFrame, &gif.OnAfterFrame,
                                       &gif.OnAnimationLoop, &gif.OnAnimationEnd};
        for (int i = 0; i < 5; ++i) {
            *events[i] = [this, i, logged = *events[i], own = user[i]](TGIFPainter* p) {
                if (i == 0)
                    current = p;
                if (i == 2)
                    shots.push_back(canvas.Surface().copy());
                logged(p);
                if (own)
                    own(p);
            };
        }
        // waits already holds this wait when the hook runs, hence size - 1. With stopAfterWaits at
        // 40, the painter is stopped in the 40th wait.
        platform().OnWait = [this](int64_t ms) {
            const size_t index = platform().waits.size() - 1;
            if (onWait)
                onWait(ms, index);
            if (index + 1 >= stopAfterWaits && current)
                current->Stop();
        };
        gif.Paint(&canvas, QRect(0, 0, 4, 4), options);
        // Runs the calls the painter handed to the main thread; afterwards every test reads the
        // whole run's log at once.
        platform().CheckSynchronize(0);
        // Cleared so that no wait after the run reaches this painter.
        current = nullptr;
    }
    // Each loop event begins another pass, so two loop events mean three passes.
    int passes() const { return 1 + int(std::count(log.events.begin(), log.events.end(), "loop")); }
};

// ---------------------------------------------------------------------------------------------
// Disposal

struct Probe {
    // shot indexes Play::shots, and x and y are canvas pixels.
    int shot, x, y;
    int color; // test colour index, or -1 for transparent
};
struct DisposalCase {
    const char* name;
    // Each TestFrame gives x, y, width, height, colour index and disposal, optionally followed by
    // a delay and a transparent colour index.
    std::vector<TestFrame> frames;
    bool transparent;
    bool composites; // whether the painter makes a composition bitmap
    std::vector<Probe> probes;
};

// Listings and failures name the case rather than dump its bytes.
void PrintTo(const DisposalCase& c, std::ostream* os)
{
    *os << c.name;
}

class Disposal : public testing::TestWithParam<DisposalCase> { };

TEST_P(Disposal, ComposesAsWritten)
{
    const DisposalCase& c = GetParam();
    Play play;
    loadAnimation(play.gif, c.frames);
    // Without goLoop the picture plays once, so there is exactly one shot per frame.
    TGIFDrawOptions options{goAsync, goAnimate};
    if (c.transparent)
        options.Include(goTransparent);
    bool composites = false;
    // Read in the start event, the one place where the test holds the painter.
    play.gif.OnAnimationStart = [&](TGIFPainter* p) { composites = p->HasCompositionBitmap(); };
    play.run(options);
    ASSERT_EQ(play.shots.size(), c.frames.size());
    EXPECT_EQ(composites, c.composites);
    for (const Probe& p : c.probes)
        EXPECT_EQ(pixelAt(play.shots[size_t(p.shot)], p.x, p.y), p.color < 0 ? 0u : testRgb(p.color))
            << "after frame " << p.shot << " at " << p.x << "," << p.y;
}

const TestFrame full1{0, 0, 4, 4, 1, 1};
// Probes are {shot, x, y, colour}. In previous_after_background, frame 0's background disposal
// leaves (3,3) transparent in shot 1. Frame 1 restores to previous, so its top-left square is
// transparent again in shot 2.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Disposal,
    testing::Values(
        DisposalCase{"none_draws_over",
                     {{0, 0, 4, 4, 1, 0}, {0, 0, 2, 2, 2, 0}, {2, 2, 2, 2, 0, 0, 10, 0}},
                     true,
                     false,
                     {{1, 0, 0, 2}, {1, 3, 3, 1}, {2, 3, 3, 1}, {2, 0, 0, 2}}},
        DisposalCase{
            "transparent_index_leaves_the_screen", {full1, {0, 0, 2, 2, 3, 1, 10, 3}}, true, false, {{1, 0, 0, 1}}},
        DisposalCase{"transparent_index_drawn_without_the_option",
                     {full1, {0, 0, 2, 2, 3, 1, 10, 3}},
                     false,
                     false,
                     {{1, 0, 0, 3}}},
        DisposalCase{"background_restores_the_snapshot",
                     {full1, {0, 0, 2, 2, 2, 2}, {2, 2, 2, 2, 3, 1}},
                     true,
                     true,
                     {{1, 0, 0, 2}, {2, 0, 0, -1}, {2, 3, 3, 3}, {2, 3, 0, 1}}},
        DisposalCase{"background_fills_the_colour_without_transparency",
                     {full1, {0, 0, 2, 2, 2, 2}, {2, 2, 2, 2, 3, 1}},
                     false,
                     true,
                     {{2, 0, 0, 0}, {2, 3, 3, 3}, {2, 3, 0, 1}}},
        DisposalCase{"previous_after_none",
                     {full1, {0, 0, 2, 2, 2, 3}, {2, 2, 2, 2, 3, 1}},
                     true,
                     true,
                     {{1, 0, 0, 2}, {2, 0, 0, 1}, {2, 3, 3, 3}}},
        DisposalCase{"previous_after_background",
                     {{0, 0, 4, 4, 1, 2}, {0, 0, 2, 2, 2, 3}, {2, 2, 2, 2, 3, 1}},
                     true,
                     true,
                     {{0, 3, 3, 1}, {1, 0, 0, 2}, {1, 3, 3, -1}, {2, 0, 0, -1}, {2, 3, 3, 3}}},
        DisposalCase{"previous_after_previous",
                     {full1, {0, 0, 2, 2, 2, 3}, {2, 2, 2, 2, 3, 3}, {0, 2, 2, 2, 0, 1}},
                     true,
                     true,
                     {{2, 0, 0, 1}, {2, 3, 3, 3}, {3, 3, 3, 1}, {3, 0, 3, 0}}},
        DisposalCase{"value_4_to_7_not_drawn_when_compositing",
                     {full1, {0, 0, 2, 2, 2, 5}, {2, 2, 2, 2, 3, 2}},
                     true,
                     true,
                     {{1, 0, 0, 1}, {2, 3, 3, 3}}},
        DisposalCase{"value_4_to_7_drawn_directly_without_compositing",
                     {full1, {0, 0, 2, 2, 2, 7}},
                     true,
                     false,
                     {{1, 0, 0, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

// In these cases a first-frame disposal of 2 or 3, or goClearOnLoop, makes a composition bitmap. A
// background snapshot is made only where goTransparent meets disposal 2 or goClearOnLoop.
TEST(PainterConstruction, MakesWorkBitmapsOnlyWhenNeeded)
{
    struct Case {
        int disposal;
        TGIFDrawOptions options;
        bool composition, snapshot;
    } cases[] = {
        {1, kAsync, false, false},
        {2, kAsync, true, true},
        {2, {goAsync, goAnimate}, true, false},
        {3, kAsync, true, false},
        {1, {goAsync, goAnimate, goTransparent, goClearOnLoop}, true, true},
    };
    for (const Case& c : cases) {
        VirtualPlatformScope scope;
        TGIFImage gif;
        loadAnimation(gif, {{0, 0, 4, 4, 1, c.disposal}, {0, 0, 2, 2, 2, 1}});
        TGIFImageCanvas canvas(QSize(4, 4));
        TGIFPainter* painter = gif.Paint(&canvas, QRect(0, 0, 4, 4), c.options);
        ASSERT_NE(painter, nullptr);
        EXPECT_EQ(painter->HasCompositionBitmap(), c.composition) << c.disposal;
        EXPECT_EQ(painter->HasBackgroundSnapshot(), c.snapshot) << c.disposal;
        // Every case animates, so every painter here has a wake-up event to cut its waits short.
        EXPECT_TRUE(painter->HasWakeUpEvent());
        // Stopped inside the loop so each case's painter ends before its picture goes.
        gif.PaintStop();
    }
}

TEST(PainterConstruction, BackgroundColourAndWakeUpEvent)
{
    VirtualPlatformScope scope;
    TGIFImage gif;
    loadAnimation(gif, {full1, full1});
    TGIFImageCanvas canvas(QSize(4, 4));
    // Header background index 2 selects colour 2 of the colour map, which the first painter takes
    // as its background.
    gif.Header().SetBackgroundColorIndex(2);
    const TColor background = gif.GetColorMap().GetColor(2); // before painting: the accessor stops painters
    TGIFPainter* painter = gif.Paint(&canvas, QRect(0, 0, 4, 4), {goAsync, goAnimate});
    EXPECT_EQ(painter->BackgroundColor(), background);
    EXPECT_TRUE(painter->HasWakeUpEvent());
    // The explicit draw background colour replaces the header's for the painter made next.
    gif.SetDrawBackgroundColor(RGBColor(1, 2, 3));
    // The first painter keeps playing, so two painters are listed until PaintStop ends both.
    TGIFPainter* second = gif.Paint(&canvas, QRect(0, 0, 4, 4), {goAsync});
    EXPECT_EQ(second->BackgroundColor(), RGBColor(1, 2, 3));
    EXPECT_FALSE(second->HasWakeUpEvent()); // not animating
    gif.PaintStop();
    // Each LockList here is paired with an UnlockList.
    EXPECT_TRUE(gif.Painters().LockList().empty());
    gif.Painters().UnlockList();
}

// ---------------------------------------------------------------------------------------------
// Loops

struct LoopCase {
    const char* name;
    int loops; // -1: no loop extension
    TGIFDrawOptions options;
    int passes; // -1: endless (still playing when stopped)
};

void PrintTo(const LoopCase& c, std::ostream* os)
{
    *os << c.name;
}

class Loops : public testing::TestWithParam<LoopCase> { };

TEST_P(Loops, PlayAsManyPassesAsWritten)
{
    const LoopCase& c = GetParam();
    Play play;
    loadAnimation(play.gif, {full1, {0, 0, 2, 2, 2, 1}}, c.loops);
    // Each frame of an endless run is followed by a wait, so 30 waits make about 15 two-frame
    // passes. Asking for 10 leaves a margin.
    play.stopAfterWaits = 30;
    play.run(c.options);
    if (c.passes < 0) {
        EXPECT_GE(play.passes(), 10);
        EXPECT_NE(play.log.events.back(), "end"); // stopped, not ended
    } else {
        EXPECT_EQ(play.passes(), c.passes);
        EXPECT_EQ(play.log.events.back(), "end");
    }
}

// Count 0 is endless only for an async painter, and goLoopContinously loops even without an
// extension. Without goLoop, a count of 3 still plays once.
INSTANTIATE_TEST_SUITE_P(Counts, Loops,
                         testing::Values(LoopCase{"no_extension_plays_once", -1, kAsync, 1},
                                         LoopCase{"count_0_async_is_endless", 0, kAsync, -1},
                                         LoopCase{"count_0_sync_plays_once", 0, kSync, 1},
                                         LoopCase{"count_3_async", 3, kAsync, 3}, LoopCase{"count_3_sync", 3, kSync, 3},
                                         LoopCase{"continuously_without_extension",
                                                  -1,
                                                  {goAsync, goTransparent, goAnimate, goLoop, goLoopContinously},
                                                  -1},
                                         LoopCase{
                                             "without_goLoop_plays_once", 3, {goAsync, goTransparent, goAnimate}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Events, ComeInOrder)
{
    Play play;
    // A loop count of 2 over two frames gives two passes, with one loop event between them and end
    // after the last frame.
    loadAnimation(play.gif, {full1, {0, 0, 2, 2, 2, 1}}, 2);
    play.run(kAsync);
    EXPECT_EQ(play.log.events,
              (std::vector<std::string>{"start", "before 0", "after 0", "before 1", "after 1", "loop", "before 0",
                                        "after 0", "before 1", "after 1", "end"}));
    EXPECT_EQ(play.platform().synchronized, 11 + 4); // the events and the four paints
}

TEST(Events, WithoutAnimationOnlyTheFirstFrame)
{
    Play play;
    loadAnimation(play.gif, {full1, {0, 0, 2, 2, 2, 1}}, 2);
    // Without goAnimate only frame 0 is painted, although the loop count is 2.
    play.run({goAsync, goTransparent});
    EXPECT_EQ(play.log.events, (std::vector<std::string>{"start", "before 0", "after 0", "end"}));
}

// ---------------------------------------------------------------------------------------------
// Delays and speeds

TEST(Delays, AsyncWaitsEachFramesDelayUncut)
{
    Play play;
    // Delays 0, 1, 2 and 1500 become 10, 3, 3 and 1500 units of 12 ms: 120, 36, 36 and 18000. The
    // async painter keeps the 1500 whole.
    loadAnimation(play.gif,
                  {{0, 0, 4, 4, 1, 1, 0}, {0, 0, 4, 4, 2, 1, 1}, {0, 0, 4, 4, 3, 1, 2}, {0, 0, 4, 4, 1, 1, 1500}}, 0);
    // With loop count 0 the run is endless, so the painter is stopped in its fourth wait.
    play.stopAfterWaits = 4;
    play.run(kAsync);
    EXPECT_EQ(play.platform().waits, (std::vector<int64_t>{120, 36, 36, 18000}));
    EXPECT_GE(play.platform().yields, 1); // the first frame is shown at once
}

TEST(Delays, SyncSleepsInSlicesAndCutsLongDelays)
{
    Play play;
    loadAnimation(play.gif, {{0, 0, 4, 4, 1, 1, 0}, {0, 0, 4, 4, 2, 1, 1500}, {0, 0, 4, 4, 3, 1, 2}});
    play.run(kSync);
    const std::vector<uint32_t>& sleeps = play.platform().sleeps;
    ASSERT_FALSE(sleeps.empty());
    // Sleeps come in slices of at most 100 ms, each followed by one message pump.
    EXPECT_LE(*std::max_element(sleeps.begin(), sleeps.end()), 100u);
    // A synchronous painter starts from a delay of 1 (12 ms), then 120, then 12000 (cut from 18000).
    EXPECT_EQ(std::accumulate(sleeps.begin(), sleeps.end(), 0u), 12u + 120u + 12000u);
    EXPECT_EQ(play.platform().messagePumps, int(sleeps.size()));
    // A synchronous painter only sleeps and never uses the platform's waits.
    EXPECT_TRUE(play.platform().waits.empty());
}

TEST(Delays, QuitWhileSleepingEndsTheSyncPainter)
{
    Play play;
    loadAnimation(play.gif, {full1, {0, 0, 4, 4, 2, 1, 100}, full1});
    // Pumping answers true until frame 0's shot exists. The first false answer, in the sleep after
    // frame 0, ends the painter, leaving one shot and no end event.
    play.platform().OnProcessMessages = [&] { return play.shots.empty(); };
    play.run(kSync);
    EXPECT_EQ(play.shots.size(), 1u);
    EXPECT_NE(play.log.events.back(), "end");
}

struct SpeedCase {
    const char* name;
    int speed;
    int64_t firstWait; // -1: until woken
};

void PrintTo(const SpeedCase& c, std::ostream* os)
{
    *os << c.name;
}

class Speeds : public testing::TestWithParam<SpeedCase> { };

TEST_P(Speeds, ScaleTheWait)
{
    Play play;
    loadAnimation(play.gif, {full1, {0, 0, 2, 2, 2, 1}, full1});
    play.gif.SetAnimationSpeed(GetParam().speed);
    // A wait without limit ends when the speed changes.
    play.onWait = [&](int64_t ms, size_t) {
        // A wait without limit is recorded with a negative length; setting the speed wakes it.
        if (ms < 0)
            play.current->SetAnimationSpeed(100);
    };
    play.run(kAsync);
    ASSERT_FALSE(play.platform().waits.empty());
    // full1's delay gives 120 ms at speed 100 and scales as 100/speed: 240 at 50, 60 at 200, and
    // 12 once 5000 is clamped to 1000.
    EXPECT_EQ(play.platform().waits.front(), GetParam().firstWait);
    EXPECT_EQ(play.shots.size(), 3u);
    EXPECT_EQ(play.log.events.back(), "end");
}

INSTANTIATE_TEST_SUITE_P(Percent, Speeds,
                         testing::Values(SpeedCase{"speed_0_waits_until_woken", 0, -1}, SpeedCase{"speed_50", 50, 240},
                                         SpeedCase{"speed_100", 100, 120}, SpeedCase{"speed_200", 200, 60},
                                         SpeedCase{"above_1000_acts_as_1000", 5000, 12},
                                         SpeedCase{"negative_acts_as_0", -20, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Speeds, ChangeWakesTheWaitAndRestartsTheCorrection)
{
    Play play;
    loadAnimation(play.gif, {full1, {0, 0, 2, 2, 2, 1}, full1, full1});
    // The speed change inside the first wait wakes it, so the recorded 120 is never served in
    // full.
    play.onWait = [&](int64_t, size_t index) {
        if (index == 0)
            play.current->SetAnimationSpeed(200);
    };
    // The later waits are exactly 60, with no lateness carried over from the cut wait.
    play.run(kAsync);
    // The first wait was cut short at once; the next ones run at the new speed.
    EXPECT_EQ(play.platform().waits, (std::vector<int64_t>{120, 60, 60}));
}

// ---------------------------------------------------------------------------------------------
// Active frame, restart, pause

TEST(ActiveImage, SetFromAnEventPicksTheNextFrame)
{
    Play play;
    loadAnimation(play.gif, {full1, {0, 0, 4, 4, 2, 1}, {0, 0, 4, 4, 3, 1}});
    play.gif.OnAfterFrame = [&](TGIFPainter* p) {
        if (p->ActiveImage() == 0) {
            p->SetActiveImage(7); // ignored
            // Frame 2 becomes the next frame, so frame 1 is skipped and the last shot shows colour
            // 3.
            p->SetActiveImage(2);
        }
    };
    play.run(kAsync);
    EXPECT_EQ(play.log.events,
              (std::vector<std::string>{"start", "before 0", "after 0", "before 2", "after 2", "end"}));
    EXPECT_EQ(pixelAt(play.shots.back(), 0, 0), testRgb(3));
}

TEST(Restart, CutsTheWaitAndStartsOver)
{
    Play play;
    loadAnimation(play.gif, {full1, {0, 0, 2, 2, 2, 1}, full1});
    bool restarted = false;
    play.onWait = [&](int64_t, size_t index) {
        // Restarts only once. The log shows frame 1 still painted before the second start, which
        // then plays all three frames to the end.
        if (index == 0 && !restarted) {
            restarted = true;
            play.gif.PaintRestart();
        }
    };
    play.run(kAsync);
    EXPECT_EQ(play.log.events,
              (std::vector<std::string>{"start", "before 0", "after 0", "before 1", "after 1", "start", "before 0",
                                        "after 0", "before 1", "after 1", "before 2", "after 2", "end"}));
}

TEST(Pause, HoldsBeforeTheNextFrameUntilResumed)
{
    Play play;
    loadAnimation(play.gif, {full1, {0, 0, 2, 2, 2, 1}, full1});
    // Pausing after frame 0 turns the next wait into one without limit, recorded as -1.
    play.gif.OnAfterFrame = [&](TGIFPainter* p) {
        if (p->ActiveImage() == 0)
            play.gif.PaintPause();
    };
    play.onWait = [&](int64_t ms, size_t) {
        if (ms < 0) {
            EXPECT_TRUE(play.current->Suspended());
            // Resuming from inside that wait lets the remaining two frames play.
            play.gif.PaintResume();
        }
    };
    play.run(kAsync);
    EXPECT_EQ(play.platform().waits.front(), -1);
    EXPECT_EQ(play.shots.size(), 3u);
}

TEST(Stop, FromAWaitEndsWithoutTheEndEvent)
{
    Play play;
    loadAnimation(play.gif, {full1, {0, 0, 2, 2, 2, 1}, full1}, 0);
    // Stopping in the first wait leaves only frame 0's events, and the stopped painter leaves the
    // picture's list.
    play.onWait = [&](int64_t, size_t) { play.current->Stop(); };
    play.run(kAsync);
    EXPECT_EQ(play.log.events, (std::vector<std::string>{"start", "before 0", "after 0"}));
    EXPECT_TRUE(play.gif.Painters().LockList().empty());
    play.gif.Painters().UnlockList();
}

} // namespace

namespace {

TEST(Loops, APassThatShowsNothingEndsEvenWhenLoopingContinuously)
{
    Play play;
    // The only frame carries extensions and no image.
    GifBytes b;
    b.header(4, 4, 2).gce(0, 10, -1).gce(0, 10, -1).trailer();
    // A picture made of extensions alone still loads without error.
    ASSERT_EQ(loadBytes(play.gif, b.bytes).error, std::nullopt);
    ASSERT_EQ(play.gif.Images().Count(), 1);
    play.gif.Images().Add(new TGIFSubImage(&play.gif)); // two empty frames: a painter is made
    // goLoopContinously would replay forever, but a pass that paints no frame ends the painter, so
    // only start and end are logged.
    play.run({goAsync, goAnimate, goLoop, goLoopContinously});
    EXPECT_EQ(play.log.events, (std::vector<std::string>{"start", "end"}));
}

} // namespace
