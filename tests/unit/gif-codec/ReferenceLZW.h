#pragma once
// Test-only: the frame decoder written the slow, literal way (one pixel per call from a string
// stack, the bit reader byte by byte), to check the fast decoder against.
#include "gif/GIFStream.h"
#include "gif/GIFTypes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

void ReferenceDecompressFrame(TStream& stream, uint8_t* pixels, int width, int height, bool interlaced,
                              const TGIFWarningSink& warn);

// Everything a decode shows to its caller.
struct TDecodeOutcome {
    std::vector<uint8_t> pixels;
    std::vector<std::string> warnings;
    std::optional<TGIFError> error; // none when the decode succeeded
    int64_t position = 0;
};

using TDecodeFunction = void (*)(TStream&, uint8_t*, int, int, bool, const TGIFWarningSink&);
TDecodeOutcome RunDecode(TDecodeFunction decode, std::span<const uint8_t> data, int width, int height, bool interlaced,
                         uint8_t fill);
// Empty when the fast and the reference decoder agree, else what differs.
std::string CompareWithReference(std::span<const uint8_t> data, int width, int height, bool interlaced, uint8_t fill);
