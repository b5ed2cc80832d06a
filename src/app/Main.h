#pragma once
// The main window: a frameless face made of the skin picture, with the embedded browser, the
// status label, the address box, the exit picture and the skin's buttons on it. It owns the start
// sequence (which package, load it, splash), dragging by the skin picture, and ending the program.
//
// Its members are spread over files by subject: Main.cpp (layout, start, dragging, ending),
// MainSkin.cpp (skin loading and selection), MainBrowse.cpp (browser events, address box, links),
// MainDrop.cpp (dropped files).
#include "browse/WebBrowser.h"
#include "platform/Media.h"

#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QComboBox;
class QFileDialog;
class QLabel;
class QMenu;
class myCommon;
class myPlayControl;
namespace skin { struct SkinTarget; }

// What the main window needs from outside, so tests can hand it fakes. The program passes
// hostServices(); message boxes and the shell go through the platform's own hooks.
struct TfrmMainServices {
    std::vector<std::string> arguments;  // the command line after the program name
    std::string programDirectory;        // system form, ends with a backslash; holds config.ini
    TWebBrowserFactory createBrowser;
    std::function<std::unique_ptr<platform::MediaPlayer>()> createMediaPlayer;
    std::function<QPoint()> cursorPosition;  // screen coordinates
    // Ends the program: the message loop stops, or never starts when called before it.
    std::function<void()> terminate;
    // Shows the skin package dialog: the chosen package (system path), or nothing when cancelled.
    std::function<std::optional<std::string>(QFileDialog&)> runOpenDialog;
    // Shows the splash modally with the picture (relative to skinDir) and the seconds.
    std::function<void(const std::string& skinDir, const std::string& picturePath,
                       const std::string& displaySeconds)> showSplash;
};

// The real ones: WebEngine, Qt Multimedia, the real cursor, the dialog, SplashWin.
TfrmMainServices hostServices(std::vector<std::string> arguments, std::function<void()> terminate);

class TfrmMain : public QWidget {
    Q_OBJECT
public:
    // Builds the stored layout, then runs FormCreate (which may already end the program).
    explicit TfrmMain(TfrmMainServices services, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Controls, in creation order.
    QLabel* ImageBGD;    // the skin picture; dragging it moves the window
    QLabel* myURLs;      // status text
    QLabel* ImageExit;   // exit picture; a click closes the window
    QLabel* ImageBGDB;   // hidden holder of the last skin picture as read
    QComboBox* myURLa;   // address box with the addresses visited
    std::unique_ptr<platform::MediaPlayer> musicBGD;
    TWebBrowser_V1* myHTML;
    QMenu* PopupMenu1;
    QAction* Author1;
    QAction* N1;
    QAction* Skin1;
    QAction* N2;
    QAction* Close1;
    QFileDialog* OpenDialog1;

    // Start state. Texts are system texts.
    QPoint dragOrigin;
    bool dragging = false;
    std::string skinDir;  // ends with a backslash (or empty: a bare name in the current directory)
    std::string skinFileName;
    std::string startAddress;
    bool startAddressPending = true;
    std::string tableFileName;
    std::string contentRoot;  // ends with a backslash; dropped pictures are looked for below it
    bool splashPending = true;
    bool placeOnLoad = true;

    // Skin option values, filled by loadSkin.
    int baseTop = 0;
    int titleBar = 0;
    int minimizeBox = 0;
    int maximizeBox = 0;
    int verticalPos = 0;
    int horizontalPos = 0;
    int startSize = 0;
    std::string musicFile;

    // Results of the file search behind failed program starts.
    bool fileFound = false;
    std::string foundDirectory;

    // The skin engine's button registry and shared helper, made by createSkinHelpers.
    class myPlayControl* myPlayControl = nullptr;
    class myCommon* myCommon = nullptr;

    // Life of the window.
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void ImageBGDMouseDown(Qt::MouseButton Button, int X, int Y);
    void ImageBGDMouseMove(Qt::MouseButtons Shift, int X, int Y);
    void ImageBGDMouseUp(Qt::MouseButton Button, int X, int Y);
    void Close1Click();   // "Exit"
    void Author1Click();  // "Information"
    void Skin1Click();    // "Select Skin"

    // Skin (MainSkin.cpp).
    bool chooseSkinPackage();
    void loadSkin(const std::string& path);
    bool setupElement(int kind, const std::string& section, const std::string& value);
    bool addSkinButton(const std::string& section, const std::string& value, const std::string& tooltip);
    void musicBGDNotify(platform::MediaNotifyValue NotifyValue);

    // Browsing (MainBrowse.cpp).
    void navigateTo(const std::string& address);
    void dispatchJump(QObject* Sender);
    void searchFromRoot(const std::string& fileName, const std::string& startDirectory);
    void WebBrowser_V11StatusTextChange(const QString& Text);
    void WebBrowser_V11TitleChange(const QString& Text);
    void myHTMLNewWindow(const QString& URL, bool& Processed);
    // Every key pressed in the address box (Qt key code); the key goes on to the box unchanged.
    void myURLaKeyDown(int Key, Qt::KeyboardModifiers Shift);

    // Dropped files (MainDrop.cpp): host paths as the desktop delivered them.
    void onFilesDropped(const QList<QByteArray>& hostPaths);

    const TfrmMainServices& services() const { return services_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createControls();
    void createPopupMenu();
    void connectBrowser();
    // The skin engine's objects that live as long as the window (MainSkin.cpp).
    void createSkinHelpers();
    void destroySkinHelpers();
    // The version check every skin load starts with; false when the program has to end.
    bool skinVersionAccepted(const std::string& path);
    // What the skin engine works on: this window's controls, state and services.
    skin::SkinTarget skinTarget();
    void fail(const char* message);

    TfrmMainServices services_;
    bool destroyed_ = false;
};

extern TfrmMain* frmMain;
