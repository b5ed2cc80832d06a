// The compositing core against a plain model of what each disposal shows, on backgrounds that are
// empty, one colour or a pattern: the core copies only what changed and holds a plain background
// as a value, and none of that may show.
#include "gif/internal/GIFCompose.h"
#include "PaintSupport.h"
#include "gif/internal/GIFPaintTiming.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Frames use a 2-bit table, so indices run 0 to 3, and 3 is the transparent index whenever a frame
// has one.
constexpr int kWidth = 21, kHeight = 9, kTransparent = 3;
const QRect kRect(3, 2, kWidth, kHeight); // where the logical screen stands on the target

struct Frame {
    QRect bounds;
    int disposal;
    bool transparent;
    std::vector<uint8_t> pixels;
};

// Frames that overlap, run past the screen, hold rows and long runs of the transparent index,
// and use every disposal value; the second frame makes the painter composite.
std::vector<Frame> randomFrames(unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<Frame> frames;
    // Twelve frames per seed; a given seed always gives the same frames.
    for (int i = 0; i < 12; ++i) {
        Frame f;
        f.bounds =
            QRect(int(random() % kWidth), int(random() % kHeight), 1 + int(random() % 26), 1 + int(random() % 11));
        if (i == 0)
            f.bounds = QRect(0, 0, kWidth, kHeight);
        const int w = f.bounds.width(), h = f.bounds.height();
        // Disposals 0 to 5, with 4 and 5 leaving the display as it is in the model; frame 1 is
        // forced to 2 or 3.
        f.disposal = i == 1 ? 2 + int(random() % 2) : int(random() % 6);
        f.transparent = random() % 4 != 0;
        const int hole = int(random() % 3); // 0: scattered, 1: a clear band, 2: a clear frame edge
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int index = int(random() % 4);
                if (hole == 1 && y % 3 == 1)
                    index = kTransparent;
                // The left nine columns and the right two are transparent, as far as the frame is
                // wide.
                if (hole == 2 && (x < 9 || x > w - 3))
                    index = kTransparent;
                f.pixels.push_back(uint8_t(index));
            }
        frames.push_back(std::move(f));
    }
    return frames;
}

enum class Background { Empty, Plain, Pattern };

// The target is larger than kRect on every side. Empty keeps NewSurface as it is, Plain is one
// semi-transparent colour, and Pattern mixes colours with fully transparent pixels where (7x + 3y)
// % 5 is 0.
QImage targetWith(Background background)
{
    QImage target = gifpaint::NewSurface(QSize(kRect.right() + 4, kRect.bottom() + 3));
    for (int y = 0; y < target.height(); ++y)
        for (int x = 0; x < target.width(); ++x) {
            QRgb& p = reinterpret_cast<QRgb*>(target.scanLine(y))[x];
            if (background == Background::Plain)
                p = qPremultiply(qRgba(40, 80, 120, 200));
            else if (background == Background::Pattern)
                p = (x * 7 + y * 3) % 5 ? qPremultiply(qRgba(x * 10, y * 20, 90, 128 + x)) : 0;
        }
    return target;
}

// What the viewer shows after each frame, pixel by pixel, as each disposal is written.
std::vector<QImage> modelShots(const std::vector<Frame>& frames, const QImage& start, bool transparent, QRgb fill)
{
    // composition is what later frames build on, shown is what the viewer sees after the current
    // frame; both start as the target's screen area.
    QImage composition = start.copy(kRect), shown = composition;
    const auto draw = [&](QImage& on, const Frame& f) {
        for (int y = 0; y < f.bounds.height(); ++y)
            for (int x = 0; x < f.bounds.width(); ++x) {
                const QPoint at = f.bounds.topLeft() + QPoint(x, y);
                const int index = f.pixels[size_t(y * f.bounds.width() + x)];
                // A pixel is skipped off the screen or, with transparency on, when it is the
                // frame's transparent index.
                if (!on.rect().contains(at) || (transparent && f.transparent && index == kTransparent))
                    continue;
                reinterpret_cast<QRgb*>(on.scanLine(at.y()))[at.x()] = testRgb(index);
            }
    };
    std::vector<QImage> shots;
    int previous = dmNoDisposal;
    for (const Frame& f : frames) {
        // Disposals 0 to 2 draw into the composition and show it; 2 then clears its on-screen
        // area, to the starting background with transparency on and to the fill colour otherwise.
        if (f.disposal <= 2) {
            draw(composition, f);
            shown = composition.copy();
            if (f.disposal == 2) {
                const QRect area = f.bounds & composition.rect();
                for (int y = area.top(); y <= area.bottom(); ++y)
                    for (int x = area.left(); x <= area.right(); ++x)
                        reinterpret_cast<QRgb*>(composition.scanLine(y))[x] = transparent
                            ? reinterpret_cast<const QRgb*>(start.constScanLine(kRect.top() + y))[kRect.left() + x]
                            : fill;
            }
        } else if (f.disposal == 3) {
            // Disposal 3 draws on a copy and leaves the composition alone. After 0 or 1 shown
            // already equals the composition; after 2 to 5 it is reset first, so an earlier frame
            // 3's drawing never lingers.
            if (previous > 1)
                shown = composition.copy();
            draw(shown, f);
        }
        // Disposals 4 and 5 arrive here without drawing and repeat the previous shot.
        shots.push_back(shown.copy());
        previous = f.disposal;
    }
    return shots;
}

