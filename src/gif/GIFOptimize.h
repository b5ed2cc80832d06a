#pragma once
// What a picture looks like frame by frame (the frames composited on the logical screen with
// their disposal), the yardstick for picture optimisation and for comparing saved pictures.
#include <QImage>

#include <vector>

class TGIFImage;

struct TGIFCompositeFrame {
    QImage Image; // ARGB32, logical screen size; alpha 0 where no frame has drawn
    int Delay = 0; // hundredths of a second, as stored
};

// One entry per frame with pixels, in order. Nothing for a logical screen of 0 pixels; a screen
// above GIFMaximumFramePixels raises "Invalid image dimensions".
std::vector<TGIFCompositeFrame> CompositeFrames(TGIFImage& gif);
// The same with consecutive equal pictures collapsed into one (their delays summed): what a viewer
// shows, whichever frames produce it.
std::vector<TGIFCompositeFrame> CompositeTimeline(TGIFImage& gif);
