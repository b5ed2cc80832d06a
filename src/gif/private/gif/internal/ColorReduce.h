#pragma once
// Colour reduction over raw rows: the palettes of each TColorReduction, the choice of lookup and
// engine, and the octree palette of several pictures. GIFColorReduction.cpp puts QImage around it.
#include "gif/GIFTypes.h"
#include "gif/internal/ColorLookup.h"
#include "gif/internal/DitherEngine.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gifreduce {

// Rows of pixels, top to bottom.
struct TRowSource {
    const uint8_t* bits;
    ptrdiff_t stride;
    int width;
    int height;
    TPixelLayout layout;
};
struct TRowTarget {
    uint8_t* bits;
    ptrdiff_t stride;
};

constexpr TPaletteColor PaletteRGB(int r, int g, int b)
{
    return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// The platform's default palette: its 20 static colours as the platform documents them, the first
// 10 and the last 10 entries of the system palette (the 16 standard colours split 8 and 8, with
// money green, sky blue, cream and medium gray among them).
inline constexpr TPaletteColor kWindows20[20] = {
    PaletteRGB(0, 0, 0),       PaletteRGB(128, 0, 0),     PaletteRGB(0, 128, 0),     PaletteRGB(128, 128, 0),
    PaletteRGB(0, 0, 128),     PaletteRGB(128, 0, 128),   PaletteRGB(0, 128, 128),   PaletteRGB(192, 192, 192),
    PaletteRGB(192, 220, 192), PaletteRGB(166, 202, 240), PaletteRGB(255, 251, 240), PaletteRGB(160, 160, 164),
    PaletteRGB(128, 128, 128), PaletteRGB(255, 0, 0),     PaletteRGB(0, 255, 0),     PaletteRGB(255, 255, 0),
    PaletteRGB(0, 0, 255),     PaletteRGB(255, 0, 255),   PaletteRGB(0, 255, 255),   PaletteRGB(255, 255, 255)};
// The platform's halftone palette, 256 entries: 10 static colours, the 216-colour cube, 20 grays
// and the last 10 static colours.
const TPaletteColor* HalftoneColors();

std::vector<TPaletteColor> WebPaletteColors();

enum class TLookupKind { lkFast, lkNetscape, lkGrayScale, lkMonochrome };

struct TReductionPalette {
    std::vector<TPaletteColor> colors;
    TLookupKind lookup = TLookupKind::lkFast;
};

// The palette and lookup of a reduction. rmQuantize and rmQuantizeWindows quantize the rows;
// rmPalette copies `given` (at most 256 entries). Returns false for rmNone or an unknown value.
bool BuildReductionPalette(TColorReduction reduction, const TRowSource& source, int reductionBits,
                           const TPaletteColor* given, int givenCount, TReductionPalette& result);

// Writes one palette index per pixel, rows in order, each row scanned by the engine. Returns false
// (writing nothing) for an unknown dither mode or a palette without colours.
bool DitherRows(const TReductionPalette& palette, TDitherMode dither, const TRowSource& source,
                const TRowTarget& target);

// The octree palette of several row sources: `colors` leaves at most, tree depth `colorBits`; with
// `windows`, 236 quantized colours between the first and the last 10 static colours.
std::vector<TPaletteColor> QuantizedPalette(const TRowSource* sources, size_t count, int colors, int colorBits,
                                            bool windows);

} // namespace gifreduce
