#include "app/Main.h"

#include "app/Config.h"
#include "app/StartRules.h"
#include "hotspot/HotSpotKinds.h"
#include "platform/Application.h"
#include "platform/Charset.h"
#include "platform/Convert.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/Ini.h"
#include "platform/Logging.h"
#include "platform/Memory.h"
#include "platform/MessageBox.h"
#include "skin/SkinButtons.h"
#include "skin/SkinFile.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTimer>

namespace {

// How long the skin's music and animations wait for the first page at most.
constexpr int kFirstPageWaitMs = 3000;
// How long the window has to be left alone before freed memory goes back to the system.
constexpr int kSettleMs = 2000;

QIcon programIcon()
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x20, 0x20, 0x20));
    painter.setPen(QPen(QColor(0x00, 0x80, 0x00), 2));
    painter.drawRoundedRect(QRectF(1, 1, 30, 30), 6, 6);
    painter.setPen(QPen(QColor(0x40, 0xd0, 0x40), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF v[] = {{8, 8}, {16, 24}, {24, 8}};
    painter.drawPolyline(v, 3);
    return QIcon(pixmap);
}

// Rows of the address list are 24 pixels high, as the address box was designed.
class FixedRowHeight : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(24);
        return size;
    }
};

QLabel* transparentLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setAutoFillBackground(false);
    return label;
}

} // namespace

TfrmMain::TfrmMain(TfrmMainServices services, QWidget* parent) :
    QWidget(parent, Qt::Window | Qt::FramelessWindowHint),
    services_(std::move(services))
{
    createControls();
    // As with any event handler, an error while creating is shown and the program goes on.
    platform::runShowingExceptions([this] { FormCreate(); });
}

TfrmMain::~TfrmMain()
{
    FormDestroy();
}

TfrmMain::Controls TfrmMain::controls() const
{
    return {ImageBGD, myURLs, ImageExit, ImageBGDB, myURLa, myHTML, PopupMenu1, Author1, Skin1, Close1};
}

void TfrmMain::createControls()
{
    // No caption bar, whatever border a skin asks for later: the window is always frameless.
    setWindowTitle(QStringLiteral("Vornaly"));
    setWindowIcon(programIcon());
    resize(769, 288);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black); // clBtnText
    setPalette(pal);
    setAutoFillBackground(true);

    ImageBGD = new TPictureBox(this);
    ImageBGD->installEventFilter(this);

    myURLs = transparentLabel(this);
    QFont statusFont(QStringLiteral("ＭＳ Ｐ明朝"));
    statusFont.setPixelSize(11);
    myURLs->setFont(statusFont);

    auto* exit = new TSkinButton(this);
    exit->setAutoFillBackground(false);
    exit->setClickOnRelease(true);
    exit->setAction([this](TSkinButton*) { browserCommand(hotspot::Command::Exit); });
    ImageExit = exit;
    ImageExit->setCursor(Qt::PointingHandCursor);
    ImageExit->setToolTip(QString::fromLatin1(hotspot::kindOf(hotspot::Command::Exit).tooltip));
    ImageExit->setScaledContents(true);

    ImageBGDB = new QLabel(this);

    myURLa = new QComboBox(this);
    myURLa->setEditable(true);
    myURLa->setInsertPolicy(QComboBox::NoInsert);
    QFont addressFont(QStringLiteral("MS Sans Serif"));
    addressFont.setPixelSize(19);
    myURLa->setFont(addressFont);
    QPalette addressPal = myURLa->palette();
    addressPal.setColor(QPalette::Text, QColor(0x00, 0x80, 0x00)); // clGreen
    myURLa->setPalette(addressPal);
    myURLa->setItemDelegate(new FixedRowHeight(myURLa));
    // Keys typed into the box reach the combo box (its line edit gives it the focus), which hands
    // them to the line edit directly, past any filter there; a key the line edit left comes back
    // up to the combo box.
    myURLa->installEventFilter(this);

    if (services_.createMediaPlayer)
        musicBGD = services_.createMediaPlayer();
    if (musicBGD) {
        musicBGD->setNotifyHandler([this](platform::MediaNotifyValue v) { musicBGDNotify(v); });
        // The music sounds once the first page is there (or has had its time): starting a player
        // competes with the page for the processors, and the page is what the user waits for.
        musicBGD->holdStart();
    }
    QTimer::singleShot(kFirstPageWaitMs, this, &TfrmMain::firstPageDone);
    memoryRelease_ = new QTimer(this);
    memoryRelease_->setSingleShot(true);
    memoryRelease_->setInterval(kSettleMs);
    connect(memoryRelease_, &QTimer::timeout, this, [] { platform::releaseFreedMemory(); });

    myHTML = services_.createBrowser(this);
    myHTML->setFocusPolicy(Qt::StrongFocus);
    // Until a skin places it, the browser fills the window.
    myHTML->setGeometry(0, 0, 769, 288);
    connectBrowser();
    connect(myHTML, &TWebBrowser_V1::DocumentComplete, this, &TfrmMain::firstPageDone);

    createPopupMenu();
    createSkinTarget();

    // Made when first needed: building a file dialog costs tens of milliseconds before the first
    // page could start loading, and most runs never open it.
    OpenDialog1 = nullptr;
}

