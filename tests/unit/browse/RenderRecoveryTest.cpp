// When a page whose render process died is loaded again, and when the program stops trying.
#include "browse/RenderRecovery.h"

#include <gtest/gtest.h>

using namespace browse;
using namespace std::chrono_literals;

namespace {

class Recovery : public testing::Test {
protected:
    RenderAction endAfter(RenderRecovery::Clock::duration elapsed, RenderEnd end = RenderEnd::Killed)
    {
        now += elapsed;
        return recovery.onRenderEnded(end, now);
    }

    RenderRecovery recovery{3, 60s};
    RenderRecovery::Clock::time_point now{};
};

TEST_F(Recovery, ReloadsAFewTimesThenGivesUpAndStaysGivenUp)
{
    EXPECT_EQ(endAfter(1h, RenderEnd::Crashed), RenderAction::Reload);
    EXPECT_EQ(endAfter(2s, RenderEnd::Killed), RenderAction::Reload);
    EXPECT_EQ(endAfter(59s, RenderEnd::Abnormal), RenderAction::Reload);
    EXPECT_EQ(recovery.reloads(), 3);
    EXPECT_EQ(endAfter(1s), RenderAction::GiveUp);
    EXPECT_TRUE(recovery.gaveUp());
    // Given up is final until the user asks again, however long it takes.
    EXPECT_EQ(endAfter(10min), RenderAction::GiveUp);
    recovery.reset();
    EXPECT_FALSE(recovery.gaveUp());
    EXPECT_EQ(endAfter(1s), RenderAction::Reload);
    EXPECT_EQ(recovery.reloads(), 1);
}

TEST_F(Recovery, APageThatLivedLongerThanTheWindowStartsAfresh)
{
    for (int round = 0; round < 5; ++round) {
        EXPECT_EQ(endAfter(61s), RenderAction::Reload) << round;
        EXPECT_EQ(recovery.reloads(), 1);
    }
    EXPECT_EQ(endAfter(1s), RenderAction::Reload);
    EXPECT_EQ(endAfter(1s), RenderAction::Reload);
    // Exactly at the window's end still counts as soon after.
    EXPECT_EQ(endAfter(60s), RenderAction::GiveUp);
}

TEST_F(Recovery, ANormalEndIsNoCrash)
{
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(endAfter(1s, RenderEnd::Normal), RenderAction::None);
    EXPECT_EQ(recovery.reloads(), 0);
    EXPECT_EQ(endAfter(1s), RenderAction::Reload);
}

TEST(RecoveryLimits, NoReloadsAllowedGivesUpAtOnce)
{
    RenderRecovery none(0, 60s);
    EXPECT_EQ(none.onRenderEnded(RenderEnd::Crashed, RenderRecovery::Clock::time_point{}), RenderAction::GiveUp);
}

} // namespace
