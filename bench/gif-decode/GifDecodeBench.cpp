// Decode throughput in frame pixels per second: our whole reader (TGIFImage::LoadFromStream),
// giflib's DGifSlurp and Wuffs decoding to colour indices, in the same binary, on the same GIF bytes held in memory.
// The large inputs are made here with giflib's encoder, from a fixed seed, so nothing big is checked in.
//
//   build/bench/gif-decode/gif-decode-bench --benchmark_counters_tabular=true
//
// Each run also reports peak_extra_KiB: how far the heap's peak rose while loading, beyond the
// frames' pixel buffers (the reader's working set; the decoder's tables live on the stack).
#include "gif/GIFImage.h"

#include <benchmark/benchmark.h>
#ifdef VORNALY_HAVE_WUFFS
#include "WuffsPeer.h"
#endif
#include <gif_lib.h>
#include <malloc.h>

#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

struct Frame {
    int left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
    int transparent = -1;
    int disposal = 0;
    std::vector<uint8_t> pixels;
};

struct Input {
    std::string name;
    std::vector<std::vector<uint8_t>> files; // decoded one after the other per iteration
    int64_t framePixels = 0; // per iteration
};

int writeMemory(GifFileType* file, const GifByteType* buffer, int count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(file->UserData);
    out->insert(out->end(), buffer, buffer + count);
    return count;
}

std::vector<uint8_t> encode(int width, int height, int bits, const std::vector<Frame>& frames)
{
    std::vector<uint8_t> out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, writeMemory, &error);
    std::vector<GifColorType> colors(size_t(1) << bits);
    for (size_t i = 0; i < colors.size(); ++i)
        colors[i] = {uint8_t(i * 37), uint8_t(i * 91), uint8_t(255 - i)};
    ColorMapObject* map = GifMakeMapObject(int(colors.size()), colors.data());
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, width, height, bits, 0, map);
    for (const Frame& f : frames) {
        if (f.transparent >= 0 || f.disposal > 0) {
            GraphicsControlBlock gcb{f.disposal, false, 4, f.transparent};
            GifByteType ext[4];
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(EGifGCBToExtension(&gcb, ext)), ext);
        }
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, nullptr);
        const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
        for (int pass = 0; pass < (f.interlaced ? 4 : 1); ++pass)
            for (int y = f.interlaced ? start[pass] : 0; y < f.height; y += f.interlaced ? step[pass] : 1)
                EGifPutLine(gif, const_cast<GifPixelType*>(f.pixels.data() + size_t(y) * size_t(f.width)), f.width);
    }
    GifFreeMapObject(map);
    EGifCloseFile(gif, &error);
    return out;
}

// Smooth shapes with a little noise: compresses about as well as a photograph reduced to a palette.
std::vector<uint8_t> photo(int width, int height, int colors, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> p(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double v = 0.5 + 0.25 * std::sin(x / 57.0 + seed) + 0.25 * std::cos(y / 43.0 + x / 300.0);
            p[size_t(y) * size_t(width) + size_t(x)] =
                uint8_t(std::min(colors - 1, int(v * (colors - 1)) + int(random() % 3)));
        }
    return p;
}

