// vornaly-gif frames: the painter's composited frames and its waits, on a virtual clock.
#include "GifFrames.h"

#include "GIFVirtualPlatform.h"
#include "gif/GIFImage.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>

namespace {

// Converting to RGBA8888 puts each pixel's bytes in R, G, B, A order, as the RGB_ALPHA tuple type
// needs. Each row writes exactly width*4 bytes because scan lines may carry padding. The stream
// state after all writes is returned, so a failed open or a failed write both give false.
bool writePam(const QImage& surface, const std::string& path)
{
    const QImage rgba = surface.convertToFormat(QImage::Format_RGBA8888);
    std::ofstream file(path, std::ios::binary);
    file << "P7\nWIDTH " << rgba.width() << "\nHEIGHT " << rgba.height()
         << "\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n";
    for (int y = 0; y < rgba.height(); ++y)
        file.write(reinterpret_cast<const char*>(rgba.constScanLine(y)), std::streamsize(rgba.width()) * 4);
    return bool(file);
}

// Keeps the virtual platform installed only while paintFrames runs. The destructor clears it even
// when an exception leaves early, so the painter never keeps a pointer to the local platform after
// it is gone.
struct PlatformScope {
    explicit PlatformScope(TGIFPaintPlatform* p) { SetGIFPaintPlatform(p); }
    ~PlatformScope() { SetGIFPaintPlatform(nullptr); }
};

} // namespace

PaintedFrames paintFrames(TGIFImage& gif, int speed)
{
    PaintedFrames result;
    TGIFVirtualPlatform platform;
    PlatformScope scope(&platform);
    // The speed is changed on the caller's picture, so it is restored after painting.
    const int oldSpeed = gif.AnimationSpeed();
    gif.SetAnimationSpeed(speed);
    TGIFImageCanvas canvas(QSize(gif.GetWidth(), gif.GetHeight()));

    // The default painter, made to go on after the pass so that the wait after the last frame
    // shows too, and stopped there. A pass ends at the first frame without an image.
    TGIFDrawOptions options = gif.DrawOptions();
    options.Include(goLoopContinously);
    options.Include(goAnimate);
    options.Include(goAsync);
    // Counts the leading frames that have an image, e.g. images in frames 0 to 2 and an empty
    // frame 3 give pass 3.
    int pass = 0;
    while (pass < gif.Images().Count() && !gif.Images().SubImages(pass)->Empty())
        ++pass;
    TGIFPainter* painter = nullptr;
    const TGIFPainterEvent afterFrame = gif.OnAfterFrame;
    gif.OnAfterFrame = [&](TGIFPainter*) { result.frames.push_back(canvas.Surface().copy()); };
    // Waits before the first frame are ignored. Painting stops after as many waits as pass, or at
    // the first wait of -1, which waits until woken. painter is only set once Paint has returned.
    platform.OnWait = [&](int64_t ms) {
        if (result.frames.empty())
            return;
        result.waits.push_back(ms);
        if ((ms < 0 || int(result.waits.size()) >= pass) && painter)
            painter->Stop();
    };
    painter = gif.Paint(&canvas, QRect(0, 0, gif.GetWidth(), gif.GetHeight()), options);
    // Paint gives no painter when nothing was started, and then the platform is not synchronized.
    if (painter)
        platform.CheckSynchronize(0);
    gif.OnAfterFrame = afterFrame;
    gif.SetAnimationSpeed(oldSpeed);
    // A picture that does not animate is shown once, with no wait after it.
    result.waits.resize(result.frames.size(), 0);
    return result;
}

// A failure to create the directory is ignored here and shows up when the first file cannot be
// written. Frame names use three zero-padded digits, and the first failed frame stops the run.
// Each timing line reads like "frame-000 100", or "infinite" for a negative wait.
bool writeFrames(TGIFImage& gif, const std::string& dir, int speed, std::ostream& out, std::ostream& err)
{
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    const PaintedFrames painted = paintFrames(gif, speed);
    char name[32];
    for (size_t i = 0; i < painted.frames.size(); ++i) {
        std::snprintf(name, sizeof name, "frame-%03zu.pam", i);
        const std::string path = (std::filesystem::path(dir) / name).string();
        if (!writePam(painted.frames[i], path)) {
            err << "error: cannot write " << path << "\n";
            return false;
        }
        out << path << "\n";
    }
    const std::string path = (std::filesystem::path(dir) / "timing.txt").string();
    std::ofstream file(path);
    for (size_t i = 0; i < painted.waits.size(); ++i) {
        std::snprintf(name, sizeof name, "frame-%03zu ", i);
        file << name << (painted.waits[i] < 0 ? std::string("infinite") : std::to_string(painted.waits[i])) << "\n";
    }
    if (!file) {
        err << "error: cannot write " << path << "\n";
        return false;
    }
    out << path << "\n";
    return true;
}
