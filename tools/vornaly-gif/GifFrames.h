#pragma once
// vornaly-gif frames: each frame composited on the logical screen as the painter shows it, as
// OUTDIR/frame-NNN.pam (RGB_ALPHA; what no frame covered is transparent), and OUTDIR/timing.txt
// with the milliseconds the painter waits after each frame.
#include <QImage>

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class TGIFImage;

struct PaintedFrames {
    std::vector<QImage> frames; // ARGB32 premultiplied, the logical screen after each frame
    std::vector<int64_t> waits; // milliseconds after each frame; -1 waits until woken
};
// One pass of the picture's default painter on a transparent canvas, on a virtual clock.
PaintedFrames paintFrames(TGIFImage& gif, int speed);

bool writeFrames(TGIFImage& gif, const std::string& dir, int speed, std::ostream& out, std::ostream& err);
