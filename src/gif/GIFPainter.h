#pragma once
// TGIFPainter: plays an animated picture on a canvas. An asynchronous painter decides, waits and
// renders frame bitmaps on its own thread; frames are painted and the five events raised in the
// main thread. Part of GIFImage.h.
#include "gif/GIFItems.h"
#include "gif/GIFPaint.h"

#include <QRect>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>

namespace gifpaint {
class Composer;
}

class TGIFPainter : public std::enable_shared_from_this<TGIFPainter> {
public:
    // Made suspended through TGIFImage::Paint or Draw, which list it on the picture; slot (the
    // picture's main painter slot) is cleared when the painter ends.
    static std::shared_ptr<TGIFPainter> Create(TGIFImage* picture, TGIFCanvas* canvas, const QRect& rect,
                                               TGIFDrawOptions options, TGIFPainter** slot = nullptr);
    ~TGIFPainter();
    TGIFPainter(const TGIFPainter&) = delete;
    TGIFPainter& operator=(const TGIFPainter&) = delete;

    // Starts (or resumes) an asynchronous painter.
    void Start();
    // Asks the painter to end; an asynchronous one is woken so that it ends soon.
    void Stop();
    void Restart();
    // Cooperative: the painter holds before its next frame until resumed or stopped.
    void Suspend();
    void Resume();
    void SetAnimationSpeed(int percent); // clamped to 0..1000
    // An index inside the frame list becomes the next frame painted; others are ignored.
    void SetActiveImage(int index);

    int AnimationSpeed() const { return speed_; }
    int ActiveImage() const { return activeImage_; }
    bool Terminated() const { return terminated_; }
    bool Suspended() const { return suspended_; }
    bool FirstFramePainted() const { return started_; }
    bool Async() const { return options_.Contains(goAsync); }
    TGIFDrawOptions DrawOptions() const { return options_; }
    TGIFImage* Image() const { return picture_; }
    TGIFCanvas* Canvas() const { return canvas_; }
    uint64_t CanvasHandle() const { return canvasHandle_; }
    QRect Rect() const { return rect_; }
    TColor BackgroundColor() const { return background_; }
    // The disposal values the frames use, bit n for value n (goClearOnLoop counts as 2).
    unsigned DisposalSet() const { return disposals_; }
    // Which of the work bitmaps exist, and how many bytes they hold.
    bool HasCompositionBitmap() const;
    bool HasBackgroundSnapshot() const;
    int64_t WorkBitmapBytes() const;
    bool HasWakeUpEvent() const { return wake_ != nullptr; }

    TGIFPainterEvent OnAnimationStart, OnBeforeFrame, OnAfterFrame, OnAnimationLoop, OnAnimationEnd;

private:
    friend class TGIFImage;
    TGIFPainter(TGIFImage* picture, TGIFCanvas* canvas, const QRect& rect, TGIFDrawOptions options, TGIFPainter** slot);
    const TGIFImageList& Frames() const; // picture_ is set
    // The painter's body: restart, pass and frame loops.
    void Execute();
    // Runs the body in the calling thread (synchronous painters), ending with DoOnTerminate.
    void Run();
    void WaitForFrame(int delay, uint32_t& lastTime, int64_t& correction);
    void WaitWhileSuspended();
    void DoSynchronize(const std::function<void()>& method);
    void DoEvent(TGIFPainterEvent TGIFPainter::*event);
    void DoPaint();
    void DoPaintFrame();
    void DoOnTerminate();
    // The picture is going away under a synchronous painter: forget it.
    void Detach();
    void Terminate();

    TGIFImage* picture_;
    TGIFCanvas* canvas_;
    uint64_t canvasHandle_ = 0;
    QRect rect_;
    TGIFPainter** slot_;
    TGIFDrawOptions options_;
    TGIFPaintPlatform& platform_;
    TColor background_ = 0;
    unsigned disposals_ = 0;
    std::atomic<int> speed_;
    std::atomic<int> activeImage_{-1};
    int disposal_ = dmNoDisposal;
    int previousDisposal_ = dmNoDisposal;
    std::atomic<bool> restart_{true};
    std::atomic<bool> started_{false};
    std::atomic<bool> terminated_{false};
    std::atomic<bool> suspended_{true};
    std::atomic<bool> running_{false}; // the thread was started
    std::atomic<bool> normalPriority_{false};
    std::unique_ptr<gifpaint::Composer> composer_;
    std::unique_ptr<TGIFEvent> wake_;
    std::unique_ptr<TGIFEvent> resume_;
    std::shared_ptr<TGIFPainter> self_; // kept until DoOnTerminate
    std::exception_ptr exception_;
};
