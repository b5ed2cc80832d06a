// The picture: load, clear, copy, warnings, progress and the first-frame bitmap.
#include "gif/GIFImage.h"

#include "gif/internal/GIFCompose.h"
#include "gif/internal/LZW.h"

#include <algorithm>

TGIFImage::TGIFImage() :
    images_(std::make_unique<TGIFImageList>(this)),
    header_(std::make_unique<TGIFHeader>(this)),
    drawOptions_(GIFImageDefaultDrawOptions),
    colorReduction_(GIFImageDefaultColorReduction),
    reductionBits_(GIFImageDefaultColorReductionBits),
    ditherMode_(GIFImageDefaultDitherMode),
    compression_(GIFImageDefaultCompression),
    threadPriority_(GIFImageDefaultThreadPriority),
    animationSpeed_(GIFImageDefaultAnimationSpeed)
{
}

TGIFImage::~TGIFImage()
{
    // Painters end while the frames they read still exist. Only then is the shared flag set false,
    // so code that ran a handler and kept its own copy of the flag sees that the picture is gone.
    PaintStop();
    *alive_ = false;
    // Frames leave the list as they go; the list must still be there for them.
    images_->Clear();
}

void TGIFImage::LoadFromStream(TStream& stream)
{
    Progress(this, psStarting, 0, false, QRect(), "Loading...");
    const TLZWDecodeScope decoderTables;
    try {
        // Clear first, so a picture that is loaded again starts with no painters and no old
        // frames, header or palette.
        Clear();
        // The start is recorded so that a failed read leaves the stream where the caller had it,
        // as the header promises.
        const int64_t start = stream.Position();
        try {
            header_->LoadFromStream(stream);
            // The screen limits are checked as soon as the header is read, before any frame is
            // allocated. For example, with ScreenWidth 1000 a header width of 1200 raises
            // geInvalidDimensions.
            if ((limits_.ScreenWidth && GetWidth() > *limits_.ScreenWidth) ||
                (limits_.ScreenHeight && GetHeight() > *limits_.ScreenHeight))
                throw GIFException(TGIFError::geInvalidDimensions);
            images_->LoadFromStream(stream, this);
            TGIFTrailer trailer(this);
            trailer.LoadFromStream(stream);
        } catch (...) {
            stream.SetPosition(start);
            throw;
        }
    } catch (...) {
        // A failed load still ends its progress report, with 0 percent, and still raises Changed.
        // Whatever the reader had filled in stays until the caller clears it.
        Progress(this, psEnding, 0, true, QRect(), "Loading...");
        Changed();
        throw;
    }
    Progress(this, psEnding, 100, true, QRect(), "Loading...");
    Changed();
}

void TGIFImage::SaveToStream(TStream& stream)
{
    Progress(this, psStarting, 0, false, QRect(), "Saving...");
    // Nothing reaches the caller's stream unless the whole picture could be encoded: the picture
    // is collected first, or, appended to a memory stream, cut off again on failure.
    auto* memory = dynamic_cast<TMemoryStream*>(&stream);
    const int64_t start = memory ? memory->Position() : 0;
    // The output goes straight to the stream only when it is a memory stream positioned at its
    // end, since only such a stream can be cut back. For example, size 50 at position 50 writes
    // directly from byte 50. Position 20 collects the output in a buffer and copies it in only on
    // success.
    const bool direct = memory && start == memory->Size();
    TMemoryStream buffer;
    TStream& target = direct ? stream : buffer;
    try {
        header_->SaveToStream(target);
        const int count = images_->Count();
        for (int i = 0; i < count; ++i) {
            images_->SubImages(i)->SaveToStream(target);
            // The percentage counts finished frames. With 4 frames it reports 25, 50, 75 and 100.
            // With no frames the loop never runs, so nothing is divided by zero.
            Progress(this, psRunning, static_cast<uint8_t>((i + 1) * 100 / count), false, QRect(), "Saving...");
        }
        // The single ';' trailer byte closes the GIF data stream.
        target.WriteByte(';');
        if (!direct)
            stream.WriteBuffer(buffer.Data().data(), static_cast<int64_t>(buffer.Data().size()));
    } catch (...) {
        if (direct) {
            // Everything appended since the start is dropped, which restores the size and position
            // the caller had.
            memory->Data().resize(static_cast<size_t>(start));
            memory->SetPosition(start);
        }
        Progress(this, psEnding, 0, true, QRect(), "Saving...");
        throw;
    }
    Progress(this, psEnding, 100, true, QRect(), "Saving...");
}

