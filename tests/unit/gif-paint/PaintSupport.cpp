/*
 * Builds small GIF animations byte by byte with GifBytes and loads them into a TGIFImage. It also
 * turns test colour indices and surface pixels into comparable QRgb values, and records the
 * painter's callbacks as strings.
 */
#include "PaintSupport.h"

#include <gtest/gtest.h>

std::vector<uint8_t> testAnimation(const std::vector<TestFrame>& frames, int loops, int width, int height)
{
    GifBytes b;
    b.header(width, height, 2);
    if (loops >= 0)
        b.application("NETSCAPE2.0", {{1, uint8_t(loops & 0xFF), uint8_t(loops >> 8)}});
    for (const TestFrame& f : frames) {
        if (f.gce)
            b.gce(f.disposal, f.delay, f.transparent);
        b.frame(f.left, f.top, f.width, f.height, std::vector<uint8_t>(size_t(f.width * f.height), uint8_t(f.color)));
    }
    b.trailer();
    return b.bytes;
}

void loadAnimation(TGIFImage& gif, const std::vector<TestFrame>& frames, int loops, int width, int height)
{
    const LoadResult result = loadBytes(gif, testAnimation(frames, loops, width, height));
    // A failed ASSERT here leaves only this helper; the calling test keeps running unless it
    // checks HasFatalFailure.
    ASSERT_EQ(result.error, std::nullopt);
}

QRgb testRgb(int index)
{
    const TGIFColor c = testColors(2)[size_t(index)];
    return qRgb(c.Red, c.Green, c.Blue);
}

void EventLog::attach(TGIFImage& gif)
{
    gif.OnAnimationStart = [this](TGIFPainter*) { events.push_back("start"); };
    gif.OnBeforeFrame = [this](TGIFPainter* p) { events.push_back("before " + std::to_string(p->ActiveImage())); };
    gif.OnAfterFrame = [this](TGIFPainter* p) { events.push_back("after " + std::to_string(p->ActiveImage())); };
    gif.OnAnimationLoop = [this](TGIFPainter*) { events.push_back("loop"); };
    gif.OnAnimationEnd = [this](TGIFPainter*) { events.push_back("end"); };
}

QRgb pixelAt(const QImage& surface, int x, int y)
{
    const QRgb p = reinterpret_cast<const QRgb*>(surface.constScanLine(y))[x];
    // Alpha 0 maps to 0, so every transparent pixel compares equal whatever its colour bits hold.
    return qAlpha(p) == 0 ? 0 : qUnpremultiply(p);
}
