// One frame: reading, pixel buffer, image data and direct rendering.
#include "gif/GIFImage.h"
#include "gif/internal/DitherEngine.h"
#include "gif/internal/LZW.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {
// What a frame without any colour table is shown with: the platform's 16 standard colours.
const QRgb systemColors[16] = {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
                               qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
                               qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
                               qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
} // namespace

// The frame owns its extension list, which is built against the picture, and a colour map whose
// owner is this frame.
TGIFSubImage::TGIFSubImage(TGIFImage* image) :
    TGIFItem(image),
    extensions_(std::make_unique<TGIFExtensionList>(image)),
    colorMap_(this)
{
}

TGIFSubImage::~TGIFSubImage()
{
    // Leaving the list stops the painters, before anything of the frame goes; extensions refer
    // back to the frame, so they go while it is whole.
    if (image_)
        image_->Images().Remove(this);
    extensions_->Clear();
}

void TGIFSubImage::Clear()
{
    extensions_->Clear();
    colorMap_.Clear();
    descriptor_ = TImageDescriptor{};
    data_.reset();
    dataSize_ = 0;
    FreeBitmap();
    // needMask_ returns to true so that BuildMask makes a mask again once new transparent data
    // arrives.
    needMask_ = true;
    transparent_ = false;
}

void TGIFSubImage::Assign(const TPersistent* source)
{
    // Self-assignment returns early, because the Clear below would otherwise wipe the source
    // before it is copied.
    if (source == this)
        return;
    if (source == nullptr) {
        Clear();
        return;
    }
    // A source that is not a frame goes to the base, which raises geUnsupportedAssign.
    const auto* other = dynamic_cast<const TGIFSubImage*>(source);
    if (!other) {
        TGIFItem::Assign(source);
        return;
    }
    Clear();
    descriptor_ = other->descriptor_;
    colorMap_.Assign(&other->colorMap_);
    for (int i = 0; i < other->extensions_->Count(); ++i) {
        const TGIFExtension* extension = other->extensions_->Extensions(i);
        // Each extension is recreated by its own class with this frame as owner. Until Add,
        // nothing owns the copy, so a failed Assign deletes it before rethrowing.
        TGIFExtension* copy = extension->ClassType()->Create(this);
        try {
            copy->Assign(extension);
        } catch (...) {
            delete copy;
            throw;
        }
        extensions_->Add(copy);
    }
    transparent_ = other->transparent_;
    // Pixels are copied byte for byte into a zero-filled buffer from AllocatePixels, which also
    // checks the size against the frame limit.
    if (other->data_) {
        AllocatePixels(other->dataSize_, 0);
        std::memcpy(data_.get(), other->data_.get(), static_cast<size_t>(dataSize_));
    }
}

TGIFVersion TGIFSubImage::GetVersion() const
{
    // A local map marked Optimized (written with flag 0x20) or any extension needs the 89a format.
    return colorMap_.Optimized() || extensions_->Count() > 0 ? gv89a : gv87a;
}

void TGIFSubImage::LoadFromStream(TStream& stream)
{
    Clear();
    extensions_->LoadFromStream(stream, this);
    // After the extensions, the next byte is peeked and put back. A trailer ';' or a 0 means the
    // frame carries only extensions, and the caller then sees that byte itself.
    uint8_t next;
    if (!stream.ReadByte(next))
        return;
    stream.Seek(-1, TSeekOrigin::soCurrent);
    if (next == ';' || next == 0)
        return; // extensions only, no image
    stream.ReadExactly(&descriptor_, sizeof descriptor_);
    // A zero width or height is replaced by the logical screen size, with a warning, so the frame
    // still decodes into a buffer of that size.
    if (descriptor_.Width == 0 || descriptor_.Height == 0) {
        descriptor_.Height = static_cast<uint16_t>(image_ ? image_->GetHeight() : 0);
        descriptor_.Width = static_cast<uint16_t>(image_ ? image_->GetWidth() : 0);
        Warning(gsWarning, "Image exceeds Logical Screen size");
    }
    if (descriptor_.PackedFields & 0x80) {
        // The low three bits give the table size as 2 << n: 0 gives 2 entries and 7 gives 256.
        const int count = 2 << (descriptor_.PackedFields & 7);
        if (count < 2 || count > 256)
            throw GIFException(TGIFError::geImageColors);
        colorMap_.LoadFromStream(stream, count);
    }
    Decompress(stream);
    // With GIFImageRenderOnLoad set, the bitmap is rendered now instead of on first paint.
    if (GIFImageRenderOnLoad)
        GetBitmap();
}

