#pragma once
// Colour lookups: a colour (red, green, blue, 0..255 each) to a palette index, and the colour of
// that index (what the error-diffusing engines subtract). Concrete classes with inline lookups, so
// the engines, which are templates over the lookup, pay no call per pixel.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <vector>

// A palette entry as 0xAARRGGBB (the layout of QRgb); alpha is ignored.
using TPaletteColor = uint32_t;

// The colours of a lookup's indices, as bytes the engines read directly.
struct TLookupColors {
    std::array<std::array<uint8_t, 4>, 256> rgb{}; // red, green, blue, unused
    int count = 0;

    void Set(int index, int r, int g, int b)
    {
        rgb[index] = {uint8_t(r), uint8_t(g), uint8_t(b), 0};
    }
};

// Any palette of up to 256 entries. Every answer is cached in an inverse table of 32768 cells, one
// per colour at 5 bits per channel; each palette entry, in index order, first claims the cell of
// its own colour. An empty cell is filled by a search for the least |dr| + |dg| + |db|, the first
// of equal distances winning, made with the first colour that falls into the cell.
class TFastColorLookup {
public:
    static constexpr int kCells = 32768;

    TFastColorLookup(const TPaletteColor* palette, int count)
    {
        count = count < 0 ? 0 : count > 256 ? 256 : count;
        colors_.count = count;
        inverse_.fill(-1);
        for (int i = 0; i < count; ++i) {
            const int r = (palette[i] >> 16) & 0xFF, g = (palette[i] >> 8) & 0xFF, b = palette[i] & 0xFF;
            colors_.Set(i, r, g, b);
            int16_t& cell = inverse_[Cell(r, g, b)];
            if (cell == -1)
                cell = int16_t(i);
        }
    }

    static int Cell(int r, int g, int b) { return (b >> 3) << 10 | (g >> 3) << 5 | (r >> 3); }
    int Count() const { return colors_.count; }
    const TLookupColors& Colors() const { return colors_; }

    int Lookup(int r, int g, int b)
    {
        int16_t& cell = inverse_[Cell(r, g, b)];
        if (cell < 0)
            cell = int16_t(Search(r, g, b));
        return cell;
    }

    // The uncached answer: the least Manhattan distance, the first of equals.
    int Search(int r, int g, int b) const
    {
        int best = 0, bestDistance = 1 << 30;
        for (int i = 0; i < colors_.count; ++i) {
            const auto& c = colors_.rgb[i];
            const int d = std::abs(r - c[0]) + std::abs(g - c[1]) + std::abs(b - c[2]);
            if (d < bestDistance) {
                bestDistance = d;
                best = i;
                if (d == 0)
                    break;
            }
        }
        return best;
    }

private:
    TLookupColors colors_;
    std::array<int16_t, kCells> inverse_;
};

// The 216-colour web palette: level = (value + 3) / 51 per channel, index = r * 36 + g * 6 + b.
class TNetscapeColorLookup {
public:
    TNetscapeColorLookup()
    {
        colors_.count = 216;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    colors_.Set(r * 36 + g * 6 + b, r * 51, g * 51, b * 51);
        for (int v = 0; v < 256; ++v)
            level_[v] = uint8_t((v + 3) / 51);
    }
    int Count() const { return colors_.count; }
    const TLookupColors& Colors() const { return colors_; }
    int Lookup(int r, int g, int b) const { return level_[r] * 36 + level_[g] * 6 + level_[b]; }

private:
    TLookupColors colors_;
    std::array<uint8_t, 256> level_{};
};

// 256 grays: gray = (r * 77 + g * 150 + b * 29) >> 8 is both the index and the colour.
class TGrayScaleLookup {
public:
    TGrayScaleLookup()
    {
        colors_.count = 256;
        for (int i = 0; i < 256; ++i)
            colors_.Set(i, i, i, i);
    }
    int Count() const { return colors_.count; }
    const TLookupColors& Colors() const { return colors_; }
    static int Lookup(int r, int g, int b) { return (r * 77 + g * 150 + b * 29) >> 8; }

private:
    TLookupColors colors_;
};

// Black (0) and white (1), split at a weighted sum of 32513.
class TMonochromeLookup {
public:
    TMonochromeLookup()
    {
        colors_.count = 2;
        colors_.Set(0, 0, 0, 0);
        colors_.Set(1, 255, 255, 255);
    }
    int Count() const { return colors_.count; }
    const TLookupColors& Colors() const { return colors_; }
    static int Lookup(int r, int g, int b) { return r * 77 + g * 150 + b * 29 < 32513 ? 0 : 1; }

private:
    TLookupColors colors_;
};
