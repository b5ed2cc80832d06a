// The background music's own process: plays one file once, then ends. The program starts it for
// each piece, so Qt Multimedia, GStreamer and the audio device (tens of megabytes, and a good part
// of a second to start) never enter the program's own process and are gone when the piece is.
// Exit status: 0 played to its end; 1 not played (bad file, no device, broken off); 2 GStreamer
// has no playbin.
#include <QAudioOutput>
#include <QCoreApplication>
#include <QFile>
#include <QMediaPlayer>
#include <QUrl>

#include <csignal>
#include <cstdio>
#include <dlfcn.h>
#include <sys/prctl.h>

// In a sanitizer build: GStreamer and Qt keep their registries and plugins for the life of the
// process, and a leak report at exit would turn a piece played to its end into a failure.
extern "C" const char* __asan_default_options()
{
    return "detect_leaks=0";
}

namespace {

// Qt 6.4's player crashes on the first play when GStreamer has no playbin, so ask GStreamer
// itself (the library Qt's back end loads anyway) before any player is made.
bool probePlaybin()
{
    void* lib = ::dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return false;
    using InitCheck = int (*)(int*, char***, void**);
    using FactoryFind = void* (*)(const char*);
    using ObjectUnref = void (*)(void*);
    const auto initCheck = reinterpret_cast<InitCheck>(::dlsym(lib, "gst_init_check"));
    const auto find = reinterpret_cast<FactoryFind>(::dlsym(lib, "gst_element_factory_find"));
    const auto unref = reinterpret_cast<ObjectUnref>(::dlsym(lib, "gst_object_unref"));
    if (!initCheck || !find || !unref || !initCheck(nullptr, nullptr, nullptr))
        return false;
    void* factory = find("playbin");
    if (!factory)
        return false;
    unref(factory);
    return true; // the library stays loaded: the back end uses it
}

} // namespace

int main(int argc, char** argv)
{
    // A program that goes away, however it goes, takes its music with it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (argc != 2) {
        std::fputs("usage: vornaly-music <file>\n", stderr);
        return 1;
    }
    if (!probePlaybin()) {
        std::fputs("vornaly-music: GStreamer has no playbin, no music\n", stderr);
        return 2;
    }
    QCoreApplication app(argc, argv);
    QAudioOutput audio;
    QMediaPlayer player;
    player.setAudioOutput(&audio);
    int status = 1;
    // Queued: the player may report before the loop runs, when quitting would not yet count.
    QObject::connect(
        &player, &QMediaPlayer::mediaStatusChanged, &app,
        [&](QMediaPlayer::MediaStatus mediaStatus) {
            if (mediaStatus == QMediaPlayer::EndOfMedia) {
                status = 0;
                app.quit();
            } else if (mediaStatus == QMediaPlayer::InvalidMedia) {
                app.quit();
            }
        },
        Qt::QueuedConnection);
    QObject::connect(
        &player, &QMediaPlayer::errorOccurred, &app,
        [&](QMediaPlayer::Error, const QString& text) {
            std::fprintf(stderr, "vornaly-music: %s\n", qPrintable(text));
            status = 1;
            app.quit();
        },
        Qt::QueuedConnection);
    player.setSource(QUrl::fromLocalFile(QFile::decodeName(argv[1])));
    if (player.error() != QMediaPlayer::NoError)
        return 1;
    player.play();
    app.exec();
    return status;
}
