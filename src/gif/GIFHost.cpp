// The host's picture: TGIFImage behind a narrow face, its events forwarded to the host's handlers.
#include "gif/GIFHost.h"

#include "gif/GIFImage.h"

#include <utility>

TGIFPicture::TGIFPicture() : image_(std::make_unique<TGIFImage>())
{
    // Handlers are looked up when an event comes, so that setting one later is heard; copied
    // first, as the handler may free this picture.
    image_->OnChange = [this](TGIFImage*) {
        const std::function<void()> handler = OnChange;
        if (handler)
            handler();
    };
    const auto forward = [this](TGIFPainterEvent TGIFPicture::*event) {
        return [this, event](TGIFPainter* painter) {
            const TGIFPainterEvent handler = this->*event;
            if (handler)
                handler(painter);
        };
    };
    image_->OnAnimationStart = forward(&TGIFPicture::OnAnimationStart);
    image_->OnBeforeFrame = forward(&TGIFPicture::OnBeforeFrame);
    image_->OnAfterFrame = forward(&TGIFPicture::OnAfterFrame);
    image_->OnAnimationLoop = forward(&TGIFPicture::OnAnimationLoop);
    image_->OnAnimationEnd = forward(&TGIFPicture::OnAnimationEnd);
}

TGIFPicture::~TGIFPicture() = default;

void TGIFPicture::Load(std::span<const uint8_t> bytes, const TGIFLimits& limits)
{
    TReadOnlyMemoryStream stream(bytes);
    image_->SetLimits(limits);
    try {
        image_->LoadFromStream(stream);
    } catch (...) {
        image_->Clear();
        throw;
    }
}

void TGIFPicture::LoadFromFile(const std::string& hostPath, const TGIFLimits& limits)
{
    image_->SetLimits(limits);
    try {
        image_->LoadFromFile(hostPath);
    } catch (...) {
        image_->Clear();
        throw;
    }
}

QImage TGIFPicture::Still()
{
    return image_->GetBitmap();
}

QSize TGIFPicture::Size() const
{
    return QSize(image_->GetWidth(), image_->GetHeight());
}

int TGIFPicture::FrameCount() const
{
    return std::as_const(*image_).Images().Count();
}

TGIFDrawOptions TGIFPicture::DrawOptions() const
{
    return image_->DrawOptions();
}

void TGIFPicture::SetDrawOptions(TGIFDrawOptions options)
{
    image_->SetDrawOptions(options);
}

void TGIFPicture::Draw(TGIFCanvas& canvas, const QRect& rect)
{
    image_->Draw(canvas, rect);
}

void TGIFPicture::PaintStop()
{
    image_->PaintStop();
}

bool TGIFPicture::Painting()
{
    // The lock is held only while the list is inspected, and it is released on every path before
    // the result is returned.
    const bool any = !image_->Painters().LockList().empty();
    image_->Painters().UnlockList();
    return any;
}

const QImage* TGIFPicture::CachedBitmap() const
{
    return image_->CachedBitmap();
}
