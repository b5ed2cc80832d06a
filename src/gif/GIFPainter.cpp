// The painter: its body (restart, pass and frame loops), frame timing, and the handing of paints
// and events to the main thread.
#include "gif/GIFImage.h"
#include "gif/internal/GIFCompose.h"
#include "gif/internal/GIFPaintTiming.h"

#include <algorithm>
#include <utility>

// self_ keeps the painter alive while it runs without any outside owner; DoOnTerminate releases
// it. Building through a shared_ptr lets shared_from_this work in Start and DoSynchronize.
std::shared_ptr<TGIFPainter> TGIFPainter::Create(TGIFImage* picture, TGIFCanvas* canvas, const QRect& rect,
                                                 TGIFDrawOptions options, TGIFPainter** slot)
{
    std::shared_ptr<TGIFPainter> painter(new TGIFPainter(picture, canvas, rect, options, slot));
    painter->self_ = painter;
    return painter;
}

TGIFPainter::TGIFPainter(TGIFImage* picture, TGIFCanvas* canvas, const QRect& rect, TGIFDrawOptions options,
                         TGIFPainter** slot) :
    picture_(picture),
    canvas_(canvas),
    rect_(rect),
    slot_(slot),
    options_(options),
    platform_(GIFPaintPlatform()),
    speed_(picture->AnimationSpeed())
{
    // The handle is taken now, so later paints can check with IsCanvas whether the canvas is gone
    // without touching it.
    if (canvas_)
        canvasHandle_ = canvas_->Handle();
    const int count = Frames().Count();
    // Only asynchronous painters get events. wake_ exists only when stepping is possible: more
    // than one frame and a non-negative speed. Without it, WaitForFrame never blocks on a frame
    // wait.
    if (Async()) {
        resume_ = platform_.CreateEvent();
        if (options_.Contains(goAnimate) && count > 1 && speed_ >= 0)
            wake_ = platform_.CreateEvent();
    }
    background_ = picture_->ScreenBackground();
    // disposals_ has one bit per disposal value in use; frames using dmBackground and dmPrevious
    // set both bits.
    for (int i = 0; i < count; ++i)
        if (const TGIFGraphicControlExtension* gce = Frames().SubImages(i)->GraphicControlExtension())
            disposals_ |= 1u << gce->DisposalValue();
    if (options_.Contains(goClearOnLoop))
        disposals_ |= 1u << dmBackground;
    const bool background = disposals_ & (1u << dmBackground);
    // A composition image is needed only when some frame restores the background or the previous
    // picture. Otherwise frames are painted straight onto the canvas.
    const bool composite = background || (disposals_ & (1u << dmPrevious));
    gifpaint::ComposeOptions compose;
    compose.transparent = options_.Contains(goTransparent);
    compose.tile = options_.Contains(goTile);
    compose.clearOnLoop = options_.Contains(goClearOnLoop);
    // The shifts read background_ with red in the low byte, then blue in bits 16 to 23.
    compose.background = qRgb(background_ & 0xFF, (background_ >> 8) & 0xFF, (background_ >> 16) & 0xFF);
    compose.screen = QSize(picture_->GetWidth(), picture_->GetHeight());
    // Without a canvas the composer is given a null image.
    const QImage none;
    composer_ = std::make_unique<gifpaint::Composer>(compose, composite, background && compose.transparent,
                                                     canvas_ ? canvas_->Surface() : none, rect_);
}

TGIFPainter::~TGIFPainter() = default;

const TGIFImageList& TGIFPainter::Frames() const
{
    // Never the mutable list: that stops the painters.
    return std::as_const(*picture_).Images();
}

bool TGIFPainter::HasCompositionBitmap() const
{
    return composer_ && composer_->Compositing();
}
bool TGIFPainter::HasBackgroundSnapshot() const
{
    return composer_ && composer_->HasSnapshot();
}
int64_t TGIFPainter::WorkBitmapBytes() const
{
    return composer_ ? composer_->Bytes() : 0;
}

// ---------------------------------------------------------------------------------------------
// Control, from the main thread

