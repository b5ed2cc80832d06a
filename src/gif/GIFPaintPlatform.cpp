// The real painting platform: std::thread painter threads, condition-variable events, the steady
// clock, and a queue of calls for the main thread that Qt's event loop (when there is one) and
// every wait for a painter drain.
#include "gif/GIFPaint.h"

#include <QCoreApplication>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_set>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// ---------------------------------------------------------------------------------------------
// Canvas handles

std::mutex canvasMutex;
// The ids of all live canvases, guarded by canvasMutex. It is a function-local static, so it is
// built on first use, even by a canvas constructed during static initialisation.
std::unordered_set<uint64_t>& liveCanvases()
{
    static std::unordered_set<uint64_t> set;
    return set;
}
// The constructor pre-increments this, so handles start at 1 and are not reused in a run. A
// painter holding the handle of a freed canvas therefore cannot mistake a later canvas for it.
uint64_t nextCanvasHandle = 0;

// ---------------------------------------------------------------------------------------------

class RealEvent final : public TGIFEvent {
public:
    // The flag is set under the lock, so a waiter between its predicate check and its sleep cannot
    // miss it. One waiter consumes it.
    void SetEvent() override
    {
        {
            std::lock_guard lock(mutex_);
            signalled_ = true;
        }
        cv_.notify_one();
    }
    // A signal that arrived before the wait began is kept and ends the next wait at once. Clearing
    // the flag on the way out makes the event reset itself.
    bool WaitFor(uint32_t milliseconds) override
    {
        std::unique_lock lock(mutex_);
        const auto ready = [this] { return signalled_; };
        bool woken;
        if (milliseconds == kInfinite) {
            cv_.wait(lock, ready);
            woken = true;
        } else {
            woken = cv_.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
        }
        // After a time-out the flag is already false, so this line only consumes a signal.
        signalled_ = false;
        return woken;
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool signalled_ = false;
};

// Maps a priority to a Linux nice value, where larger means lower priority; for example tpLowest
// gives 10.
int niceOf(TThreadPriority priority)
{
    switch (priority) {
    case tpIdle: return 19;
    case tpLowest: return 10;
    case tpLower: return 5;
    default: return 0; // raising a thread above normal needs privileges a program should not ask for
    }
}

class RealPlatform final : public TGIFPaintPlatform {
public:
    // Used only when there is no QCoreApplication. realPlatform() builds this object on first use,
    // so this is whichever thread first calls GIFPaintPlatform().
    RealPlatform() : main_(std::this_thread::get_id()) { }

    uint32_t Now() override
    {
        using namespace std::chrono;
        // The steady clock's milliseconds, truncated to 32 bits, so the value wraps about every
        // 49.7 days. Callers take unsigned differences such as Now() - start, which stay right
        // across a wrap.
        return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void YieldThread() override { std::this_thread::yield(); }
    void Sleep(uint32_t milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }
    std::unique_ptr<TGIFEvent> CreateEvent() override { return std::make_unique<RealEvent>(); }

    void StartThread(std::function<void()> body, TThreadPriority priority) override
    {
        // The thread is detached and nobody joins it. The body must keep alive whatever it uses;
        // the painter does this with the shared_ptr in its closure.
        std::thread([body = std::move(body), priority]() mutable {
            // The thread lowers its own priority. On Linux, setpriority with a thread id affects
            // only that thread. Normal priority needs no call.
            if (niceOf(priority) != 0)
                setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceOf(priority));
            body();
        }).detach();
    }
    void SetThreadPriority(TThreadPriority priority) override
    {
        setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), niceOf(priority));
    }

    bool IsMainThread() override
    {
        // With a Qt application, the main thread is the one that owns the application object.
        if (QCoreApplication* app = QCoreApplication::instance())
            return QThread::currentThread() == app->thread();
        return std::this_thread::get_id() == main_;
    }

    bool Synchronize(const std::function<void()>& method, const std::function<bool()>& abandon) override
    {
        // In the main thread the method runs inline; a posted call would otherwise wait on itself.
        if (IsMainThread()) {
            method();
            return true;
        }
        // waited is true, so an exception thrown by method is kept and rethrown in this thread.
        auto call = std::make_shared<Call>(Call{method, true, false, nullptr});
        Post(call);
        std::unique_lock lock(mutex_);
        // The wait is a 20 ms poll rather than an open-ended wait, because abandon can turn true
        // without any notification. abandon runs with mutex_ held. An abandoned Call stays queued
        // and may still run; the shared_ptr keeps it valid.
        while (!call->done) {
            if (abandon())
                return false;
            finished_.wait_for(lock, std::chrono::milliseconds(20));
        }
        if (call->error)
            std::rethrow_exception(call->error);
        return true;
    }

    void Queue(std::function<void()> method) override
    {
        // Queued calls are not waited on, so CheckSynchronize drops any exception they throw.
        Post(std::make_shared<Call>(Call{std::move(method), false, false, nullptr}));
    }

    void CheckSynchronize(uint32_t milliseconds) override
    {
        std::unique_lock lock(mutex_);
        // It sleeps only when nothing is pending. A time-out or spurious wake just finds the queue
        // empty.
        if (calls_.empty() && milliseconds > 0)
            arrived_.wait_for(lock, std::chrono::milliseconds(milliseconds));
        // One call at a time: a call may wait for painters itself and must find the rest here.
        while (!calls_.empty()) {
            std::shared_ptr<Call> call = std::move(calls_.front());
            calls_.pop_front();
            // The lock is released while the call runs. Painter threads can then post, and a call
            // that itself drains the queue does not deadlock.
            lock.unlock();
            try {
                call->method();
            } catch (...) {
                if (call->waited)
                    call->error = std::current_exception();
            }
            lock.lock();
            // done is set under the lock. All Synchronize waiters are woken, and each checks its
            // own Call.
            call->done = true;
            finished_.notify_all();
        }
    }

    bool ProcessMessages() override
    {
        // Pending calls are drained first, so a synchronous painter that is sleeping still serves
        // other painters' calls.
        CheckSynchronize(0);
        if (QCoreApplication* app = QCoreApplication::instance()) {
            if (!quitWatched_) {
                quitWatched_ = true;
                // The connection is made once per platform. Once quit_ is set it is never cleared,
                // so every later call returns false.
                QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this] { quit_ = true; });
            }
            QCoreApplication::processEvents();
        }
        return !quit_;
    }

