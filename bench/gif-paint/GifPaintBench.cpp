// Compositing throughput in frames per second on a 30-frame 1920 x 1080 animation with
// transparency and all three disposals:
//   vornaly          TGIFImage::LoadFromStream, then each frame rendered and composited with its
//                    disposal onto an RGBA canvas by the painter's compositing core
//   vornaly_playback the same picture already loaded and its frames rendered: what a playing
//                    animation costs per pass (held_MiB: what the playing picture holds)
//   giflib           DGifSlurp, then each frame composited onto an RGBA canvas
//   wuffs            Wuffs decoding into an RGBA canvas, disposal applied between frames
//
//   build/bench/gif-paint/gif-paint-bench --benchmark_counters_tabular=true
//
// Both run with the program's heap policy (platform::keepFreedPictureMemory), for every peer alike.
#include "gif/GIFImage.h"
#include "gif/internal/GIFCompose.h"
#include "platform/Memory.h"

#include "GifBenchInput.h"
#include "GiflibMemory.h"
#include <benchmark/benchmark.h>
#include <gif_lib.h>
#ifdef VORNALY_HAVE_WUFFS
#include "WuffsPeer.h"
#endif

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// The decode benchmark's animation.
const std::vector<uint8_t>& animation()
{
    static const std::vector<uint8_t> bytes = benchgif::encode(1920, 1080, 8, benchgif::animation1080Frames());
    return bytes;
}

// Composites every frame of a loaded picture once, as the painter does with default options.
struct Player {
    explicit Player(TGIFImage& gif) :
        gif(gif),
        rect(0, 0, gif.GetWidth(), gif.GetHeight()),
        target(gifpaint::NewSurface(rect.size()))
    {
        unsigned disposals = 0;
        for (int i = 0; i < gif.Images().Count(); ++i)
            if (auto* gce = gif.Images().SubImages(i)->GraphicControlExtension())
                disposals |= 1u << gce->DisposalValue();
        gifpaint::ComposeOptions options;
        options.screen = rect.size();
        composer =
            std::make_unique<gifpaint::Composer>(options, (disposals & 12) != 0, (disposals & 4) != 0, target, rect);
    }
    void pass()
    {
        int previous = dmNoDisposal;
        for (int i = 0; i < gif.Images().Count(); ++i) {
            TGIFSubImage& frame = *gif.Images().SubImages(i);
            const int disposal = frame.GraphicControlExtension() ? frame.GraphicControlExtension()->DisposalValue() : 0;
            composer->PaintFrame(target, rect, frame, i, disposal, previous);
            previous = disposal;
        }
    }
    TGIFImage& gif;
    QRect rect;
    QImage target;
    std::unique_ptr<gifpaint::Composer> composer;
};

void composeOurs(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = animation();
    int frames = 0;
    for (auto _ : state) {
        TGIFImage gif;
        TReadOnlyMemoryStream stream(bytes);
        gif.LoadFromStream(stream);
        Player player(gif);
        player.pass();
        frames = gif.Images().Count();
        benchmark::DoNotOptimize(player.target.constBits());
    }
    state.SetItemsProcessed(state.iterations() * frames);
}

void playbackOurs(benchmark::State& state)
{
    TGIFImage gif;
    TReadOnlyMemoryStream stream(animation());
    gif.LoadFromStream(stream);
    Player player(gif);
    player.pass();
    for (auto _ : state) {
        player.pass();
        benchmark::DoNotOptimize(player.target.constBits());
    }
    state.SetItemsProcessed(state.iterations() * gif.Images().Count());
    // What a playing picture holds: frame pixels, rendered 8-bit bitmaps (sharing the pixels when
    // rendered directly), the work bitmaps and the surface it paints on.
    int64_t held = player.composer->Bytes() + player.target.sizeInBytes();
    for (int i = 0; i < gif.Images().Count(); ++i) {
        TGIFSubImage& frame = *gif.Images().SubImages(i);
        const QImage bitmap = frame.GetBitmap();
        held += frame.DataSize() + (bitmap.constBits() == frame.Data() ? 0 : bitmap.sizeInBytes());
    }
    state.counters["held_MiB"] = double(held) / (1024.0 * 1024.0);
    state.counters["work_bitmaps_MiB"] = double(player.composer->Bytes()) / (1024.0 * 1024.0);
}

