// TGIFImage::SaveToStream next to giflib's EGifSpew on the same pictures: a 1920x1080 256-colour
// still and a 30-frame 1080p animation (a scene panning across a wider photo). Both write to memory.
#include "CodecSupport.h"

#include "gif/GIFImage.h"

#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstring>
#include <map>

using namespace codec_test;

namespace {

// kPan is how many pixels each frame of the animation shifts right from the one before. Over 30
// frames that adds 240 columns, which is how much wider the generated scene must be.
constexpr int kWidth = 1920, kHeight = 1080, kFrames = 30, kPan = 8;

// Each frame holds kWidth*kHeight palette indices, one byte per pixel. colors is the one 256-entry
// palette that every frame uses.
struct TMovie {
    std::vector<std::vector<uint8_t>> frames;
    std::vector<GifColorType> colors;
};

// 0: the still, 1: the animation.
const TMovie& movie(int which)
{
    // Pictures are built on first request and kept for the whole run, so neither benchmark times
    // pixel generation. The returned references stay valid because std::map never moves its nodes
    // when another one is inserted.
    static std::map<int, TMovie> cache;
    if (auto it = cache.find(which); it != cache.end())
        return it->second;
    TMovie m;
    // Entry i is (i, 255-i, i*7) with the blue truncated to 8 bits. For example, entry 40 is (40,
    // 215, 24), because 280 wraps to 24.
    for (int i = 0; i < 256; ++i)
        m.colors.push_back(GifColorType{uint8_t(i), uint8_t(255 - i), uint8_t(i * 7)});
    if (which == 0) {
        m.frames.push_back(PhotoPixels(kWidth, kHeight, 256, 11));
    } else {
        // The scene is 1920 + 8*30 = 2160 columns wide, so the last frame still fits inside it.
        const int wide = kWidth + kPan * kFrames;
        const std::vector<uint8_t> scene = PhotoPixels(wide, kHeight, 256, 21);
        for (int f = 0; f < kFrames; ++f) {
            std::vector<uint8_t> frame(size_t(kWidth) * kHeight);
            // Each row of frame f is copied from the scene starting at column f*kPan. Frame 29
            // starts at column 232 and ends at column 2151, inside the 2160-wide scene.
            for (int y = 0; y < kHeight; ++y)
                std::memcpy(frame.data() + size_t(y) * kWidth, scene.data() + size_t(y) * wide + size_t(f) * kPan,
                            kWidth);
            m.frames.push_back(std::move(frame));
        }
    }
    // emplace moves m into the cache and returns a reference to the stored copy, not to the local.
    return cache.emplace(which, std::move(m)).first->second;
}

// Frames come in as 8-bit bitmaps, which keep their palette and indices as they are.
void buildPicture(TGIFImage& gif, const TMovie& m)
{
    QList<QRgb> palette;
    for (const GifColorType& c : m.colors)
        palette.push_back(qRgb(c.Red, c.Green, c.Blue));
    for (size_t f = 0; f < m.frames.size(); ++f) {
        // The QImage wraps the frame's bytes with a stride of kWidth, because indexed 8-bit rows
        // are one byte per pixel.
        QImage bitmap(m.frames[f].data(), kWidth, kHeight, kWidth, QImage::Format_Indexed8);
        bitmap.setColorTable(palette);
        TGIFSubImage* frame = gif.Add(bitmap);
        // Only the animation gets extensions: each frame gets a graphic control extension with
        // delay 4, the same delay spew gives giflib.
        if (m.frames.size() > 1) {
            auto* gce = new TGIFGraphicControlExtension(frame);
            gce->SetDelay(4);
            frame->Extensions().Add(gce);
            // The loop extension is placed at index 0 of the first frame, so it comes before that
            // frame's graphic control extension.
            if (f == 0)
                frame->Extensions().Insert(0, new TGIFAppExtNSLoop(frame));
        }
    }
    // One table for all, as giflib writes it.
    gif.GetColorMap().ImportPalette(palette);
    // The per-frame maps are cleared after the global table is imported. That leaves the frames
    // with no local tables, matching spew, which sets only SColorMap.
    for (int f = 0; f < gif.Images().Count(); ++f)
        gif.Images().SubImages(f)->ColorMap().Clear();
}

// giflib output callback: it appends each chunk to the vector passed as UserData to EGifOpen.
// Returning count reports the whole chunk as written.
int writeMemory(GifFileType* file, const GifByteType* buffer, int count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(file->UserData);
    out->insert(out->end(), buffer, buffer + count);
    return count;
}

// giflib's whole-file writer: the picture built as a slurped GifFileType, then EGifSpew.
std::vector<uint8_t> spew(const TMovie& m)
{
    std::vector<uint8_t> out;
    // Reserves half the raw index bytes, the same guess BM_Write_Vornaly uses for its stream, so
    // both sides start with equal buffer space.
    out.reserve(m.frames.size() * m.frames[0].size() / 2);
    int error = 0;
    GifFileType* gif = EGifOpen(&out, writeMemory, &error);
    gif->SWidth = kWidth;
    gif->SHeight = kHeight;
    gif->SColorResolution = 8;
    gif->SBackGroundColor = 0;
    gif->SColorMap = GifMakeMapObject(256, m.colors.data());
    for (size_t f = 0; f < m.frames.size(); ++f) {
        SavedImage image{};
        image.ImageDesc.Width = kWidth;
        image.ImageDesc.Height = kHeight;
        image.RasterBits = const_cast<GifByteType*>(m.frames[f].data());
        SavedImage* saved = GifMakeSavedImage(gif, &image);
        if (m.frames.size() > 1) {
            if (f == 0) {
                // The application extension carries the 11-byte identifier. The 3-byte
                // continuation sub-block below follows it on the first frame only.
                GifAddExtensionBlock(&saved->ExtensionBlockCount, &saved->ExtensionBlocks, APPLICATION_EXT_FUNC_CODE,
                                     11, reinterpret_cast<unsigned char*>(const_cast<char*>("NETSCAPE2.0")));
                unsigned char loop[] = {1, 0, 0};
                GifAddExtensionBlock(&saved->ExtensionBlockCount, &saved->ExtensionBlocks, CONTINUE_EXT_FUNC_CODE, 3,
                                     loop);
            }
            // No disposal, no user input, a delay of 4 hundredths of a second and no transparent
            // colour. EGifGCBToSavedExtension attaches this to saved image f.
            GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 4, NO_TRANSPARENT_COLOR};
            EGifGCBToSavedExtension(&gcb, gif, int(f));
        }
    }
    // EGifSpew writes the header, colour map, images and trailer through writeMemory and closes
    // the GifFileType, so only out remains afterwards.
    EGifSpew(gif);
    return out;
}

