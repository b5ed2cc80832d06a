// Drawing pictures and frames: TGIFImage::Draw with its main painter and cached bitmap, the
// painter list operations, and a frame's scaled, masked and tiled drawing.
#include "gif/GIFImage.h"
#include "gif/internal/GIFCompose.h"
#include "gif/internal/GIFPaintTiming.h"

#include <QPainter>

#include <algorithm>

namespace {

// Draws image at its own size from rect's top left corner, column by column, until rect is covered.
void tileImage(QPainter& painter, const QRect& rect, const QImage& image)
{
    // A null image has zero size, and stepping by its width or height would never leave the loop.
    if (image.isNull())
        return;
    // The save and restore keep the clip from staying on the caller's painter.
    painter.save();
    painter.setClipRect(rect);
    // For a rect 100 wide and an image 40 wide, tiles start at x 0, 40 and 80; the last one is
    // clipped at the rect's edge.
    for (int x = rect.left(); x <= rect.right(); x += image.width())
        for (int y = rect.top(); y <= rect.bottom(); y += image.height())
            painter.drawImage(QPoint(x, y), image);
    painter.restore();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Frames

QRect TGIFSubImage::ScaleRect(const QRect& rect) const
{
    // Scaling is against the owning picture's size, or the frame's own size when it belongs to no
    // picture.
    const QSize screen = image_ ? QSize(image_->GetWidth(), image_->GetHeight()) : QSize(Width(), Height());
    return gifpaint::ScaleRect(BoundsRect(), screen, rect);
}

void TGIFSubImage::Draw(QImage& surface, const QRect& rect, bool transparent, bool tile, QRect* changed)
{
    const QSize screen = image_ ? QSize(image_->GetWidth(), image_->GetHeight()) : QSize(Width(), Height());
    const QRect drawn = gifpaint::ApplyFrame(surface, rect, screen, *this, {transparent, tile, false});
    // The area that ApplyFrame reports as drawn is passed back only when the caller asks for it.
    if (changed)
        *changed = drawn;
}

void TGIFSubImage::StretchDraw(QImage& surface, const QRect& rect, bool transparent, bool tile, QRect* changed)
{
    const QRect drawn = gifpaint::DrawFrame(surface, rect, *this, {transparent, tile, false});
    if (changed)
        *changed = drawn;
}

TGIFDrawSource TGIFSubImage::DrawSource(bool transparent, bool ownSize, bool ownColors)
{
    TGIFDrawSource source;
    // Outside the render lock: rendering may report progress, and the handler may free the frame.
    source.bitmap = ownColors ? (Empty() ? QImage() : RenderDirect()) : GetBitmap();
    if (source.bitmap.isNull())
        return source;
    const auto lock = RenderLock();
    // Transparency applies only when the caller asks for it, the frame is flagged transparent and
    // it has a graphic control.
    if (!(transparent && transparent_ && gce_))
        return source;
    // The direct rendering shows the frame's own indices: the transparent index stands for the
    // mask there.
    if (ownSize && source.bitmap.constBits() == Data()) {
        source.transparentIndex = gce_->TransparentColorIndex();
    } else {
        // The mask is built on first need and kept in mask_, so later calls reuse it.
        if (mask_.isNull())
            BuildMask();
        source.mask = mask_;
    }
    return source;
}

// ---------------------------------------------------------------------------------------------
// Pictures

std::shared_ptr<TGIFPainter> TGIFImage::InternalPaint(TGIFPainter** slot, TGIFCanvas* canvas, const QRect& rect,
                                                      TGIFDrawOptions options)
{
    // With nothing to draw, any slot is cleared under the list lock and no painter is made.
    if (GetEmpty() || rect.isEmpty()) {
        if (slot) {
            Painters().LockList();
            *slot = nullptr;
            Painters().UnlockList();
        }
        return nullptr;
    }
    // A single frame has nothing to animate, so it is always painted synchronously.
    if (images_->Count() == 1) {
        options.Exclude(goAsync);
        options.Exclude(goAnimate);
    }
    std::shared_ptr<TGIFPainter> painter = TGIFPainter::Create(this, canvas, rect, options, slot);
    painter->OnAnimationStart = OnAnimationStart;
    painter->OnBeforeFrame = OnBeforeFrame;
    painter->OnAfterFrame = OnAfterFrame;
    painter->OnAnimationLoop = OnAnimationLoop;
    painter->OnAnimationEnd = OnAnimationEnd;
    // The painter is registered and the slot is set under one lock, so MainPainter never sees the
    // slot pointing at a painter that is not in the list.
    Painters().LockList().push_back(painter.get());
    if (slot)
        *slot = painter.get();
    Painters().UnlockList();
    // An asynchronous painter goes back to the caller to be started. A synchronous one runs to its
    // end here, and nullptr is returned.
    if (options.Contains(goAsync))
        return painter;
    painter->Run();
    return nullptr;
}

TGIFPainter* TGIFImage::Paint(TGIFCanvas* canvas, const QRect& rect, TGIFDrawOptions options)
{
    std::shared_ptr<TGIFPainter> painter = InternalPaint(nullptr, canvas, rect, options);
    // Only an asynchronous painter comes back non-null; a synchronous one has already run.
    if (painter)
        painter->Start();
    return painter.get();
}

TGIFPainter* TGIFImage::MainPainter()
{
    // mainPainter_ is read under the list lock because StopDraw and PaintStop change it under that
    // lock.
    Painters().LockList();
    TGIFPainter* painter = mainPainter_;
    Painters().UnlockList();
    return painter;
}

const QImage* TGIFImage::CachedBitmap() const
{
    return drawBitmap_ ? &drawBitmap_->Surface() : nullptr;
}

namespace {
template <class F>
void forEachPainter(TGIFPainterList& list, F f)
{
    // The list is copied under the lock and the lock is released before the calls, so the calls
    // run without the lock held.
    const std::vector<TGIFPainter*> painters = list.LockList();
    list.UnlockList();
    for (TGIFPainter* painter : painters)
        f(painter);
}
} // namespace

void TGIFImage::PaintStart()
{
    forEachPainter(painters_, [](TGIFPainter* p) { p->Start(); });
}
void TGIFImage::PaintPause()
{
    forEachPainter(painters_, [](TGIFPainter* p) { p->Suspend(); });
}
void TGIFImage::PaintResume()
{
    forEachPainter(painters_, [](TGIFPainter* p) { p->Resume(); });
}
void TGIFImage::PaintRestart()
{
    forEachPainter(painters_, [](TGIFPainter* p) { p->Restart(); });
}

void TGIFImage::WaitForPainters(const std::function<bool()>& done)
{
    // Holding its own copy of alive_ lets the loop notice when the picture is destroyed during
    // synchronisation, and stop without touching this.
    const std::shared_ptr<bool> alive = alive_;
    while (*alive && !done())
        GIFPaintPlatform().CheckSynchronize(10);
}

void TGIFImage::PaintStop()
{
    const std::shared_ptr<bool> alive = alive_;
    // Each pass detaches synchronous painters, stops asynchronous ones and pumps synchronisation.
    // Passes repeat until no asynchronous painter is left. Only then is the cached bitmap freed.
    for (;;) {
        std::vector<TGIFPainter*> async;
        std::vector<TGIFPainter*>& list = painters_.LockList();
        for (auto it = list.rbegin(); it != list.rend(); ++it) {
            if ((*it)->Async()) {
                async.push_back(*it);
                continue;
            }
            // A synchronous painter runs further up this thread: it lets go of the picture now
            // and ends when its call returns.
            if (mainPainter_ == *it)
                mainPainter_ = nullptr;
            (*it)->Detach();
        }
        // Synchronous painters are removed after the walk, not during it, since erasing would
        // invalidate the reverse iterators.
        list.erase(std::remove_if(list.begin(), list.end(), [](TGIFPainter* p) { return !p->Async(); }), list.end());
        painters_.UnlockList();
        if (async.empty())
            break;
        for (TGIFPainter* painter : async)
            painter->Stop();
        // Ended painters leave the list from the calls run here.
        GIFPaintPlatform().CheckSynchronize(10);
        if (!*alive)
            return;
    }
    drawBitmap_.reset();
    FreeBitmap();
}

void TGIFImage::StopDraw()
{
    TGIFPainter* painter = MainPainter();
    if (painter) {
        if (painter->Async()) {
            painter->Stop();
            const std::shared_ptr<bool> alive = alive_;
            // The wait ends when the stopped painter no longer is the main painter.
            WaitForPainters([&] { return MainPainter() != painter; });
            if (!*alive)
                return;
        } else {
            // A synchronous painter is unlinked and detached directly; it ends when its own call
            // returns.
            std::vector<TGIFPainter*>& list = painters_.LockList();
            list.erase(std::remove(list.begin(), list.end(), painter), list.end());
            mainPainter_ = nullptr;
            painter->Detach();
            painters_.UnlockList();
        }
    }
    drawBitmap_.reset();
}

void TGIFImage::Draw(TGIFCanvas& canvas, const QRect& rect)
{
    // A nested call made while drawing returns at once.
    if (drawing_ || GetEmpty())
        return;
    const std::shared_ptr<bool> alive = alive_;
    drawing_ = true;
    // Done resets drawing_ on every return path, unless the picture was destroyed in the meantime.
    struct Done {
        TGIFImage* self;
        std::shared_ptr<bool> alive;
        ~Done()
        {
            if (*alive)
                self->drawing_ = false;
        }
    } done{this, alive};

    // One frame, or animation switched off, draws frame 0 straight onto the canvas.
    if (images_->Count() == 1 || !drawOptions_.Contains(goAnimate)) {
        images_->SubImages(0)->Draw(canvas.Surface(), rect, drawOptions_.Contains(goTransparent),
                                    drawOptions_.Contains(goTile));
        canvas.Changed(rect);
        return;
    }
    const bool direct = drawOptions_.Contains(goDirectDraw);
    if (!drawBitmap_ || direct) {
        TGIFPainter* current = MainPainter();
        // A new painter is started only when there is none, or the current one targets another
        // canvas or rect.
        if (!current || current->CanvasHandle() != canvas.Handle() || current->Rect() != rect) {
            StopDraw();
            if (!*alive)
                return;
            TGIFCanvas* target = &canvas;
            QRect area = rect;
            // In buffered mode the painter draws into a picture-sized bitmap seeded with what lies
            // under rect (scaled to the picture's size). Each change in the bitmap calls
            // Changed().
            if (!direct) {
                // Transparent parts of the animation show what was under the picture.
                drawBitmap_ = std::make_unique<TGIFImageCanvas>(QSize(GetWidth(), GetHeight()));
                area = QRect(0, 0, GetWidth(), GetHeight());
                {
                    QPainter painter(&drawBitmap_->Surface());
                    painter.setCompositionMode(QPainter::CompositionMode_Source);
                    painter.drawImage(area, canvas.Surface(), rect);
                }
                drawBitmap_->OnChanged = [this](const QRect&) { Changed(); };
                target = drawBitmap_.get();
            }
            std::shared_ptr<TGIFPainter> painter = InternalPaint(&mainPainter_, target, area, drawOptions_);
            if (!*alive)
                return;
            if (painter)
                painter->Start();
        }
        // In direct mode the painter itself draws on the canvas, so nothing is copied here.
        if (direct)
            return;
        // The wait lasts until the first frame is in the bitmap, or the painter is gone, so the
        // first Draw shows a frame.
        WaitForPainters([this] {
            TGIFPainter* painter = MainPainter();
            return !painter || painter->FirstFramePainted();
        });
        if (!*alive)
            return;
    }
    // The bitmap can be gone after the wait or after StopDraw.
    if (!drawBitmap_)
        return;
    QPainter painter(&canvas.Surface());
    // With tiling the bitmap repeats at its own size; otherwise it is stretched to rect.
    if (drawOptions_.Contains(goTile))
        tileImage(painter, rect, drawBitmap_->Surface());
    else
        painter.drawImage(rect, drawBitmap_->Surface());
    painter.end();
    canvas.Changed(rect);
}
