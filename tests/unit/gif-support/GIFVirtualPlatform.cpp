// The virtual-clock painting platform.
#include "GIFVirtualPlatform.h"

// An auto-reset event on the virtual clock. Setting it before a wait makes that wait return true
// at once, without recording anything.
class VirtualEvent final : public TGIFEvent {
public:
    explicit VirtualEvent(TGIFVirtualPlatform& platform) : platform_(platform) { }
    void SetEvent() override { signalled_ = true; }
    bool WaitFor(uint32_t milliseconds) override { return platform_.Wait(signalled_, milliseconds); }

private:
    TGIFVirtualPlatform& platform_;
    bool signalled_ = false;
};

void TGIFVirtualPlatform::Sleep(uint32_t milliseconds)
{
    sleeps.push_back(milliseconds);
    now_ += milliseconds;
}

std::unique_ptr<TGIFEvent> TGIFVirtualPlatform::CreateEvent()
{
    return std::make_unique<VirtualEvent>(*this);
}

// The hook runs only for an unsignalled wait and may signal this very event, so the flag is
// checked again afterwards. A finite wait that stays unsignalled advances the clock by its full
// timeout and returns false.
bool TGIFVirtualPlatform::Wait(bool& signalled, uint32_t milliseconds)
{
    const bool infinite = milliseconds == TGIFEvent::kInfinite;
    if (!signalled) {
        waits.push_back(infinite ? -1 : int64_t(milliseconds));
        if (OnWait)
            OnWait(infinite ? -1 : int64_t(milliseconds));
    }
    if (signalled) {
        signalled = false;
        return true;
    }
    if (infinite)
        throw Blocked();
    now_ += milliseconds;
    return false;
}

void TGIFVirtualPlatform::StartThread(std::function<void()> body, TThreadPriority priority)
{
    priorities.push_back(priority);
    threads_.push_back(std::move(body));
}

// The method runs at once on the calling thread, and the abandon test is never consulted.
bool TGIFVirtualPlatform::Synchronize(const std::function<void()>& method, const std::function<bool()>&)
{
    ++synchronized;
    method();
    return true;
}

// running_ > 0 with nothing pending means a painter body on the stack is waiting for itself.
// Started threads always run before queued calls, and running_ stays balanced when a body throws.
void TGIFVirtualPlatform::CheckSynchronize(uint32_t)
{
    if (running_ > 0 && threads_.empty() && queued_.empty())
        throw std::logic_error("Waiting for a painter that runs further up this thread");
    while (!threads_.empty() || !queued_.empty()) {
        if (!threads_.empty()) {
            std::function<void()> body = std::move(threads_.front());
            threads_.pop_front();
            ++running_;
            try {
                body();
            } catch (...) {
                --running_;
                throw;
            }
            --running_;
            continue;
        }
        std::function<void()> call = std::move(queued_.front());
        queued_.pop_front();
        call();
    }
}

bool TGIFVirtualPlatform::ProcessMessages()
{
    ++messagePumps;
    return OnProcessMessages ? OnProcessMessages() : true;
}
