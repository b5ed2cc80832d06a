// The soak driver: the main window with the real engine in this process, driven through the same
// handlers the menu and the buttons reach, for a number of steps. Every 100 steps: PSS of the
// process tree, open descriptors, threads, and the X resources this client holds (windows,
// pixmaps, all). Prints a table and, given a file name, draws each series into a PNG.
//   vornaly-bench-soak STEPS [PLOT.png]
#include "ProcessTree.h"
#include "app/Main.h"
#include "browse/WebBrowser.h"
#include "platform/Application.h"
#include "platform/Drives.h"
#include "platform/Host.h"
#include "platform/Media.h"
#include "platform/MessageBox.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <xcb/res.h>
#include <xcb/xcb.h>

#include <csignal>
#include <cstdio>
#include <vector>

namespace {

// One row of the table: the step it was taken at and the resource counts at that moment.
struct Sample {
    int step = 0;
    double pssMiB = 0;
    int descriptors = 0;
    int threads = 0;
    int windows = 0;
    int pixmaps = 0;
    int xResources = 0;
};

// Counts a folder's entries apart from . and .. (system entries included). It is used on
// /proc/self/fd for descriptors and /proc/self/task for threads.
int entries(const QString& folder)
{
    return int(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System).size());
}

// The X resources of the client that owns `window`, through the X-Resource extension.
void xResources(xcb_connection_t* x, xcb_window_t window, Sample& s)
{
    // If the query fails, the sample keeps its X counts at zero.
    auto* reply = xcb_res_query_client_resources_reply(x, xcb_res_query_client_resources(x, window), nullptr);
    if (!reply)
        return;
    xcb_res_type_iterator_t it = xcb_res_query_client_resources_types_iterator(reply);
    for (; it.rem; xcb_res_type_next(&it)) {
        // xResources sums the counts of every resource type. Windows and pixmaps are picked out by
        // their type's atom name.
        s.xResources += int(it.data->count);
        auto* name = xcb_get_atom_name_reply(x, xcb_get_atom_name(x, it.data->resource_type), nullptr);
        if (!name)
            continue;
        const QByteArray type(xcb_get_atom_name_name(name), xcb_get_atom_name_name_length(name));
        if (type == "WINDOW")
            s.windows = int(it.data->count);
        else if (type == "PIXMAP")
            s.pixmaps = int(it.data->count);
        free(name);
    }
    free(reply);
}

// Recursively copies files and subfolders into to, creating directories as it goes.
void copyFolder(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& info : QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (info.isDir())
            copyFolder(info.filePath(), to + "/" + info.fileName());
        else
            QFile::copy(info.filePath(), to + "/" + info.fileName());
    }
}

