// Memory held by a playing 30-frame 1920 x 1080 animation (the GIF benchmarks' animation, with
// transparency and all three disposals) in the program's picture control, as the process's
// resident set grows: read, playing (looped) for 5 s, hidden (painter ended), cleared.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "GifBenchInput.h"
#include "gif/GIFImage.h"
#include "platform/Drives.h"
#include "skin/PictureBox.h"

namespace {

// Reads this process's resident set from the "Rss:" line of /proc/self/smaps_rollup, whose value
// is in kB, and turns it into MiB: "Rss: 204800 kB" gives 200.0. It returns 0 when the file cannot
// be opened or has no such line.
double residentMiB()
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : rollup.readAll().split('\n'))
        if (line.startsWith("Rss:"))
            return line.mid(4).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// Runs the event loop for ms milliseconds, so the control's timers and painting go on between
// readings; a plain sleep would stop the animation while time passes.
void run(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath("anim1080.gif");
    {
        const std::vector<uint8_t> bytes = benchgif::encode(1920, 1080, 8, benchgif::animation1080Frames());
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly) ||
            out.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size())) != qint64(bytes.size()))
            return 1;
    }
    TPictureBox box;
    box.resize(1920, 1080);
    box.show();
    // Gives the window time to be shown and painted before the baseline reading is taken.
    run(500);
    const double shown = residentMiB();

    skin::Picture picture = skin::readPicture(platform::toSystemPath(QFile::encodeName(file)));
    if (!picture.animation)
        return 1;
    TGIFImage* gif = &picture.animation->Model();
    // The sum is printed as one byte per pixel. Here that is 1920 x 1080 + 29 x 960 x 540 =
    // 2,073,600 + 15,033,600 = 17,107,200 bytes, about 16.3 MiB.
    int64_t framePixels = 0;
    for (int i = 0; i < gif->Images().Count(); ++i)
        framePixels += int64_t(gif->Images().SubImages(i)->Width()) * gif->Images().SubImages(i)->Height();
    const double read = residentMiB();
    // The file has no loop extension: keep it playing for the whole measurement.
    TGIFDrawOptions options = gif->DrawOptions();
    // The loop flag is set on the model before the picture is handed to the control, so it is in
    // force from the first frame played.
    options.Include(goLoopContinously);
    gif->SetDrawOptions(options);

    box.setPicture(std::move(picture));
    run(5000);
    const double playing = residentMiB();
    TGIFPainter* painter = gif->MainPainter();
    // With no painter, the work bytes are reported as 0 and the frame as -1.
    const int64_t work = painter ? painter->WorkBitmapBytes() : 0;
    const int frame = painter ? painter->ActiveImage() : -1;

    box.hide();
    run(200);
    // The 200 ms run lets the events caused by hiding and clearing be handled before each reading.
    const double hidden = residentMiB();
    box.clearPicture();
    run(200);
    const double cleared = residentMiB();

    std::printf("30-frame 1920 x 1080 animation in the picture control (resident set, MiB):\n");
    std::printf("  control shown, empty          %8.1f\n", shown);
    std::printf("  picture read                  %8.1f  (+%.1f; frame indices %.1f MiB)\n", read, read - shown,
                double(framePixels) / (1 << 20));
    std::printf(
        "  playing 5 s                   %8.1f  (+%.1f over read; painter work bitmaps %.1f MiB, at frame %d)\n",
        playing, playing - read, double(work) / (1 << 20), frame);
    std::printf("  hidden (painter ended)        %8.1f\n", hidden);
    std::printf("  picture freed                 %8.1f\n", cleared);
    // This is growth over the shown, empty control, so it includes the reading of the file as well
    // as playback.
    std::printf("  held while playing: %.1f MiB\n", playing - shown);
    return 0;
}
