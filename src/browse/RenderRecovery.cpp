/*
 * Counts render-process deaths to choose between reloading and giving up; each abnormal end adds a
 * reload, and once maxReloads_ is reached the next death gives up until reset.
 */
#include "browse/RenderRecovery.h"

namespace browse {

const char* renderEndName(RenderEnd end)
{
    switch (end) {
    case RenderEnd::Normal: return "normal";
    case RenderEnd::Abnormal: return "abnormal";
    case RenderEnd::Crashed: return "crashed";
    case RenderEnd::Killed: return "killed";
    }
    return "unknown";
}

RenderAction RenderRecovery::onRenderEnded(RenderEnd end, Clock::time_point now)
{
    if (end == RenderEnd::Normal)
        return RenderAction::None;
    // Once given up, further deaths (of the stopped page's leftovers) change nothing.
    if (gaveUp_)
        return RenderAction::GiveUp;
    // A death after a longer quiet spell starts the count anew. With the defaults, four deaths a
    // few seconds apart reload three times and the fourth gives up.
    if (!hasLast_ || now - last_ > window_)
        reloads_ = 0;
    hasLast_ = true;
    last_ = now;
    if (reloads_ >= maxReloads_) {
        gaveUp_ = true;
        return RenderAction::GiveUp;
    }
    ++reloads_;
    return RenderAction::Reload;
}

void RenderRecovery::reset()
{
    reloads_ = 0;
    gaveUp_ = false;
    hasLast_ = false;
}

} // namespace browse