// Polls done, running the event loop in slices of up to 20 ms. It returns false once ms
// milliseconds pass; the steps below ignore that and go on.
bool waitFor(const std::function<bool()>& done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void plot(const std::vector<Sample>& samples, const QString& file)
{
    struct Series {
        const char* name;
        double (*value)(const Sample&);
    };
    const Series series[] = {
        {"PSS MiB", [](const Sample& s) { return s.pssMiB; }},
        {"descriptors", [](const Sample& s) { return double(s.descriptors); }},
        {"threads", [](const Sample& s) { return double(s.threads); }},
        {"X resources", [](const Sample& s) { return double(s.xResources); }},
    };
    const int w = 800, h = 220;
    // One 800x220 panel per series, stacked: four series make an 800x880 image.
    QImage image(w, h * int(std::size(series)), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    for (size_t i = 0; i < std::size(series); ++i) {
        const QRect box(60, int(i) * h + 20, w - 80, h - 50);
        double lo = 1e300, hi = -1e300;
        for (const Sample& s : samples) {
            lo = std::min(lo, series[i].value(s));
            hi = std::max(hi, series[i].value(s));
        }
        // A flat series would divide by zero below, so its range is widened to one unit.
        if (hi <= lo)
            hi = lo + 1;
        p.setPen(Qt::gray);
        p.drawRect(box);
        p.setPen(Qt::black);
        p.drawText(box.left(), box.top() - 5, QStringLiteral("%1: %2 .. %3").arg(series[i].name).arg(lo).arg(hi));
        QPolygonF line;
        // The x position is the step divided by the last step. Step 500 of 1100 lands 500/1100 of
        // the way across the 720-pixel box.
        const int last = samples.empty() ? 1 : std::max(1, samples.back().step);
        for (const Sample& s : samples)
            line << QPointF(box.left() + box.width() * double(s.step) / last,
                            box.bottom() - box.height() * (series[i].value(s) - lo) / (hi - lo));
        p.setPen(QPen(Qt::blue, 2));
        p.drawPolyline(line);
    }
    p.end();
    image.save(file);
}

} // namespace

int main(int argc, char** argv)
{
    // Defaults to 1100 steps; anything below 1 becomes 1.
    const int steps = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1100;
    const QString plotFile = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // Qt WebEngine needs shared OpenGL contexts requested before the application object is
    // created.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    platform::Application app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    platform::initializeHost();

    // A program folder of its own: config.ini, the demo skin (animated) and the title-bar skin.
    QTemporaryDir dir;
    const QString source = QStringLiteral(VORNALY_SOURCE_DIR);
    for (const char* skin : {"default", "titlebar"})
        copyFolder(source + "/skins/" + skin, dir.filePath(QStringLiteral("skins/") + skin));
    // A message box would wait for a person: the driver only counts them.
    int messages = 0;
    platform::setMessageHandler([&](const QString& text, platform::MessageKind) {
        ++messages;
        std::fprintf(stderr, "message: %s\n", qPrintable(text));
    });
    QFile config(dir.filePath("config.ini"));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write("[Skin]\r\nDefaultSkinDir=skins\\default\r\n[Version]\r\nfromVer=1.0.0\r\ntoVer=1.9.99\r\n");
    config.close();
    // With the current directory set to the program folder, the relative DefaultSkinDir in
    // config.ini resolves there.
    QDir::setCurrent(dir.path());
    const QByteArray programDir = platform::toSystemPath(QFile::encodeName(dir.path())) + "\\";
    // Reloads alternate between these two packages, starting with the title-bar skin.
    const QByteArray packages[] = {programDir + "skins\\titlebar\\Skin.kzp", programDir + "skins\\default\\Skin.kzp"};
    int reloads = 0;

    TfrmMainServices s;
    s.programDirectory = programDir;
    s.createBrowser = createWebEngineBrowser;
    // No music: a player process per reload would measure GStreamer, not the shell.
    s.createMediaPlayer = [] { return std::unique_ptr<platform::MediaPlayer>(); };
    s.cursorPosition = [] { return QPoint(); };
    s.terminate = [] {};
    // Each open-file dialog is answered at once with the next package instead of waiting for
    // input.
    s.runOpenDialog = [&](QFileDialog&) { return std::optional<QByteArray>(packages[reloads++ % 2]); };
    s.showSplash = [](const QByteArray&, const QByteArray&, const QByteArray&) {};
    s.showInformation = [](const QByteArray&, const QByteArray&) {};
    s.showPicture = [](skin::Picture, const QByteArray&) {};
    auto* window = new TfrmMain(std::move(s));
    window->show();
    auto* browser = qobject_cast<TWebEngineBrowser*>(window->controls().myHTML);
    if (!browser)
        return 1;
    int loads = 0;
    QObject::connect(browser, &TWebBrowser_V1::DocumentComplete, [&](const QString&, bool) { ++loads; });
    // Waits up to 20 seconds for the first page to finish loading before any sample is taken.
    waitFor([&] { return loads > 0; }, 20000);

    // A separate X connection to the default display, used only to query resource counts.
    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    const auto sample = [&](int step) {
        Sample sm;
        sm.step = step;
        // PSS is summed over this process and its children, which include the web engine's
        // helpers.
        sm.pssMiB = benchproc::treeMiB(QCoreApplication::applicationPid(), "Pss:");
        sm.descriptors = entries(QStringLiteral("/proc/self/fd"));
        sm.threads = entries(QStringLiteral("/proc/self/task"));
        if (x && !xcb_connection_has_error(x))
            xResources(x, xcb_window_t(window->winId()), sm);
        return sm;
    };

    const QString pages[] = {QStringLiteral("index.htm"), QStringLiteral("second.htm"), QStringLiteral("about.htm")};
    std::vector<Sample> samples{sample(0)};
    std::printf("%8s %10s %6s %8s %8s %8s %10s\n", "step", "PSS MiB", "fds", "threads", "windows", "pixmaps", "X res");
    const auto print = [](const Sample& sm) {
        std::printf("%8d %10.1f %6d %8d %8d %8d %10d\n", sm.step, sm.pssMiB, sm.descriptors, sm.threads, sm.windows,
                    sm.pixmaps, sm.xResources);
        std::fflush(stdout);
    };
    print(samples.back());
    // Each step does one action. Multiples of 111 kill the render process, and other multiples of
    // 11 reload the skin. The rest depend on step % 6: 0 back, 1 forward, 2 refresh, 3 stop, and 4
    // or 5 navigate. For example, step 4 navigates to pages[1], second.htm.
    for (int step = 1; step <= steps; ++step) {
        const int before = loads;
        if (step % 111 == 0) {
            // The render process killed, as the kernel's out-of-memory killer would.
            const qint64 pid = browser->view()->page()->renderProcessPid();
            if (pid > 0)
                ::kill(pid_t(pid), SIGKILL);
            // The step waits for a render process with a new pid and a further completed load, for
            // up to 20 seconds.
            waitFor(
                [&] {
                    return browser->view()->page()->renderProcessPid() > 0 &&
                        browser->view()->page()->renderProcessPid() != pid && loads > before;
                },
                20000);
        } else if (step % 11 == 0) {
            window->Skin1Click();
            waitFor([&] { return loads > before; }, 20000);
        } else {
            switch (step % 6) {
            case 0: browser->GoBack(); break;
            case 1: browser->GoForward(); break;
            case 2: browser->Refresh(); break;
            case 3: browser->Stop(); break;
            default: {
                const QString skinDir =
                    window->skinValues().titleBar ? "skins/titlebar/pages/" : "skins/default/pages/";
                const QString page =
                    QFileInfo::exists(dir.filePath(skinDir + pages[step % 3])) ? pages[step % 3] : "index.htm";
                window->navigateTo(QFile::encodeName(QUrl::fromLocalFile(dir.filePath(skinDir + page)).toString()));
            }
            }
            // The short wait covers back, forward or stop, which may never complete a load.
            waitFor([&] { return loads > before; }, 300);
        }
        // Samples every 100 steps and at the final step, so the table always ends with the last
        // state.
        if (step % 100 == 0 || step == steps) {
            samples.push_back(sample(step));
            print(samples.back());
        }
    }
    if (!plotFile.isEmpty())
        plot(samples, plotFile);
    // The step-100 sample is the baseline, so start-up growth isn't counted as drift. With fewer
    // than 100 steps it is the final sample, or step 0 if only that exists.
    const Sample& first = samples.size() > 1 ? samples[1] : samples[0];
    const Sample& last = samples.back();
    double largest = 0;
    for (const Sample& sm : samples)
        largest = std::max(largest, sm.pssMiB);
    std::printf("PSS after the first 100 steps %.1f MiB, at the end %.1f MiB (%+.1f %%), largest %.1f MiB\n",
                first.pssMiB, last.pssMiB, 100 * (last.pssMiB - first.pssMiB) / std::max(1.0, first.pssMiB), largest);
    std::printf("descriptors %d -> %d, threads %d -> %d, X resources %d -> %d, message boxes %d\n", first.descriptors,
                last.descriptors, first.threads, last.threads, first.xResources, last.xResources, messages);
    // The window is deleted before disconnecting from X.
    delete window;
    if (x)
        xcb_disconnect(x);
    return 0;
}
