#pragma once
// Helpers for the painter tests: a virtual-clock platform installed for a test's duration,
// small animations built byte by byte, and a log of the painter's events.
#include "GIFVirtualPlatform.h"
#include "GifTestSupport.h"
#include "gif/GIFImage.h"

#include <string>
#include <vector>

// Installs a virtual platform for the scope's lifetime.
struct VirtualPlatformScope {
    VirtualPlatformScope() { SetGIFPaintPlatform(&platform); }
    ~VirtualPlatformScope() { SetGIFPaintPlatform(nullptr); }
    TGIFVirtualPlatform platform;
};

// One frame of a test animation: a filled rectangle of one colour index.
struct TestFrame {
    int left = 0, top = 0, width = 4, height = 4;
    int color = 1;
    int disposal = 0;
    int delay = 10;
    int transparent = -1; // index drawn as transparent; -1: none
    bool gce = true;
};
// A 4 x 4 screen (unless told), global table of 4 colours (testColors(2)), the frames, and a
// NETSCAPE loop extension when loops >= 0.
std::vector<uint8_t> testAnimation(const std::vector<TestFrame>& frames, int loops = -1, int width = 4, int height = 4);
void loadAnimation(TGIFImage& gif, const std::vector<TestFrame>& frames, int loops = -1, int width = 4, int height = 4);

// The colour testColors(2) gives index i, as an opaque QRgb.
QRgb testRgb(int index);

// Records the five events as "start", "before N", "after N", "loop", "end" (N: active frame).
struct EventLog {
    void attach(TGIFImage& gif);
    std::vector<std::string> events;
};

// The colour of pixel (x, y) of an ARGB32 premultiplied surface, 0 when transparent.
QRgb pixelAt(const QImage& surface, int x, int y);
