// Starts a program, waits for "page loaded:" on its standard error and reports the time since
// the start; the program is then ended. Vornaly (on the demo skin beside it) and the bare
// WebEngine program (on the page Vornaly showed first) take turns; medians are reported.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

struct FirstPage {
    double ms;
    QString url;
};

std::optional<FirstPage> timeToFirstPage(const QString& program, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_LOGGING_RULES", "vornaly.browse=true");
    env.insert("QTWEBENGINE_DISABLE_SANDBOX", "1");
    if (!env.contains("DISPLAY") && !env.contains("WAYLAND_DISPLAY")) env.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardOutputFile(QProcess::nullDevice());

    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) return std::nullopt;
    QByteArray seen;
    std::optional<FirstPage> page;
    while (timer.elapsed() < 60000 && process.state() == QProcess::Running) {
        process.waitForReadyRead(50);
        seen += process.readAllStandardError();
        const auto at = seen.indexOf("page loaded: ");
        if (at >= 0 && seen.indexOf('\n', at) > at) {
            const double ms = timer.nsecsElapsed() / 1e6;
            const auto start = at + 13;
            page = FirstPage{ms, QString::fromUtf8(seen.mid(start, seen.indexOf('\n', at) - start)).trimmed()};
            break;
        }
    }
    process.kill();
    process.waitForFinished(10000);
    return page;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QString binaryDir = QStringLiteral(VORNALY_BINARY_DIR);
    const QString vornaly = binaryDir + "/vornaly";
    const QString bare = QCoreApplication::applicationDirPath() + "/vornaly-bench-bare";

    std::vector<double> ours, peer;
    for (int i = 0; i < runs; ++i) {
        const auto a = timeToFirstPage(vornaly, {});
        const auto b = a ? timeToFirstPage(bare, {a->url}) : std::nullopt;
        if (!a || !b) {
            std::fprintf(stderr, "run %d: %s did not show its first page\n", i + 1, !a ? "vornaly" : "the bare program");
            return 1;
        }
        if (i == 0) std::printf("first page: %s\n", qPrintable(a->url));
        std::printf("run %d: vornaly %.0f ms, bare QWebEngineView %.0f ms\n", i + 1, a->ms, b->ms);
        std::fflush(stdout);
        ours.push_back(a->ms);
        peer.push_back(b->ms);
    }
    const double m = median(ours), p = median(peer);
    std::printf("start to first page loaded, median of %d: vornaly %.0f ms, bare QWebEngineView %.0f ms, ratio %.2f\n",
                runs, m, p, m / p);
    return 0;
}