void TGIFImage::WriteData(TStream& stream)
{
    if (GIFImageOptimizeOnStream)
        Optimize(TGIFOptimizeOptions::All());
    SaveToStream(stream);
}

void TGIFImage::LoadFromFile(const std::string& hostPath)
{
    TFileStream stream(hostPath, TFileStream::fmOpenRead);
    LoadFromStream(stream);
}

void TGIFImage::SaveToFile(const std::string& hostPath)
{
    TMemoryStream stream;
    SaveToStream(stream);
    WriteFileAtomically(hostPath, stream.Data());
}

void TGIFImage::Clear()
{
    // Painters read the frames and header, so they end before anything is freed.
    PaintStop();
    FreeBitmap();
    images_->Clear();
    header_->Clear();
    palette_.clear();
    // The load's count of allocated frame pixels starts again from zero for the next load.
    loadedPixels_ = 0;
}

void TGIFImage::Assign(const TPersistent* source)
{
    // Copying from itself would clear the source before reading it.
    if (source == this)
        return;
    if (source == nullptr) {
        Clear();
        return;
    }
    const auto* other = dynamic_cast<const TGIFImage*>(source);
    if (!other) {
        // Pictures from bitmaps come with colour reduction.
        TPersistent::Assign(source);
        return;
    }
    Clear();
    // The copy reports through the source's handlers; this picture's own come back afterwards.
    struct Borrow {
        TGIFImage& self;
        TProgressEvent progress;
        TGIFWarning warning;
        ~Borrow()
        {
            self.OnProgress = std::move(progress);
            self.OnWarning = std::move(warning);
        }
    } borrow{*this, std::move(OnProgress), std::move(OnWarning)};
    OnProgress = other->OnProgress;
    OnWarning = other->OnWarning;

    Progress(this, psStarting, 0, false, QRect(), "Copying...");
    try {
        header_->Assign(other->header_.get());
        // Limits, compression, reduction bits and animation speed are not copied and stay this
        // picture's own.
        threadPriority_ = other->threadPriority_;
        drawBackgroundColor_ = other->drawBackgroundColor_;
        drawOptions_ = other->drawOptions_;
        colorReduction_ = other->colorReduction_;
        ditherMode_ = other->ditherMode_;
        const int count = other->images_->Count();
        for (int i = 0; i < count; ++i) {
            // Each frame is deleted here if its copy fails, because until Add it is not in the
            // list that would free it.
            auto* frame = new TGIFSubImage(this);
            try {
                frame->Assign(other->images_->SubImages(i));
            } catch (...) {
                delete frame;
                throw;
            }
            images_->Add(frame);
            // The percentage counts frames before this one. With 4 frames it reports 0, 25, 50 and
            // 75, and the final 100 comes with psEnding.
            Progress(this, psRunning, static_cast<uint8_t>(i * 100 / count), false, QRect(), "Copying...");
        }
    } catch (...) {
        Progress(this, psEnding, 0, true, QRect(), "Copying...");
        throw;
    }
    Progress(this, psEnding, 100, true, QRect(), "Copying...");
    Changed();
}

TGIFImageList& TGIFImage::Images()
{
    StopPainting();
    return *images_;
}

TGIFHeader& TGIFImage::Header()
{
    StopPainting();
    return *header_;
}

