// Decode throughput in frame pixels per second: our whole reader (TGIFImage::LoadFromStream),
// giflib's DGifSlurp and Wuffs decoding to colour indices, in the same binary, on the same GIF bytes held in memory.
// The large inputs are made here with giflib's encoder, from a fixed seed, so nothing big is checked in.
//
//   build/bench/gif-decode/gif-decode-bench --benchmark_counters_tabular=true
//
// Both run with the program's heap policy (platform::keepFreedPictureMemory), for every peer alike.
//
// Each run also reports peak_extra_KiB: how far the heap's peak rose while loading, beyond the
// frames' pixel buffers (the reader's working set, mostly the LZW decoder's tables).
#include "gif/GIFImage.h"
#include "platform/Memory.h"

#include "GifBenchInput.h"
#include <benchmark/benchmark.h>
#ifdef VORNALY_HAVE_WUFFS
#include "WuffsPeer.h"
#endif
#include "GiflibMemory.h"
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

using benchgif::encode;
using benchgif::Frame;
using benchgif::photo;

// One benchmark case: the files are decoded one after another in each iteration, and framePixels
// is their combined pixel count per iteration.
struct Input {
    std::string name;
    std::vector<std::vector<uint8_t>> files; // decoded one after the other per iteration
    int64_t framePixels = 0; // per iteration
};

// Flat areas with sparse speckles, like a drawing.
std::vector<uint8_t> drawing(int width, int height, unsigned seed)
{
    // About 1 pixel in 12 gets a random index below 16. The rest form 96 x 64 blocks whose index
    // cycles through 0 to 15.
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
    // 1920 x 1080 = 2,073,600 frame pixels, with a 256-entry palette (bits 8).
    return {"still_1920x1080_256colors", {encode(1920, 1080, 8, {f})}, 1920 * 1080};
}

Input animation1080()
{
    const std::vector<Frame> frames = benchgif::animation1080Frames();
    int64_t pixels = 0;
    for (const Frame& f : frames)
        pixels += int64_t(f.width) * f.height;
    return {"animation_1920x1080_30frames", {encode(1920, 1080, 8, frames)}, pixels};
}

Input uhd16()
{
    Frame f{0, 0, 3840, 2160, false, -1, 0, drawing(3840, 2160, 3)};
    // bits 4 gives a 16-entry palette, which is enough for drawing's indices 0 to 15.
    return {"still_3840x2160_16colors", {encode(3840, 2160, 4, {f})}, int64_t(3840) * 2160};
}

Input interlaced720()
{
    Frame f{0, 0, 1280, 720, true, -1, 0, photo(1280, 720, 256, 4)};
    // The interlaced flag makes every reader go through the four-pass row order.
    return {"interlaced_1280x720_256colors", {encode(1280, 720, 8, {f})}, 1280 * 720};
}

Input suite()
{
    Input in{"suite_13_small_files", {}, 0};
    // Reads every .gif file in the directory, sorted by path so the order is the same on each run.
    // Pixel counts come from this program's own reader, through DataSize.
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
// The highest heapInUse value reached since peakExtraKiB last reset it.
std::atomic<int64_t> heapPeak{0};

void countAllocation(void* p)
{
    if (!p)
        return;
    // Adds the block's usable size, which can be larger than the size asked for. now is the total
    // including this block.
    const int64_t now =
        heapInUse.fetch_add(int64_t(malloc_usable_size(p)), std::memory_order_relaxed) + int64_t(malloc_usable_size(p));
    int64_t peak = heapPeak.load(std::memory_order_relaxed);
    // Raises the peak only if now is higher. A failed compare-exchange reloads peak, and the loop
    // retries while now still exceeds it.
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) { }
}

// Peak heap added by loading the input, less the pixels of the largest picture (pictures are
// loaded one at a time, so only one picture's frames are held at once).
template <class Load>
double peakExtraKiB(const Input& in, Load load)
{
    // The baseline is the current use, and the peak is reset to it. Each file is loaded once, and
    // the largest value returned by load is taken off as bytes. For example, a 3,000,000-byte rise
    // with a load returning 2,073,600 gives 926,400 / 1024, about 904.7 KiB.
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
    // DataSize of each frame, summed, is what the subtraction in peakExtraKiB takes as the frames'
    // pixel bytes.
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
            // Keeps the decoded result in use, so the compiler cannot drop the load.
            benchmark::DoNotOptimize(gif.Images().Count());
        }
    }
    // Items per iteration are frame pixels, so the reported rate is pixels per second. The peak is
    // measured afterwards, in one extra untimed pass.
    state.SetItemsProcessed(state.iterations() * in.framePixels);
    state.counters["peak_extra_KiB"] = peakExtraKiB(in, loadOurs);
}

int64_t loadGiflib(const std::vector<uint8_t>& bytes)
{
    giflibmem::Reader cursor{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&cursor, giflibmem::read, &error);
    int64_t pixels = 0;
    if (gif && DGifSlurp(gif) == GIF_OK)
        for (int i = 0; i < gif->ImageCount; ++i)
            pixels += int64_t(gif->SavedImages[i].ImageDesc.Width) * gif->SavedImages[i].ImageDesc.Height;
    DGifCloseFile(gif, &error);
    return pixels;
}

void decodeGiflib(benchmark::State& state, const Input& in)
{
    for (auto _ : state) {
        for (const auto& bytes : in.files) {
            giflibmem::Reader cursor{&bytes};
            int error = 0;
            GifFileType* gif = DGifOpen(&cursor, giflibmem::read, &error);
            if (!gif || DGifSlurp(gif) != GIF_OK) {
                // Returning here skips the counters, so a failed input reports only its error.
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
            // A result below 0 is the peer's error value.
            if (wuffs_peer_decode_indices(bytes.data(), bytes.size()) < 0) {
                state.SkipWithError("Wuffs cannot read the input");
                return;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * in.framePixels);
    state.counters["peak_extra_KiB"] = peakExtraKiB(in, [](const std::vector<uint8_t>& bytes) {
        // The value returned is the summed frame rectangles, which peakExtraKiB subtracts as it
        // does for the other readers.
        return int64_t(wuffs_peer_decode_indices(bytes.data(), bytes.size()));
    });
}
#endif

} // namespace

extern "C" {
// glibc's internal entry points. The wrappers below call them, so the counting versions can stand
// in for the public allocation functions in this binary.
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
    // The old block's size is removed first. If the reallocation fails while n is nonzero, the old
    // block survives and is counted again. If n is 0 and null is returned, nothing is added back.
    if (old)
        heapInUse.fetch_sub(int64_t(malloc_usable_size(old)), std::memory_order_relaxed);
    void* p = __libc_realloc(old, n);
    countAllocation(p ? p : (n ? old : nullptr));
    return p;
}
void free(void* p)
{
    // The usable size has to be read before the block is released.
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
    // When the allocation fails, *out is null and ENOMEM is returned.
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
    // As the program does at start.
    platform::keepFreedPictureMemory();
    // Declared static so the inputs outlive registration: each benchmark holds a reference to its
    // Input, taken through std::cref, until it runs. All inputs are generated before any benchmark
    // is timed.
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
    // Initialize runs after registration and parses the benchmark flags, such as
    // --benchmark_counters_tabular.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