void TfrmMain::createPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    Author1 = PopupMenu1->addAction(QStringLiteral("Information"));
    N1 = PopupMenu1->addSeparator();
    Skin1 = PopupMenu1->addAction(QStringLiteral("Select Skin"));
    N2 = PopupMenu1->addSeparator();
    Close1 = PopupMenu1->addAction(QStringLiteral("Exit"));
    connect(Author1, &QAction::triggered, this, &TfrmMain::Author1Click);
    connect(Skin1, &QAction::triggered, this, &TfrmMain::Skin1Click);
    connect(Close1, &QAction::triggered, this, &TfrmMain::Close1Click);

    // The window and the browser share the menu; labels without one of their own pass the
    // request up to the window.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(mapToGlobal(pos)); });
    myHTML->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(myHTML, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu1->popup(myHTML->mapToGlobal(pos)); });
}

void TfrmMain::connectBrowser()
{
    connect(myHTML, &TWebBrowser_V1::StatusTextChange, this, &TfrmMain::WebBrowser_V11StatusTextChange);
    connect(myHTML, &TWebBrowser_V1::TitleChange, this, &TfrmMain::WebBrowser_V11TitleChange);
    myHTML->setOwner(this);
}

void TfrmMain::FormCreate()
{
    state_.splashPending = true;
    skin_.placeOnLoad = true;
    skin_.startAddressPending = true;

    myURLs->hide();
    myURLs->clear();
    myURLa->hide();
    myURLa->setEditText(QString());

    myHTML->show();
    ImageBGD->hide();
    ImageBGDB->hide();
    ImageExit->show();
    ImageExit->setScaledContents(true);

    skin_.skinDir.clear();
    state_.dragging = false;
    skin_.startAddress.clear();

    StartParameters params{skin_.skinDir,        state_.skinFileName,  skin_.startAddress,
                           state_.tableFileName, state_.splashPending, skin_.placeOnLoad};
    StartEnvironment env;
    env.fileExists = [](const QByteArray& path) { return platform::fileExists(path); };
    env.locateSkinPackage = [this] { return locateSkinPackage(services_.programDirectory); };
    env.currentDirectory = [] { return platform::currentDirectory(); };
    env.toSystemPath = [](const QByteArray& path) { return platform::toSystemPath(path); };
    const StartDecision decision = applyStartRules(services_.arguments, env, params);
    skin_.skinDir = params.skinDir;
    state_.skinFileName = params.skinFileName;
    skin_.startAddress = params.startAddress;
    state_.tableFileName = params.tableFileName;
    state_.splashPending = params.splashPending;
    skin_.placeOnLoad = params.placeOnLoad;

    if (decision == StartDecision::chooseSkin && !chooseSkinPackage()) {
        qCInfo(lcApp) << "start: no skin package";
        platform::showMessage(" Thank you, ByeBye. ");
        services_.terminate();
        return;
    }
    qCInfo(lcApp).noquote() << "start: skin package" << platform::fromAnsi(skin_.skinDir + state_.skinFileName);
    loadSkin(skin_.skinDir + state_.skinFileName);
}