void TGIFSubImage::SaveToStream(TStream& stream)
{
    if (Empty() && PicturesFollow()) {
        // A reader gives these blocks to the next picture, where a graphic control would replace
        // that picture's own delay, disposal and transparency: it is left out.
        for (int i = 0; i < extensions_->Count(); ++i)
            if (extensions_->Extensions(i)->GetExtensionType() != 0xF9)
                extensions_->Extensions(i)->SaveToStream(stream);
        return;
    }
    // Extensions always come before the descriptor. An empty frame with no pictures after it
    // writes all of them, graphic control included, and then stops.
    extensions_->SaveToStream(stream);
    if (Empty())
        return;
    // Only the interlace bit survives from the old fields. A local table sets 0x80 and the size
    // code bits - 1, so a 16-colour map (4 bits) gives code 3.
    uint8_t packed = descriptor_.PackedFields & 0x40;
    if (colorMap_.Count() > 0) {
        packed |= 0x80 | uint8_t((colorMap_.GetBitsPerPixel() - 1) & 7);
        if (colorMap_.Optimized())
            packed |= 0x20;
    } else {
        // Without a local table, bits 0x18 are kept as they were.
        packed |= descriptor_.PackedFields & 0x18;
    }
    descriptor_.PackedFields = packed;
    // The separator is set every time, so the record written always opens with ','.
    descriptor_.Separator = ',';
    stream.WriteBuffer(&descriptor_, sizeof descriptor_);
    colorMap_.SaveToStream(stream);
    Compress(stream);
}

bool TGIFSubImage::PicturesFollow() const
{
    if (!image_)
        return false;
    const TGIFImageList& frames = *image_->images_;
    // The scan starts after this frame. For an unlisted frame, IndexOf gives -1, so i starts at 0
    // and the i > 0 test ends the loop at once.
    for (int i = frames.IndexOf(this) + 1; i > 0 && i < frames.Count(); ++i)
        if (!frames.SubImages(i)->Empty())
            return true;
    return false;
}

void TGIFSubImage::AllocatePixels(int64_t size, int fill)
{
    // The limit is checked before anything is freed, so a refused size leaves the old pixels in
    // place. A size of 0 still drops the buffer and the bitmap.
    if (size < 0 || size > (image_ ? image_->MaximumFramePixels() : GIFMaximumFramePixels))
        throw GIFException(TGIFError::geInvalidDimensions);
    data_.reset();
    dataSize_ = 0;
    FreeBitmap();
    if (size == 0)
        return;
    // fill < 0 leaves the pixels unset for a caller that writes them all.
    auto* p = static_cast<uint8_t*>(fill == 0 ? std::calloc(static_cast<size_t>(size), 1)
                                              : std::malloc(static_cast<size_t>(size)));
    if (!p)
        throw std::bad_alloc();
    if (fill > 0)
        std::memset(p, fill, static_cast<size_t>(size));
    // FreeDeleter matches calloc and malloc. data_ is shared so that a bitmap from RenderDirect
    // can keep the pixels alive.
    data_.reset(p, gifdetail::FreeDeleter{});
    dataSize_ = size;
}

void TGIFSubImage::Decompress(TStream& stream)
{
    // The product is taken in 64 bits: 65535 x 65535 is 4,294,836,225, over the default 1 << 28,
    // so it is refused before allocation.
    const int64_t size = int64_t(Width()) * Height();
    if (size > (image_ ? image_->MaximumFramePixels() : GIFMaximumFramePixels))
        throw GIFException(TGIFError::geInvalidDimensions);
    if (image_) {
        // loadedPixels_ sums every frame decoded into the picture. With a limit of 1 << 30, four
        // frames of 1 << 28 fit exactly, and a fifth raises geInvalidDimensions.
        if (image_->loadedPixels_ + size > image_->MaximumTotalPixels())
            throw GIFException(TGIFError::geInvalidDimensions);
        image_->loadedPixels_ += size;
    }
    // The decoder writes every pixel: those the data reaches, and the fill for the rest.
    AllocatePixels(size, -1);
    // A zero-size frame has no buffer, so the decoder is handed one spare byte instead of a null
    // pointer.
    uint8_t none = 0;
    const TGIFWarningSink sink = [this](TGIFSeverity severity, const std::string& message) {
        Warning(severity, message);
    };
    // The last argument is the fill for pixels the data does not reach: the transparent index for
    // a transparent frame with a graphic control, otherwise 0.
    DecompressFrameFilled(stream, data_ ? data_.get() : &none, Width(), Height(), Interlaced(), sink,
                          transparent_ && gce_ ? gce_->TransparentColorIndex() : 0);
}

