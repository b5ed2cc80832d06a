// The painter's decisions as plain functions: frame delays, waits, loops, disposal targets.
#include "gif/internal/GIFPaintTiming.h"
#include "gif/GIFRecords.h"

#include <gtest/gtest.h>

namespace {

using namespace gifpaint;

// Each case passes a graphic control delay and the async flag to FrameDelay. By the table, 0
// becomes 10 and values below 3 are raised to 3. Only a synchronous painter has its result cut to
// 1000, so 1500 stays 1500 when async.
struct DelayCase {
    const char* name;
    int gceDelay;
    bool async;
    int expected;
};

// Listings and failures name the case rather than dump its bytes.
void PrintTo(const DelayCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrameDelays : public testing::TestWithParam<DelayCase> { };
TEST_P(FrameDelays, FollowTheLimits)
{
    EXPECT_EQ(FrameDelay(GetParam().gceDelay, GetParam().async), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(Delays, FrameDelays,
                         testing::Values(DelayCase{"zero_is_default", 0, true, 10},
                                         DelayCase{"one_is_raised", 1, true, 3},
                                         DelayCase{"two_is_raised", 2, false, 3}, DelayCase{"three_stays", 3, true, 3},
                                         DelayCase{"large_async_stays", 1500, true, 1500},
                                         DelayCase{"large_sync_is_cut", 1500, false, 1000},
                                         DelayCase{"maximum_sync_stays", 1000, false, 1000}),
                         [](const auto& info) { return std::string(info.param.name); });

// Marks a case whose wait has no limit. For those rows only the infinite flag is checked, so their
// milliseconds and new correction are never compared.
constexpr int64_t kForever = INT64_MIN;

struct WaitCase {
    const char* name;
    int delay, speed;
    bool async;
    uint32_t elapsed; // now - last time
    // The wait the painter planned last time; lateness is measured against it.
    int64_t correction;
    int64_t milliseconds; // kForever: without limit
    int64_t newCorrection;
};

void PrintTo(const WaitCase& c, std::ostream* os)
{
    *os << c.name;
}

class FrameWaits : public testing::TestWithParam<WaitCase> { };
TEST_P(FrameWaits, ScaleAndCorrect)
{
    const WaitCase& c = GetParam();
    // The clock reads 5000 + elapsed against a last time of 5000, so the time between them is the
    // case's elapsed value.
    const FrameWait wait = NextFrameWait(c.delay, c.speed, c.async, 5000 + c.elapsed, 5000, c.correction);
    if (c.milliseconds == kForever) {
        EXPECT_TRUE(wait.infinite);
    } else {
        EXPECT_FALSE(wait.infinite);
        // At speed 100 a delay of 10 gives 120 ms. Elapsed 160 against a correction of 120 is 40
        // late, and half of that comes off: 120 - 20 = 100. Elapsed 1000 gives 120 - 440 = -320.
        EXPECT_EQ(wait.milliseconds, c.milliseconds);
        // The new correction always equals the wait returned in these cases.
        EXPECT_EQ(wait.correction, c.newCorrection);
    }
}
// Speed scales the 120 ms inversely: 200 gives 60, 50 gives 240 and 1000 gives 12. Speed 0 waits
// without limit when async, and a flat 12000 ms when synchronous.
INSTANTIATE_TEST_SUITE_P(Waits, FrameWaits,
                         testing::Values(WaitCase{"on_time_at_100", 10, 100, true, 120, 120, 120, 120},
                                         WaitCase{"first_wait_at_100", 10, 100, true, 0, 0, 120, 120},
                                         WaitCase{"speed_200_halves", 10, 200, true, 60, 60, 60, 60},
                                         WaitCase{"speed_50_doubles", 10, 50, true, 240, 240, 240, 240},
                                         WaitCase{"speed_1000", 10, 1000, true, 12, 12, 12, 12},
                                         WaitCase{"half_the_lateness_comes_off", 10, 100, true, 160, 120, 100, 100},
                                         WaitCase{"very_late_gives_negative", 10, 100, true, 1000, 120, -320, -320},
                                         WaitCase{"speed_0_async_waits_until_woken", 10, 0, true, 0, 0, kForever, 0},
                                         WaitCase{"speed_0_sync_waits_the_maximum", 10, 0, false, 0, 0, 12000, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MulDiv, RoundsHalvesAwayFromZeroAndFailsOnOverflow)
{
    // 5/2 = 2.5 rounds up to 3, and -2.5 rounds to -3.
    EXPECT_EQ(MulDiv(5, 1, 2), 3);
    EXPECT_EQ(MulDiv(-5, 1, 2), -3);
    EXPECT_EQ(MulDiv(4, 1, 3), 1);
    EXPECT_EQ(MulDiv(120, 100, 200), 60);
    // A zero divisor gives a result that tests false.
    EXPECT_FALSE(MulDiv(1, 1, 0));
    // 2^40 times 2^30 is 2^70, beyond int64, so this also tests false.
    EXPECT_FALSE(MulDiv(int64_t(1) << 40, int64_t(1) << 30, 1));
}

TEST(Loops, ExtensionCountsAsWritten)
{
    // The second flag is async and the third forces looping. A count of 0 is endless only with the
    // second flag set; the third flag makes even a count of 3 endless.
    EXPECT_EQ(LoopsFromExtension(0, true, false), -1); // endless
    EXPECT_EQ(LoopsFromExtension(0, false, false), 0); // a synchronous painter plays it once
    EXPECT_EQ(LoopsFromExtension(3, true, false), 3);
    EXPECT_EQ(LoopsFromExtension(3, false, false), 3);
    EXPECT_EQ(LoopsFromExtension(3, true, true), -1);
}

struct PlanCase {
    const char* name;
    int disposal, previous;
    FrameTarget expected;
};

void PrintTo(const PlanCase& c, std::ostream* os)
{
    *os << c.name;
}

class FramePlans : public testing::TestWithParam<PlanCase> { };
TEST_P(FramePlans, ChooseTheSurface)
{
    // PlanFrame picks the surface from this frame's disposal and the previous frame's.
    EXPECT_EQ(PlanFrame(GetParam().disposal, GetParam().previous), GetParam().expected);
}
// Restore-to-previous after none or no disposal draws straight on the target, but after background
// or previous it goes through the previous state. Background restores over the composition, and
// values 4 and 7 are skipped.
INSTANTIATE_TEST_SUITE_P(
    Plans, FramePlans,
    testing::Values(PlanCase{"none", dmNone, dmNone, FrameTarget::Composition},
                    PlanCase{"no_disposal", dmNoDisposal, dmPrevious, FrameTarget::Composition},
                    PlanCase{"background", dmBackground, dmNone, FrameTarget::CompositionRestore},
                    PlanCase{"previous_after_none", dmPrevious, dmNone, FrameTarget::Target},
                    PlanCase{"previous_after_no_disposal", dmPrevious, dmNoDisposal, FrameTarget::Target},
                    PlanCase{"previous_after_background", dmPrevious, dmBackground, FrameTarget::PreviousState},
                    PlanCase{"previous_after_previous", dmPrevious, dmPrevious, FrameTarget::PreviousState},
                    PlanCase{"value_4", 4, dmNone, FrameTarget::Skip},
                    PlanCase{"value_7", 7, dmBackground, FrameTarget::Skip}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScaleRect, MapsTheFrameIntoTheTarget)
{
    EXPECT_EQ(ScaleRect(QRect(10, 10, 30, 30), QSize(100, 100), QRect(0, 0, 100, 100)), QRect(10, 10, 30, 30));
    // x is scaled by 200/100 and y by 50/100, then the target offset is added: x = 5 + 20 = 25, y
    // = 5 + 5 = 10, size 60x15.
    EXPECT_EQ(ScaleRect(QRect(10, 10, 30, 30), QSize(100, 100), QRect(5, 5, 200, 50)), QRect(25, 10, 60, 15));
    // The edges are scaled, not the width. 4/3 and 8/3 round to 1 and 3, giving width 2.
    EXPECT_EQ(ScaleRect(QRect(1, 1, 1, 1), QSize(3, 3), QRect(0, 0, 4, 4)), QRect(1, 1, 2, 2));
}

} // namespace