// Flat areas with sparse speckles, like a drawing.
std::vector<uint8_t> drawing(int width, int height, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<uint8_t> p(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            p[size_t(y) * size_t(width) + size_t(x)] =
                uint8_t(random() % 12 == 0 ? random() % 16 : (x / 96 + y / 64) % 16);
    return p;
}

Input still1080()
{
    Frame f{0, 0, 1920, 1080, false, -1, 0, photo(1920, 1080, 256, 1)};
    return {"still_1920x1080_256colors", {encode(1920, 1080, 8, {f})}, 1920 * 1080};
}

Input animation1080()
{
    std::vector<Frame> frames;
    frames.push_back({0, 0, 1920, 1080, false, -1, 1, photo(1920, 1080, 255, 2)});
    int64_t pixels = 1920 * 1080;
    std::mt19937 random(5);
    for (int i = 1; i < 30; ++i) {
        Frame f{(i * 31) % 960, (i * 17) % 540, 960, 540, false, 255, 1 + i % 3, photo(960, 540, 255, unsigned(i))};
        // Most of each change is transparent: only a moving disc is new.
        for (int y = 0; y < f.height; ++y)
            for (int x = 0; x < f.width; ++x) {
                const int dx = x - 480 - (i * 13) % 300, dy = y - 270;
                if (dx * dx + dy * dy > 200 * 200)
                    f.pixels[size_t(y) * size_t(f.width) + size_t(x)] = 255;
            }
        pixels += int64_t(f.width) * f.height;
        frames.push_back(std::move(f));
    }
    return {"animation_1920x1080_30frames", {encode(1920, 1080, 8, frames)}, pixels};
}

Input uhd16()
{
    Frame f{0, 0, 3840, 2160, false, -1, 0, drawing(3840, 2160, 3)};
    return {"still_3840x2160_16colors", {encode(3840, 2160, 4, {f})}, int64_t(3840) * 2160};
}

Input interlaced720()
{
    Frame f{0, 0, 1280, 720, true, -1, 0, photo(1280, 720, 256, 4)};
    return {"interlaced_1280x720_256colors", {encode(1280, 720, 8, {f})}, 1280 * 720};
}

Input suite()
{
    Input in{"suite_13_small_files", {}, 0};
    const auto dir = std::filesystem::path(VORNALY_DATA_DIR) / "gif" / "suite";
    std::vector<std::filesystem::path> paths;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        if (e.path().extension() == ".gif")
            paths.push_back(e.path());
    std::sort(paths.begin(), paths.end());
    for (const auto& p : paths) {
        std::ifstream file(p, std::ios::binary);
        in.files.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        TGIFImage gif;
        TReadOnlyMemoryStream s(in.files.back());
        gif.LoadFromStream(s);
        for (int i = 0; i < gif.Images().Count(); ++i)
            in.framePixels += gif.Images().SubImages(i)->DataSize();
    }
    return in;
}

// ---------------------------------------------------------------------------------------------

// Heap bytes in use, counted by wrapping the C allocator (the C++ one allocates through it).
std::atomic<int64_t> heapInUse{0};
std::atomic<int64_t> heapPeak{0};

void countAllocation(void* p)
{
    if (!p)
        return;
    const int64_t now =
        heapInUse.fetch_add(int64_t(malloc_usable_size(p)), std::memory_order_relaxed) + int64_t(malloc_usable_size(p));
    int64_t peak = heapPeak.load(std::memory_order_relaxed);
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) { }
}

// Peak heap added by loading the input, less the pixels of the largest picture (pictures are
// loaded one at a time, so only one picture's frames are held at once).
template <class Load>
double peakExtraKiB(const Input& in, Load load)
{
    const int64_t before = heapInUse.load();
    heapPeak = before;
    int64_t largest = 0;
    for (const auto& bytes : in.files)
        largest = std::max(largest, load(bytes));
    return double(heapPeak.load() - before - largest) / 1024.0;
}

int64_t loadOurs(const std::vector<uint8_t>& bytes)
{
    TGIFImage gif;
    TReadOnlyMemoryStream s(bytes);
    gif.LoadFromStream(s);
    int64_t pixels = 0;
    for (int i = 0; i < gif.Images().Count(); ++i)
        pixels += gif.Images().SubImages(i)->DataSize();
    return pixels;
}

void decodeOurs(benchmark::State& state, const Input& in)
{
    for (auto _ : state) {
        for (const auto& bytes : in.files) {
            TGIFImage gif;
            TReadOnlyMemoryStream s(bytes);
            gif.LoadFromStream(s);
            benchmark::DoNotOptimize(gif.Images().Count());
        }
    }
    state.SetItemsProcessed(state.iterations() * in.framePixels);
    state.counters["peak_extra_KiB"] = peakExtraKiB(in, loadOurs);
}

int readMemory(GifFileType* file, GifByteType* buffer, int count);