TGIFColorMap& TGIFImage::GetColorMap()
{
    StopPainting();
    return header_->ColorMap();
}

void TGIFImage::StopPainting()
{
    // The lock covers only the check and is released before PaintStop is called.
    const bool running = !painters_.LockList().empty();
    painters_.UnlockList();
    if (running)
        PaintStop();
}

void TGIFImage::Warning(TPersistent* sender, TGIFSeverity severity, const std::string& message)
{
    // A copy: the handler may free the picture.
    const TGIFWarning handler = OnWarning;
    if (handler)
        handler(sender, severity, message);
}

void TGIFImage::Progress(TPersistent* sender, TProgressStage stage, uint8_t percentDone, bool redrawNow,
                         const QRect& rect, const std::string& message)
{
    const TProgressEvent handler = OnProgress;
    if (handler)
        handler(sender, stage, percentDone, redrawNow, rect, message);
}

void TGIFImage::Changed()
{
    if (OnChange)
        OnChange(this);
}

// ---------------------------------------------------------------------------------------------

TColor TGIFImage::ScreenBackground()
{
    // The explicit draw background comes first. Without one, the result is white when there is no
    // global colour table, and otherwise the header's background colour.
    if (drawBackgroundColor_)
        return *drawBackgroundColor_;
    if (header_->ColorMap().Count() == 0)
        return RGBColor(255, 255, 255);
    return header_->BackgroundColor();
}

QImage TGIFImage::GetBitmap()
{
    // A cached bitmap is returned as it is. An empty picture returns the null bitmap_.
    if (!bitmap_.isNull() || GetEmpty())
        return bitmap_;
    TGIFSubImage* first = images_->SubImages(0);
    // A first frame that covers the whole logical screen needs no compositing, so its own bitmap
    // is used.
    if (first->Width() == GetWidth() && first->Height() == GetHeight()) {
        bitmap_ = first->GetBitmap();
        return bitmap_;
    }
    const int width = GetWidth(), height = GetHeight();
    // The product is taken in 64 bits so that large sides such as 70000×70000 cannot overflow int
    // before the limit check, which runs before anything is allocated.
    if (int64_t(width) * height > MaximumFramePixels())
        throw GIFException(TGIFError::geInvalidDimensions);
    if (width == 0 || height == 0)
        return bitmap_;
    QImage screen(width, height, QImage::Format_RGB32);
    if (screen.isNull())
        throw std::bad_alloc();
    const TColor back = ScreenBackground();
    // TColor holds red in its low byte, green in the next and blue in bits 16–23, as the shifts
    // read it. For example, 0xFF8000 gives red 0x00, green 0x80 and blue 0xFF.
    screen.fill(qRgb(back & 0xFF, (back >> 8) & 0xFF, (back >> 16) & 0xFF));
    // Every pixel of the frame in its own colours, over the background.
    gifpaint::ApplyFrame(screen, screen.rect(), screen.size(), *first, {.transparent = false, .ownColors = true});
    bitmap_ = std::move(screen);
    return bitmap_;
}

void TGIFImage::SetWidth(int width)
{
    // Every frame is checked before painters are stopped, so a width that is refused changes
    // nothing. For example, a frame with Left 10 and Width 100 refuses any width below 110.
    for (int i = 0; i < images_->Count(); ++i) {
        const TGIFSubImage* frame = images_->SubImages(i);
        if (frame->Left() + frame->Width() > width)
            throw GIFException(TGIFError::geWidthTooSmall);
    }
    StopPainting();
    header_->SetWidth(width);
    FreeBitmap();
    Changed();
}

void TGIFImage::SetHeight(int height)
{
    for (int i = 0; i < images_->Count(); ++i) {
        const TGIFSubImage* frame = images_->SubImages(i);
        if (frame->Top() + frame->Height() > height)
            throw GIFException(TGIFError::geHeightTooSmall);
    }
    StopPainting();
    header_->SetHeight(height);
    FreeBitmap();
    Changed();
}