private:
    // One posted call. waited marks a Synchronize call, whose exception is handed back. done and
    // error are written under mutex_.
    struct Call {
        std::function<void()> method;
        bool waited = false;
        bool done = false;
        std::exception_ptr error;
    };

    // Besides waking waiters, with a Qt application each post queues one drain in the event loop.
    // Calls then run without anyone calling GIFCheckSynchronize. A drain that finds the queue
    // empty does nothing.
    void Post(std::shared_ptr<Call> call)
    {
        {
            std::lock_guard lock(mutex_);
            calls_.push_back(std::move(call));
        }
        arrived_.notify_all();
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app, [this] { CheckSynchronize(0); }, Qt::QueuedConnection);
    }

    std::thread::id main_;
    std::mutex mutex_;
    std::condition_variable arrived_, finished_;
    std::deque<std::shared_ptr<Call>> calls_;
    bool quitWatched_ = false;
    std::atomic<bool> quit_{false};
};

// Never destroyed: a painter thread that has just handed its end to the main thread may still be
// leaving the platform's queue when the program exits.
RealPlatform& realPlatform()
{
    static RealPlatform* platform = new RealPlatform;
    return *platform;
}
// nullptr selects the real platform. The pointer is atomic, so any thread can read it without a
// lock.
std::atomic<TGIFPaintPlatform*> currentPlatform{nullptr};

} // namespace

TGIFCanvas::TGIFCanvas()
{
    std::lock_guard lock(canvasMutex);
    handle_ = ++nextCanvasHandle;
    liveCanvases().insert(handle_);
}

TGIFCanvas::~TGIFCanvas()
{
    std::lock_guard lock(canvasMutex);
    liveCanvases().erase(handle_);
}

// It takes the same lock as construction and destruction, so the answer never sees a
// half-registered canvas.
bool TGIFCanvas::IsCanvas(uint64_t handle)
{
    std::lock_guard lock(canvasMutex);
    return liveCanvases().count(handle) > 0;
}

TGIFImageCanvas::TGIFImageCanvas(QSize size) : image_(size, QImage::Format_ARGB32_Premultiplied)
{
    // QImage's constructor leaves pixel data uninitialised, so the fill is what makes the canvas
    // transparent.
    image_.fill(Qt::transparent);
}

TGIFPaintPlatform& GIFPaintPlatform()
{
    TGIFPaintPlatform* platform = currentPlatform.load();
    return platform ? *platform : realPlatform();
}

void SetGIFPaintPlatform(TGIFPaintPlatform* platform)
{
    // A painter reads the platform in its constructor. Setting another one affects only painters
    // created afterwards.
    currentPlatform = platform;
}

void GIFCheckSynchronize(uint32_t milliseconds)
{
    GIFPaintPlatform().CheckSynchronize(milliseconds);
}