int64_t loadGiflib(const std::vector<uint8_t>& bytes)
{
    std::pair<const std::vector<uint8_t>*, size_t> cursor{&bytes, 0};
    int error = 0;
    GifFileType* gif = DGifOpen(&cursor, readMemory, &error);
    int64_t pixels = 0;
    if (gif && DGifSlurp(gif) == GIF_OK)
        for (int i = 0; i < gif->ImageCount; ++i)
            pixels += int64_t(gif->SavedImages[i].ImageDesc.Width) * gif->SavedImages[i].ImageDesc.Height;
    DGifCloseFile(gif, &error);
    return pixels;
}

int readMemory(GifFileType* file, GifByteType* buffer, int count)
{
    auto* cursor = static_cast<std::pair<const std::vector<uint8_t>*, size_t>*>(file->UserData);
    const size_t n = std::min(size_t(count), cursor->first->size() - cursor->second);
    std::memcpy(buffer, cursor->first->data() + cursor->second, n);
    cursor->second += n;
    return int(n);
}

void decodeGiflib(benchmark::State& state, const Input& in)
{
    for (auto _ : state) {
        for (const auto& bytes : in.files) {
            std::pair<const std::vector<uint8_t>*, size_t> cursor{&bytes, 0};
            int error = 0;
            GifFileType* gif = DGifOpen(&cursor, readMemory, &error);
            if (!gif || DGifSlurp(gif) != GIF_OK) {
                state.SkipWithError("giflib cannot read the input");
                return;
            }
            benchmark::DoNotOptimize(gif->ImageCount);
            DGifCloseFile(gif, &error);
        }
    }
    state.SetItemsProcessed(state.iterations() * in.framePixels);
    state.counters["peak_extra_KiB"] = peakExtraKiB(in, loadGiflib);
}

#ifdef VORNALY_HAVE_WUFFS
void decodeWuffs(benchmark::State& state, const Input& in)
{
    for (auto _ : state) {
        for (const auto& bytes : in.files) {
            if (wuffs_peer_decode_indices(bytes.data(), bytes.size()) < 0) {
                state.SkipWithError("Wuffs cannot read the input");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * in.framePixels);
    state.counters["peak_extra_KiB"] = peakExtraKiB(in, [](const std::vector<uint8_t>& bytes) {
        return int64_t(wuffs_peer_decode_indices(bytes.data(), bytes.size()));
    });
}
#endif

} // namespace

extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void __libc_free(void*);
void* __libc_memalign(size_t, size_t);

void* malloc(size_t n)
{
    void* p = __libc_malloc(n);
    countAllocation(p);
    return p;
}
void* calloc(size_t n, size_t size)
{
    void* p = __libc_calloc(n, size);
    countAllocation(p);
    return p;
}
void* realloc(void* old, size_t n)
{
    if (old)
        heapInUse.fetch_sub(int64_t(malloc_usable_size(old)), std::memory_order_relaxed);
    void* p = __libc_realloc(old, n);
    countAllocation(p ? p : (n ? old : nullptr));
    return p;
}
void free(void* p)
{
    if (p)
        heapInUse.fetch_sub(int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
    __libc_free(p);
}
void* aligned_alloc(size_t alignment, size_t n)
{
    void* p = __libc_memalign(alignment, n);
    countAllocation(p);
    return p;
}
int posix_memalign(void** out, size_t alignment, size_t n)
{
    *out = __libc_memalign(alignment, n);
    countAllocation(*out);
    return *out ? 0 : ENOMEM;
}
void* memalign(size_t alignment, size_t n)
{
    void* p = __libc_memalign(alignment, n);
    countAllocation(p);
    return p;
}
}

int main(int argc, char** argv)
{
    static std::vector<Input> inputs = {still1080(), animation1080(), uhd16(), interlaced720(), suite()};
    for (const Input& in : inputs) {
        benchmark::RegisterBenchmark(("decode/" + in.name + "/vornaly").c_str(), decodeOurs, std::cref(in))
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("decode/" + in.name + "/giflib").c_str(), decodeGiflib, std::cref(in))
            ->Unit(benchmark::kMillisecond);
#ifdef VORNALY_HAVE_WUFFS
        benchmark::RegisterBenchmark(("decode/" + in.name + "/wuffs").c_str(), decodeWuffs, std::cref(in))
            ->Unit(benchmark::kMillisecond);
#endif
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
