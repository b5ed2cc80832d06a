#pragma once
// A slow, literal statement of colour reduction for the tests to hold the engines against: whole
// pictures of error sums, a bounds check per weight, a map for the fast lookup's cells.
#include <QImage>
#include <QList>
#include <QRgb>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace reference {

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// A lookup: its colours and the index it gives a colour.
struct Lookup {
    std::vector<Rgb> colors;
    std::function<int(const Rgb&)> index;
};

Lookup netscape();
Lookup grayScale();
Lookup monochrome();
// The fast lookup, its cell cache in a map (first colour met in a cell decides the cell).
Lookup fast(const std::vector<Rgb>& palette);

// A weight at (rows below, pixels ahead along the scan).
struct Weight {
    int dy, dx, w;
};
struct Kernel {
    std::string name;
    std::vector<Weight> weights; // empty: nearest colour, no error
    int divisor = 1;
};
// The plain engine and the six kernels, in TDitherMode order.
const std::vector<Kernel>& kernels();

// Picture as rows of colours; the result as indices, row y scanned right to left when y is odd.
std::vector<int> dither(const std::vector<Rgb>& picture, int width, int height, const Kernel& kernel, Lookup lookup);

// A deterministic picture of width x height with smooth parts and noise.
std::vector<Rgb> testPicture(int width, int height, uint32_t seed);
QImage toImage(const std::vector<Rgb>& picture, int width, int height, QImage::Format format = QImage::Format_RGB32);
std::vector<int> indices(const QImage& indexed);
std::vector<Rgb> toRgb(const QList<QRgb>& palette);

} // namespace reference
