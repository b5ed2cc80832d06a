#pragma once
// The painter's decisions as plain functions: frame delays, waits, loops and where a frame is
// drawn for its disposal. No threads, clocks or surfaces here.
#include <QRect>

#include <cstdint>
#include <optional>

namespace gifpaint {

// a * b / c rounded to the nearest integer (halves away from zero); nullopt when c is 0 or the
// result does not fit 32 bits.
std::optional<int32_t> MulDiv(int64_t a, int64_t b, int64_t c);

// The delay after a frame in hundredths of a second, from its graphic control delay (0 when the
// frame has none): 0 gives GIFDefaultDelay, less than GIFMinimumDelay is raised to it, more than
// GIFMaximumDelay is lowered to it only for a synchronous painter.
int FrameDelay(int gceDelay, bool async);

struct FrameWait {
    int64_t milliseconds = 0; // meaningless when infinite
    bool infinite = false; // wait until woken
    int64_t correction = 0; // the delay correction for the next frame
};
// How long to wait before the next frame. delay is in hundredths; now, lastTime and correction
// are the painter's clock reading, last time and current correction.
FrameWait NextFrameWait(int delay, int speed, bool async, uint32_t now, uint32_t lastTime, int64_t correction);

// Loops left after a loop extension with the given count.
int LoopsFromExtension(int count, bool async, bool loopContinuously);

// Where a frame goes, from its disposal value (0..7) and the previous frame's.
enum class FrameTarget {
    Composition, // onto the composition bitmap, then copied to the target
    CompositionRestore, // as Composition; afterwards its area is restored to the background
    Target, // straight onto the target; the composition bitmap stays
    PreviousState, // onto a copy of the composition bitmap, which goes to the target
    Skip, // not drawn (disposal values 4 to 7)
};
FrameTarget PlanFrame(int disposal, int previousDisposal);

// A frame's rectangle on the logical screen, scaled into rect.
QRect ScaleRect(const QRect& frame, QSize screen, const QRect& rect);

// Speeds are clamped to 0..1000 percent.
int ClampSpeed(int percent);

} // namespace gifpaint
