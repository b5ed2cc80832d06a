// Loads arbitrary bytes as a GIF, then renders, copies and saves whatever was read.
#include "gif/GIFImage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Small limits keep each run quick and let the fuzzer's allocation limit catch any other
    // buffer that grows with what a header claims.
    static const bool limited = [] {
        GIFMaximumFramePixels = int64_t(1) << 16;
        GIFMaximumTotalPixels = int64_t(1) << 18;
        return true;
    }();
    (void)limited;

    TGIFImage gif;
    int warnings = 0;
    gif.OnWarning = [&](TPersistent*, TGIFSeverity, const std::string&) { ++warnings; };
    TReadOnlyMemoryStream stream(std::span<const uint8_t>(data, size));
    try {
        gif.LoadFromStream(stream);
    } catch (const GIFException&) {
        if (stream.Position() != 0)
            std::abort(); // a failed load must leave the stream where it began
    }
    try {
        gif.GetBitmap();
        for (int i = 0; i < gif.Images().Count(); ++i)
            gif.Images().SubImages(i)->GetMask();
        // Again as for a palette screen: every frame dithered onto the web palette.
        gif.SetDrawOptions({goDither});
        for (int i = 0; i < gif.Images().Count(); ++i)
            gif.Images().SubImages(i)->GetMask();
    } catch (const GIFException&) {
    }
    TGIFImage copy;
    copy.Assign(&gif);
    try {
        TMemoryStream saved;
        copy.SaveToStream(saved);
    } catch (const GIFException&) {
    }
    return 0;
}
