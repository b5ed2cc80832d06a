#pragma once
// What painting needs from its host: surfaces to paint on (TGIFCanvas) and the platform seam of
// the painter threads (clock, waits, threads, main-thread calls). Part of GIFHost.h and GIFImage.h.
#include "gif/GIFRecords.h"

#include <QImage>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>

class TGIFPainter;
// A painter's event, raised in the main thread.
using TGIFPainterEvent = std::function<void(TGIFPainter* painter)>;

// A surface pictures are drawn on: a persistent ARGB32 premultiplied image, for example a widget's
// backing buffer. A canvas is painted only in the main thread. Its handle stays valid exactly as
// long as the canvas lives, so a painter can tell that its target is gone.
class TGIFCanvas {
public:
    TGIFCanvas();
    virtual ~TGIFCanvas();
    TGIFCanvas(const TGIFCanvas&) = delete;
    TGIFCanvas& operator=(const TGIFCanvas&) = delete;

    virtual QImage& Surface() = 0;
    // Called after a paint changed rect; a widget schedules its repaint here.
    virtual void Changed(const QRect& rect) { (void)rect; }

    uint64_t Handle() const { return handle_; }
    // Whether a canvas with this handle still lives (main thread).
    static bool IsCanvas(uint64_t handle);

private:
    uint64_t handle_;
};

// A canvas that is just an image.
class TGIFImageCanvas : public TGIFCanvas {
public:
    TGIFImageCanvas() = default;
    // Transparent until painted.
    explicit TGIFImageCanvas(QSize size);
    QImage& Surface() override { return image_; }
    std::function<void(const QRect&)> OnChanged;
    void Changed(const QRect& rect) override
    {
        if (OnChanged)
            OnChanged(rect);
    }

private:
    QImage image_;
};

// An automatic-reset event with a timed wait.
class TGIFEvent {
public:
    virtual ~TGIFEvent() = default;
    virtual void SetEvent() = 0;
    // True when the event ended the wait, false on the time-out. kInfinite waits without limit.
    virtual bool WaitFor(uint32_t milliseconds) = 0;
    static constexpr uint32_t kInfinite = 0xFFFFFFFF;
};

// The painter's view of the platform. The real one runs painter threads and hands synchronised
// calls to the main thread; tests put a fake clock and inline threads in its place.
class TGIFPaintPlatform {
public:
    virtual ~TGIFPaintPlatform() = default;
    virtual uint32_t Now() = 0; // milliseconds
    virtual void YieldThread() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
    virtual std::unique_ptr<TGIFEvent> CreateEvent() = 0;
    // Runs body on a new thread at the given priority.
    virtual void StartThread(std::function<void()> body, TThreadPriority priority) = 0;
    virtual void SetThreadPriority(TThreadPriority priority) = 0; // of the calling painter thread
    virtual bool IsMainThread() = 0;
    // Runs method in the main thread and waits for it. The wait is given up (false) when abandon
    // returns true while method runs further up the main thread's stack, which is how a painter
    // whose picture is freed from its own event gets out.
    virtual bool Synchronize(const std::function<void()>& method, const std::function<bool()>& abandon) = 0;
    // Runs method in the main thread later, without waiting.
    virtual void Queue(std::function<void()> method) = 0;
    // Main thread: runs the pending synchronised and queued calls, then waits up to milliseconds
    // for more to arrive.
    virtual void CheckSynchronize(uint32_t milliseconds) = 0;
    // Dispatches the calling thread's pending messages; false when a quit message came (it is
    // posted again).
    virtual bool ProcessMessages() = 0;
};

// The platform every painter uses; the real one unless a test set another. Setting nullptr puts
// the real one back.
TGIFPaintPlatform& GIFPaintPlatform();
void SetGIFPaintPlatform(TGIFPaintPlatform* platform);

// Runs the calls painters are waiting on in the main thread (for hosts without an event loop).
void GIFCheckSynchronize(uint32_t milliseconds = 0);
