/*
 * Builds and caches the shared inputs of the colour reduction benchmark: a generated 1920 x 1080
 * picture and, from it, a binary PPM and a tiled true-colour GIF written under the build folder.
 * Each is made on first call by a function-local static initialised by a lambda, and the file
 * builders call workDir first so the folder exists before writing. composeGif and psnr turn a
 * peer's output back into a number: the GIF's frames are drawn onto a black screen and compared
 * with the source. run hands a peer's command line to the shell.
 */
#include "ReduceBenchSupport.h"

#include "gif/GIFImage.h"
#include "gif/internal/LZW.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <vector>

namespace reduce_bench {

const QImage& photo()
{
    static const QImage picture = [] {
        const int width = 1920, height = 1080;
        QImage image(width, height, QImage::Format_RGB32);
        // A fixed seed gives every run and every peer the same pixels.
        std::mt19937 random(20261212);
        std::normal_distribution<double> noise(0.0, 6.0);
        struct Shape {
            int kind, x, y, size;
            double r, g, b;
        };
        std::vector<Shape> shapes;
        // Positions run from 0 to width or height inclusive, so a shape may be centred on the edge
        // and show only in part.
        std::uniform_int_distribution<int> px(0, width), py(0, height), size(40, 260), channel(0, 255);
        // Kinds cycle 0, 1, 2 over the 40 shapes: 14 discs, 13 rectangles and 13 bands.
        for (int i = 0; i < 40; ++i)
            shapes.push_back({i % 3, px(random), py(random), size(random), double(channel(random)),
                              double(channel(random)), double(channel(random))});
        for (int y = 0; y < height; ++y) {
            auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const double fx = double(x) / width, fy = double(y) / height;
                // The smooth base colour may leave 0..255; clamp below brings it back after the
                // noise is added.
                double r = 128 + 90 * std::sin(3.1 * fx + 1.3 * fy) + 30 * std::cos(7.0 * fx * fy);
                double g = 110 + 80 * std::cos(2.3 * fy - 1.1 * fx) + 40 * fy;
                double b = 100 + 70 * std::sin(5.0 * fy + 0.7) * std::cos(1.5 * fx) + 50 * fx;
                // Shapes are tested in order, so the last shape containing a pixel sets its
                // colour.
                for (const Shape& s : shapes) {
                    const int dx = x - s.x, dy = y - s.y;
                    bool inside = false;
                    double shade = 1.0;
                    if (s.kind == 0) { // shaded disc
                        const double d = std::sqrt(double(dx * dx + dy * dy));
                        inside = d < s.size;
                        // The shade falls from 1.15 at the centre to 0.65 at the rim; with size
                        // 100, a pixel 50 away gets 0.9.
                        shade = 1.15 - 0.5 * d / s.size;
                    } else if (s.kind == 1) { // flat rectangle
                        // The rectangle spans |dx| < size and |dy| < size / 2, so it is about
                        // twice as wide as tall.
                        inside = std::abs(dx) < s.size && std::abs(dy) < s.size / 2;
                    } else { // diagonal band
                        // The band follows the diagonal dx == dy, reaching size / 8 on each side,
                        // cut off at |dx| < size.
                        inside = std::abs(dx - dy) < s.size / 8 && std::abs(dx) < s.size;
                        // Shade goes from 0.8 at the left edge to 1.2 at the right.
                        shade = 0.8 + 0.4 * fx;
                    }
                    if (inside) {
                        r = s.r * shade;
                        g = s.g * shade;
                        b = s.b * shade;
                    }
                }
                // Each channel takes its own noise draw, with a standard deviation of 6. The draws
                // come in pixel order, so the picture depends on this loop order.
                auto clamp = [&](double v) { return std::clamp(int(std::lround(v + noise(random))), 0, 255); };
                row[x] = qRgb(clamp(r), clamp(g), clamp(b));
            }
        }
        return image;
    }();
    return picture;
}

