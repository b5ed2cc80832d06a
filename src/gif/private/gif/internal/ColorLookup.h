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

    void Set(int index, int r, int g, int b) { rgb[index] = {uint8_t(r), uint8_t(g), uint8_t(b), 0}; }
};

// Any palette of up to 256 entries. Every answer is cached in an inverse table of 32768 cells, one
// per colour at 5 bits per channel; each palette entry, in index order, first claims the cell of
// its own colour. An empty cell is filled by a search for the least |dr| + |dg| + |db|, the first
// of equal distances winning, made with the first colour that falls into the cell.
class TFastColorLookup {
public:
    static constexpr bool kChannelwise = false;
    static constexpr int kCells = 32768;

    TFastColorLookup(const TPaletteColor* palette, int count)
    {
        count = count < 0 ? 0 : count > 256 ? 256 : count;
        colors_.count = count;
        inverse_.fill(-1);
        // Entries past the count sit far away from every colour, so the search runs over a fixed
        // 256 entries that the compiler turns into vector code.
        red_.fill(kFar);
        green_.fill(kFar);
        blue_.fill(kFar);
        for (int i = 0; i < count; ++i) {
            const int r = (palette[i] >> 16) & 0xFF, g = (palette[i] >> 8) & 0xFF, b = palette[i] & 0xFF;
            colors_.Set(i, r, g, b);
            red_[size_t(i)] = int16_t(r);
            green_[size_t(i)] = int16_t(g);
            blue_[size_t(i)] = int16_t(b);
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
    // The index and the colour it stands for.
    int LookupColor(int r, int g, int b, int& cr, int& cg, int& cb)
    {
        const int index = Lookup(r, g, b);
        const auto& c = colors_.rgb[size_t(index)];
        cr = c[0];
        cg = c[1];
        cb = c[2];
        return index;
    }

    // The uncached answer: the least Manhattan distance, the first of equals.
    int Search(int r, int g, int b) const
    {
        if (colors_.count == 0)
            return 0;
        alignas(32) std::array<int16_t, 256> distance;
        for (size_t i = 0; i < 256; ++i)
            distance[i] = int16_t(std::abs(r - red_[i]) + std::abs(g - green_[i]) + std::abs(b - blue_[i]));
        int16_t best = distance[0];
        for (size_t i = 1; i < 256; ++i)
            best = distance[i] < best ? distance[i] : best;
        int index = 0;
        while (distance[size_t(index)] != best)
            ++index;
        return index;
    }

private:
    static constexpr int16_t kFar = 10000;
    TLookupColors colors_;
    std::array<int16_t, 256> red_, green_, blue_;
    std::array<int16_t, kCells> inverse_;
};

// The 216-colour web palette: level = (value + 3) / 51 per channel, index = r * 36 + g * 6 + b.
class TNetscapeColorLookup {
public:
    // The channels are looked up apart: ChannelwiseLookup takes unclamped values.
    static constexpr bool kChannelwise = true;
    static constexpr int kReach = 1024; // unclamped values from -kReach to 255 + kReach
    TNetscapeColorLookup()
    {
        colors_.count = 216;
        for (int r = 0; r < 6; ++r)
            for (int g = 0; g < 6; ++g)
                for (int b = 0; b < 6; ++b)
                    colors_.Set(r * 36 + g * 6 + b, r * 51, g * 51, b * 51);
        for (int v = 0; v < 256; ++v) {
            const int level = (v + 3) / 51;
            level_[size_t(v)] = {int16_t(level * 36), int16_t(level * 6), int16_t(level), int16_t(level * 51)};
        }
        for (int u = -kReach; u < 256 + kReach; ++u) {
            const int v = u < 0 ? 0 : u > 255 ? 255 : u, level = (v + 3) / 51;
            channel_[size_t(u + kReach)] = {int8_t(level), int8_t(v - level * 51)};
        }
    }
    // Each value clamped to 0..255, then as Lookup; the errors are the clamped values minus the
    // colour chosen. The engines' kernels weigh to their divisor and errors stay within 0..255 in
    // size, so a value never strays more than 256 past the channel range; the reach covers that.
    int ChannelwiseLookup(int r, int g, int b, int& er, int& eg, int& eb) const
    {
        const TChannel& cr = channel_[size_t(r + kReach)];
        const TChannel& cg = channel_[size_t(g + kReach)];
        const TChannel& cb = channel_[size_t(b + kReach)];
        er = cr.error;
        eg = cg.error;
        eb = cb.error;
        return cr.level * 36 + cg.level * 6 + cb.level;
    }
    int Count() const { return colors_.count; }
    const TLookupColors& Colors() const { return colors_; }
    int Lookup(int r, int g, int b) const { return level_[size_t(r)][0] + level_[size_t(g)][1] + level_[size_t(b)][2]; }
    // Each channel's colour straight from its own level, not through the index.
    int LookupColor(int r, int g, int b, int& cr, int& cg, int& cb) const
    {
        cr = level_[size_t(r)][3];
        cg = level_[size_t(g)][3];
        cb = level_[size_t(b)][3];
        return Lookup(r, g, b);
    }

private:
    TLookupColors colors_;
    std::array<std::array<int16_t, 4>, 256> level_{}; // level x 36, x 6, x 1 and x 51
    struct TChannel {
        int8_t level;
        int8_t error; // -3..47
    };
    std::array<TChannel, 256 + 2 * kReach> channel_{};
};

// 256 grays: gray = (r * 77 + g * 150 + b * 29) >> 8 is both the index and the colour.
class TGrayScaleLookup {
public:
    static constexpr bool kChannelwise = false;
    TGrayScaleLookup()
    {
        colors_.count = 256;
        for (int i = 0; i < 256; ++i)
            colors_.Set(i, i, i, i);
    }
    int Count() const { return colors_.count; }
    const TLookupColors& Colors() const { return colors_; }
    static int Lookup(int r, int g, int b) { return (r * 77 + g * 150 + b * 29) >> 8; }
    static int LookupColor(int r, int g, int b, int& cr, int& cg, int& cb)
    {
        cr = cg = cb = Lookup(r, g, b);
        return cr;
    }

private:
    TLookupColors colors_;
};

// Black (0) and white (1), split at a weighted sum of 32513.
class TMonochromeLookup {
public:
    static constexpr bool kChannelwise = false;
    TMonochromeLookup()
    {
        colors_.count = 2;
        colors_.Set(0, 0, 0, 0);
        colors_.Set(1, 255, 255, 255);
    }
    int Count() const { return colors_.count; }
    const TLookupColors& Colors() const { return colors_; }
    static int Lookup(int r, int g, int b) { return r * 77 + g * 150 + b * 29 < 32513 ? 0 : 1; }
    static int LookupColor(int r, int g, int b, int& cr, int& cg, int& cb)
    {
        const int index = Lookup(r, g, b);
        cr = cg = cb = index * 255;
        return index;
    }

private:
    TLookupColors colors_;
};
