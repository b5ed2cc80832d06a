#include "browse/NewWindowGate.h"

#include <gtest/gtest.h>

namespace {

using browse::NewWindowGate;
using browse::NewWindowVerdict;
using namespace std::chrono_literals;

TEST(NewWindowGate, OneWindowPerActionAndAFewAMinute)
{
    const NewWindowGate::Clock::time_point t0{};
    struct Step {
        NewWindowGate::Clock::duration at;
        bool action; // a key or button pressed just before
        bool userInitiated;
        NewWindowVerdict verdict;
    };
    const Step steps[] = {
        {0s, false, false, NewWindowVerdict::NoUserAction}, // window.open as the page loads
        {0s, false, true, NewWindowVerdict::TooMany}, // the engine's word, but nobody pressed anything
        {1s, true, false, NewWindowVerdict::NoUserAction}, // a press, then a timer's window.open
        {2s, true, true, NewWindowVerdict::Open}, // a link clicked
        {2s, false, true, NewWindowVerdict::TooMany}, // a second window.open in the same click
        {3s, true, true, NewWindowVerdict::Open},
    };
    NewWindowGate gate;
    for (const Step& s : steps) {
        if (s.action)
            gate.userAction();
        EXPECT_EQ(gate.decide(s.userInitiated, t0 + s.at), s.verdict) << (s.at / 1s);
    }
}

TEST(NewWindowGate, AtMostEightAMinuteHoweverQuickThePerson)
{
    const NewWindowGate::Clock::time_point t0{};
    NewWindowGate gate;
    for (int i = 0; i < 8; ++i) {
        gate.userAction();
        EXPECT_EQ(gate.decide(true, t0 + i * 1s), NewWindowVerdict::Open) << i;
    }
    gate.userAction();
    EXPECT_EQ(gate.decide(true, t0 + 30s), NewWindowVerdict::TooMany);
    // The action refused is still unused; a minute after the first window, one more may open.
    EXPECT_EQ(gate.decide(true, t0 + 60s), NewWindowVerdict::Open);
    gate.userAction();
    EXPECT_EQ(gate.decide(true, t0 + 60s), NewWindowVerdict::TooMany);
    EXPECT_STREQ(browse::newWindowRefusal(NewWindowVerdict::NoUserAction), "no user action");
    EXPECT_STREQ(browse::newWindowRefusal(NewWindowVerdict::TooMany), "too many");
}

} // namespace
