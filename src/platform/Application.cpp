/*
 * Turns any exception that escapes Qt event dispatch into an error message box, so the failing
 * event is reported and the application keeps running.
 */
#include "platform/Application.h"

#include "platform/Charset.h"
#include "platform/MessageBox.h"

namespace platform {

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showException(std::current_exception());
        // The event is reported as not handled.
        return false;
    }
}

void Application::showException(std::exception_ptr ptr)
{
    QString text;
    try {
        if (ptr)
            std::rethrow_exception(ptr);
        // A null pointer has nothing to report, so no message is shown.
        return;
    } catch (const std::exception& e) {
        text = fromAnsi(e.what());
    } catch (...) {
        text = QStringLiteral("Unknown exception");
    }
    showErrorMessage(text);
}

} // namespace platform
