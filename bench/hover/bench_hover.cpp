// Hover looks on the demo skin, loaded by the real skin loader into a frameless window on the
// offscreen platform. One step moves the pointer from one hot-spot to the next: Qt sends the old
// one a leave and the new one an enter (two changes of look), and the window paints what changed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <vector>

#include "platform/Drives.h"
#include "skin/SkinButtons.h"
#include "skin/SkinLoader.h"
#include "skin/SkinPicture.h"
#include "skin/myCommon.h"

namespace {

// Counts the paints a widget receives.
class PaintCount : public QObject {
public:
    explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
    long paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// The main window's controls around the demo skin. The page is a painted stand-in: the question
// is only whether anything asks it to paint.
struct DemoWindow {
    explicit DemoWindow(bool looks)
    {
        skin::registerPictureFormats();
        ImageBGD = new TPictureBox(&form);
        myURLs = new QLabel(&form);
        ImageExit = new TSkinButton(&form);
        ImageExit->setToolTip(QStringLiteral("exit"));
        ImageBGDB = new QLabel(&form);
        ImageBGDB->hide();
        myURLa = new QComboBox(&form);
        myURLa->setEditable(true);
        page = new QWidget(&form);
        page->setAutoFillBackground(true);
        fields.skinDir = platform::toSystemPath(QByteArray(VORNALY_SOURCE_DIR "/skins/default/"));
        if (!fields.skinDir.endsWith('\\'))
            fields.skinDir += '\\';

        QFile demo(QStringLiteral(VORNALY_SOURCE_DIR "/skins/default/Skin.kzp"));
        demo.open(QIODevice::ReadOnly);
        QByteArray text = demo.readAll();
        if (!looks)
            text = text.left(text.indexOf("[Back Button Hover]"));
        QFile copy(dir.filePath(QStringLiteral("Skin.kzp")));
        copy.open(QIODevice::WriteOnly);
        copy.write(text);
        copy.close();

        skin::SkinServices services;
        skin::SkinTarget target{.controls = {.form = &form,
                                             .ImageBGD = ImageBGD,
                                             .ImageBGDB = ImageBGDB,
                                             .myURLs = myURLs,
                                             .myURLa = myURLa,
                                             .ImageExit = ImageExit,
                                             .myHTML = page},
                                .fields = fields,
                                .buttons = buttons,
                                .music = nullptr,
                                .services = std::move(services)};
        const skin::SkinLoadResult result =
            skin::loadSkinPackage(target, platform::toSystemPath(QFile::encodeName(copy.fileName())));
        if (!result.ok())
            qFatal("the demo skin did not load: %s", result.fatal);
        for (const QByteArray& kind : buttons.kinds())
            for (QWidget* b : buttons.controls(kind))
                hotSpots.push_back(b);
        hotSpots.push_back(ImageExit);
        form.show();
        while (!form.windowHandle()->isExposed())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        move(QPoint(380, 8)); // the pointer comes in over the skin picture
    }

    void move(QPoint at)
    {
        QMouseEvent e(QEvent::MouseMove, at, form.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(form.windowHandle(), &e);
        QCoreApplication::processEvents(); // the repaint of what changed, as the event loop does it
    }

    QTemporaryDir dir;
    QWidget form{nullptr, Qt::Window | Qt::FramelessWindowHint};
    TPictureBox* ImageBGD;
    QLabel* myURLs;
    TPictureBox* ImageExit;
    QLabel* ImageBGDB;
    QComboBox* myURLa;
    QWidget* page;
    skin::SkinFields fields;
    myPlayControl buttons;
    std::vector<QWidget*> hotSpots;
};

void hoverAcross(benchmark::State& state, bool looks)
{
    DemoWindow w(looks);
    PaintCount page(w.page);
    std::vector<std::unique_ptr<PaintCount>> spots;
    for (QWidget* h : w.hotSpots)
        spots.push_back(std::make_unique<PaintCount>(h));
    long changes = 0;
    size_t i = 0;
    for (auto _ : state) {
        w.move(w.hotSpots[i]->geometry().center());
        i = (i + 1) % w.hotSpots.size();
        changes += 2; // a leave and an enter
    }
    state.counters["hot_spots"] = static_cast<double>(w.hotSpots.size());
    state.counters["per_change"] =
        benchmark::Counter(static_cast<double>(changes), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["page_paints"] = static_cast<double>(page.paints);
    long painted = 0;
    for (const auto& spot : spots)
        painted += spot->paints;
    // With looks both hot-spots of a step are painted; without, none is.
    state.counters["spot_paints_per_step"] = static_cast<double>(painted) / static_cast<double>(changes / 2);
}

void BM_hoverAcrossDemoHotSpots_looks(benchmark::State& state)
{
    hoverAcross(state, true);
}
BENCHMARK(BM_hoverAcrossDemoHotSpots_looks)->Unit(benchmark::kMicrosecond);

// The same skin without the look sections: the cost of the pointer alone.
void BM_hoverAcrossDemoHotSpots_noLooks(benchmark::State& state)
{
    hoverAcross(state, false);
}
BENCHMARK(BM_hoverAcrossDemoHotSpots_noLooks)->Unit(benchmark::kMicrosecond);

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
