/*
 * Runs work on a thread with a 64 MiB stack while the GUI thread waits in a local event loop that
 * skips user input, then rethrows any exception the work raised.
 */
#include "browse/WorkWait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <exception>
#include <memory>

namespace browse {

namespace {
// Deep trees recurse deeply; a path can hold thousands of levels.
constexpr unsigned kWorkerStack = 64u * 1024u * 1024u;
} // namespace

void runWithoutUserInput(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application, or off the GUI thread, the work simply runs in place.
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    std::exception_ptr failure;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    worker->setStackSize(kWorkerStack);
    QEventLoop loop;
    // Queued, so a thread that ends before exec starts still leaves its quit waiting for the loop.
    QObject::connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    worker->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace browse
