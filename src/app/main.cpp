// Program entry: the application object, the four windows, the message loop.
#include "app/Main.h"
#include "app/Config.h"
#include "app/StartRules.h"
#include "browse/WebRendering.h"
#include "platform/Application.h"
#include "platform/Args.h"
#include "platform/Charset.h"
#include "platform/Fonts.h"
#include "platform/Host.h"
#include "platform/Logging.h"
#include "platform/Memory.h"
#include "windows/Image.h"
#include "windows/Splash.h"
#include "windows/Unitinfo.h"

#include <QPointer>
#include <cstdio>

int main(int argc, char** argv)
{
    // Answered before anything graphical starts, so they work without a display.
    if (argc > 1) {
        if (const auto text = informationRequested({argv[1]})) {
            std::fputs(text->constData(), stdout);
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
    }
    // Pictures (skin, buttons, splash, dropped files) are loaded and freed again and again.
    platform::keepFreedPictureMemory();
    platform::prepareFonts();
    // Qt WebEngine shares its GL contexts with the widgets; this has to be said before the
    // application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    platform::Application app(argc, argv);
    browse::chooseWebRendering();
    // Only the main window's closing ends the program; a closing splash or dialog does not.
    app.setQuitOnLastWindowClosed(false);

    bool terminated = false;
    const auto terminate = [&terminated] {
        terminated = true;
        QCoreApplication::quit();
    };

    QPointer<TfrmMain> mainWindow;
    try {
        platform::initializeHost();
        readConfigDrives(programDirectory());
        qCInfo(lcApp).noquote() << "config:" << platform::fromAnsi(configFilePath(programDirectory()));
        mainWindow = new TfrmMain(hostServices(platform::argumentsFromArgv(argc, argv), terminate));
        SplashWin = new TSplashWin;
        Author = new TAuthor;
        DemoImage = new TDemoImage;
        if (!terminated) {
            mainWindow->show();
            if (!terminated)
                app.exec();
        }
    } catch (const std::exception&) {
        platform::Application::showException(std::current_exception());
    }
    delete mainWindow.data();
    delete DemoImage;
    delete Author;
    delete SplashWin;
    return 0;
}