void TGIFPainter::Start()
{
    // Synchronous painters never get a thread; they run through Run. running_.exchange turns a
    // second Start into a Resume.
    if (!Async())
        return;
    if (running_.exchange(true)) {
        Resume();
        return;
    }
    suspended_ = false;
    // The closure's shared_ptr keeps the painter alive until the queued DoOnTerminate has run in
    // the main thread.
    std::shared_ptr<TGIFPainter> self = shared_from_this();
    // picture_ is null after Detach.
    const TThreadPriority priority = picture_ ? picture_->ThreadPriority() : tpNormal;
    platform_.StartThread(
        [self]() mutable {
            self->Execute();
            // The last thing the thread does with the painter: the main thread takes it from here.
            TGIFPaintPlatform& platform = self->platform_;
            platform.Queue([painter = std::move(self)] { painter->DoOnTerminate(); });
        },
        priority);
}

void TGIFPainter::Stop()
{
    // terminated_ is set first, so the thread sees it as soon as it wakes. wake_ ends a frame wait
    // and Resume ends a suspended wait. A Stop before any Start still starts the thread, so that
    // it reaches DoOnTerminate.
    terminated_ = true;
    if (!Async())
        return;
    if (wake_)
        wake_->SetEvent();
    normalPriority_ = true;
    if (!running_)
        Start();
    else
        Resume();
}

void TGIFPainter::Restart()
{
    // restart_ breaks both inner loops, and the outer loop starts over at frame 0. wake_ cuts
    // short a pending frame wait.
    restart_ = true;
    if (wake_)
        wake_->SetEvent();
    if (Async() && (suspended_ || !running_))
        Resume();
}

void TGIFPainter::Suspend()
{
    if (Async() && running_)
        suspended_ = true;
}

void TGIFPainter::Resume()
{
    if (!Async())
        return;
    if (!running_) {
        Start();
        return;
    }
    suspended_ = false;
    if (resume_)
        resume_->SetEvent();
}

void TGIFPainter::SetAnimationSpeed(int percent)
{
    percent = gifpaint::ClampSpeed(percent);
    // Nothing happens when the clamped speed is unchanged. With wake_, the current frame wait ends
    // early; without it, the pass restarts.
    if (speed_.exchange(percent) == percent)
        return;
    if (wake_)
        wake_->SetEvent();
    else
        restart_ = true;
}

void TGIFPainter::SetActiveImage(int index)
{
    // Out-of-range indexes are ignored. A valid index set during OnAfterFrame survives, because
    // Execute advances only by compare-and-exchange.
    if (picture_ && index >= 0 && index < Frames().Count())
        activeImage_ = index;
}

void TGIFPainter::Terminate()
{
    terminated_ = true;
}

