/*
 * Builds reference colour lookups and error-diffusion kernels, dithers a row-major picture to
 * palette indices with them, and converts pictures and indexed images to and from Qt. A Lookup
 * pairs a colour list with an index function that selects from that list. dither feeds each
 * error-adjusted pixel to that function and spreads the difference from the chosen colour onto
 * later pixels by the kernel's weights.
 */
#include "ReferenceDither.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>

namespace reference {

// Red is the outermost loop, so entry r*36 + g*6 + b holds levels (r, g, b); the index rebuilds
// that position per channel, e.g. 48 gives (48+3)/51 = 1 and 99 gives 102/51 = 2.
Lookup netscape()
{
    Lookup l;
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b)
                l.colors.push_back({r * 51, g * 51, b * 51});
    l.index = [](const Rgb& c) { return (c.r + 3) / 51 * 36 + (c.g + 3) / 51 * 6 + (c.b + 3) / 51; };
    return l;
}

// The weights 77, 150 and 29 sum to 256, so the index stays in 0..255; white gives 255*256/256 =
// 255.
Lookup grayScale()
{
    Lookup l;
    for (int i = 0; i < 256; ++i)
        l.colors.push_back({i, i, i});
    l.index = [](const Rgb& c) { return (c.r * 77 + c.g * 150 + c.b * 29) / 256; };
    return l;
}

// The same weighted sum as grayScale, undivided (0..65280): below 32513 picks black at 0,
// otherwise white at 1.
Lookup monochrome()
{
    Lookup l;
    l.colors = {{0, 0, 0}, {255, 255, 255}};
    l.index = [](const Rgb& c) { return c.r * 77 + c.g * 150 + c.b * 29 < 32513 ? 0 : 1; };
    return l;
}

// A cell key packs five bits per channel with blue highest, so (17, 40, 255) lands in 31*1024 +
// 5*32 + 2 = 31906. The shared_ptr makes every copy of the Lookup, including dither's by-value
// one, share a single cache.
Lookup fast(const std::vector<Rgb>& palette)
{
    auto cells = std::make_shared<std::map<int, int>>();
    auto cell = [](const Rgb& c) { return (c.b / 8) * 1024 + (c.g / 8) * 32 + c.r / 8; };
    for (size_t i = 0; i < palette.size(); ++i)
        cells->emplace(cell(palette[i]), int(i)); // emplace keeps the first
    Lookup l;
    l.colors = palette;
    // A miss takes the smallest sum of channel differences, with the lowest index winning ties
    // because only a strictly smaller distance replaces the best. The answer is then stored for
    // the whole cell, so later colours in that cell reuse it.
    l.index = [cells, cell, palette](const Rgb& c) {
        auto it = cells->find(cell(c));
        if (it != cells->end())
            return it->second;
        int best = 0, bestDistance = 1 << 30;
        for (size_t i = 0; i < palette.size(); ++i) {
            const int d = std::abs(c.r - palette[i].r) + std::abs(c.g - palette[i].g) + std::abs(c.b - palette[i].b);
            if (d < bestDistance) {
                bestDistance = d;
                best = int(i);
            }
        }
        (*cells)[cell(c)] = best;
        return best;
    };
    return l;
}

// Weights are {rows below, pixels ahead, weight}, and each divisor is the sum of its weights
// (7+3+5+1 = 16). A pixel whose targets all lie inside the picture therefore passes on its whole
// error.
const std::vector<Kernel>& kernels()
{
    static const std::vector<Kernel> all = {
        {"Nearest", {}, 1},
        {"FloydSteinberg", {{0, 1, 7}, {1, -1, 3}, {1, 0, 5}, {1, 1, 1}}, 16},
        {"Stucki",
         {{0, 1, 8},
          {0, 2, 4},
          {1, -2, 2},
          {1, -1, 4},
          {1, 0, 8},
          {1, 1, 4},
          {1, 2, 2},
          {2, -2, 1},
          {2, -1, 2},
          {2, 0, 4},
          {2, 1, 2},
          {2, 2, 1}},
         42},
        {"Sierra",
         {{0, 1, 5},
          {0, 2, 3},
          {1, -2, 2},
          {1, -1, 4},
          {1, 0, 5},
          {1, 1, 4},
          {1, 2, 2},
          {2, -1, 2},
          {2, 0, 3},
          {2, 1, 2}},
         32},
        {"JaJuNI",
         {{0, 1, 7},
          {0, 2, 5},
          {1, -2, 3},
          {1, -1, 5},
          {1, 0, 7},
          {1, 1, 5},
          {1, 2, 3},
          {2, -2, 1},
          {2, -1, 3},
          {2, 0, 5},
          {2, 1, 3},
          {2, 2, 1}},
         48},
        {"SteveArche",
         {{0, 2, 32},
          {1, -3, 12},
          {1, -1, 26},
          {1, 1, 30},
          {1, 3, 16},
          {2, -2, 12},
          {2, 0, 26},
          {2, 2, 12},
          {3, -3, 5},
          {3, -1, 12},
          {3, 1, 12},
          {3, 3, 5}},
         200},
        {"Burkes", {{0, 1, 8}, {0, 2, 4}, {1, -2, 2}, {1, -1, 4}, {1, 0, 8}, {1, 1, 4}, {1, 2, 2}}, 32},
    };
    return all;
}

