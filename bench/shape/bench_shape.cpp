// Shaping a window to a 1920 x 1080 skin whose 48-pixel edge is dithered (a transparent pixel on
// every other pixel of a checkerboard) and whose face has round holes: about 100,000 runs.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBitmap>
#include <QImage>
#include <QRegion>
#include <QWidget>

#include "skin/myCommon.h"

namespace {

// Opaque magenta is the key colour whose pixels become holes in the window shape.
constexpr QRgb kKey = 0xFFFF00FF;

QImage ditheredSkin(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(40, 50, 70));
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // edge is the distance to the nearest border. For example, (10, 500) on 1920x1080 has
            // edge 10.
            const int edge = std::min({x, y, w - 1 - x, h - 1 - y});
            // Inside the 48-pixel band, pixels with even x+y become key, making a checkerboard.
            if (edge < 48 && (x + y) % 2 == 0)
                row[x] = kKey;
            // The face is tiled into 160-pixel cells. The disc of radius 20 around each cell's
            // centre becomes key, but only outside the edge band.
            const int cx = x % 160 - 80, cy = y % 160 - 80;
            if (edge >= 48 && cx * cx + cy * cy < 20 * 20)
                row[x] = kKey;
        }
    }
    // The bottom-left pixel is forced to the key: at (0, 1079) the sum 1079 is odd, so the
    // checkerboard would have left it opaque. BM_qtMaskFromColor reads its key from this pixel.
    image.setPixel(0, h - 1, kKey);
    return image;
}

const QImage& skin1080()
{
    // The static means the skin is generated once and shared by all three benchmarks.
    static const QImage image = ditheredSkin(1920, 1080);
    return image;
}

void BM_shapeWindow_1920x1080(benchmark::State& state)
{
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    size_t rects = 0;
    for (auto _ : state) {
        QImage picture = skin1080(); // shapeWindow converts its picture in place
        myCommon::shapeWindow(&window, picture);
        rects = static_cast<size_t>(window.mask().rectCount());
    }
    // The run count is taken once, outside the timed loop, from the unconverted cached picture.
    state.counters["runs"] = static_cast<double>(skin::transparentRuns(skin1080()).size());
    state.counters["rects"] = static_cast<double>(rects);
}
BENCHMARK(BM_shapeWindow_1920x1080)->Unit(benchmark::kMillisecond);

void BM_qtMaskFromColor_1920x1080(benchmark::State& state)
{
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    size_t rects = 0;
    for (auto _ : state) {
        const QImage& picture = skin1080();
        const QRgb key = picture.pixel(0, picture.height() - 1);
        // MaskOutColor clears the mask where pixels equal the key, so key pixels become holes as
        // in shapeWindow.
        const QBitmap mask = QBitmap::fromImage(picture.createMaskFromColor(key, Qt::MaskOutColor));
        window.resize(picture.size());
        window.setMask(QRegion(mask));
        rects = static_cast<size_t>(window.mask().rectCount());
    }
    state.counters["rects"] = static_cast<double>(rects);
}
BENCHMARK(BM_qtMaskFromColor_1920x1080)->Unit(benchmark::kMillisecond);

// The runs alone, without making or setting the region.
void BM_transparentRuns_1920x1080(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(skin::transparentRuns(skin1080()));
}
BENCHMARK(BM_transparentRuns_1920x1080)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
