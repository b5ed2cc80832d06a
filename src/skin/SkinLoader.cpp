#include "skin/SkinLoader.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <random>

#include "platform/Charset.h"
#include "platform/Encoding.h"
#include "platform/FileSystem.h"
#include "platform/Logging.h"
#include "skin/BackgroundMusic.h"
#include "skin/PictureBox.h"
#include "skin/SkinFile.h"
#include "skin/SkinLayout.h"
#include "skin/SkinPicture.h"
#include "skin/myCommon.h"

namespace skin {
namespace {

// Keeps the browser filling the client area of a title-bar window as the window is resized.
class ClientFill : public QObject {
public:
    ClientFill(QWidget* form, QWidget* browser) : QObject(form), form_(form), browser_(browser)
    {
        setObjectName(QStringLiteral("vornaly-client-fill"));
        form_->installEventFilter(this);
        fit();
    }
    void fit()
    {
        if (browser_)
            browser_->setGeometry(form_->rect());
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == form_ && event->type() == QEvent::Resize)
            fit();
        return false;
    }

private:
    QWidget* form_;
    QPointer<QWidget> browser_;
};

ClientFill* clientFill(QWidget* form)
{
    return form->findChild<ClientFill*>(QStringLiteral("vornaly-client-fill"), Qt::FindDirectChildrenOnly);
}

// The browser's first page may make the window's native window anew (for its GL surface), and a
// new native window does not know the state set before; it is handed over again as the window is
// shown, before it is mapped.
class StateOnShow : public QObject {
public:
    explicit StateOnShow(QWidget* form) : QObject(form), form_(form)
    {
        setObjectName(QStringLiteral("vornaly-state-on-show"));
        form_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != form_ || event->type() != QEvent::Show || event->spontaneous())
            return false;
        QWindow* native = form_->windowHandle();
        const Qt::WindowStates wanted = form_->windowState() & ~Qt::WindowActive;
        if (native && !native->isVisible() && native->windowStates() != wanted)
            native->setWindowStates(wanted);
        return false;
    }

private:
    QWidget* form_;
};

void setWindowFlagsKeepingVisibility(QWidget* form, Qt::WindowFlags flags)
{
    if (form->windowFlags() == flags)
        return;
    const bool visible = form->isVisible();
    form->setWindowFlags(flags);
    if (visible)
        form->show();
}

void setTextColor(QWidget* w, const QColor& color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    p.setColor(QPalette::ButtonText, color);
    w->setPalette(p);
}

void applyFont(QWidget* w, int size, const QByteArray& face, const FontStyle& style)
{
    QFont font = w->font();
    if (size > 0)
        font.setPointSize(std::min(size, kMaxFontSize));
    else if (size < 0)
        font.setPixelSize(std::min(-static_cast<long long>(size), static_cast<long long>(kMaxFontSize)));
    if (!face.isEmpty())
        font.setFamily(platform::fromAnsi(face));
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    font.setStrikeOut(style.strikeOut);
    w->setFont(font);
}

// A fatal skin problem: unwinds the load to loadSkinPackage, which names it in the result.
struct FatalSkinProblem {
    const char* message;
};