// giflib leaves compositing to its caller: frames over an RGBA canvas, disposal between frames.
void composeGiflib(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = animation();
    int frames = 0;
    for (auto _ : state) {
        giflibmem::Reader cursor{&bytes};
        int error = 0;
        GifFileType* gif = DGifOpen(&cursor, giflibmem::read, &error);
        if (!gif || DGifSlurp(gif) != GIF_OK) {
            state.SkipWithError("giflib cannot read the input");
            return;
        }
        const int w = gif->SWidth, h = gif->SHeight;
        std::vector<uint32_t> canvas(size_t(w) * size_t(h), 0), saved(canvas.size());
        for (int i = 0; i < gif->ImageCount; ++i) {
            const SavedImage& image = gif->SavedImages[i];
            const GifImageDesc& d = image.ImageDesc;
            GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
            DGifSavedExtensionToGCB(gif, i, &gcb);
            const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
            uint32_t palette[256] = {};
            for (int c = 0; c < map->ColorCount; ++c)
                palette[c] = 0xFF000000u | uint32_t(map->Colors[c].Red) << 16 | uint32_t(map->Colors[c].Green) << 8 |
                    map->Colors[c].Blue;
            const int right = std::min(w, d.Left + d.Width), bottom = std::min(h, d.Top + d.Height);
            if (gcb.DisposalMode == DISPOSE_PREVIOUS)
                for (int y = d.Top; y < bottom; ++y)
                    std::memcpy(&saved[size_t(y) * w + d.Left], &canvas[size_t(y) * w + d.Left],
                                size_t(right - d.Left) * 4);
            for (int y = d.Top; y < bottom; ++y) {
                const GifByteType* src = image.RasterBits + size_t(y - d.Top) * d.Width;
                uint32_t* dst = &canvas[size_t(y) * w];
                for (int x = d.Left; x < right; ++x) {
                    const int index = src[x - d.Left];
                    if (index != gcb.TransparentColor)
                        dst[x] = palette[index];
                }
            }
            benchmark::DoNotOptimize(canvas.data());
            if (gcb.DisposalMode == DISPOSE_BACKGROUND)
                for (int y = d.Top; y < bottom; ++y)
                    std::memset(&canvas[size_t(y) * w + d.Left], 0, size_t(right - d.Left) * 4);
            else if (gcb.DisposalMode == DISPOSE_PREVIOUS)
                for (int y = d.Top; y < bottom; ++y)
                    std::memcpy(&canvas[size_t(y) * w + d.Left], &saved[size_t(y) * w + d.Left],
                                size_t(right - d.Left) * 4);
        }
        frames = gif->ImageCount;
        DGifCloseFile(gif, &error);
    }
    state.SetItemsProcessed(state.iterations() * frames);
}

#ifdef VORNALY_HAVE_WUFFS
void composeWuffs(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = animation();
    int frames = 0;
    for (auto _ : state) {
        frames = 0;
        const long long pixels = wuffs_peer_decode_rgba(
            bytes.data(), bytes.size(),
            [](const uint8_t* canvas, void* count) {
                benchmark::DoNotOptimize(canvas);
                ++*static_cast<int*>(count);
            },
            &frames);
        if (pixels < 0) {
            state.SkipWithError("Wuffs cannot read the input");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * frames);
}
#endif

} // namespace

BENCHMARK(composeOurs)->Name("compose/animation_1920x1080_30frames/vornaly")->Unit(benchmark::kMillisecond);
BENCHMARK(playbackOurs)->Name("compose/animation_1920x1080_30frames/vornaly_playback")->Unit(benchmark::kMillisecond);
BENCHMARK(composeGiflib)->Name("compose/animation_1920x1080_30frames/giflib")->Unit(benchmark::kMillisecond);
#ifdef VORNALY_HAVE_WUFFS
BENCHMARK(composeWuffs)->Name("compose/animation_1920x1080_30frames/wuffs")->Unit(benchmark::kMillisecond);
#endif
int main(int argc, char** argv)
{
    // As the program does at start.
    platform::keepFreedPictureMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
