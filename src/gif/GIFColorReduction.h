#pragma once
// Colour reduction: turning a bitmap of any number of colours into an 8-bit bitmap with a palette
// of at most 256 entries, by one of the TColorReduction palettes and one of the TDitherMode
// engines. The engines, lookups and the octree work on raw rows (gif/internal/); QImage is only
// the way in and out.
#include "gif/GIFTypes.h"

#include <QImage>
#include <QList>
#include <QRgb>

// The 216-colour web palette: entry r * 36 + g * 6 + b holds (r * 51, g * 51, b * 51), levels 0..5.
QList<QRgb> WebPalette();

// The platform's default palette of 20 static colours (first 10 and last 10 of a system palette).
QList<QRgb> Windows20Palette();
// The platform's 256-entry halftone palette: the static colours framing the 6x6x6 colour cube and grays.
QList<QRgb> WindowsHalftonePalette();

// A new bitmap with at most 256 colours made from `bitmap`:
// - Format_Indexed8 with the reduction's palette as its colour table, palette order preserved
//   (with rmNetscape index i is WebPalette()[i]);
// - a 24-bit copy (Format_RGB888) for rmNone;
// - a null QImage for an unknown reduction or dither value, or a palette without colours
//   (rmPalette with an empty or missing palette).
// `reductionBits` (1..8) is the colour depth of rmQuantize; `palette` is used by rmPalette only
// (entries past 256 are ignored). Alpha is ignored: pixels are read as their RGB values.
// Raises GIFException "Invalid image dimensions" for a bitmap without pixels or with more than
// GIFMaximumFramePixels, "Invalid Bits Per Pixel value" for rmQuantize with bits outside 1..8.
QImage ReduceColors(const QImage& bitmap, TColorReduction reduction, TDitherMode dither, int reductionBits,
                    const QList<QRgb>* palette);

// One palette for several bitmaps: the octree of all their pixels, `colors` entries at most
// (clamped to 1..256), or with `windows` 236 quantized colours framed by the 20 static colours.
// `colorBits` (1..8, else "Invalid Bits Per Pixel value") is the depth of the octree: the bits
// per channel that tell colours apart. Raises "Invalid bitmap list" for an empty list or a null
// bitmap among them, and "Invalid image dimensions" for a bitmap over GIFMaximumFramePixels.
QList<QRgb> CreateOptimizedPaletteFromManyBitmaps(const QList<QImage>& bitmaps, int colors, int colorBits,
                                                  bool windows);
