// Loading a shaped skin with 300 jump buttons, each with a picture of its own, three ways:
// names written exactly as on disk, names written in upper case (found by the letter-case
// resolver, its directory cache warm as on every load after the first, or cleared before each
// load), and exact names with case folding switched off. Compare the times: folding must cost
// the load nothing measurable.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QWidget>

#include <stdexcept>

#include "platform/CaseResolver.h"
#include "platform/Drives.h"
#include "skin/PictureBox.h"
#include "skin/SkinButtons.h"
#include "skin/SkinFile.h"
#include "skin/SkinLoader.h"
#include "skin/myCommon.h"

namespace {

constexpr int kButtons = 300;

// Button i is placed at x = (i%30)*20, y = (i/30)*20. Button 31 lands at (20, 20) and button 300
// at (0, 200), all inside the 640x240 background.
QByteArray package(bool upperCase)
{
    // Count=300 is written literally and must agree with kButtons, which load() checks.
    QByteArray text = "[Version]\r\nVer=1.0.0\r\n[BaseTOP]\r\n1=0,0\r\n[FirstURL]\r\n1=about:blank\r\n"
                      "[Background Image]\r\n1=skin.bmp\r\n[HTML]\r\n1=b,0,0,10,10,1,0\r\n"
                      "[SIZE]\r\n1=9\r\n2=9\r\n[COLOR]\r\n2=0\r\n[Jump Button]\r\nCount=300\r\n";
    for (int i = 1; i <= kButtons; ++i) {
        QByteArray name = "pictures\\jump" + QByteArray::number(i) + ".bmp";
        if (upperCase)
            name = name.toUpper();
        text += QByteArray::number(i) + "=" + name + "," + QByteArray::number((i % 30) * 20) + "," +
            QByteArray::number((i / 30) * 20) + ",16,16,HTML:about:blank,,H:,false\r\n";
    }
    return text;
}

struct Skins {
    QTemporaryDir dir;
    QByteArray exact;
    QByteArray folded;

    // Builds a temporary skin folder: the background, 300 distinct 16x16 bitmaps (red i%256), and
    // both package files.
    Skins()
    {
        QDir(dir.path()).mkpath(QStringLiteral("pictures"));
        QImage background(640, 240, QImage::Format_RGB32);
        background.fill(QColor(30, 40, 60));
        background.save(dir.filePath(QStringLiteral("skin.bmp")), "BMP");
        QImage button(16, 16, QImage::Format_RGB32);
        for (int i = 1; i <= kButtons; ++i) {
            button.fill(QColor(i % 256, 80, 120));
            button.save(dir.filePath(QStringLiteral("pictures/jump%1.bmp").arg(i)), "BMP");
        }
        write("exact.kzp", package(false));
        write("folded.kzp", package(true));
        // The folder path is turned into a system path ending in a separator, then each package
        // name is appended.
        const QByteArray skinDir = platform::toSystemPath(QFile::encodeName(dir.path()) + "/");
        exact = skinDir + "exact.kzp";
        folded = skinDir + "folded.kzp";
    }
    void write(const char* name, const QByteArray& bytes)
    {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }
};

Skins& skins()
{
    // Static, so the folder and its 300 pictures are written once per process, before the first
    // timed load.
    static Skins s;
    return s;
}

// A stand-in main window: the controls and state fields the loader drives.
struct Window : skin::SkinFields {
    QWidget form;
    TPictureBox* ImageBGD = new TPictureBox(&form);
    QLabel* ImageBGDB = new QLabel(&form);
    QLabel* myURLs = new QLabel(&form);
    QComboBox* myURLa = new QComboBox(&form);
    TPictureBox* ImageExit = new TPictureBox(&form);
    myPlayControl buttons;

    void load(const QByteArray& path)
    {
        // skinDir is the package path through its last backslash. For example, "...\\exact.kzp"
        // gives "...\\".
        skinDir = path.left(path.lastIndexOf('\\') + 1);
        startAddressPending = false;
        skin::SkinServices services;
        // A fixed 1280x1024 primary screen keeps the load independent of the offscreen platform's
        // screen.
        services.primaryScreen = [] { return QRect(0, 0, 1280, 1024); };
        const skin::SkinControls controls{.form = &form,
                                          .ImageBGD = ImageBGD,
                                          .ImageBGDB = ImageBGDB,
                                          .myURLs = myURLs,
                                          .myURLa = myURLa,
                                          .ImageExit = ImageExit,
                                          .myHTML = nullptr};
        skin::SkinTarget target{.controls = controls,
                                .fields = *this,
                                .buttons = buttons,
                                .music = nullptr,
                                .services = std::move(services)};
        // A fatal load result throws, and so does a short button count. A load that quietly
        // skipped pictures therefore cannot pass as a fast one.
        if (const skin::SkinLoadResult result = skin::loadSkinPackage(target, path); !result.ok())
            throw std::runtime_error(result.fatal);
        if (buttons.count(skin::key::kJump) != kButtons)
            throw std::runtime_error("not every button was made");
    }
};

void loadSkin(benchmark::State& state, const QByteArray& path, bool folding, bool coldCache)
{
    Window window;
    // Folding is set for this run only and switched back on after the loop, so later benchmarks
    // start with folding on.
    platform::setCaseFolding(folding);
    for (auto _ : state) {
        // In the cold variant the resolver's cache is cleared inside the timed loop, so the cost
        // of clearing is timed with the load.
        if (coldCache)
            platform::caseResolver().clear();
        window.load(path);
    }
    platform::setCaseFolding(true);
    // Items are buttons loaded, 300 per iteration.
    state.SetItemsProcessed(state.iterations() * kButtons);
}

void BM_SkinLoad_ExactNames(benchmark::State& state)
{
    loadSkin(state, skins().exact, true, false);
}
void BM_SkinLoad_WrongCaseNames(benchmark::State& state)
{
    loadSkin(state, skins().folded, true, false);
}
void BM_SkinLoad_WrongCaseNamesColdCache(benchmark::State& state)
{
    loadSkin(state, skins().folded, true, true);
}
void BM_SkinLoad_ExactNamesFoldingOff(benchmark::State& state)
{
    loadSkin(state, skins().exact, false, false);
}

BENCHMARK(BM_SkinLoad_ExactNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinLoad_WrongCaseNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinLoad_WrongCaseNamesColdCache)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinLoad_ExactNamesFoldingOff)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