void TGIFSubImage::Compress(TStream& stream)
{
    int bits = 0;
    int count = 0;
    // A local table gives its own bits and count. Otherwise the global table's bits are used with
    // count 1 << bits, its full size.
    if (colorMap_.Count() > 0) {
        bits = colorMap_.GetBitsPerPixel();
        count = colorMap_.Count();
    } else if (image_ && image_->header_->ColorMap().Count() > 0) {
        bits = image_->header_->ColorMap().GetBitsPerPixel();
        count = 1 << bits;
    }
    if (bits == 0) {
        // No table at all is valid GIF: the viewer supplies the colours. The code size covers
        // the largest index so that every pixel comes back as it was.
        const uint8_t* p = data_.get();
        // For example, a highest index of 5 stops the loop at 3 bits (8 > 5). An empty frame or a
        // top of 0 gives 1 bit.
        const uint8_t top = Empty() ? 0 : *std::max_element(p, p + dataSize_);
        for (bits = 1; (1 << bits) <= top; ++bits) { }
        count = 256;
    }
    const TGIFCompression method = image_ ? image_->Compression() : GIFImageDefaultCompression;
    CompressFrame(stream, method, bits, count, data_.get(), Interlaced(), Height(), Width());
}

TGIFColorMap* TGIFSubImage::ActiveColorMap()
{
    if (colorMap_.Count() > 0)
        return &colorMap_;
    // Painter threads come here: never through the accessor that stops them.
    return image_ ? &image_->header_->ColorMap() : nullptr;
}

int TGIFSubImage::GetBounds(int index) const
{
    // Index 1 to 4 select left, top, width and height; any other index reads 0.
    switch (index) {
    case 1: return descriptor_.Left;
    case 2: return descriptor_.Top;
    case 3: return descriptor_.Width;
    case 4: return descriptor_.Height;
    default: return 0;
    }
}

void TGIFSubImage::SetBounds(int index, int value)
{
    // Values are clamped to the 16-bit fields: -5 becomes 0 and 70000 becomes 65535.
    const auto v = static_cast<uint16_t>(std::clamp(value, 0, 65535));
    if (index == 1 || index == 2) {
        (index == 1 ? descriptor_.Left : descriptor_.Top) = v;
    } else if (index == 3 || index == 4) {
        const int oldWidth = Width(), oldHeight = Height();
        const int width = index == 3 ? v : oldWidth, height = index == 4 ? v : oldHeight;
        // Resizing keeps the top-left overlap and zero-fills the rest. Going from 4x2 to 3x3
        // copies 3 bytes from each of the two old rows, and row 2 stays zero. old holds the former
        // pixels until the copy is done.
        if (data_) {
            auto old = std::move(data_);
            AllocatePixels(int64_t(width) * height, 0);
            for (int y = 0; y < std::min(oldHeight, height); ++y)
                std::memcpy(data_.get() + int64_t(y) * width, old.get() + int64_t(y) * oldWidth,
                            static_cast<size_t>(std::min(oldWidth, width)));
        }
        descriptor_.Width = static_cast<uint16_t>(width);
        descriptor_.Height = static_cast<uint16_t>(height);
    } else {
        return;
    }
    // Any bounds change drops this frame's cached bitmap and the picture's composed one.
    FreeBitmap();
    if (image_)
        image_->FreeBitmap();
}

void TGIFSubImage::SetInterlaced(bool interlaced)
{
    // Bit 0x40 of the packed fields is the interlace flag, which Decompress and Compress read back
    // through Interlaced.
    descriptor_.PackedFields = uint8_t(interlaced ? descriptor_.PackedFields | 0x40 : descriptor_.PackedFields & ~0x40);
}

uint8_t TGIFSubImage::Pixels(int x, int y) const
{
    if (Empty())
        throw GIFException(TGIFError::geImageEmpty);
    if (x < 0 || y < 0 || x >= Width() || y >= Height())
        throw GIFException(TGIFError::gePixelCoordinates);
    return data_.get()[int64_t(y) * Width() + x];
}

void TGIFSubImage::SetPixels(int x, int y, uint8_t index)
{
    // ScanLine does the emptiness and row checks, so only x is checked here.
    ScanLine(y);
    if (x < 0 || x >= Width())
        throw GIFException(TGIFError::gePixelCoordinates);
    data_.get()[int64_t(y) * Width() + x] = index;
    FreeBitmap();
    if (image_)
        image_->FreeBitmap();
}

