#pragma once
// A painting platform on a virtual clock, for tools and tests: painter threads run in the calling
// thread when told to, waits pass at once (advancing the clock), and every wait is seen by a
// hook that may act on the painter (stop it, change its speed, pick its next frame).
#include "gif/GIFPaint.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <stdexcept>
#include <vector>

class TGIFVirtualPlatform : public TGIFPaintPlatform {
public:
    // What a wait without limit that nobody ends raises inside the painter.
    struct Blocked : std::runtime_error {
        Blocked() : std::runtime_error("Painter waits forever") { }
    };

    uint32_t Now() override { return now_; }
    void YieldThread() override { ++yields; }
    void Sleep(uint32_t milliseconds) override;
    std::unique_ptr<TGIFEvent> CreateEvent() override;
    void StartThread(std::function<void()> body, TThreadPriority priority) override;
    void SetThreadPriority(TThreadPriority priority) override { priorities.push_back(priority); }
    bool IsMainThread() override { return true; }
    bool Synchronize(const std::function<void()>& method, const std::function<bool()>& abandon) override;
    void Queue(std::function<void()> method) override { queued_.push_back(std::move(method)); }
    // Runs the started threads, then the queued calls. Waiting for a painter whose body runs
    // further up this thread cannot end: that raises std::logic_error instead of hanging.
    void CheckSynchronize(uint32_t milliseconds) override;
    bool ProcessMessages() override;

    void Advance(uint32_t milliseconds) { now_ += milliseconds; }
    bool HasPendingThreads() const { return !threads_.empty(); }

    // A wait is recorded as its milliseconds, -1 for a wait without limit, before the hook runs.
    // The wait ends early when the hook signals the event (Stop, speed changes, Restart).
    std::function<void(int64_t milliseconds)> OnWait;
    // A synchronous painter's message dispatch; false ends it as a quit message would.
    std::function<bool()> OnProcessMessages;
    std::vector<int64_t> waits; // event waits
    std::vector<uint32_t> sleeps; // synchronous slices
    std::vector<TThreadPriority> priorities;
    int yields = 0;
    int synchronized = 0;
    int messagePumps = 0;

private:
    friend class VirtualEvent;
    bool Wait(bool& signalled, uint32_t milliseconds);
    uint32_t now_ = 1000;
    int running_ = 0; // painter bodies on the stack
    std::deque<std::function<void()>> threads_;
    std::deque<std::function<void()>> queued_;
};
