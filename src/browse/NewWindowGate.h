#pragma once
// Which of a page's new-window requests may start a further window. Each further window is a whole
// browser process, so a page that opens windows by script could take the machine down: only a
// request a person's action caused gets one, one per action, and at most a few a minute. Time
// comes in from outside so the rule is checked on a fake clock.
#include <chrono>
#include <deque>

namespace browse {

enum class NewWindowVerdict { Open, NoUserAction, TooMany };
// "no user action", "too many"; empty for Open.
const char* newWindowRefusal(NewWindowVerdict verdict);

class NewWindowGate {
public:
    using Clock = std::chrono::steady_clock;

    explicit NewWindowGate(int perMinute = 8) : perMinute_(perMinute) { }

    // A key or pointer button pressed in the page: the next request may be its window.
    void userAction() { actionUnused_ = true; }
    // `userInitiated` is the engine's word that the request came while a person acted.
    NewWindowVerdict decide(bool userInitiated, Clock::time_point now);

private:
    int perMinute_;
    bool actionUnused_ = false;
    std::deque<Clock::time_point> opened_;
};

} // namespace browse
