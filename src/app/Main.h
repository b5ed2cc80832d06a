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

class TfrmMain : public QWidget, public TWebBrowserOwner {
    Q_OBJECT
public:
    // Builds the stored layout, then runs FormCreate (which may already end the program).
    explicit TfrmMain(TfrmMainServices services, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The controls, in creation order, for the other windows and for tests to look at; the
    // window and its skin loads alone set them up.
    struct Controls {
        TPictureBox* ImageBGD;
        QLabel* myURLs;
        TPictureBox* ImageExit;
        QLabel* ImageBGDB;
        QComboBox* myURLa;
        TWebBrowser_V1* myHTML;
        QMenu* PopupMenu1;
        QAction* Author1;
        QAction* Skin1;
        QAction* Close1;
    };
    Controls controls() const;
    // The skin's values as the last load left them (skinDir, the start address, the options).
    const skin::SkinFields& skinValues() const { return skin_; }
    // The window's own state besides the skin's. Texts are system texts.
    struct State {
        QByteArray skinFileName;
        QByteArray tableFileName;
        bool splashPending = true;
        QPoint dragOrigin;
        bool dragging = false;
        // Results of the file search behind failed program starts.
        bool fileFound = false;
        QByteArray foundDirectory;
    };
    const State& state() const { return state_; }
    // The skin's hot-spots of the last load.
    const ::myPlayControl& hotSpots() const { return *myPlayControl; }

    // Handlers a user's action ends in, also driven by tests.
    void FormShow();
    void ImageBGDMouseDown(Qt::MouseButton Button, int X, int Y);
    void ImageBGDMouseMove(Qt::MouseButtons Shift, int X, int Y);
    void ImageBGDMouseUp(Qt::MouseButton Button, int X, int Y);
    void Close1Click(); // "Exit"
    void Author1Click(); // "Information"
    void Skin1Click(); // "Select Skin"
    void loadSkin(const QByteArray& path);
    void navigateTo(const QByteArray& address);
    void dispatchJump(QObject* Sender);
    // A key that nothing below the window took (the page, the address box, a button): the usual
    // browser keys. True when the key meant something here.
    bool FormKeyDown(int Key, Qt::KeyboardModifiers Shift);
    // Dropped files (MainDrop.cpp): host paths as the desktop delivered them.
    void onFilesDropped(const QList<QByteArray>& hostPaths);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Life of the window.
    void FormCreate();
    void FormDestroy();

    // Skin (MainSkin.cpp).
    bool chooseSkinPackage();
    void musicBGDNotify(platform::MediaNotifyValue NotifyValue);

    // Browsing (MainBrowse.cpp).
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
    // The skin's hot-spots and the browser keys both end here.
    void browserCommand(hotspot::Command command);

    void createControls();
    void createPopupMenu();
    void connectBrowser();
    // What the skin engine works on: this window's controls, values and services, made once.
    void createSkinTarget();
    // The version check every skin load starts with; false when the program has to end.
    bool skinVersionAccepted(const QByteArray& path);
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

    TfrmMainServices services_;
    skin::SkinFields skin_;
    State state_;
    // The skin engine's button registry; it lives as long as the window.
    std::unique_ptr<::myPlayControl> myPlayControl;
    std::unique_ptr<skin::SkinTarget> target_;
    bool firstPagePending_ = true;
    class QTimer* memoryRelease_ = nullptr;
    bool destroyed_ = false;
};
