#pragma once
// Types shared by the whole GIF family: enumerations (order is part of the interface),
// the unit's exception (GIFError.h), and the warning callback used by the codec.
#include "gif/GIFError.h"

#include <cstdint>
#include <functional>
#include <string>

enum TGIFVersion { gvUnknown, gv87a, gv89a };
enum TDisposalMethod { dmNone, dmNoDisposal, dmBackground, dmPrevious };
enum TGIFCompression { gcLZW, gcRLE };
enum TColorReduction {
    rmNone,
    rmWindows20,
    rmWindows256,
    rmWindowsGray,
    rmMonochrome,
    rmGrayScale,
    rmNetscape,
    rmQuantize,
    rmQuantizeWindows,
    rmPalette
};
enum TDitherMode { dmNearest, dmFloydSteinberg, dmStucki, dmSierra, dmJaJuNI, dmSteveArche, dmBurkes };
enum TGIFOptimizeOption { ooCrop, ooMerge, ooCleanup, ooColorMap, ooReduceColors };
enum TGIFDrawOption {
    goAsync,
    goTransparent,
    goAnimate,
    goLoop,
    goLoopContinously,
    goValidateCanvas,
    goDirectDraw,
    goClearOnLoop,
    goTile,
    goDither,
    goAutoDither
};
enum TGIFSeverity { gsInfo, gsWarning, gsError };

// Where the codec reports damaged but usable data.
using TGIFWarningSink = std::function<void(TGIFSeverity, const std::string&)>;
