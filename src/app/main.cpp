// Program entry: the application object, the four windows, the message loop.
#include "app/Config.h"
#include "app/StartRules.h"
#include "app/Vornaly.h"
#include "browse/WebRendering.h"
#include "platform/Application.h"
#include "platform/Args.h"
#include "platform/Charset.h"
#include "platform/Fonts.h"
#include "platform/Host.h"
#include "platform/Logging.h"
#include "platform/Memory.h"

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

    std::unique_ptr<TVornaly> program;
    try {
        platform::initializeHost();
        readConfigDrives(programDirectory());
        qCInfo(lcApp).noquote() << "config:" << platform::fromAnsi(configFilePath(programDirectory()));
        if (const auto problem = configReadProblem(programDirectory()))
            qCWarning(lcApp).noquote() << "config.ini cannot be read:" << *problem;
        program = std::make_unique<TVornaly>(platform::argumentsFromArgv(argc, argv), terminate);
        if (!terminated) {
            program->frmMain->show();
            if (!terminated)
                app.exec();
        }
    } catch (const std::exception&) {
        platform::Application::showException(std::current_exception());
    }
    program.reset();
    return 0;
}