// picture must hold width*height colours. error keeps undivided sums of difference times weight,
// and the divisor is applied only when a pixel is read.
std::vector<int> dither(const std::vector<Rgb>& picture, int width, int height, const Kernel& kernel, Lookup lookup)
{
    std::vector<Rgb> error(picture.size());
    std::vector<int> result(picture.size(), -1);
    for (int y = 0; y < height; ++y) {
        // Odd rows run right to left, and dx is mirrored with them.
        const int direction = y % 2 == 0 ? 1 : -1;
        for (int n = 0; n < width; ++n) {
            const int x = direction > 0 ? n : width - 1 - n;
            const Rgb& p = picture[size_t(y * width + x)];
            const Rgb& e = error[size_t(y * width + x)];
            const int half = kernel.divisor / 2;
            // Adding half before truncating division rounds: with divisor 16, 24 gives 2 but -24
            // gives -16/16 = -1.
            const Rgb value{std::clamp(p.r + (e.r + half) / kernel.divisor, 0, 255),
                            std::clamp(p.g + (e.g + half) / kernel.divisor, 0, 255),
                            std::clamp(p.b + (e.b + half) / kernel.divisor, 0, 255)};
            const int index = lookup.index(value);
            result[size_t(y * width + x)] = index;
            const Rgb chosen = lookup.colors[size_t(index)];
            // Error is measured from the clamped value. No weight has a negative dy, so only the
            // bottom edge and the row ends are checked.
            for (const Weight& w : kernel.weights) {
                const int tx = x + w.dx * direction, ty = y + w.dy;
                if (tx < 0 || tx >= width || ty >= height)
                    continue;
                Rgb& t = error[size_t(ty * width + tx)];
                t.r += (value.r - chosen.r) * w.w;
                t.g += (value.g - chosen.g) * w.w;
                t.b += (value.b - chosen.b) * w.w;
            }
        }
    }
    return result;
}

// Red ramps across the columns, green down the rows, and blue cycles, each with ±40 of noise,
// clamped. max(1, ...) guards a one-pixel side from division by zero.
std::vector<Rgb> testPicture(int width, int height, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> noise(-40, 40);
    std::vector<Rgb> picture;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int r = x * 255 / std::max(1, width - 1), g = y * 255 / std::max(1, height - 1),
                      b = (x + y) * 7 % 256;
            picture.push_back({std::clamp(r + noise(random), 0, 255), std::clamp(g + noise(random), 0, 255),
                               std::clamp(b + noise(random), 0, 255)});
        }
    return picture;
}

QImage toImage(const std::vector<Rgb>& picture, int width, int height, QImage::Format format)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb& c = picture[size_t(y * width + x)];
            image.setPixel(x, y, qRgb(c.r, c.g, c.b));
        }
    return format == QImage::Format_RGB32 ? image : image.convertToFormat(format);
}

// Reading row by row through each scan line skips Qt's row padding; this expects one byte per
// pixel.
std::vector<int> indices(const QImage& indexed)
{
    std::vector<int> result;
    for (int y = 0; y < indexed.height(); ++y)
        for (int x = 0; x < indexed.width(); ++x)
            result.push_back(indexed.constScanLine(y)[x]);
    return result;
}

std::vector<Rgb> toRgb(const QList<QRgb>& palette)
{
    std::vector<Rgb> result;
    for (QRgb c : palette)
        result.push_back({qRed(c), qGreen(c), qBlue(c)});
    return result;
}

} // namespace reference