uint8_t* TGIFSubImage::ScanLine(int row)
{
    if (Empty())
        throw GIFException(TGIFError::geImageEmpty);
    if (row < 0 || row >= Height())
        throw GIFException(TGIFError::gePixelCoordinates);
    return data_.get() + int64_t(row) * Width();
}

// ---------------------------------------------------------------------------------------------
// Rendering

QList<QRgb> TGIFSubImage::GetPalette()
{
    std::unique_lock<std::recursive_mutex> lock;
    if (image_)
        lock = std::unique_lock(image_->renderLock_);
    if (palette_.isEmpty()) {
        // Always 256 entries: damaged data may hold indices past the table, shown as entry 0
        // like any out-of-table colour lookup.
        TGIFColorMap* map = ActiveColorMap();
        if (map && map->Count() > 0) {
            palette_ = map->ExportPalette();
            // The gap is filled with entry 0: a 4-colour map leaves entries 4 to 255 equal to
            // entry 0.
            palette_.resize(256, palette_.front());
        } else {
            // Without any table, the 16 standard colours fill entries 0 to 15 and black fills the
            // rest.
            palette_ = QList<QRgb>(std::begin(systemColors), std::end(systemColors));
            palette_.resize(256, systemColors[0]);
        }
    }
    return palette_;
}

QImage TGIFSubImage::RenderDirect()
{
    const int width = Width(), height = Height();
    // The bitmap shows the frame's own pixels (read-only; a write would detach a copy) and keeps
    // them alive while any copy of it lives.
    auto* keep = new std::shared_ptr<uint8_t>(data_);
    // An 8-bit indexed image uses width bytes per line. The cleanup function deletes the
    // shared_ptr copy when the last QImage sharing these bytes goes.
    QImage bitmap(
        static_cast<const uchar*>(data_.get()), width, height, width, QImage::Format_Indexed8,
        [](void* p) { delete static_cast<std::shared_ptr<uint8_t>*>(p); }, keep);
    // keep is deleted here only for a null image; for any other image, the cleanup function owns
    // it.
    if (bitmap.isNull()) {
        delete keep;
        throw std::bad_alloc();
    }
    bitmap.setColorTable(GetPalette());
    return bitmap;
}

void TGIFSubImage::BuildMask()
{
    const int width = Width(), height = Height();
    const uint8_t* src;

    QImage mask;
    // A mask is made only for a transparent frame with a graphic control and needMask_ set;
    // otherwise mask_ ends up null. In MonoLSB, bit k of byte x >> 3 is pixel x + k, and it is set
    // (black, entry 1) for opaque pixels and clear (white) for transparent ones.
    if (transparent_ && gce_ && needMask_) {
        const uint8_t transparent = gce_->TransparentColorIndex();
        mask = QImage(width, height, QImage::Format_MonoLSB);
        if (mask.isNull())
            throw std::bad_alloc();
        mask.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
        src = data_.get();
        for (int y = 0; y < height; ++y, src += width) {
            uchar* bits = mask.scanLine(y);
            int x = 0;
            for (; x + 8 <= width; x += 8) {
                unsigned byte = 0;
                for (int k = 0; k < 8; ++k)
                    byte |= unsigned(src[x + k] != transparent) << k;
                bits[x >> 3] = uchar(byte);
            }
            // A row width that is not a multiple of 8 leaves a partial byte: a width of 10 puts 2
            // bits into the second byte.
            if (x < width) {
                unsigned byte = 0;
                for (int k = 0; x + k < width; ++k)
                    byte |= unsigned(src[x + k] != transparent) << k;
                bits[x >> 3] = uchar(byte);
            }
        }
    }
    mask_ = std::move(mask);
}

// For a palette screen: each pixel's colour error-diffused (Floyd-Steinberg) onto the web palette.
QImage TGIFSubImage::RenderDithered(const std::function<bool(uint8_t percent)>& progress)
{
    const int width = Width(), height = Height();
    QImage bitmap(width, height, QImage::Format_Indexed8);
    if (bitmap.isNull())
        throw std::bad_alloc();
    // Output indices refer to the web palette, while input colours come from the frame's own
    // palette.
    bitmap.setColorTable(WebPalette());
    const QList<QRgb> colors = GetPalette();
    TNetscapeColorLookup lookup;
    TFloydSteinbergDitherer<TNetscapeColorLookup> engine(width, lookup);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
    const uint8_t* src = data_.get();
    for (int y = 0; y < height; ++y, src += width) {
        // Progress is asked every 32 rows. Row 64 of 200 reports 64 * 100 / 200 = 32. A false
        // answer abandons the render with a null image.
        if (y % 32 == 0 && progress && !progress(uint8_t(int64_t(y) * 100 / height)))
            return QImage();
        for (int x = 0; x < width; ++x) {
            const QRgb c = colors[src[x]];
            row[size_t(x) * 3] = uint8_t(qRed(c));
            row[size_t(x) * 3 + 1] = uint8_t(qGreen(c));
            row[size_t(x) * 3 + 2] = uint8_t(qBlue(c));
        }
        // The engine is built for this width and writes palette indices straight into the scan
        // line. Rows are fed top to bottom, one after another.
        engine.DitherRow(row.data(), kLayoutRGB, bitmap.scanLine(y));
    }
    return bitmap;
}