void TGIFPainter::Detach()
{
    terminated_ = true;
    // Unlike Terminate, this also drops picture and slot. DoOnTerminate then leaves the picture's
    // painter list alone, and frameAt and DoPaint find no picture.
    picture_ = nullptr;
    slot_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// The body

void TGIFPainter::Run()
{
    // keep holds the painter even after DoOnTerminate drops self_. The exception goes to the
    // caller here; asynchronous painters report theirs through Warning instead.
    std::shared_ptr<TGIFPainter> keep = shared_from_this();
    Execute();
    DoOnTerminate();
    if (exception_)
        std::rethrow_exception(exception_);
}

void TGIFPainter::Execute()
{
    const bool async = Async();
    // The frame is looked up afresh each time, because main-thread handlers can change or free the
    // frames between steps.
    const auto frameAt = [this](int index) -> TGIFSubImage* {
        if (terminated_ || !picture_ || index < 0 || index >= Frames().Count())
            return nullptr;
        return Frames().SubImages(index);
    };
    try {
        // The outer loop runs only while restart_ is set and clears it on each start, so a Restart
        // during a pass begins a new one.
        while (restart_ && !terminated_) {
            WaitWhileSuspended();
            activeImage_ = 0;
            DoEvent(&TGIFPainter::OnAnimationStart);
            started_ = false;
            restart_ = false;
            int loops = 1;
            int loopStart = 0;
            bool loopSeen = false;
            // A synchronous painter goes through the sleeping path even before the first frame,
            // pumping messages once.
            int delay = async ? 0 : 1;
            previousDisposal_ = dmNoDisposal;
            uint32_t lastTime = platform_.Now();
            int64_t correction = 0;
            // loops counts remaining passes. Each pass decrements it only while it is positive, so
            // a negative value, like goLoopContinously, loops for ever.
            while (loops != 0 || options_.Contains(goLoopContinously)) {
                if (terminated_ || restart_)
                    break;
                activeImage_ = loopStart;
                if (started_)
                    DoEvent(&TGIFPainter::OnAnimationLoop);
                bool painted = false;
                do {
                    // This check comes before the wait, so a missing or empty frame ends the pass
                    // without waiting. It is repeated after OnBeforeFrame, whose handler may
                    // change the frames.
                    const TGIFSubImage* next = frameAt(activeImage_);
                    if (terminated_ || restart_ || !next || next->Empty())
                        break;
                    WaitForFrame(delay, lastTime, correction);
                    if (terminated_)
                        break;
                    DoEvent(&TGIFPainter::OnBeforeFrame);
                    TGIFSubImage* frame = frameAt(activeImage_);
                    if (!frame || frame->Empty())
                        break;
                    int disposal = dmNoDisposal;
                    for (int e = 0; e < frame->Extensions().Count(); ++e) {
                        TGIFExtension* extension = frame->Extensions().Extensions(e);
                        // Only the first loop extension after each restart counts. Later passes
                        // begin at the frame that carried it.
                        if (auto* loop = dynamic_cast<TGIFAppExtNSLoop*>(extension)) {
                            if (!loopSeen) {
                                loops = gifpaint::LoopsFromExtension(loop->Loops(), async,
                                                                     options_.Contains(goLoopContinously));
                                loopStart = activeImage_;
                                loopSeen = true;
                            }
                        } else if (auto* gce = dynamic_cast<TGIFGraphicControlExtension*>(extension)) {
                            // When a frame holds several graphic control extensions, the last
                            // one's disposal is used.
                            disposal = gce->DisposalValue();
                        }
                    }
                    disposal_ = disposal;
                    DoSynchronize([this] { composer_->Compositing() ? DoPaintFrame() : DoPaint(); });
                    if (terminated_)
                        break;
                    // This is updated only after a paint, so the composer always sees the disposal
                    // of the last frame actually painted.
                    previousDisposal_ = disposal;
                    painted = true;
                    const TGIFGraphicControlExtension* gce = frame->GraphicControlExtension();
                    // The wait before the next frame comes from this frame's delay.
                    delay = gifpaint::FrameDelay(gce ? gce->Delay() : 0, async);
                    const int remembered = activeImage_;
                    DoEvent(&TGIFPainter::OnAfterFrame);
                    if (terminated_)
                        break;
                    int expected = remembered;
                    // The index advances only if OnAfterFrame left it alone. At frame 3 it becomes
                    // 4; if the handler set 7, it stays 7.
                    activeImage_.compare_exchange_strong(expected, remembered + 1);
                } while (options_.Contains(goAnimate));
                if (loops > 0)
                    --loops;
                if (!(options_.Contains(goAnimate) && options_.Contains(goLoop)))
                    break;
                // A pass that shows nothing would repeat at once for ever.
                if (!painted && !terminated_ && !restart_)
                    break;
            }
        }
        // -1 marks that no frame is active.
        activeImage_ = -1;
        DoEvent(&TGIFPainter::OnAnimationEnd);
    } catch (...) {
        // The exception is kept rather than leaving the thread. Because terminated_ is now set,
        // DoSynchronize returns without running anything.
        exception_ = std::current_exception();
        terminated_ = true;
    }
}

void TGIFPainter::WaitWhileSuspended()
{
    // resume_ is null for synchronous painters, so they never block here.
    while (suspended_ && !terminated_ && resume_)
        resume_->WaitFor(TGIFEvent::kInfinite);
}

void TGIFPainter::WaitForFrame(int delay, uint32_t& lastTime, int64_t& correction)
{
    WaitWhileSuspended();
    if (delay <= 0) {
        platform_.YieldThread();
        return;
    }
    // The next frame is rendered before the wait, here and not in the main thread.
    if (picture_) {
        const int index = activeImage_;
        if (index >= 0 && index < Frames().Count())
            Frames().SubImages(index)->GetBitmap();
    }
    const uint32_t now = platform_.Now();
    const int speed = speed_;
    const gifpaint::FrameWait wait = gifpaint::NextFrameWait(delay, speed, Async(), now, lastTime, correction);
    // correction carries timing error from frame to frame. It is kept only at a positive speed.
    if (speed > 0)
        correction = wait.correction;
    lastTime = now;
    if (Async()) {
        if ((wait.infinite || wait.milliseconds > 0) && wake_) {
            const uint32_t ms = wait.infinite
                ? TGIFEvent::kInfinite
                : uint32_t(std::min<int64_t>(wait.milliseconds, TGIFEvent::kInfinite - 1));
            // An early wake resets the timing, so the next delay is measured from now.
            if (wake_->WaitFor(ms)) {
                correction = 0;
                lastTime = platform_.Now();
            }
        }
        // normalPriority_ is set by Stop, so a lowered thread finishes at normal priority.
        if (normalPriority_.exchange(false))
            platform_.SetThreadPriority(tpNormal);
        return;
    }
    // A synchronous painter sleeps in steps of at most 100 ms and pumps messages between them; 250
    // ms becomes 100, 100 and 50. It always sleeps at least 1 ms, and a quit message terminates
    // the painter.
    int64_t left = std::max<int64_t>(1, wait.milliseconds);
    while (left > 0 && !terminated_ && !restart_) {
        const uint32_t start = platform_.Now();
        platform_.Sleep(uint32_t(std::min<int64_t>(100, left)));
        left -= int64_t(uint32_t(platform_.Now() - start));
        if (!platform_.ProcessMessages())
            Terminate();
    }
}

void TGIFPainter::DoSynchronize(const std::function<void()>& method)
{
    if (terminated_)
        return;
    if (!Async()) {
        method();
        return;
    }
    std::shared_ptr<TGIFPainter> self = shared_from_this();
    // The method is skipped if the painter is terminated by the time it runs. The wait is also
    // given up once terminated_ becomes true, for example when the method frees the picture. self
    // keeps the painter valid if the call runs after the wait ends.
    platform_.Synchronize(
        [self, method] {
            if (!self->terminated_)
                method();
        },
        [self] { return self->terminated_.load(); });
}

void TGIFPainter::DoEvent(TGIFPainterEvent TGIFPainter::*event)
{
    DoSynchronize([this, event] {
        // A copy: the handler may free the picture, and with it end this painter's listing.
        const TGIFPainterEvent handler = this->*event;
        if (handler)
            handler(this);
    });
}

// ---------------------------------------------------------------------------------------------
// Painting, in the main thread

void TGIFPainter::DoPaint()
{
    // The handle check catches a canvas that was destroyed while its pointer was still held.
    if (!picture_ || !canvas_ || !TGIFCanvas::IsCanvas(canvasHandle_))
        return;
    const int index = activeImage_;
    if (index < 0 || index >= Frames().Count())
        return;
    composer_->PaintFrame(canvas_->Surface(), rect_, *Frames().SubImages(index), index, disposal_, previousDisposal_);
    // started_ lets Execute raise OnAnimationLoop from the second pass on.
    started_ = true;
    canvas_->Changed(rect_);
}

void TGIFPainter::DoPaintFrame()
{
    const bool alive = canvas_ && TGIFCanvas::IsCanvas(canvasHandle_);
    if (options_.Contains(goValidateCanvas) && !alive) {
        Terminate();
        return;
    }
    // Without the option a painter whose canvas is gone goes on but paints nowhere.
    DoPaint();
}

void TGIFPainter::DoOnTerminate()
{
    // The self-reference moves into a local, so the painter lives until this function returns.
    // This runs in the main thread, either queued by the thread or called from Run.
    std::shared_ptr<TGIFPainter> keep = std::move(self_);
    if (picture_) {
        std::vector<TGIFPainter*>& list = picture_->Painters().LockList();
        // The owner's slot is cleared only while it still points to this painter.
        if (slot_ && *slot_ == this)
            *slot_ = nullptr;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        picture_->Painters().UnlockList();
        if (exception_ && Async()) {
            // No caller is left to take it: the picture's warning handler hears of it.
            try {
                std::rethrow_exception(exception_);
            } catch (const std::exception& e) {
                picture_->Warning(picture_, gsError, e.what());
            } catch (...) {
                picture_->Warning(picture_, gsError, "Animation failed");
            }
        }
    }
    picture_ = nullptr;
    // Runs even after Detach, so the composer's work images are always released.
    composer_->Free();
}