void BM_Write_Vornaly(benchmark::State& state)
{
    // The TGIFImage is built once outside the loop, so only SaveToStream is timed. BM_Write_Giflib
    // instead rebuilds its GifFileType inside spew on every iteration.
    const TMovie& m = movie(int(state.range(0)));
    TGIFImage gif;
    buildPicture(gif, m);
    size_t size = 0;
    for (auto _ : state) {
        TMemoryStream out;
        out.Data().reserve(m.frames.size() * m.frames[0].size() / 2);
        gif.SaveToStream(out);
        // Only the last iteration's size survives; it feeds the output_bytes counter.
        size = out.Data().size();
        benchmark::DoNotOptimize(out.Data().data());
    }
    // Items are pixels written. The animation counts 30 * 1920 * 1080 = 62,208,000 per iteration
    // and the still counts 2,073,600.
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(m.frames.size()) * kWidth * kHeight);
    state.counters["output_bytes"] = double(size);
}

void BM_Write_Giflib(benchmark::State& state)
{
    const TMovie& m = movie(int(state.range(0)));
    size_t size = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> out = spew(m);
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(m.frames.size()) * kWidth * kHeight);
    state.counters["output_bytes"] = double(size);
}

} // namespace

// picture 0: 1920x1080 256-colour still, 1: 30 frames of 1920x1080
BENCHMARK(BM_Write_Vornaly)->ArgName("picture")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_Giflib)->ArgName("picture")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
