#pragma once
// The editing model: TGIFImage with its header, frames, colour tables and extensions, the reader
// that fills them from a stream, and the first-frame bitmap; for tools and tests. It brings the
// records and settings (GIFRecords.h), the stream items (GIFItems.h), the extensions
// (GIFExtensions.h) and colour reduction (GIFColorReduction.h). A host that only shows pictures
// includes GIFHost.h, which also states the threading rule every caller keeps.
#include "gif/GIFColorReduction.h"
#include "gif/GIFExtensions.h"
#include "gif/GIFHost.h"
#include "gif/GIFItems.h"
#include "gif/GIFPaint.h"
#include "gif/GIFPainter.h"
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
    void Progress(TPersistent* sender, TProgressStage stage, uint8_t percentDone, bool redrawNow, const QRect& rect,
                  const std::string& message);
    void Changed();

    // The first frame on the logical screen, kept until the picture changes; null when empty.
    // A logical screen above the frame pixel limit raises "Invalid image dimensions".
    QImage GetBitmap();
    // The editing model. Painter threads read the frames and colour tables, so the mutable
    // accessors stop every painter first; read through a const picture to leave them playing.
    TGIFImageList& Images();
    const TGIFImageList& Images() const { return *images_; }
    TGIFHeader& Header();
    const TGIFHeader& Header() const { return *header_; }
    TGIFPainterList& Painters() { return painters_; }
    // A load beyond the limits raises "Invalid image dimensions".
    const TGIFLimits& Limits() const { return limits_; }
    void SetLimits(const TGIFLimits& limits) { limits_ = limits; }
    int64_t MaximumFramePixels() const { return limits_.FramePixels.value_or(GIFMaximumFramePixels); }
    int64_t MaximumTotalPixels() const { return limits_.TotalPixels.value_or(GIFMaximumTotalPixels); }

    int GetWidth() const { return header_->Width(); }
    int GetHeight() const { return header_->Height(); }
    // Raise "Image width/height too small for contained frames" when a frame would not fit.
    void SetWidth(int width);
    void SetHeight(int height);
    bool GetEmpty() const { return images_->Count() == 0; }
    TGIFColorMap& GetColorMap(); // stops the painters, as Header() does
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

    // Draws the picture on canvas, rect standing for the logical screen: a still picture at once,
    // an animated one by the main painter (into the cached bitmap, or onto canvas with goDirectDraw).
    void Draw(TGIFCanvas& canvas, const QRect& rect);
    // A further painter on canvas; started when asynchronous (returned), run to its end at once
    // when synchronous (nullptr). The painter lives until it ends; hold it only meanwhile.
    TGIFPainter* Paint(TGIFCanvas* canvas, const QRect& rect, TGIFDrawOptions options);
    void PaintStart();
    void PaintPause();
    void PaintResume();
    void PaintRestart();
    // Stops every painter running on the picture, waits for the asynchronous ones to end and frees
    // the cached bitmap. Never waits on a painter whose call is running further up this thread.
    void PaintStop();
    // Stops the main painter only and frees the cached bitmap.
    void StopDraw();
    TGIFPainter* MainPainter();
    // The bitmap the main painter paints into (null when none).
    const QImage* CachedBitmap() const;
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
    friend class TGIFPainter;
    TColor ScreenBackground();
    // Stops the painters when any run (PaintStop); nothing else when none does.
    void StopPainting();
    std::shared_ptr<TGIFPainter> InternalPaint(TGIFPainter** slot, TGIFCanvas* canvas, const QRect& rect,
                                               TGIFDrawOptions options);
    // Waits, running the calls painters hand to this thread, until done() holds.
    void WaitForPainters(const std::function<bool()>& done);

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
    TGIFLimits limits_;
    int64_t loadedPixels_ = 0; // frame pixels allocated by the running load
    TGIFPainter* mainPainter_ = nullptr; // under the painter list's lock
    std::unique_ptr<TGIFImageCanvas> drawBitmap_; // what the main painter paints into
    bool drawing_ = false;
    // False once the picture is gone: code that ran an event handler checks it before going on.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    // Frame bitmaps are rendered by painter threads as well as by the main thread.
    std::recursive_mutex renderLock_;
};

// Reads a GIF within the limits and returns its first frame on the logical screen (null for a GIF
// without frames). Raises GIFException when the data or file cannot be read. The picture
// registry's ".gif" loader reads through it.
QImage LoadGIFBitmap(TStream& stream, const TGIFLimits& limits = {});
QImage LoadGIFBitmap(const std::string& hostPath, const TGIFLimits& limits = {});
