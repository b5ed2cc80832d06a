#pragma once
// The GIF picture class family: TGIFImage with its header, frames, colour tables and extensions,
// the reader that fills them from a stream, and the first-frame bitmap. The one header a host
// includes; it brings the records and settings (GIFRecords.h), the stream items (GIFItems.h),
// the extensions (GIFExtensions.h) and colour reduction (GIFColorReduction.h).
#include "gif/GIFColorReduction.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFItems.h"
#include "gif/GIFRecords.h"
#include "gif/GIFStream.h"
#include "gif/GIFTypes.h"

#include <QImage>
#include <QList>
#include <QRect>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// ---------------------------------------------------------------------------------------------

// The painters running on a picture, behind a lock.
class TGIFPainterList {
public:
    std::vector<TGIFPainter*>& LockList()
    {
        mutex_.lock();
        return painters_;
    }
    void UnlockList() { mutex_.unlock(); }

private:
    std::mutex mutex_;
    std::vector<TGIFPainter*> painters_;
};

class TGIFImage : public TPersistent {
public:
    TGIFImage(); // settings from the unit-wide defaults
    ~TGIFImage() override;
    TGIFImage(const TGIFImage&) = delete;
    TGIFImage& operator=(const TGIFImage&) = delete;

    // Reads a whole GIF from the current position; on a GIFException the stream is back where
    // it was and the exception passes on.
    void LoadFromStream(TStream& stream);
    // Writes the whole picture, or nothing when a frame cannot be encoded; raises
    // "Unsupported GIF version" for a picture without frames.
    void SaveToStream(TStream& stream);
    // Storing the picture with its owner: optimized first when GIFImageOptimizeOnStream is set.
    void WriteData(TStream& stream);
    void LoadFromFile(const std::string& hostPath);
    // Replaces the file only once the whole picture is written.
    void SaveToFile(const std::string& hostPath);
    void Clear();
    void Assign(const TPersistent* source) override;
    // The picture becomes one frame made from the bitmap (see TGIFSubImage::Assign(QImage)), the
    // logical screen its size and the frame's table the global one.
    void Assign(const QImage& bitmap);
    // Appends a frame made from the bitmap at 0,0; the logical screen grows to hold it.
    TGIFSubImage* Add(const QImage& bitmap);
    // Delivered to OnWarning when one is set; silent otherwise.
    void Warning(TPersistent* sender, TGIFSeverity severity, const std::string& message);
    void Progress(TPersistent* sender, TProgressStage stage, uint8_t percentDone, bool redrawNow,
                  const QRect& rect, const std::string& message);
    void Changed();

    // The first frame on the logical screen, kept until the picture changes; null when empty.
    // A logical screen above GIFMaximumFramePixels raises "Invalid image dimensions".
    QImage GetBitmap();
    TGIFImageList& Images() { return *images_; }
    TGIFHeader& Header() { return *header_; }
    TGIFPainterList& Painters() { return painters_; }

    int GetWidth() const { return header_->Width(); }
    int GetHeight() const { return header_->Height(); }
    // Raise "Image width/height too small for contained frames" when a frame would not fit.
    void SetWidth(int width);
    void SetHeight(int height);
    bool GetEmpty() const { return images_->Count() == 0; }
    TGIFColorMap& GetColorMap() { return header_->ColorMap(); }
    QList<QRgb> GetPalette();
    bool GetIsTransparent() const;
    TGIFVersion GetVersion() const;
    TColor GetBackgroundColor() { return header_->BackgroundColor(); }
    uint8_t GetBackgroundColorIndex() const { return header_->BackgroundColorIndex(); }
    uint8_t GetAspectRatio() const { return header_->AspectRatio(); }
    int GetColorResolution() const { return header_->ColorResolution(); }
    int GetBitsPerPixel() const;

    TGIFDrawOptions DrawOptions() const { return drawOptions_; }
    void SetDrawOptions(TGIFDrawOptions options);
    TColorReduction ColorReduction() const { return colorReduction_; }
    void SetColorReduction(TColorReduction reduction) { colorReduction_ = reduction; }
    int ReductionBits() const { return reductionBits_; }
    void SetReductionBits(int bits) { reductionBits_ = bits; }
    TDitherMode DitherMode() const { return ditherMode_; }
    void SetDitherMode(TDitherMode mode) { ditherMode_ = mode; }
    TGIFCompression Compression() const { return compression_; }
    void SetCompression(TGIFCompression compression) { compression_ = compression; }
    TThreadPriority ThreadPriority() const { return threadPriority_; }
    void SetThreadPriority(TThreadPriority priority) { threadPriority_ = priority; }
    int AnimationSpeed() const { return animationSpeed_; }
    void SetAnimationSpeed(int percent); // clamped to 0..1000
    std::optional<TColor> DrawBackgroundColor() const { return drawBackgroundColor_; }
    void SetDrawBackgroundColor(std::optional<TColor> color) { drawBackgroundColor_ = color; }
    // Whether frames are to be rendered dithered: goDither, and goAutoDither only on a palette screen.
    bool DoDither() const;

    // Stops every painter running on the picture and frees the cached bitmap.
    void PaintStop();
    // Drops every rendered bitmap and palette; a one-frame picture without a global table takes
    // the frame's local table as its global one.
    void Pack();
    // Drops the cached first-frame bitmap and palette (a colour table or frame changed).
    void FreeBitmap();
    // Makes the picture smaller without changing what it shows (CompositeTimeline stays the same):
    // ooCleanup drops extensions without effect and frames of extensions alone, ooMerge folds
    // frames that change nothing into the frame before, ooCrop trims frames to the pixels that
    // change the screen and makes unchanged pixels transparent, ooReduceColors moves local tables
    // into one global table when the colours fit, ooColorMap orders each table by use, drops
    // unused entries and so shrinks it to the smallest power of two.
    void Optimize(TGIFOptimizeOptions options);

    TGIFWarning OnWarning;
    TProgressEvent OnProgress;
    std::function<void(TGIFImage*)> OnChange;
    TGIFPainterEvent OnAnimationStart, OnBeforeFrame, OnAfterFrame, OnAnimationLoop, OnAnimationEnd;

private:
    friend class TGIFSubImage;
    TColor ScreenBackground();

    std::unique_ptr<TGIFImageList> images_;
    std::unique_ptr<TGIFHeader> header_;
    TGIFPainterList painters_;
    QList<QRgb> palette_;
    QImage bitmap_;
    TGIFDrawOptions drawOptions_;
    TColorReduction colorReduction_;
    int reductionBits_;
    TDitherMode ditherMode_;
    TGIFCompression compression_;
    TThreadPriority threadPriority_;
    int animationSpeed_;
    std::optional<TColor> drawBackgroundColor_;
    int64_t loadedPixels_ = 0; // frame pixels allocated by the running load
};

// Loads a GIF file and returns its first frame on the logical screen (null for a GIF without
// frames). Raises GIFException when the file cannot be opened or read. For the picture registry.
QImage LoadGIFBitmap(const std::string& hostPath);