QList<QRgb> TGIFImage::GetPalette()
{
    // The palette is built on first request and kept until FreeBitmap clears it.
    if (palette_.isEmpty())
        palette_ = header_->ColorMap().ExportPalette();
    return palette_;
}

bool TGIFImage::GetIsTransparent() const
{
    for (int i = 0; i < images_->Count(); ++i)
        if (images_->SubImages(i)->Transparent())
            return true;
    return false;
}

TGIFVersion TGIFImage::GetVersion() const
{
    if (GetEmpty())
        return gvUnknown;
    TGIFVersion version = gv87a;
    // The loop stops once gv89a is reached, since std::max over the versions cannot rise past it.
    for (int i = 0; i < images_->Count() && version != gv89a; ++i)
        version = std::max(version, images_->SubImages(i)->GetVersion());
    return version;
}

int TGIFImage::GetBitsPerPixel() const
{
    int bits = header_->BitsPerPixel();
    for (int i = 0; i < images_->Count(); ++i)
        bits = std::max(bits, images_->SubImages(i)->ColorMap().GetBitsPerPixel());
    return bits;
}

void TGIFImage::SetDrawOptions(TGIFDrawOptions options)
{
    if (options == drawOptions_)
        return;
    // PaintStop runs the painters' calls, and through them handlers that may free this picture.
    // The local copy of the flag is what tells the method whether any member may still be touched.
    const std::shared_ptr<bool> alive = alive_;
    // Painter threads read the options when they render a frame.
    PaintStop();
    if (!*alive)
        return;
    drawOptions_ = options;
    // Pack drops the rendered bitmaps, which were made under the old options.
    Pack();
    Changed();
}

void TGIFImage::SetAnimationSpeed(int percent)
{
    // For example, 1500 becomes 1000 and -5 becomes 0.
    percent = std::clamp(percent, 0, 1000);
    if (percent == animationSpeed_)
        return;
    animationSpeed_ = percent;
    // mainPainter_ is read only under the painter list's lock, so a painter cannot end while its
    // speed is being set.
    painters_.LockList();
    if (mainPainter_)
        mainPainter_->SetAnimationSpeed(percent);
    painters_.UnlockList();
}

bool TGIFImage::DoDither() const
{
    return drawOptions_.Contains(goDither) && (!drawOptions_.Contains(goAutoDither) || DoAutoDither);
}

void TGIFImage::Pack()
{
    // The cached bitmap goes with the painter that paints into it, and the tables may move,
    // which painter threads read.
    PaintStop();
    FreeBitmap();
    for (int i = 0; i < images_->Count(); ++i)
        images_->SubImages(i)->FreeBitmap();
    // The table is moved only when there is exactly one frame and no global table, and only if
    // that frame has a local table to give.
    if (images_->Count() == 1 && header_->ColorMap().Count() == 0) {
        TGIFSubImage* frame = images_->SubImages(0);
        if (frame->ColorMap().Count() > 0) {
            header_->ColorMap().Assign(&frame->ColorMap());
            frame->ColorMap().Clear();
        }
    }
}

void TGIFImage::FreeBitmap()
{
    if (!bitmap_.isNull())
        bitmap_ = QImage();
    palette_.clear();
}

QImage LoadGIFBitmap(TStream& stream, const TGIFLimits& limits)
{
    // A temporary picture with its own limits. It and its painters are gone when the function
    // returns, and only the bitmap outlives it.
    TGIFImage picture;
    picture.SetLimits(limits);
    picture.LoadFromStream(stream);
    return picture.GetBitmap();
}

QImage LoadGIFBitmap(const std::string& hostPath, const TGIFLimits& limits)
{
    TFileStream stream(hostPath, TFileStream::fmOpenRead);
    return LoadGIFBitmap(stream, limits);
}
