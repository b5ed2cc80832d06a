// Loads arbitrary bytes as a GIF, then renders, plays (on a virtual clock, draw options taken from
// the input), copies and saves whatever was read.
#include "GIFVirtualPlatform.h"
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
    if (int64_t(gif.GetWidth()) * gif.GetHeight() <= (int64_t(1) << 16) && size >= 2) {
        TGIFVirtualPlatform platform;
        SetGIFPaintPlatform(&platform);
        TGIFImageCanvas canvas(QSize(gif.GetWidth(), gif.GetHeight()));
        TGIFPainter* painter = nullptr;
        platform.OnWait = [&](int64_t) {
            if (platform.waits.size() > 64 && painter)
                painter->Stop();
        };
        // A synchronous painter told to loop for ever ends as on a quit message.
        platform.OnProcessMessages = [&] { return platform.messagePumps < 256; };
        try {
            painter = gif.Paint(&canvas, QRect(0, 0, gif.GetWidth(), gif.GetHeight()),
                                TGIFDrawOptions::FromMask(uint16_t(data[0] | data[1] << 8)));
            platform.CheckSynchronize(0);
        } catch (const std::exception&) {
        }
        gif.PaintStop();
        SetGIFPaintPlatform(nullptr);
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
