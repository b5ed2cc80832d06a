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
#include "skin/SkinLoader.h"
#include "skin/SkinPicture.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QComboBox;
class QFileDialog;
class QLabel;
class TPictureBox;
class QMenu;
class myPlayControl;

// What the main window needs from outside, so tests can hand it fakes. The program (TVornaly)
// passes the real ones; message boxes and the shell go through the platform's own hooks.
struct TfrmMainServices {
    QList<QByteArray> arguments; // the command line after the program name
    QByteArray programDirectory; // system form, ends with a backslash; holds config.ini
    TWebBrowserFactory createBrowser;
    std::function<std::unique_ptr<platform::MediaPlayer>()> createMediaPlayer;
    std::function<QPoint()> cursorPosition; // screen coordinates
    // Ends the program: the message loop stops, or never starts when called before it.
    std::function<void()> terminate;
    // Shows the skin package dialog: the chosen package (system path), or nothing when cancelled.
    std::function<std::optional<QByteArray>(QFileDialog&)> runOpenDialog;
    // Asks where to save a download, starting at the proposed host path: the chosen host path, or
    // nothing when cancelled (then nothing is saved).
    std::function<std::optional<QString>(QWidget* owner, const QString& proposedPath)> chooseDownloadPath;
    // Shows the splash modally with the picture (relative to skinDir) and the seconds.
    std::function<void(const QByteArray& skinDir, const QByteArray& picturePath, const QByteArray& displaySeconds)>
        showSplash;
    // Shows the information window modally for a skin package and a config.ini (system paths).
    std::function<void(const QByteArray& skinPackage, const QByteArray& configFile)> showInformation;
    // Shows a dropped file's picture in the picture window, captioned with its name from the table.
    std::function<void(skin::Picture picture, const QByteArray& name)> showPicture;
};

// The skin's state fields (skinDir, startAddress, startAddressPending, placeOnLoad, contentRoot and
// the skin option values) come from skin::SkinFields, which the skin loader fills.
class TfrmMain : public QWidget, public skin::SkinFields, public TWebBrowserOwner {
    Q_OBJECT
public:
    // Builds the stored layout, then runs FormCreate (which may already end the program).
    explicit TfrmMain(TfrmMainServices services, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Controls, in creation order.
    TPictureBox* ImageBGD; // the skin picture; dragging it moves the window
    QLabel* myURLs; // status text
    TPictureBox* ImageExit; // exit picture; a click closes the window
    QLabel* ImageBGDB; // hidden holder of the last skin picture as read
    QComboBox* myURLa; // address box with the addresses visited
    std::unique_ptr<platform::MediaPlayer> musicBGD;
    TWebBrowser_V1* myHTML;
    QMenu* PopupMenu1;
    QAction* Author1;
    QAction* N1;
    QAction* Skin1;
    QAction* N2;
    QAction* Close1;
    QFileDialog* OpenDialog1;

    // Start state besides the skin's. Texts are system texts.
    QPoint dragOrigin;
    bool dragging = false;
    QByteArray skinFileName;
    QByteArray tableFileName;
    bool splashPending = true;

    // Results of the file search behind failed program starts.
    bool fileFound = false;
    QByteArray foundDirectory;

    // The skin engine's button registry, made by createSkinHelpers.
    class myPlayControl* myPlayControl = nullptr;

    // Life of the window.
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void ImageBGDMouseDown(Qt::MouseButton Button, int X, int Y);
    void ImageBGDMouseMove(Qt::MouseButtons Shift, int X, int Y);
    void ImageBGDMouseUp(Qt::MouseButton Button, int X, int Y);
    void Close1Click(); // "Exit"
    void Author1Click(); // "Information"
    void Skin1Click(); // "Select Skin"

    // Skin (MainSkin.cpp).
    bool chooseSkinPackage();
    void loadSkin(const QByteArray& path);
    bool setupElement(int kind, const QByteArray& section, const QByteArray& value);
    bool addSkinButton(const QByteArray& section, const QByteArray& value, const QByteArray& tooltip);
    void musicBGDNotify(platform::MediaNotifyValue NotifyValue);

    // Browsing (MainBrowse.cpp).
    void navigateTo(const QByteArray& address);
    void dispatchJump(QObject* Sender);
    void searchFromRoot(const QByteArray& fileName, const QByteArray& startDirectory);
    void WebBrowser_V11StatusTextChange(const QString& Text);
    void WebBrowser_V11TitleChange(const QString& Text);
    bool myHTMLNewWindow(const QString& URL);
    QString myHTMLFileDownload(const QString& URL, const QString& ProposedPath);
    bool NewWindow(const QString& URL) override { return myHTMLNewWindow(URL); }
    QString FileDownload(const QString& URL, const QString& ProposedPath) override
    {
        return myHTMLFileDownload(URL, ProposedPath);
    }
    // Every key pressed in the address box (Qt key code); the key goes on to the box unchanged.
    void myURLaKeyDown(int Key, Qt::KeyboardModifiers Shift);
    // The skin's browser buttons and the browser keys both end here.
    void browserCommand(hotspot::Command command);
    // A key that nothing below the window took (the page, the address box, a button): the usual
    // browser keys. True when the key meant something here.
    bool FormKeyDown(int Key, Qt::KeyboardModifiers Shift);

    // Dropped files (MainDrop.cpp): host paths as the desktop delivered them.
    void onFilesDropped(const QList<QByteArray>& hostPaths);

    const TfrmMainServices& services() const { return services_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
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
    bool skinVersionAccepted(const QByteArray& path);
    // What the skin engine works on: this window's controls, state and services.
    skin::SkinTarget skinTarget();
    void fail(const char* message);
    // The first page is there, or has had its time: what waited for it starts.
    void firstPageDone();
    // The window's own animations wait while the first page loads.
    void holdAnimations(bool held);
    // Once the window settles after a burst of work, the memory that work freed goes back.
    void scheduleMemoryRelease();
    // The keyboard goes where a user types or scrolls: the page, else the address box. A hot-spot
    // has it only when the user tabbed there, so Enter or Space never acts on one by surprise.
    void focusHome();
    void keepFocusOffHotSpots();

    TfrmMainServices services_;
    bool firstPagePending_ = true;
    class QTimer* memoryRelease_ = nullptr;
    bool destroyed_ = false;
};
