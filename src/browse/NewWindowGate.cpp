/*
 * Limits further windows: decide lets a request through only when the engine calls it
 * user-initiated, a userAction is still unused and fewer than perMinute_ windows opened in the
 * last minute; an accepted request uses up the action and records its time.
 */
#include "browse/NewWindowGate.h"

namespace browse {

const char* newWindowRefusal(NewWindowVerdict verdict)
{
    switch (verdict) {
    case NewWindowVerdict::Open: return "";
    case NewWindowVerdict::NoUserAction: return "no user action";
    case NewWindowVerdict::TooMany: return "too many";
    }
    return "";
}

NewWindowVerdict NewWindowGate::decide(bool userInitiated, Clock::time_point now)
{
    if (!userInitiated)
        return NewWindowVerdict::NoUserAction;
    // The engine calls a script's second window.open in the same click user-initiated as well.
    if (!actionUnused_)
        return NewWindowVerdict::TooMany;
    // Times a minute old or older leave the queue first, so the count covers only the last minute.
    while (!opened_.empty() && now - opened_.front() >= std::chrono::minutes(1))
        opened_.pop_front();
    if (static_cast<int>(opened_.size()) >= perMinute_)
        return NewWindowVerdict::TooMany;
    actionUnused_ = false;
    opened_.push_back(now);
    return NewWindowVerdict::Open;
}

} // namespace browse
