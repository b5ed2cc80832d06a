// Loads arbitrary bytes as a GIF, saves what was read (plain and optimized) and loads the result
// again: the second load must show the same frames as the first.
#include "gif/GIFImage.h"
#include "gif/GIFOptimize.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {
void check(bool ok, int line = __builtin_LINE())
{
    if (!ok) {
        std::fprintf(stderr, "gif-save: check at line %d failed\n", line);
        std::abort();
    }
}

// The frames that carry pixels; a frame of extensions alone merges into the next one on reload.
std::vector<TGIFSubImage*> pictureFrames(TGIFImage& gif)
{
    std::vector<TGIFSubImage*> frames;
    for (int i = 0; i < gif.Images().Count(); ++i)
        if (!gif.Images().SubImages(i)->Empty())
            frames.push_back(gif.Images().SubImages(i));
    return frames;
}

void compareFrames(TGIFImage& a, TGIFImage& b)
{
    check(a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight());
    const auto fa = pictureFrames(a), fb = pictureFrames(b);
    check(fa.size() == fb.size());
    for (size_t i = 0; i < fa.size(); ++i) {
        check(fa[i]->BoundsRect() == fb[i]->BoundsRect() && fa[i]->Interlaced() == fb[i]->Interlaced());
        check(fa[i]->DataSize() == fb[i]->DataSize());
        check(std::memcmp(fa[i]->Data(), fb[i]->Data(), size_t(fa[i]->DataSize())) == 0);
        check(fa[i]->ColorMap().ExportPalette() == fb[i]->ColorMap().ExportPalette());
        check(fa[i]->Transparent() == fb[i]->Transparent());
    }
    check(a.GetColorMap().ExportPalette() == b.GetColorMap().ExportPalette());
}
} // namespace

static bool operator==(const TGIFCompositeFrame& a, const TGIFCompositeFrame& b)
{
    return a.Image == b.Image && a.Delay == b.Delay;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool limited = [] {
        GIFMaximumFramePixels = int64_t(1) << 16;
        GIFMaximumTotalPixels = int64_t(1) << 18;
        return true;
    }();
    (void)limited;

    TGIFImage gif;
    TReadOnlyMemoryStream stream(std::span<const uint8_t>(data, size));
    try {
        gif.LoadFromStream(stream);
    } catch (const GIFException&) {
        return 0;
    }
    TMemoryStream saved;
    try {
        gif.SaveToStream(saved);
    } catch (const GIFException&) {
        return 0; // pixels outside their table, or no frame at all
    }
    TGIFImage again;
    saved.SetPosition(0);
    again.LoadFromStream(saved); // what the writer made must load
    compareFrames(gif, again);

    if (int64_t(gif.GetWidth()) * gif.GetHeight() > GIFMaximumFramePixels || gif.Images().Count() > 16)
        return 0;
    std::vector<TGIFCompositeFrame> before;
    try {
        before = CompositeTimeline(gif);
    } catch (const GIFException&) {
        return 0;
    }
    gif.Optimize(TGIFOptimizeOptions::All());
    TMemoryStream optimized;
    try {
        gif.SaveToStream(optimized);
    } catch (const GIFException&) {
        check(before.empty());
        return 0;
    }
    TGIFImage third;
    optimized.SetPosition(0);
    third.LoadFromStream(optimized);
    check(CompositeTimeline(third) == before);
    return 0;
}
