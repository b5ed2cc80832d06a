// Long work on a worker thread while the GUI thread keeps painting. (That it takes no user input
// meanwhile is Qt's ExcludeUserInputEvents, which only window-system input obeys; the end-to-end
// search test clicks during a search.)
#include "browse/WorkWait.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <stdexcept>

namespace {

class PaintCounter : public QWidget {
public:
    std::atomic<int> paints{0};

protected:
    void paintEvent(QPaintEvent*) override { ++paints; }
};

TEST(WorkWait, WindowRepaintsWhileTheWorkRuns)
{
    PaintCounter widget;
    widget.resize(50, 50);
    widget.show();
    QCoreApplication::processEvents();
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &widget, [&] { widget.update(); });
    timer.start(5);

    bool onWorker = false;
    int paintsSeenByWork = 0;
    browse::runWithoutUserInput([&] {
        onWorker = QThread::currentThread() != QCoreApplication::instance()->thread();
        const int start = widget.paints;
        QDeadlineTimer deadline(20000);
        while (widget.paints < start + 3 && !deadline.hasExpired())
            QThread::msleep(1);
        paintsSeenByWork = widget.paints - start;
    });
    EXPECT_TRUE(onWorker);
    EXPECT_GE(paintsSeenByWork, 3);
}

TEST(WorkWait, ExceptionsReachTheCaller)
{
    EXPECT_THROW(browse::runWithoutUserInput([] { throw std::runtime_error("walk failed"); }), std::runtime_error);
}

} // namespace
