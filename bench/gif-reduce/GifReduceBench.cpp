// Colour reduction of a 1920 x 1080 true-colour picture next to ImageMagick (in the library, one
// thread, and the convert program as a whole process) and gifsicle (a whole process):
// - Floyd-Steinberg onto the web palette (rmNetscape) vs `convert -dither FloydSteinberg -remap netscape:`;
// - octree to 256 colours (rmQuantize, 8 bits) vs `convert -colors 256` and `gifsicle --colors 256`.
// Each run reports psnr (dB against the source) and, at the end, the time ratios against ours.
#include "ReduceBenchSupport.h"

#include "gif/GIFColorReduction.h"

#include <benchmark/benchmark.h>
#include <magick/MagickCore.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace reduce_bench;

namespace {

const char* const kConvert = "/usr/bin/convert"; // ImageMagick's own program

void counters(benchmark::State& state, double quality)
{
    state.counters["psnr"] = quality;
    state.SetItemsProcessed(int64_t(state.iterations()) * photo().width() * photo().height());
}

// ---------------------------------------------------------------------------------------------
// Ours

void BM_Web_FloydSteinberg_Vornaly(benchmark::State& state)
{
    photo();
    QImage result;
    for (auto _ : state) {
        result = ReduceColors(photo(), rmNetscape, dmFloydSteinberg, 8, nullptr);
        benchmark::DoNotOptimize(result.constBits());
    }
    counters(state, psnr(photo(), result));
}

void BM_Octree256_Vornaly(benchmark::State& state)
{
    const auto dither = TDitherMode(state.range(0));
    photo();
    QImage result;
    for (auto _ : state) {
        result = ReduceColors(photo(), rmQuantize, dither, 8, nullptr);
        benchmark::DoNotOptimize(result.constBits());
    }
    counters(state, psnr(photo(), result));
}

// ---------------------------------------------------------------------------------------------
// ImageMagick in the library

struct Magick {
    Magick()
    {
        MagickCoreGenesis("vornaly-bench", MagickFalse);
        SetMagickResourceLimit(ThreadResource, 1); // the same work on one core as ours
        ExceptionInfo* exception = AcquireExceptionInfo();
        ImageInfo* info = AcquireImageInfo();
        std::snprintf(info->filename, sizeof info->filename, "netscape:");
        netscape = ReadImage(info, exception);
        DestroyImageInfo(info);
        DestroyExceptionInfo(exception);
    }
    Image* netscape = nullptr;
};
Magick& magick()
{
    static Magick m;
    return m;
}

Image* magickPhoto(ExceptionInfo* exception)
{
    const QImage& p = photo();
    return ConstituteImage(size_t(p.width()), size_t(p.height()), "BGRA", CharPixel, p.constBits(), exception);
}

QImage magickPixels(Image* image, ExceptionInfo* exception)
{
    QImage out(int(image->columns), int(image->rows), QImage::Format_RGB888);
    for (int y = 0; y < out.height(); ++y)
        ExportImagePixels(image, 0, y, image->columns, 1, "RGB", CharPixel, out.scanLine(y), exception);
    return out;
}

void BM_Web_FloydSteinberg_MagickCore(benchmark::State& state)
{
    Magick& m = magick();
    photo();
    ExceptionInfo* exception = AcquireExceptionInfo();
    QuantizeInfo quantize;
    GetQuantizeInfo(&quantize);
    quantize.dither = MagickTrue;
    quantize.dither_method = FloydSteinbergDitherMethod;
    QImage result;
    for (auto _ : state) {
        Image* image = magickPhoto(exception);
        RemapImage(&quantize, image, m.netscape);
        state.PauseTiming();
        result = magickPixels(image, exception);
        DestroyImage(image);
        state.ResumeTiming();
    }
    counters(state, psnr(photo(), result));
    DestroyExceptionInfo(exception);
}

void BM_Colors256_MagickCore(benchmark::State& state)
{
    magick();
    photo();
    ExceptionInfo* exception = AcquireExceptionInfo();
    QuantizeInfo quantize;
    GetQuantizeInfo(&quantize);
    quantize.number_colors = 256;
    const bool dither = state.range(0) != 0;
    quantize.dither = dither ? MagickTrue : MagickFalse;
    quantize.dither_method = dither ? RiemersmaDitherMethod : NoDitherMethod; // convert's default is Riemersma
    QImage result;
    for (auto _ : state) {
        Image* image = magickPhoto(exception);
        QuantizeImage(&quantize, image);
        state.PauseTiming();
        result = magickPixels(image, exception);
        DestroyImage(image);
        state.ResumeTiming();
    }
    counters(state, psnr(photo(), result));
    DestroyExceptionInfo(exception);
}

// ---------------------------------------------------------------------------------------------
// Whole processes: reading the input file, reducing and writing a GIF

double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
        1e-6 * double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// The time of a process is the processor time of the child (all its threads), which a machine busy
// with other work disturbs less than the wall clock; the wall clock is kept as a counter.
void process(benchmark::State& state, const std::string& command, const std::string& output)
{
    photo();
    double wall = 0;
    for (auto _ : state) {
        const double cpu = childCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (!run(command)) {
            state.SkipWithError(("failed: " + command).c_str());
            return;
        }
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(childCpuSeconds() - cpu);
    }
    state.counters["wall_ms"] = 1000.0 * wall / double(state.iterations());
    counters(state, psnr(photo(), composeGif(output)));
}

void BM_Web_FloydSteinberg_ConvertProcess(benchmark::State& state)
{
    const std::string out = workDir() + "/convert-web.gif";
    process(state, std::string(kConvert) + " " + photoPpm() + " -dither FloydSteinberg -remap netscape: " + out, out);
}

void BM_Colors256_ConvertProcess(benchmark::State& state)
{
    const bool dither = state.range(0) != 0;
    const std::string out = workDir() + (dither ? "/convert-256.gif" : "/convert-256-nodither.gif");
    process(state, std::string(kConvert) + " " + photoPpm() + (dither ? "" : " +dither") + " -colors 256 " + out, out);
}

void BM_Colors256_GifsicleProcess(benchmark::State& state)
{
    const std::string out = workDir() + "/gifsicle-256.gif";
    process(state, "gifsicle --colors 256 " + photoTilesGif() + " -o " + out, out);
}

// ---------------------------------------------------------------------------------------------
// Ratios of the peers' times to ours, printed after the table.

class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) { }
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
                // Processes measure their child's processor time as their time (manual time).
                const bool manual = run.benchmark_name().find("Process") != std::string::npos;
                const auto wall = run.counters.find("wall_ms");
                wallSeconds_[run.benchmark_name()] = manual && wall != run.counters.end()
                    ? double(wall->second) / 1000.0
                    : run.real_accumulated_time / double(run.iterations);
                cpuSeconds_[run.benchmark_name()] =
                    (manual ? run.real_accumulated_time : run.cpu_accumulated_time) / double(run.iterations);
            }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        const std::vector<std::pair<std::string, std::string>> pairs = {
            {"BM_Web_FloydSteinberg_Vornaly", "BM_Web_FloydSteinberg_MagickCore"},
            {"BM_Web_FloydSteinberg_Vornaly", "BM_Web_FloydSteinberg_ConvertProcess"},
            {"BM_Octree256_Vornaly/dither:0", "BM_Colors256_MagickCore/dither:0"},
            {"BM_Octree256_Vornaly/dither:0", "BM_Colors256_ConvertProcess/dither:0"},
            {"BM_Octree256_Vornaly/dither:1", "BM_Colors256_MagickCore/dither:1"},
            {"BM_Octree256_Vornaly/dither:1", "BM_Colors256_ConvertProcess/dither:1"},
            {"BM_Octree256_Vornaly/dither:0", "BM_Colors256_GifsicleProcess"},
        };
        std::printf("\nPeer time / our time (higher: ours faster)             processor   wall clock\n");
        for (const auto& [ours, peer] : pairs) {
            const std::string a = named(ours), b = named(peer);
            if (!a.empty() && !b.empty())
                std::printf("  %-38s / %-30s %8.1fx %8.1fx\n", peer.c_str(), ours.c_str(),
                            cpuSeconds_[b] / cpuSeconds_[a], wallSeconds_[b] / wallSeconds_[a]);
        }
    }

private:
    // The run whose name is `prefix` or continues it with "/" (fixed iterations add to the name).
    std::string named(const std::string& prefix) const
    {
        for (const auto& [name, seconds] : cpuSeconds_)
            if (name == prefix || name.rfind(prefix + "/", 0) == 0)
                return name;
        return {};
    }

    std::map<std::string, double> cpuSeconds_, wallSeconds_;
};

} // namespace

BENCHMARK(BM_Web_FloydSteinberg_Vornaly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Web_FloydSteinberg_MagickCore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Web_FloydSteinberg_ConvertProcess)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
// dither 0: nearest colour (ImageMagick +dither); 1: Floyd-Steinberg (ImageMagick's default Riemersma)
BENCHMARK(BM_Octree256_Vornaly)
    ->ArgName("dither")
    ->Arg(dmNearest)
    ->Arg(dmFloydSteinberg)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Colors256_MagickCore)->ArgName("dither")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Colors256_ConvertProcess)
    ->ArgName("dither")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseManualTime();
BENCHMARK(BM_Colors256_GifsicleProcess)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter; // no colour codes: the table is read from logs
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
