// The LZW codec next to giflib in the same binary: encoding (TLZWEncoder vs EGifPutLine, speed
// and output size) and frame decoding (DecompressFrame vs DGifSlurp) on generated pictures.
#include "CodecSupport.h"

#include "gif/internal/LZW.h"

#include <benchmark/benchmark.h>

#include <map>

using namespace codec_test;

namespace {

// One generated test picture: its palette-index pixels, those pixels LZW-compressed by our
// encoder, and that same data wrapped as a GIF file. It is filled once by picture() and only read
// afterwards.
struct TPicture {
    int width;
    int height;
    int bits;
    bool interlaced;
    std::vector<uint8_t> pixels;
    std::vector<uint8_t> imageData; // our encoding
    std::vector<uint8_t> gifFile; // the same data in a minimal GIF, for giflib's decoder
};

// 0: 1920x1080 256 colours photo-like, 1: 3840x2160 16 colours, 2: 1280x720 256 colours interlaced.
const TPicture& picture(int which)
{
    // Holds each picture by index, so a picture is generated and compressed only on its first
    // request, outside any timed loop. References into a std::map stay valid when later pictures
    // are emplaced, so every returned reference stays good.
    static std::map<int, TPicture> cache;
    auto it = cache.find(which);
    if (it != cache.end())
        return it->second;
    TPicture p;
    // Any index other than 0 or 1 yields the interlaced 1280x720 picture.
    if (which == 0)
        p = {1920, 1080, 8, false, PhotoPixels(1920, 1080, 256, 11), {}, {}};
    else if (which == 1)
        p = {3840, 2160, 4, false, PhotoPixels(3840, 2160, 16, 12), {}, {}};
    else
        p = {1280, 720, 8, true, PhotoPixels(1280, 720, 256, 13), {}, {}};
    TMemoryStream out;
    // The colour count is 1 << bits: 256 for 8 bits, 16 for 4 bits. Picture 2 is compressed
    // interlaced, so its decode benchmarks read interlaced data.
    CompressFrame(out, gcLZW, p.bits, 1 << p.bits, p.pixels.data(), p.interlaced, p.height, p.width);
    p.imageData = out.Data();
    // giflib's decoder needs a whole file, while DecompressFrame reads imageData directly.
    p.gifFile = WrapInGif(p.imageData, p.width, p.height, p.bits, p.interlaced);
    return cache.emplace(which, std::move(p)).first->second;
}

void report(benchmark::State& state, const TPicture& p, size_t outputBytes)
{
    // Items and bytes are both counted as pixels, one byte of palette index each.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * p.width * p.height);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * p.width * p.height);
    // The decode benchmarks pass 0, so only encoders show output_bytes.
    if (outputBytes > 0)
        state.counters["output_bytes"] = static_cast<double>(outputBytes);
}

void BM_Encode_Vornaly(benchmark::State& state)
{
    const TPicture& p = picture(static_cast<int>(state.range(0)));
    size_t size = 0;
    for (auto _ : state) {
        TMemoryStream out;
        // Room for one byte per pixel is reserved before compressing.
        out.Data().reserve(p.pixels.size());
        // Interlacing is always off here; encodePictures registers only pictures 0 and 1, which
        // are not interlaced.
        CompressFrame(out, gcLZW, p.bits, 1 << p.bits, p.pixels.data(), false, p.height, p.width);
        size = out.Data().size();
        benchmark::DoNotOptimize(out.Data().data());
    }
    // Counted as a whole file, like giflib's, so the sizes compare directly.
    report(state, p, size + WrapInGif({}, p.width, p.height, p.bits, false).size());
}

void BM_Encode_Giflib(benchmark::State& state)
{
    const TPicture& p = picture(static_cast<int>(state.range(0)));
    size_t size = 0;
    for (auto _ : state) {
        const auto file = GiflibEncode(p.pixels, p.width, p.height, p.bits);
        size = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    report(state, p, size);
}

void BM_Decode_Vornaly(benchmark::State& state)
{
    const TPicture& p = picture(static_cast<int>(state.range(0)));
    // Warnings are dropped, so reporting costs nothing inside the timed loop.
    const TGIFWarningSink warn = [](TGIFSeverity, const std::string&) {};
    for (auto _ : state) {
        // A fresh zeroed buffer each iteration puts its allocation inside the measured time, as
        // GiflibDecode's result is.
        std::vector<uint8_t> pixels(p.pixels.size(), 0);
        TReadOnlyMemoryStream in(p.imageData);
        DecompressFrame(in, pixels.data(), p.width, p.height, p.interlaced, warn);
        benchmark::DoNotOptimize(pixels.data());
    }
    report(state, p, 0);
}

void BM_Decode_Giflib(benchmark::State& state)
{
    const TPicture& p = picture(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto pixels = GiflibDecode(p.gifFile);
        benchmark::DoNotOptimize(pixels.data());
    }
    report(state, p, 0);
}

// Decoding runs on all three pictures; encodePictures below leaves out the interlaced picture 2.
void pictures(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"picture"});
    b->Arg(0)->Arg(1)->Arg(2);
    b->Unit(benchmark::kMillisecond);
}

void encodePictures(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"picture"});
    b->Arg(0)->Arg(1);
    b->Unit(benchmark::kMillisecond);
}

} // namespace

// picture 0: 1920x1080 256 colours, 1: 3840x2160 16 colours, 2: 1280x720 256 colours interlaced
BENCHMARK(BM_Encode_Vornaly)->Apply(encodePictures);
BENCHMARK(BM_Encode_Giflib)->Apply(encodePictures);
BENCHMARK(BM_Decode_Vornaly)->Apply(pictures);
BENCHMARK(BM_Decode_Giflib)->Apply(pictures);

BENCHMARK_MAIN();
