// Decodes arbitrary image data with the frame decoder and checks it against the reference decoder:
// same pixels, warnings, exception and stream position. Input: width, height, flags (bit 0
// interlaced), fill value, then the image data from its code size byte on.
#include "ReferenceLZW.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const int width = data[0] % 80;
    const int height = data[1] % 48;
    const bool interlaced = (data[2] & 1) != 0;
    const uint8_t fill = data[3];
    const std::span<const uint8_t> imageData(data + 4, size - 4);
    const std::string diff = CompareWithReference(imageData, width, height, interlaced, fill);
    if (!diff.empty()) {
        std::fprintf(stderr, "decoder differs from the reference: %s\n", diff.c_str());
        std::abort();
    }
    return 0;
}
