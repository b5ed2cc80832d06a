#pragma once
// Small types, unit-wide settings and the records of the GIF stream (part of GIFImage.h).
#include "gif/GIFTypes.h"

#include <array>
#include <bit>
#include <cstdint>
#include <initializer_list>

static_assert(std::endian::native == std::endian::little, "GIF records are read as little-endian memory");

// ---------------------------------------------------------------------------------------------
// Small types

// A colour as red | green << 8 | blue << 16.
using TColor = uint32_t;
constexpr TColor RGBColor(int r, int g, int b)
{
    return TColor(r & 0xFF) | TColor(g & 0xFF) << 8 | TColor(b & 0xFF) << 16;
}

enum TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };
enum TProgressStage { psStarting, psRunning, psEnding };

// A set of draw options, bit n standing for the option of value n.
class TGIFDrawOptions {
public:
    constexpr TGIFDrawOptions() = default;
    constexpr TGIFDrawOptions(std::initializer_list<TGIFDrawOption> options)
    {
        for (TGIFDrawOption o : options)
            Include(o);
    }
    static constexpr TGIFDrawOptions FromMask(uint16_t mask)
    {
        TGIFDrawOptions o;
        o.mask_ = mask & 0x07FF;
        return o;
    }
    constexpr uint16_t Mask() const { return mask_; }
    constexpr bool Contains(TGIFDrawOption o) const { return (mask_ >> o) & 1; }
    constexpr void Include(TGIFDrawOption o) { mask_ = uint16_t(mask_ | 1u << o); }
    constexpr void Exclude(TGIFDrawOption o) { mask_ = uint16_t(mask_ & ~(1u << o)); }
    constexpr bool operator==(const TGIFDrawOptions&) const = default;

private:
    uint16_t mask_ = 0;
};

using TGIFVersionRec = std::array<char, 3>;
extern const std::array<TGIFVersionRec, 3> GIFVersions; // indexed by TGIFVersion

// ---------------------------------------------------------------------------------------------
// Unit-wide settings, read by every new picture; a host may change them before creating pictures.

extern TGIFDrawOptions GIFImageDefaultDrawOptions;
extern TColorReduction GIFImageDefaultColorReduction;
extern int GIFImageDefaultColorReductionBits;
extern TDitherMode GIFImageDefaultDitherMode;
extern TGIFCompression GIFImageDefaultCompression;
extern TThreadPriority GIFImageDefaultThreadPriority;
extern int GIFImageDefaultAnimationSpeed;
extern int GIFDefaultDelay;
extern int GIFMinimumDelay;
extern int GIFMaximumDelay;
extern int GIFDelayExp;
extern bool DoAutoDither;
extern bool PaletteDevice;
extern bool GIFImageRenderOnLoad;
extern bool GIFImageOptimizeOnStream;
extern const char* const CF_GIF;
// The most pixels one frame (and a composed first-frame bitmap) may have: a few header bytes can
// claim 65535 x 65535, so the claim is checked before any buffer is made.
extern int64_t GIFMaximumFramePixels;
// The most frame pixels one load may allocate in all; frames can repeat a large claim cheaply.
extern int64_t GIFMaximumTotalPixels;

// ---------------------------------------------------------------------------------------------
// Records exactly as they stand in the stream.
#pragma pack(push, 1)
struct TGIFScreenRec {
    uint16_t ScreenWidth = 0;
    uint16_t ScreenHeight = 0;
    uint8_t PackedFields = 0;
    uint8_t BackgroundColorIndex = 0;
    uint8_t AspectRatio = 0;
};
struct TImageDescriptor {
    uint8_t Separator = ',';
    uint16_t Left = 0;
    uint16_t Top = 0;
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint8_t PackedFields = 0;
};
struct TGIFGCERec {
    uint8_t BlockSize = 4;
    uint8_t PackedFields = 0;
    uint16_t DelayTime = 0;
    uint8_t TransparentColorIndex = 0;
    uint8_t Terminator = 0;
};
struct TGIFPlainTextExtensionRec {
    uint8_t BlockSize = 12;
    uint16_t Left = 0;
    uint16_t Top = 0;
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint8_t CellWidth = 0;
    uint8_t CellHeight = 0;
    uint8_t TextFGColorIndex = 0;
    uint8_t TextBGColorIndex = 0;
};
using TGIFIdentifierCode = std::array<char, 8>;
using TGIFAuthenticationCode = std::array<uint8_t, 3>;
struct TGIFApplicationRec {
    TGIFIdentifierCode Identifier{};
    TGIFAuthenticationCode Authentication{};
    bool operator==(const TGIFApplicationRec&) const = default;
};
struct TGIFColor {
    uint8_t Red = 0;
    uint8_t Green = 0;
    uint8_t Blue = 0;
    bool operator==(const TGIFColor&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(TGIFScreenRec) == 7 && sizeof(TImageDescriptor) == 10 && sizeof(TGIFGCERec) == 6);
static_assert(sizeof(TGIFPlainTextExtensionRec) == 13 && sizeof(TGIFApplicationRec) == 11 && sizeof(TGIFColor) == 3);

// A set of optimisation options, bit n standing for the option of value n.
class TGIFOptimizeOptions {
public:
    constexpr TGIFOptimizeOptions() = default;
    constexpr TGIFOptimizeOptions(std::initializer_list<TGIFOptimizeOption> options)
    {
        for (TGIFOptimizeOption o : options)
            mask_ = uint8_t(mask_ | 1u << o);
    }
    static constexpr TGIFOptimizeOptions All() { return {ooCrop, ooMerge, ooCleanup, ooColorMap, ooReduceColors}; }
    constexpr bool Contains(TGIFOptimizeOption o) const { return (mask_ >> o) & 1; }

private:
    uint8_t mask_ = 0;
};