struct ComposeCase {
    const char* name;
    Background background;
    bool transparent;
};

// Listings and failures name the case rather than dump its bytes.
void PrintTo(const ComposeCase& c, std::ostream* os)
{
    *os << c.name;
}

class Compose : public testing::TestWithParam<ComposeCase> { };

TEST_P(Compose, ShowsWhatEachDisposalWrites)
{
    const ComposeCase& c = GetParam();
    for (unsigned seed = 1; seed <= 40; ++seed) {
        const std::vector<Frame> frames = randomFrames(seed);
        GifBytes bytes;
        bytes.header(kWidth, kHeight, 2);
        bool background = false;
        for (const Frame& f : frames) {
            // -1 gives the frame no transparent index.
            bytes.gce(f.disposal, 0, f.transparent ? kTransparent : -1);
            bytes.frame(f.bounds.left(), f.bounds.top(), f.bounds.width(), f.bounds.height(), f.pixels);
            // Records whether any frame restores to background; the composer gets this only with
            // transparency on.
            background |= f.disposal == 2;
        }
        TGIFImage gif;
        ASSERT_EQ(loadBytes(gif, bytes.trailer().bytes).error, std::nullopt);
        ASSERT_EQ(gif.Images().Count(), int(frames.size()));

        QImage target = targetWith(c.background);
        gifpaint::ComposeOptions options;
        options.transparent = c.transparent;
        // The model writes this colour for disposal 2 when transparency is off.
        options.background = qRgb(9, 99, 199);
        options.screen = QSize(kWidth, kHeight);
        gifpaint::Composer composer(options, true, background && c.transparent, target, kRect);
        // The model starts from the target before any frame is painted.
        const std::vector<QImage> expected = modelShots(frames, target, c.transparent, options.background);

        int previous = dmNoDisposal;
        for (size_t i = 0; i < frames.size(); ++i) {
            // previous carries the last disposal into each call, as in the model.
            composer.PaintFrame(target, kRect, *gif.Images().SubImages(int(i)), int(i), frames[i].disposal, previous);
            previous = frames[i].disposal;
            // Only the screen area is compared; the margins around kRect are not checked.
            const QImage shown = target.copy(kRect);
            for (int y = 0; y < kHeight; ++y) {
                for (int x = 0; x < kWidth; ++x)
                    ASSERT_EQ(shown.pixel(x, y), expected[i].pixel(x, y))
                        << "seed " << seed << ", after frame " << i << " at " << x << "," << y;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Backgrounds, Compose,
                         testing::Values(ComposeCase{"empty", Background::Empty, true},
                                         ComposeCase{"plain", Background::Plain, true},
                                         ComposeCase{"pattern", Background::Pattern, true},
                                         ComposeCase{"pattern_opaque_frames", Background::Pattern, false},
                                         ComposeCase{"empty_opaque_frames", Background::Empty, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The blit reports where it drew: only the rows and columns of shown pixels.
TEST(BlitIndexed, ReportsTheBoundsOfShownPixels)
{
    QImage bitmap(20, 5, QImage::Format_Indexed8);
    bitmap.setColorTable({qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9), qRgb(0, 0, 0)});
    bitmap.fill(kTransparent);
    QImage surface = gifpaint::NewSurface(QSize(30, 10));
    // With nothing shown the result is a null rectangle and the new surface stays uniformly zero.
    EXPECT_TRUE(gifpaint::BlitIndexed(surface, surface.rect(), QPoint(2, 3), bitmap, nullptr, kTransparent).isNull());
    EXPECT_EQ(gifpaint::UniformValue(surface, surface.rect()), std::optional<QRgb>(0));
    bitmap.setPixel(11, 1, 0);
    bitmap.setPixel(13, 3, 2);
    // Bitmap pixels (11,1) and (13,3) land at (13,4) and (15,6) after the (2,3) offset, so the
    // bounds span columns 13 to 15 and rows 4 to 6.
    EXPECT_EQ(gifpaint::BlitIndexed(surface, surface.rect(), QPoint(2, 3), bitmap, nullptr, kTransparent),
              QRect(13, 4, 3, 3));
    EXPECT_EQ(surface.pixel(13, 4), qRgb(1, 2, 3));
    EXPECT_EQ(surface.pixel(15, 6), qRgb(7, 8, 9));
    // Inside the bounds but transparent, so untouched.
    EXPECT_EQ(surface.pixel(14, 5), 0u);
    EXPECT_EQ(gifpaint::UniformValue(surface, surface.rect()), std::nullopt);
    // With -1 no index is transparent and the whole 20 × 5 bitmap counts as drawn.
    EXPECT_EQ(gifpaint::BlitIndexed(surface, surface.rect(), QPoint(2, 3), bitmap, nullptr, -1), QRect(2, 3, 20, 5));
}

} // namespace
