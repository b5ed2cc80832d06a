// Starts a program, reads its standard error as it comes until "page loaded:", and reports the
// time since the start; 5 s later it sums the proportional set size (PSS, and the resident set size)
// of the program's whole process tree (WebEngine's helper processes included); the program is then ended. Vornaly on
// the demo skin beside it (with its opening picture, and with -j, which has none) and the bare WebEngine program (on
// the page Vornaly showed first) take turns; medians are reported. The bare program also starts with a window as large
// as the demo's skin picture: Qt composes the whole window for every repaint of a window holding a GL-drawn web view,
// so that figure shows what is left once both windows are the same size. Where Vornaly draws its pages in software (no
// graphics card), the bare program also runs drawing them so, for the shell's own share.
#include "ProcessTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <vector>

namespace {

struct FirstPage {
    double ms;
    QString url;
    double pssMiB = 0;
    double rssMiB = 0;
    bool softwarePages = false; // Vornaly chose to draw its pages in software
};

std::optional<FirstPage> timeToFirstPage(const QString& program, const QStringList& arguments, bool memory,
                                         bool softwarePages = false)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (softwarePages)
        env.insert("QT_QUICK_BACKEND", "software");
    env.insert("QT_LOGGING_RULES", "vornaly.browse=true");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!env.contains("DISPLAY") && !env.contains("WAYLAND_DISPLAY"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());
    // waitForReadyRead waits on the read channel: standard error, so it returns as lines come.
    process.setReadChannel(QProcess::StandardError);

    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return std::nullopt;
    QByteArray seen;
    std::optional<FirstPage> page;
    while (timer.elapsed() < 60000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(1000);
        seen += process.readAllStandardError();
        const auto at = seen.indexOf("page loaded: ");
        if (at >= 0 && seen.indexOf('\n', at) > at) {
            const double ms = timer.nsecsElapsed() / 1e6;
            const auto start = at + 13;
            page = FirstPage{ms, QString::fromUtf8(seen.mid(start, seen.indexOf('\n', at) - start)).trimmed()};
            page->softwarePages = seen.contains("pages drawn by software");
            break;
        }
    }
    if (page && memory) {
        // Idle: keep draining its output so it never blocks on a full pipe.
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 5000 && process.state() == QProcess::Running) {
            process.waitForReadyRead(int(std::max<qint64>(1, 5000 - idle.elapsed())));
            process.readAllStandardError();
        }
        page->pssMiB = benchproc::treeMiB(process.processId(), "Pss:");
        page->rssMiB = benchproc::treeMiB(process.processId(), "Rss:");
    }
    process.kill();
    process.waitForFinished(10000);
    QThread::msleep(200); // let the helper processes go before the next start
    return page;
}