QImage TGIFSubImage::Render(const std::function<bool(uint8_t percent)>& progress)
{
    // A frame without a picture always renders directly.
    return image_ && image_->DoDither() ? RenderDithered(progress) : RenderDirect();
}

std::unique_lock<std::recursive_mutex> TGIFSubImage::RenderLock() const
{
    // Without a picture, the returned lock owns no mutex, so nothing is locked.
    return image_ ? std::unique_lock(image_->renderLock_) : std::unique_lock<std::recursive_mutex>();
}

QImage TGIFSubImage::GetBitmap()
{
    {
        const auto lock = RenderLock();
        // A cached bitmap is returned as it is. An empty frame returns the null bitmap_.
        if (!bitmap_.isNull() || Empty())
            return bitmap_;
        // Painter threads render silently, under the lock: progress handlers belong to the main
        // thread.
        if (!image_ || !GIFPaintPlatform().IsMainThread()) {
            // A render that fails here leaves no bitmap and returns a null image, so nothing is
            // thrown into a painter thread.
            try {
                bitmap_ = Render(nullptr);
                mask_ = QImage();
            } catch (...) {
                FreeBitmap();
            }
            return bitmap_;
        }
    }
    // The main thread renders and reports outside the lock: a handler may stop the painters, one
    // of which may be waiting for the lock, or free the picture with this frame.
    TGIFImage* picture = image_;
    // alive_ is shared, so it outlives the picture. listed records whether the frame was in the
    // list at the start, so report returns false once the picture is gone or the frame has been
    // removed from it, and the frame is not touched after that.
    const std::shared_ptr<bool> alive = picture->alive_;
    const bool listed = picture->images_->IndexOf(this) >= 0;
    const auto report = [&](TProgressStage stage, uint8_t percent, bool redraw) {
        picture->Progress(this, stage, percent, redraw, QRect(), "Rendering...");
        return *alive && (!listed || picture->images_->IndexOf(this) >= 0);
    };
    // A handler can cancel before any rendering starts.
    if (!report(psStarting, 0, false))
        return QImage();
    QImage bitmap;
    bool rendered = false;
    bool gone = false;
    try {
        bitmap = Render([&](uint8_t percent) {
            gone = !report(psRunning, percent, false);
            return !gone;
        });
        // rendered is true only when Render finished without cancellation. An exception leaves it
        // false, and the bitmap is then not cached.
        rendered = !gone;
    } catch (...) {
    }
    if (gone)
        return QImage();
    {
        const auto lock = RenderLock();
        // Another thread may have cached a bitmap meanwhile; that one is kept and returned, and
        // the new one is dropped.
        if (bitmap_.isNull() && rendered) {
            bitmap_ = std::move(bitmap);
            mask_ = QImage();
        }
        bitmap = bitmap_;
    }
    // The last report asks for a redraw and gives 100 for success or 0 for failure.
    report(psEnding, rendered ? 100 : 0, true);
    return bitmap;
}

QImage TGIFSubImage::GetMask()
{
    // Outside the lock: rendering may report progress.
    GetBitmap();
    const auto lock = RenderLock();
    // Made on demand: drawing the direct rendering at its own size needs no mask.
    if (mask_.isNull() && !bitmap_.isNull())
        BuildMask();
    return mask_;
}

void TGIFSubImage::FreeBitmap()
{
    std::unique_lock<std::recursive_mutex> lock;
    // When unlisted_ is set, the picture's lock is not taken.
    if (image_ && !unlisted_)
        lock = std::unique_lock(image_->renderLock_);
    // Called on every change while a picture loads, mostly with nothing to free.
    if (!bitmap_.isNull())
        bitmap_ = QImage();
    if (!mask_.isNull())
        mask_ = QImage();
    // The palette is cleared as well, so GetPalette rebuilds it from the colour map as it is now.
    palette_.clear();
}
