#pragma once
// The application object: a QApplication whose event delivery catches an exception escaping an
// event handler, shows its message through the standard exception display and goes on.
#include <QApplication>
#include <exception>

namespace platform {

class Application : public QApplication {
    Q_OBJECT
public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Shows the message of the exception being handled (call from a catch block), or of ptr.
    static void showException(std::exception_ptr ptr);
};

// Runs f; an exception it raises is shown by the standard exception display. For code that runs
// outside event delivery (the start sequence before the event loop runs). Returns true when f
// completed.
template <class F>
bool runShowingExceptions(F&& f)
{
    try {
        f();
        return true;
    } catch (...) {
        Application::showException(std::current_exception());
        return false;
    }
}

} // namespace platform
