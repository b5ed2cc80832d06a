/*
 * Builds the program's windows and the services through which the main window reaches them. The
 * main window is made first, and its service lambdas look up the other windows only when called.
 * So a splash, information window or picture asked for during its construction is skipped while
 * those windows are still null.
 */
#include "app/Vornaly.h"

#include "app/Config.h"
#include "browse/DownloadDialog.h"
#include "platform/Charset.h"
#include "platform/Cursor.h"
#include "skin/PictureBox.h"
#include "skin/SkinChooser.h"
#include "windows/Image.h"
#include "windows/Splash.h"
#include "windows/Unitinfo.h"

TVornaly::TVornaly(QList<QByteArray> arguments, std::function<void()> terminate)
{
    frmMain = new TfrmMain(services(std::move(arguments), std::move(terminate)));
    SplashWin = std::make_unique<TSplashWin>();
    Author = std::make_unique<TAuthor>();
    DemoImage = std::make_unique<TDemoImage>();
}

// The main window goes first: its last events may still reach the others.
TVornaly::~TVornaly()
{
    // If frmMain's own deferred delete already ran, the QPointer is null here and deleting it does
    // nothing.
    delete frmMain.data();
    DemoImage.reset();
    Author.reset();
    SplashWin.reset();
}

TfrmMainServices TVornaly::services(QList<QByteArray> arguments, std::function<void()> terminate)
{
    TfrmMainServices s;
    s.arguments = std::move(arguments);
    s.programDirectory = programDirectory();
    s.createBrowser = createWebEngineBrowser;
    s.createMediaPlayer = platform::createMediaPlayer;
    s.cursorPosition = platform::cursorPosition;
    s.terminate = std::move(terminate);
    s.runOpenDialog = execSkinPackageDialog;
    // The dialogs, browser and media come from plain functions; only the window services below
    // need this object.
    s.chooseDownloadPath = browse::execDownloadDialog;
    // The windows are looked up when asked for: the main window starts before they exist.
    s.showSplash = [this](const QByteArray& skinDir, const QByteArray& picturePath, const QByteArray& displaySeconds) {
        if (!SplashWin)
            return;
        SplashWin->skinDir = skinDir;
        SplashWin->picturePath = picturePath;
        SplashWin->displaySeconds = displaySeconds;
        SplashWin->ShowModal();
    };
    s.showInformation = [this](const QByteArray& skinPackage, const QByteArray& configFile) {
        if (!Author)
            return;
        Author->skinPackage = skinPackage;
        Author->configFile = configFile;
        Author->exec();
    };
    s.showPicture = [this](skin::Picture picture, const QByteArray& name) {
        if (!DemoImage)
            return;
        DemoImage->Image->setPicture(std::move(picture));
        // adjustSize fits the window to the new picture before it is shown and brought to the
        // front.
        DemoImage->Image->adjustSize();
        DemoImage->setWindowTitle(platform::fromAnsi(name));
        DemoImage->show();
        DemoImage->raise();
    };
    return s;
}