void TfrmMain::firstPageDone()
{
    if (!firstPagePending_)
        return;
    firstPagePending_ = false;
    if (musicBGD)
        musicBGD->releaseStart();
    // Every frame of the window is composed again as a whole; while the page loads, that time is
    // the page's.
    holdAnimations(false);
    scheduleMemoryRelease();
}

void TfrmMain::holdAnimations(bool held)
{
    for (TPictureBox* box : findChildren<TPictureBox*>())
        box->setAnimationHeld(held);
}

void TfrmMain::scheduleMemoryRelease()
{
    memoryRelease_->start();
}

void TfrmMain::FormShow()
{
    if (!state_.splashPending)
        return;
    state_.splashPending = false;
    if (skin_.startSize == -1 && skin_.titleBar == 1)
        return;

    const auto decision = skin::decideSplash(skin::SkinFile::load(skin_.skinDir + state_.skinFileName), skin_.skinDir,
                                             [](const QByteArray& path) { return platform::fileExists(path); });
    if (!decision.show)
        return;
    try {
        qCInfo(lcApp).noquote() << "splash:" << platform::fromAnsi(decision.picture) << "for" << decision.seconds
                                << "s";
        services_.showSplash(skin_.skinDir, decision.picture, QByteArray::number(decision.seconds));
    } catch (const std::exception& e) {
        // A splash that cannot be shown is simply left out.
        qCInfo(lcApp) << "splash left out:" << e.what();
    }
}

void TfrmMain::FormDestroy()
{
    if (destroyed_)
        return;
    destroyed_ = true;
    if (musicBGD && musicBGD->isOpen())
        musicBGD->close();
}

void TfrmMain::focusHome()
{
    if (myHTML->isVisibleTo(this))
        myHTML->setFocus(Qt::OtherFocusReason);
    else if (myURLa->isVisibleTo(this))
        myURLa->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void TfrmMain::keepFocusOffHotSpots()
{
    QWidget* current = focusWidget();
    if (!current || !current->isVisibleTo(this) || qobject_cast<TSkinButton*>(current))
        focusHome();
}

bool TfrmMain::focusNextPrevChild(bool next)
{
    // Qt moves the focus on along the Tab order when the widget holding it is hidden (a page
    // replaced, a skin element taken away); that would put it on the next hot-spot.
    QWidget* current = QApplication::focusWidget();
    if (current && isAncestorOf(current) && !current->isVisible()) {
        focusHome();
        return true;
    }
    return QWidget::focusNextPrevChild(next);
}

void TfrmMain::ImageBGDMouseDown(Qt::MouseButton Button, int, int)
{
    if (Button != Qt::LeftButton)
        return;
    state_.dragOrigin = services_.cursorPosition();
    state_.dragging = true;
}

void TfrmMain::ImageBGDMouseMove(Qt::MouseButtons Shift, int, int)
{
    if (!(Shift & Qt::LeftButton) || !state_.dragging)
        return;
    const QPoint p = services_.cursorPosition();
    move(x() + (p.x() - state_.dragOrigin.x()), y());
    move(x(), y() + (p.y() - state_.dragOrigin.y()));
    repaint();
    state_.dragOrigin = p;
}

void TfrmMain::ImageBGDMouseUp(Qt::MouseButton, int, int)
{
    state_.dragging = false;
}

void TfrmMain::Close1Click()
{
    qCInfo(lcApp) << "Exit";
    deleteLater();
    close();
}

void TfrmMain::Author1Click()
{
    if (services_.showInformation)
        services_.showInformation(skin_.skinDir + state_.skinFileName, configFilePath(services_.programDirectory));
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ImageBGD) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            ImageBGDMouseDown(e->button(), e->position().toPoint().x(), e->position().toPoint().y());
            break;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            ImageBGDMouseMove(e->buttons(), e->position().toPoint().x(), e->position().toPoint().y());
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            ImageBGDMouseUp(e->button(), e->position().toPoint().x(), e->position().toPoint().y());
            break;
        }
        default: break;
        }
    } else if (watched == myURLa && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        myURLaKeyDown(e->key(), e->modifiers());
    }
    return QWidget::eventFilter(watched, event);
}

void TfrmMain::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    scheduleMemoryRelease();
    FormShow();
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // Closing the main window ends the program.
    services_.terminate();
}
