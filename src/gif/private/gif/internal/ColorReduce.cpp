/*
 * Picks the palette for each reduction mode, from fixed tables or the octree quantizer, and maps
 * rows of pixels to palette indices. DitherRows pairs a lookup kind with a dithering engine. Both
 * are template parameters, so each combination becomes its own row loop. The palette from
 * BuildReductionPalette is what DitherRows consumes.
 */
#include "gif/internal/ColorReduce.h"

#include "gif/internal/ColorQuantizer.h"

#include <array>
#include <memory>

namespace gifreduce {

namespace {
// Entries 0..9: the first 10 static colours; 10..225: the cube, entry 10 + r * 36 + g * 6 + b
// holding levels of 51; 226..245: 20 grays i * 255 / 21 (i = 1..20, rounded), none of which the
// cube or the static colours already hold; 246..255: the last 10 static colours.
constexpr std::array<TPaletteColor, 256> MakeHalftone()
{
    std::array<TPaletteColor, 256> entries{};
    for (int i = 0; i < 10; ++i) {
        entries[size_t(i)] = kWindows20[i];
        entries[size_t(246 + i)] = kWindows20[10 + i];
    }
    for (int i = 0; i < 216; ++i)
        entries[size_t(10 + i)] = PaletteRGB(i / 36 * 51, i / 6 % 6 * 51, i % 6 * 51);
    for (int i = 1; i <= 20; ++i) {
        // Rounded i * 255 / 21 in integers. For i = 1, (510 + 21) / 42 = 12; for i = 20, 10221 /
        // 42 = 243.
        const int v = (i * 255 * 2 + 21) / 42;
        entries[size_t(225 + i)] = PaletteRGB(v, v, v);
    }
    return entries;
}
// Built at compile time, so HalftoneColors hands out a pointer to static storage.
constexpr std::array<TPaletteColor, 256> kHalftone = MakeHalftone();
} // namespace

const TPaletteColor* HalftoneColors()
{
    return kHalftone.data();
}

std::vector<TPaletteColor> WebPaletteColors()
{
    std::vector<TPaletteColor> colors(216);
    // Index i splits as red i / 36, green i / 6 % 6, blue i % 6. For example, 215 gives 5, 5, 5,
    // which is 255, 255, 255.
    for (int i = 0; i < 216; ++i)
        colors[size_t(i)] = PaletteRGB(i / 36 * 51, i / 6 % 6 * 51, i % 6 * 51);
    return colors;
}

std::vector<TPaletteColor> QuantizedPalette(const TRowSource* sources, size_t count, int colors, int colorBits,
                                            bool windows)
{
    // In Windows mode, at most 236 leaves plus the 20 static colours fit into 256 entries. All
    // sources feed one tree, so the palette covers every picture.
    TColorQuantizer quantizer(windows ? 236 : colors, colorBits);
    for (size_t i = 0; i < count; ++i) {
        const TRowSource& s = sources[i];
        for (int y = 0; y < s.height; ++y)
            quantizer.AddRow(s.bits + s.stride * y, s.layout, s.width);
    }
    std::vector<TPaletteColor> palette = quantizer.Palette();
    if (windows) {
        palette.insert(palette.begin(), kWindows20, kWindows20 + 10);
        palette.insert(palette.end(), kWindows20 + 10, kWindows20 + 20);
    }
    return palette;
}

bool BuildReductionPalette(TColorReduction reduction, const TRowSource& source, int reductionBits,
                           const TPaletteColor* given, int givenCount, TReductionPalette& result)
{
    // The result is reset first, so a false return leaves an empty palette with the fast lookup.
    result = TReductionPalette{};
    switch (reduction) {
    case rmWindows20: result.colors.assign(kWindows20, kWindows20 + 20); return true;
    case rmWindows256: result.colors.assign(kHalftone.begin(), kHalftone.end()); return true;
    case rmWindowsGray:
        result.colors = {PaletteRGB(0, 0, 0), PaletteRGB(128, 128, 128), PaletteRGB(192, 192, 192),
                         PaletteRGB(255, 255, 255)};
        return true;
    case rmMonochrome:
        result.colors = {PaletteRGB(0, 0, 0), PaletteRGB(255, 255, 255)};
        result.lookup = TLookupKind::lkMonochrome;
        return true;
    case rmGrayScale:
        result.colors.resize(256);
        for (int i = 0; i < 256; ++i)
            result.colors[size_t(i)] = PaletteRGB(i, i, i);
        result.lookup = TLookupKind::lkGrayScale;
        return true;
    case rmNetscape:
        result.colors = WebPaletteColors();
        result.lookup = TLookupKind::lkNetscape;
        return true;
    // `1 << reductionBits` leaves at most, always with a full-depth tree of 8 levels.
    case rmQuantize: result.colors = QuantizedPalette(&source, 1, 1 << reductionBits, 8, false); return true;
    case rmQuantizeWindows: result.colors = QuantizedPalette(&source, 1, 236, 8, true); return true;
    case rmPalette:
        // With nothing given, the palette stays empty and true is still returned; DitherRows then
        // refuses it.
        if (given && givenCount > 0)
            result.colors.assign(given, given + std::min(givenCount, 256));
        return true;
    default: return false;
    }
}

namespace {
template <class Engine>
void Run(Engine& engine, const TRowSource& source, const TRowTarget& target)
{
    // Source and target rows advance by their own strides. The target gets one index byte per
    // pixel.
    for (int y = 0; y < source.height; ++y)
        engine.DitherRow(source.bits + source.stride * y, source.layout, target.bits + target.stride * y);
}

template <class Lookup>
bool RunWith(Lookup& lookup, TDitherMode dither, const TRowSource& source, const TRowTarget& target)
{
    const int w = source.width;
    switch (dither) {
    case dmNearest: {
        TDitherEngine<Lookup> engine(w, lookup);
        Run(engine, source, target);
        return true;
    }
    case dmFloydSteinberg: {
        TFloydSteinbergDitherer<Lookup> engine(w, lookup);
        Run(engine, source, target);
        return true;
    }
    case dmStucki: {
        TStuckiDitherer<Lookup> engine(w, lookup);
        Run(engine, source, target);
        return true;
    }
    case dmSierra: {
        TSierraDitherer<Lookup> engine(w, lookup);
        Run(engine, source, target);
        return true;
    }
    case dmJaJuNI: {
        TJaJuNiDitherer<Lookup> engine(w, lookup);
        Run(engine, source, target);
        return true;
    }
    case dmSteveArche: {
        TSteveArcheDitherer<Lookup> engine(w, lookup);
        Run(engine, source, target);
        return true;
    }
    case dmBurkes: {
        TBurkesDitherer<Lookup> engine(w, lookup);
        Run(engine, source, target);
        return true;
    }
    }
    // Reached only for a mode none of the cases names.
    return false;
}
} // namespace

bool DitherRows(const TReductionPalette& palette, TDitherMode dither, const TRowSource& source,
                const TRowTarget& target)
{
    // The unsigned cast also rejects negative values.
    if (palette.colors.empty() || unsigned(dither) > unsigned(dmBurkes))
        return false;
    // The Netscape, gray and monochrome lookups use their own fixed colours, not `palette.colors`.
    // Their indices line up with the palettes that BuildReductionPalette gives those modes.
    switch (palette.lookup) {
    case TLookupKind::lkNetscape: {
        TNetscapeColorLookup lookup;
        return RunWith(lookup, dither, source, target);
    }
    case TLookupKind::lkGrayScale: {
        TGrayScaleLookup lookup;
        return RunWith(lookup, dither, source, target);
    }
    case TLookupKind::lkMonochrome: {
        TMonochromeLookup lookup;
        return RunWith(lookup, dither, source, target);
    }
    case TLookupKind::lkFast: break;
    }
    // The general lookup holds a 32768-cell table of 16-bit entries plus its colour arrays, so it
    // is built on the heap.
    auto lookup = std::make_unique<TFastColorLookup>(palette.colors.data(), int(palette.colors.size()));
    return RunWith(*lookup, dither, source, target);
}

} // namespace gifreduce