const std::string& workDir()
{
    static const std::string dir = [] {
        const std::string d = std::string(VORNALY_BINARY_DIR) + "/bench-gif-reduce";
        // Nothing is done when the folder already exists.
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

const std::string& photoPpm()
{
    static const std::string path = [] {
        const std::string p = workDir() + "/photo.ppm";
        const QImage& image = photo();
        std::ofstream out(p, std::ios::binary);
        out << "P6\n" << image.width() << " " << image.height() << "\n255\n";
        // RGB888 holds 3 bytes per pixel; rows are written one at a time because scanlines may
        // carry padding.
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        for (int y = 0; y < rgb.height(); ++y)
            out.write(reinterpret_cast<const char*>(rgb.constScanLine(y)), rgb.width() * 3);
        return p;
    }();
    return path;
}

namespace {
// GIF stores 16-bit values low byte first.
void put16(std::vector<uint8_t>& out, int v)
{
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t(v >> 8));
}
} // namespace

const std::string& photoTilesGif()
{
    static const std::string path = [] {
        const QImage& image = photo();
        std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
        put16(out, image.width());
        put16(out, image.height());
        // A packed field of 0 means no global colour table; background index and aspect are 0.
        out.insert(out.end(), {0x00, 0x00, 0x00});
        // A 16 x 16 tile has at most 256 pixels, so its colours always fit an 8-bit local table.
        // 1080 = 67 * 16 + 8, so the bottom row of tiles is 8 tall.
        for (int ty = 0; ty < image.height(); ty += 16)
            for (int tx = 0; tx < image.width(); tx += 16) {
                const int w = std::min(16, image.width() - tx), h = std::min(16, image.height() - ty);
                std::map<QRgb, int> table;
                std::vector<QRgb> colors;
                std::vector<uint8_t> pixels;
                for (int y = 0; y < h; ++y)
                    for (int x = 0; x < w; ++x) {
                        // Alpha is masked off so equal colours share one index.
                        const QRgb c = image.pixel(tx + x, ty + y) & 0xFFFFFF;
                        // A colour already seen keeps its index; a new colour takes the next free
                        // one.
                        auto [it, added] = table.emplace(c, int(colors.size()));
                        if (added)
                            colors.push_back(c);
                        pixels.push_back(uint8_t(it->second));
                    }
                out.push_back(',');
                put16(out, tx);
                put16(out, ty);
                put16(out, w);
                put16(out, h);
                // 0x80 marks a local table, and 7 gives 2^(7+1) = 256 entries.
                out.push_back(0x80 | 7);
                // Black entries pad the table to the 256 entries declared above.
                colors.resize(256, 0);
                for (QRgb c : colors)
                    out.insert(out.end(), {uint8_t(qRed(c)), uint8_t(qGreen(c)), uint8_t(qBlue(c))});
                TMemoryStream data;
                CompressFrame(data, gcLZW, 8, 256, pixels.data(), false, h, w);
                out.insert(out.end(), data.Data().begin(), data.Data().end());
            }
        // The GIF trailer.
        out.push_back(';');
        const std::string p = workDir() + "/photo-tiles.gif";
        std::ofstream(p, std::ios::binary)
            .write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
        return p;
    }();
    return path;
}

double psnr(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    // Pictures of different sizes score 0.
    if (x.size() != y.size())
        return 0.0;
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int i = 0; i < x.width(); ++i) {
            const int dr = qRed(p[i]) - qRed(q[i]), dg = qGreen(p[i]) - qGreen(q[i]), db = qBlue(p[i]) - qBlue(q[i]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    // Mean squared error over all three channels of every pixel; e.g. an mse of 6.5 gives 10 *
    // log10(65025 / 6.5), about 40.0 dB. Identical pictures score 99 rather than infinity.
    const double mse = sum / (3.0 * x.width() * x.height());
    return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

QImage composeGif(const std::string& path)
{
    TGIFImage gif;
    gif.LoadFromFile(path);
    QImage screen(gif.GetWidth(), gif.GetHeight(), QImage::Format_RGB32);
    // Frames are drawn in order over black with no disposal, so a later frame covers an earlier
    // one.
    screen.fill(Qt::black);
    for (int i = 0; i < gif.Images().Count(); ++i) {
        TGIFSubImage* frame = gif.Images().SubImages(i);
        if (frame->Empty())
            continue;
        const QList<QRgb> palette = frame->GetPalette();
        const int transparent = frame->Transparent() && frame->GraphicControlExtension()
            ? frame->GraphicControlExtension()->TransparentColorIndex()
            : -1;
        // Pixels beyond the right or bottom of the screen are skipped.
        for (int y = 0; y < frame->Height() && frame->Top() + y < screen.height(); ++y)
            for (int x = 0; x < frame->Width() && frame->Left() + x < screen.width(); ++x) {
                const uint8_t index = frame->Data()[y * frame->Width() + x];
                if (index != transparent)
                    screen.setPixel(frame->Left() + x, frame->Top() + y, palette[index]);
            }
    }
    return screen;
}

bool run(const std::string& command)
{
    // std::system returns 0 only when the shell ran and the command exited with 0; any other
    // status counts as failure.
    return std::system(command.c_str()) == 0;
}

} // namespace reduce_bench
