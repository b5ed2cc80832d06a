// CPU time (user + system, from /proc) of a program's whole process tree over 10 s once its first
// page is shown and its opening picture has gone: Vornaly on the demo skin with its animated
// reload button and About plate playing, Vornaly on a copy of the skin with still pictures in
// their place, and the bare WebEngine program showing a page with the same two GIFs.
#include "ProcessTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <map>
#include <unistd.h>
#include <vector>

namespace {

// Ticks of each process of the tree under root.
std::map<qint64, qint64> treeTicks(qint64 root)
{
    const auto all = benchproc::processStats();
    std::map<qint64, qint64> out;
    for (const qint64 pid : benchproc::processTree(root, all))
        if (auto it = all.find(pid); it != all.end())
            out[pid] = it->second.ticks;
    return out;
}

// Milliseconds of CPU the tree used over the window; -1 when the program did not get that far.
// ownMs: the part of the program's own process (WebEngine's helpers make up the rest).
double cpuOver10s(const QString& program, const QStringList& arguments, const QString& workDir, double* ownMs)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_LOGGING_RULES", "vornaly.browse=true");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(workDir);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setReadChannel(QProcess::StandardError);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        std::fprintf(stderr, "%s does not start\n", qPrintable(program));
        return -1;
    }
    QElapsedTimer timer;
    timer.start();
    QByteArray seen;
    while (!seen.contains("page loaded: ") && timer.elapsed() < 60000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(500);
        seen += process.readAllStandardError();
    }
    double ms = -1;
    if (seen.contains("page loaded: ")) {
        // The opening picture (2 s) has gone and the page has settled.
        auto drain = [&](qint64 forMs) {
            QElapsedTimer t;
            t.start();
            while (t.elapsed() < forMs && process.state() == QProcess::Running) {
                process.waitForReadyRead(int(std::max<qint64>(1, forMs - t.elapsed())));
                process.readAllStandardError();
            }
        };
        drain(4000);
        const auto before = treeTicks(process.processId());
        QElapsedTimer window;
        window.start();
        drain(10000);
        const auto after = treeTicks(process.processId());
        if (process.state() != QProcess::Running || after.empty()) {
            std::fprintf(stderr, "%s ended early:\n%s\n", qPrintable(program), seen.right(3000).constData());
            return -1;
        }
        const double seconds = window.nsecsElapsed() / 1e9;
        qint64 ticks = 0, own = 0;
        for (const auto& [pid, t] : after) {
            const auto it = before.find(pid);
            const qint64 used = t - (it == before.end() ? 0 : it->second);
            ticks += used;
            if (pid == process.processId())
                own = used;
        }
        const double perTick = 1000.0 / double(sysconf(_SC_CLK_TCK)) * (10.0 / seconds);
        ms = double(ticks) * perTick;
        if (ownMs)
            *ownMs = double(own) * perTick;
    }
    process.kill();
    process.waitForFinished(10000);
    QThread::msleep(300);
    return ms;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    for (const QFileInfo& info : QDir(from).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString target = to + "/" + info.fileName();
        if (info.isDir() ? !copyTree(info.filePath(), target) : !QFile::copy(info.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const QString binaryDir = QStringLiteral(VORNALY_BINARY_DIR);
    const QString vornaly = binaryDir + "/vornaly";
    const QString bare = binaryDir + "/bench/startup/vornaly-bench-bare";
    const QString demo = binaryDir + "/skins/default";

    // The still skin: the animated pictures replaced by stills of the same size.
    QTemporaryDir work;
    const QString still = work.path() + "/still";
    QFile kzp(demo + "/Skin.kzp");
    if (!copyTree(demo, still) || !kzp.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot copy the demo skin from %s\n", qPrintable(demo));
        return 1;
    }
    QByteArray text = kzp.readAll();
    text.replace("pictures\\reload.gif", "pictures\\back.bmp").replace("pictures\\about.gif", "pictures\\jump-web.bmp");
    QFile stillKzp(still + "/Skin.kzp");
    if (!stillKzp.open(QIODevice::WriteOnly | QIODevice::Truncate) || stillKzp.write(text) != text.size())
        return 1;
    stillKzp.close();
    // The peer's page: the same two GIFs at the same sizes.
    const QString pagePath = work.path() + "/page.htm";
    QFile out(pagePath);
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    out.write(QString("<html><body style='background:#1f2a44'><img src='file://%1/pictures/reload.gif' width=32 "
                      "height=32> <img src='file://%1/pictures/about.gif' width=96 height=26></body></html>")
                  .arg(demo)
                  .toUtf8());
    out.close();

    std::vector<double> animated, stills, peer, animatedOwn, peerOwn;
    for (int i = 0; i < runs; ++i) {
        // The program reads its music relative to the current directory: start it from its folder.
        double aOwn = 0, bOwn = 0;
        const double a = cpuOver10s(vornaly, {demo + "/Skin.kzp"}, binaryDir, &aOwn);
        const double s = cpuOver10s(vornaly, {still + "/Skin.kzp"}, binaryDir, nullptr);
        const double b = cpuOver10s(bare, {pagePath}, binaryDir, &bOwn);
        if (a < 0 || s < 0 || b < 0) {
            std::fprintf(stderr, "run %d: %s did not show its first page\n", i + 1,
                         a < 0       ? "vornaly (animated)"
                             : s < 0 ? "vornaly (stills)"
                                     : "the bare WebEngine program");
            return 1;
        }
        std::printf(
            "run %d: vornaly animated %.0f ms (own process %.0f), vornaly still %.0f ms, bare WebEngine page %.0f "
            "ms (own process %.0f)\n",
            i + 1, a, aOwn, s, b, bOwn);
        animated.push_back(a);
        stills.push_back(s);
        peer.push_back(b);
    }
    const double a = median(animated), s = median(stills), b = median(peer);
    std::printf("CPU over 10 s (median of %d, whole process tree):\n", runs);
    std::printf("  vornaly, demo skin animating     %7.0f ms\n", a);
    std::printf("  vornaly, same skin with stills   %7.0f ms  (the animations cost %.0f ms)\n", s, a - s);
    std::printf("  bare WebEngine, same GIFs in page %7.0f ms\n", b);
    std::printf("  vornaly animating / WebEngine page: %.2fx\n", b > 0 ? a / b : 0.0);
    return 0;
}