// Width and height of a BMP file, from its header; empty when it is no BMP.
QString bmpSize(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray header = file.read(26);
    if (header.size() < 26 || !header.startsWith("BM"))
        return {};
    const auto int32At = [&header](int at) {
        return qint32(quint32(quint8(header[at])) | quint32(quint8(header[at + 1])) << 8 |
                      quint32(quint8(header[at + 2])) << 16 | quint32(quint8(header[at + 3])) << 24);
    };
    return QStringLiteral("%1x%2").arg(int32At(18)).arg(std::abs(int32At(22)));
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 7;
    const QString binaryDir = QStringLiteral(VORNALY_BINARY_DIR);
    const QString vornaly = binaryDir + "/vornaly";
    const QString demo = binaryDir + "/skins/default/Skin.kzp";
    const QString bare = QCoreApplication::applicationDirPath() + "/vornaly-bench-bare";
    const QString skinSize = bmpSize(binaryDir + "/skins/default/skin.bmp");
    if (skinSize.isEmpty()) {
        std::fprintf(stderr, "the demo skin's picture is missing\n");
        return 1;
    }

    std::vector<double> ours, ourJump, peer, peerSkinSize, ourPss, peerPss, peerSkinSizePss, ourRss, peerRss;
    std::vector<double> peerSoftware, peerSoftwarePss;
    for (int i = 0; i < runs; ++i) {
        const auto a = timeToFirstPage(vornaly, {}, true);
        const auto j = timeToFirstPage(vornaly, {"-j", demo}, false);
        const auto b = a ? timeToFirstPage(bare, {a->url}, true) : std::nullopt;
        const auto bs = a ? timeToFirstPage(bare, {a->url, skinSize}, true) : std::nullopt;
        // Where Vornaly draws its pages in software, the shell's own share shows against a bare program
        // drawing them the same way.
        const auto bsw = a && a->softwarePages ? timeToFirstPage(bare, {a->url}, true, true) : std::nullopt;
        if (!a || !j || !b || !bs || (a->softwarePages && !bsw)) {
            std::fprintf(stderr, "run %d: %s did not show its first page\n", i + 1,
                         !a       ? "vornaly"
                             : !j ? "vornaly -j"
                                  : "the bare program");
            return 1;
        }
        if (i == 0)
            std::printf("first page: %s\n", qPrintable(a->url));
        std::printf("run %d: vornaly %.1f ms (-j %.1f ms) %.1f MiB, bare QWebEngineView %.1f ms %.1f MiB "
                    "(%s: %.1f ms)\n",
                    i + 1, a->ms, j->ms, a->pssMiB, b->ms, b->pssMiB, qPrintable(skinSize), bs->ms);
        std::fflush(stdout);
        ours.push_back(a->ms);
        ourJump.push_back(j->ms);
        peer.push_back(b->ms);
        peerSkinSize.push_back(bs->ms);
        peerSkinSizePss.push_back(bs->pssMiB);
        ourPss.push_back(a->pssMiB);
        peerPss.push_back(b->pssMiB);
        ourRss.push_back(a->rssMiB);
        peerRss.push_back(b->rssMiB);
        if (bsw) {
            peerSoftware.push_back(bsw->ms);
            peerSoftwarePss.push_back(bsw->pssMiB);
        }
    }
    const double m = median(ours), mj = median(ourJump), p = median(peer);
    const double mm = median(ourPss), pm = median(peerPss);
    std::printf("start to first page loaded, median of %d: vornaly %.1f ms, bare QWebEngineView %.1f ms, ratio %.3f\n",
                runs, m, p, m / p);
    std::printf("start to first page loaded with -j, median of %d: vornaly %.1f ms, ratio %.3f\n", runs, mj, mj / p);
    const double ps = median(peerSkinSize);
    std::printf("the same with the bare window as large as the skin (%s), median of %d: bare QWebEngineView %.1f ms, "
                "ratio %.3f\n",
                qPrintable(skinSize), runs, ps, mj / ps);
    std::printf("idle PSS of the process tree 5 s after the first page, median of %d: vornaly %.1f MiB, "
                "bare QWebEngineView %.1f MiB, ratio %.3f\n",
                runs, mm, pm, mm / pm);
    const double pms = median(peerSkinSizePss);
    std::printf("the same with the bare window as large as the skin (%s): bare QWebEngineView %.1f MiB, ratio %.3f\n",
                qPrintable(skinSize), pms, mm / pms);
    if (!peerSoftware.empty()) {
        const double pw = median(peerSoftware), pwm = median(peerSoftwarePss);
        std::printf("Vornaly drew its pages in software; the bare program drawing them so too, median of %d: %.1f ms, "
                    "ratio %.3f (-j %.3f); idle PSS %.1f MiB, ratio %.3f\n",
                    runs, pw, m / pw, mj / pw, pwm, mm / pwm);
    }
    const double mr = median(ourRss), pr = median(peerRss);
    std::printf("idle RSS of the process tree 5 s after the first page, median of %d: vornaly %.1f MiB, "
                "bare QWebEngineView %.1f MiB, ratio %.3f\n",
                runs, mr, pr, mr / pr);
    return 0;
}
