// Painter decisions: delays, waits, loops, disposal targets.
#include "gif/internal/GIFPaintTiming.h"

#include "gif/GIFRecords.h"

#include <algorithm>
#include <limits>

namespace gifpaint {

std::optional<int32_t> MulDiv(int64_t a, int64_t b, int64_t c)
{
    int64_t product;
    // Negating either minimum int64 value would overflow, so those cases fail just like a zero
    // divisor or an overflowing product.
    if (c == 0 || __builtin_mul_overflow(a, b, &product) || product == std::numeric_limits<int64_t>::min() ||
        c == std::numeric_limits<int64_t>::min())
        return std::nullopt;
    const bool negative = (product < 0) != (c < 0);
    const int64_t num = product < 0 ? -product : product;
    const int64_t den = c < 0 ? -c : c;
    // One is added when the remainder is at least half the divisor: 5/2 leaves 1 against 2 - 1 =
    // 1, giving 3; 4/3 leaves 1 against 3 - 1 = 2, giving 1.
    int64_t q = num / den + (num % den >= den - den / 2 ? 1 : 0);
    if (negative)
        q = -q;
    if (q > std::numeric_limits<int32_t>::max() || q < std::numeric_limits<int32_t>::min())
        return std::nullopt;
    return static_cast<int32_t>(q);
}

int FrameDelay(int gceDelay, bool async)
{
    if (gceDelay == 0)
        return GIFDefaultDelay;
    int delay = std::max(gceDelay, GIFMinimumDelay);
    if (delay > GIFMaximumDelay && !async)
        delay = GIFMaximumDelay;
    return delay;
}

FrameWait NextFrameWait(int delay, int speed, bool async, uint32_t now, uint32_t lastTime, int64_t correction)
{
    FrameWait wait;
    if (speed > 0) {
        // Half of how late this frame is comes off its delay, so lateness does not pile up.
        const int64_t lateness = (int64_t(uint32_t(now - lastTime)) - correction) / 2;
        const auto ms = MulDiv(int64_t(delay) * GIFDelayExp - lateness, 100, speed);
        if (ms) {
            wait.milliseconds = *ms;
            wait.correction = *ms;
        } else {
            wait.milliseconds = int64_t(GIFMaximumDelay) * GIFDelayExp;
            wait.correction = 0;
        }
    } else if (async) {
        wait.infinite = true;
    } else {
        wait.milliseconds = int64_t(GIFMaximumDelay) * GIFDelayExp;
    }
    return wait;
}

int LoopsFromExtension(int count, bool async, bool loopContinuously)
{
    if (async && (count == 0 || loopContinuously))
        return -1;
    return count;
}

FrameTarget PlanFrame(int disposal, int previousDisposal)
{
    switch (disposal) {
    case dmNone:
    case dmNoDisposal: return FrameTarget::Composition;
    case dmBackground: return FrameTarget::CompositionRestore;
    case dmPrevious:
        // A restore-previous frame goes straight to the target only after a frame that kept its
        // pixels; otherwise it is drawn on a copy of the composition.
        return previousDisposal == dmNone || previousDisposal == dmNoDisposal ? FrameTarget::Target
                                                                              : FrameTarget::PreviousState;
    default: return FrameTarget::Skip;
    }
}

QRect ScaleRect(const QRect& frame, QSize screen, const QRect& rect)
{
    // A zero screen dimension or an overflow scales the coordinate to 0.
    const auto scale = [](int v, int size, int screenSize) { return MulDiv(v, size, screenSize).value_or(0); };
    const int left = rect.left() + scale(frame.left(), rect.width(), screen.width());
    const int top = rect.top() + scale(frame.top(), rect.height(), screen.height());
    // Edges are scaled separately so that touching frames stay touching: left 10 and width 20 on a
    // 100-wide screen, scaled into 50 pixels, give 5 and 15, so the QRect spans 5 to 14.
    const int right = rect.left() + scale(frame.left() + frame.width(), rect.width(), screen.width());
    const int bottom = rect.top() + scale(frame.top() + frame.height(), rect.height(), screen.height());
    return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

int ClampSpeed(int percent)
{
    return std::clamp(percent, 0, 1000);
}

} // namespace gifpaint
