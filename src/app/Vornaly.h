#pragma once
// The program's four windows, made once in main() and living until the program ends: the main
// window, the opening picture's window, the information window and the picture window. The main
// window reaches the other three only through the services this object hands it.
#include "app/Main.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class TAuthor;
class TDemoImage;
class TSplashWin;

class TVornaly {
public:
    // Makes the main window (which may already end the program, through terminate) and then the
    // other three, in the order the program has always made them.
    TVornaly(QList<QByteArray> arguments, std::function<void()> terminate);
    ~TVornaly();
    TVornaly(const TVornaly&) = delete;
    TVornaly& operator=(const TVornaly&) = delete;

    // Released by its own Exit (a deferred delete), so held where that shows; deleted here
    // otherwise.
    QPointer<TfrmMain> frmMain;
    std::unique_ptr<TSplashWin> SplashWin;
    std::unique_ptr<TAuthor> Author;
    std::unique_ptr<TDemoImage> DemoImage;

private:
    // The real services: WebEngine, Qt Multimedia, the real cursor and dialogs, and these windows.
    TfrmMainServices services(QList<QByteArray> arguments, std::function<void()> terminate);
};
