#pragma once
// What to do when the page's render process ends: load the page again, or, when it keeps dying
// soon after each new start, stop trying and let the user decide. Time comes in from outside so
// the rule is checked on a fake clock.
#include <chrono>

namespace browse {

enum class RenderEnd { Normal, Abnormal, Crashed, Killed };
const char* renderEndName(RenderEnd end);

enum class RenderAction {
    None, // nothing to recover: the process ended as asked
    Reload, // load the same address again
    GiveUp // show the stopped page with its "try again" button
};

class RenderRecovery {
public:
    using Clock = std::chrono::steady_clock;

    // A death within `window` of the previous one counts as a repeat; more than `maxReloads`
    // repeats in a row give up.
    explicit RenderRecovery(int maxReloads = 3, Clock::duration window = std::chrono::seconds(60)) :
        maxReloads_(maxReloads),
        window_(window)
    {
    }

    RenderAction onRenderEnded(RenderEnd end, Clock::time_point now);
    // The user asked for the page again (try again, reload, another address): a fresh start.
    void reset();

    int reloads() const { return reloads_; }
    bool gaveUp() const { return gaveUp_; }

private:
    int maxReloads_;
    Clock::duration window_;
    int reloads_ = 0;
    bool gaveUp_ = false;
    bool hasLast_ = false;
    Clock::time_point last_{};
};

} // namespace browse
