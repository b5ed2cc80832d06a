#pragma once
// The GIF library as a host uses it to show pictures: read a GIF within limits, take its still
// first frame, play it on a canvas and stop it. Editing a picture (frames, extensions, colour
// tables, Optimize, colour reduction, saving) is GIFImage.h's, for tools and tests.
//
// Threads. Everything here, and everything of the editing model, is called in the main thread
// (the one that made the first painter, with Qt's event loop or GIFCheckSynchronize running the
// calls painters hand to it). A picture that plays has painter threads of its own; they
// - read the frame list, the frames' pixels, colour tables and extensions and the draw options,
// - render frame bitmaps under the picture's render lock,
// - never paint a canvas and never raise an event: painting and the five events are handed to
//   the main thread, which runs them while the painter waits.
// So anything that changes what painters read stops them first: loading, Clear, Assign, Add,
// SetWidth/SetHeight, SetDrawOptions, Pack, Optimize and the mutable accessors of the model
// (Images(), Header(), GetColorMap()) end every painter of the picture before they change it, and
// drop the bitmap the main painter painted into. Settings that painters take only when they start
// (animation speed, thread priority, background colour, colour reduction, limits) change without
// stopping them; the animation speed also reaches the main painter at once. A frame pointer kept
// from before painting started must not be edited while painting. Event and progress handlers
// may stop painting or free the picture; the library checks that the picture is still there
// after each handler.
#include "gif/GIFError.h"
#include "gif/GIFPaint.h"

#include <QImage>
#include <QRect>
#include <QSize>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

class TGIFImage;

// What one picture may allocate, checked before anything is allocated. A pixel limit left unset is
// the unit-wide setting at the time of the check; the logical screen's sides, unset, are not limited.
struct TGIFLimits {
    std::optional<int> ScreenWidth = std::nullopt;
    std::optional<int> ScreenHeight = std::nullopt;
    std::optional<int64_t> FramePixels = std::nullopt;
    std::optional<int64_t> TotalPixels = std::nullopt;
};

// A GIF picture for showing. Not copyable; freeing it stops its painters.
class TGIFPicture {
public:
    TGIFPicture();
    ~TGIFPicture();
    TGIFPicture(const TGIFPicture&) = delete;
    TGIFPicture& operator=(const TGIFPicture&) = delete;

    // Reads a whole GIF within the limits. Raises GIFException (Error() tells why) when the data or
    // the file cannot be read or goes beyond the limits; the picture is then empty.
    void Load(std::span<const uint8_t> bytes, const TGIFLimits& limits = {});
    void LoadFromFile(const std::string& hostPath, const TGIFLimits& limits = {});

    // The first frame on the logical screen (null without frames); kept until the picture changes.
    QImage Still();
    QSize Size() const;
    int FrameCount() const;

    TGIFDrawOptions DrawOptions() const;
    // Stops the painters (they read the options).
    void SetDrawOptions(TGIFDrawOptions options);
    // Draws the picture on canvas, rect standing for the logical screen: a still picture at once,
    // an animated one by its main painter, started here (into the cached bitmap, or onto canvas
    // with goDirectDraw). Waits, running the painters' calls, until the first frame is there.
    void Draw(TGIFCanvas& canvas, const QRect& rect);
    // Ends every painter, waits for them and frees the cached bitmap; the next Draw starts afresh.
    void PaintStop();
    // Whether any painter plays the picture.
    bool Painting();
    // The bitmap the main painter paints into (null when none).
    const QImage* CachedBitmap() const;

    // Raised in the main thread. OnChange: the picture or what the main painter shows changed.
    // The painter events as TGIFImage's (GIFPainter.h tells what a painter offers); a handler set
    // while painting is heard from the next event on.
    std::function<void()> OnChange;
    TGIFPainterEvent OnAnimationStart, OnBeforeFrame, OnAfterFrame, OnAnimationLoop, OnAnimationEnd;

    // The editing model behind the picture (GIFImage.h), for tools and tests.
    TGIFImage& Model() { return *image_; }

private:
    // Last: it goes first, and its painters with it, while the handlers above still live.
    std::unique_ptr<TGIFImage> image_;
};