int randomNumber()
{
    static std::minstd_rand engine;
    engine.seed(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
    return std::uniform_int_distribution<int>(0, 32767)(engine);
}

// The start block is one unit: its first error skips the rest and leaves the base top at 0.
void readStartBlock(SkinTarget& t, const SkinFile& file)
{
    auto& f = t.fields;
    try {
        f.baseTop = file.baseTop();
        f.titleBar = file.titleBar();
        f.minimizeBox = file.minimizeBox();
        f.maximizeBox = file.maximizeBox();
        f.verticalPos = file.verticalPos();
        f.horizontalPos = file.horizontalPos();
        f.startSize = file.startSize();
        f.contentRoot =
            t.services.resolveContentDrive ? t.services.resolveContentDrive(file.contentDrive()) : file.contentDrive();
        if (f.startAddress.isEmpty()) {
            f.startAddress = file.firstUrl();
            if (f.startAddress.startsWith("FILE:"))
                f.startAddress = "file:\\" + f.skinDir + f.startAddress.mid(5);
        }
    } catch (const std::exception& e) {
        qCInfo(lcSkin) << "start block stopped:" << e.what();
        f.baseTop = 0;
    }
}

void acceptDropsAndOpenFirstPage(SkinTarget& t)
{
    auto& f = t.fields;
    t.controls.form->setAcceptDrops(true);
    if (!t.services.navigateTo)
        return;
    if (f.startAddressPending) {
        t.services.navigateTo(f.startAddress);
        f.startAddressPending = false;
    } else {
        t.services.navigateTo(platform::toAnsi(t.controls.myURLa->currentText()));
    }
}

// Hot-spots stay behind the browser while a title-bar skin is on: Tab must not land on them, or
// Enter would act on a button nobody sees.
void setHotSpotsReachable(SkinTarget& t, bool reachable)
{
    const Qt::FocusPolicy policy = reachable ? Qt::TabFocus : Qt::NoFocus;
    if (qobject_cast<TSkinButton*>(t.controls.ImageExit))
        t.controls.ImageExit->setFocusPolicy(policy);
    for (const QByteArray& kind : t.buttons.kinds())
        for (QWidget* button : t.buttons.controls(kind))
            button->setFocusPolicy(policy);
}

void loadTitleBarMode(SkinTarget& t)
{
    setHotSpotsReachable(t, false);
    auto& c = t.controls;
    auto& f = t.fields;
    // A sizeable border with the system menu and no caption bar. The minimise and maximise boxes
    // are kept as values only: they live in a caption bar, which this window never has (and
    // asking Qt for them would bring the caption back).
    setWindowFlagsKeepingVisibility(c.form, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint);
    // A shaped skin before this one must not cut the sizeable window to its old outline.
    c.form->clearMask();
    if (c.myHTML) {
        if (!clientFill(c.form))
            new ClientFill(c.form, c.myHTML);
        else
            clientFill(c.form)->fit();
        c.myHTML->show();
        c.myHTML->raise();
        c.myHTML->update();
    }
    if (!c.form->findChild<StateOnShow*>(QStringLiteral("vornaly-state-on-show"), Qt::FindDirectChildrenOnly))
        new StateOnShow(c.form);
    // Placed before the state is set: Qt's X11 window drops a minimised state whenever its
    // geometry is set, and would map the window there and then.
    if (f.startSize != 1)
        placeWindow(t);
    switch (f.startSize) {
    case -1: c.form->setWindowState(Qt::WindowMinimized); break;
    case 0: c.form->setWindowState(Qt::WindowNoState); break;
    case 1: c.form->setWindowState(Qt::WindowMaximized); break;
    default: break;
    }
    acceptDropsAndOpenFirstPage(t);
}

void loadShapedMode(SkinTarget& t, const SkinFile& file, std::vector<QByteArray>& skipped)
{
    auto& c = t.controls;
    auto& f = t.fields;
    setWindowFlagsKeepingVisibility(c.form, Qt::Window | Qt::FramelessWindowHint);
    delete clientFill(c.form);
    if (c.form->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        c.form->setWindowState(Qt::WindowNoState);

    std::optional<Picture> loaded = loadPicture(file.backgroundImage(), f.skinDir);
    if (!loaded) {
        throw FatalSkinProblem{kBadBackgroundImage};
    }
    Picture background = std::move(*loaded);
    // The outline is the first frame's, whether or not the picture moves.
    myCommon::shapeWindow(c.form, background.still);
    placeWindow(t);
    acceptDropsAndOpenFirstPage(t);

    const QSize size = background.still.size();
    c.ImageBGD->setPicture(std::move(background));
    c.ImageBGD->move(0, 0);
    c.ImageBGD->resize(size);
    c.ImageBGD->show();
    // The holder shows the same pixels: it shares the background's bitmap instead of a copy.
    if (c.ImageBGDB)
        c.ImageBGDB->setPixmap(c.ImageBGD->pixmap());

    t.buttons.clear();

    bool ok = setupElement(t, kBrowser, key::kBrowser, file.element(key::kBrowser));
    ok = setupElement(t, kStatusLabel, key::kStatusLabel, file.element(key::kStatusLabel)) && ok;
    applyFont(c.myURLs, file.fontSize("1"), file.fontName("1"), file.fontStyle("1"));
    ok = setupElement(t, kAddressBox, key::kAddressBox, file.element(key::kAddressBox)) && ok;
    // Size first, then the colour: a bad colour stops the load with the size already applied.
    applyFont(c.myURLa, file.fontSize("2"), "", FontStyle{});
    const QColor boxColor = colorFromValue(file.addressColor());
    applyFont(c.myURLa, 0, file.fontName("2"), file.fontStyle("2"));
    setTextColor(c.myURLa, boxColor);
    if (c.myURLa->lineEdit())
        setTextColor(c.myURLa->lineEdit(), boxColor);
    ok = setupElement(t, kExitPicture, key::kExitButton, file.element(key::kExitButton)) && ok;
    if (!ok) {
        throw FatalSkinProblem{kBadFile};
    }
    if (auto* exit = qobject_cast<TSkinButton*>(c.ImageExit))
        loadButtonLooks(*exit, file, key::kExitButton, "1", f.skinDir);
    createSkinButtons(t, file, &skipped);
    setHotSpotsReachable(t, true);
    chainTabOrder(t.buttons, {c.ImageExit, c.myURLa, c.myHTML});
}

} // namespace

void placeWindow(SkinTarget& t)
{
    QWidget* form = t.controls.form;
    if (t.fields.placeOnLoad) {
        const QRect screen = t.services.primaryScreen ? t.services.primaryScreen()
            : QGuiApplication::primaryScreen()        ? QGuiApplication::primaryScreen()->geometry()
                                                      : QRect();
        const int left = placeAxis(t.fields.horizontalPos, form->x(), screen.width(), form->width());
        form->move(left, form->y());
        const int top = placeAxis(t.fields.verticalPos, form->y(), screen.height(), form->height());
        form->move(form->x(), top);
    } else {
        const QRect desktop = t.services.virtualDesktop ? t.services.virtualDesktop()
            : QGuiApplication::primaryScreen()          ? QGuiApplication::primaryScreen()->virtualGeometry()
                                                        : QRect();
        const int r = t.services.random ? t.services.random() : randomNumber();
        form->move(randomPlace(desktop, form->size(), r));
    }
    qCInfo(lcSkin) << "window placed at" << form->pos();
}

bool setupElement(SkinTarget& t, int kind, const QByteArray& section, const QByteArray& value)
{
    auto& c = t.controls;
    std::optional<ElementValue> e;
    try {
        e = parseElement(value, t.fields.skinDir, t.fields.baseTop);
    } catch (const std::exception& ex) {
        qCInfo(lcSkin) << "element" << section.constData() << "bad:" << ex.what();
        return false;
    }
    if (!e)
        return true;
    const QRect bounds(clampPosition(e->left), clampPosition(e->top), clampExtent(e->width), clampExtent(e->height));
    switch (kind) {
    case kStatusLabel:
        c.myURLs->setGeometry(bounds);
        setTextColor(c.myURLs, colorFromValue(e->color));
        c.myURLs->setVisible(e->visible);
        break;
    case kAddressBox:
        c.myURLa->setGeometry(bounds);
        c.myURLa->setVisible(e->visible);
        break;
    case kBrowser:
        if (c.myHTML) {
            c.myHTML->setGeometry(bounds);
            c.myHTML->setVisible(e->visible);
        }
        break;
    case kExitPicture: {
        c.ImageExit->setGeometry(bounds);
        LoadedPicture loaded = loadPictureFileAnimated(e->file);
        if (loaded.picture.isNull()) {
            qCInfo(lcSkin) << "exit picture" << e->file.constData() << "bad:" << loaded.error.c_str();
            return false;
        }
        Picture picture = std::move(loaded.picture);
        if (auto* exit = qobject_cast<TSkinButton*>(c.ImageExit))
            exit->setPicture(std::move(picture));
        else
            c.ImageExit->setPicture(std::move(picture));
        c.ImageExit->raise();
        c.ImageExit->setVisible(e->visible);
        break;
    }
    default: break;
    }
    qCInfo(lcSkin) << "element" << section.constData() << bounds << (e->visible ? "visible" : "hidden");
    return true;
}

void createSkinButtons(SkinTarget& t, const SkinFile& file, std::vector<QByteArray>* skipped)
{
    ButtonContext context;
    context.parent = t.controls.form;
    context.skinDir = t.fields.skinDir;
    context.baseTop = t.fields.baseTop;
    context.browserCommand = t.services.browserCommand;
    context.jump = t.services.jump;
    // A button made by this call takes the looks written under the same key as its own line.
    auto add = [&](const char* section, const QByteArray& lookKey, const QByteArray& value) {
        const size_t before = t.buttons.controls(section).size();
        if (!addSkinButton(t.buttons, context, section, value, tooltipOf(section)) && skipped)
            skipped->push_back(QByteArray(section) + ' ' + lookKey);
        const auto made = t.buttons.controls(section);
        if (made.size() > before)
            if (auto* button = qobject_cast<TSkinButton*>(made.back()))
                loadButtonLooks(*button, file, section, lookKey, t.fields.skinDir);
    };
    for (const hotspot::Kind& kind : hotspot::kKinds)
        if (kind.browserButton)
            add(kind.section, "1", file.button(kind.section));
    // Keys 1 ... Count in order; those not written hold nothing and would add nothing.
    const int n = file.jumpCount();
    for (const int i : file.jumpKeys()) {
        if (i > n || !t.buttons.canAdd(key::kJump))
            break;
        add(key::kJump, QByteArray::number(i), file.jumpButton(i));
    }
}

SkinLoadResult loadSkinPackage(SkinTarget& t, const QByteArray& path)
{
    QElapsedTimer timer;
    timer.start();
    SkinLoadResult result;
    qCInfo(lcSkin) << "reading skin package" << path.constData();
    try {
        if (!platform::fileExists(path))
            throw FatalSkinProblem{kFileNotExist};
        const auto bytes = platform::readWholeFile(path);
        if (!bytes)
            throw FatalSkinProblem{kOpenFileError};
        const SkinFile file(platform::IniFile::fromBytes(*bytes, &platform::skinEncoding()));
        readStartBlock(t, file);
        t.fields.musicFile = file.music();
        BackgroundMusic(t.music).start(t.fields.musicFile);
        if (t.fields.titleBar != 0)
            loadTitleBarMode(t);
        else
            loadShapedMode(t, file, result.skippedButtons);
    } catch (const FatalSkinProblem& problem) {
        qCInfo(lcSkin) << "skin load stopped:" << problem.message;
        result.fatal = problem.message;
        return result;
    }
    for (const QByteArray& button : result.skippedButtons)
        qCInfo(lcSkin) << "skipped:" << button.constData();
    qCInfo(lcSkin) << "skin load done in" << timer.elapsed() << "ms";
    return result;
}

} // namespace skin
