#include "browse/WebBrowser.h"

#include "browse/NewWindowGate.h"
#include "browse/StoppedPage.h"
#include "browse/WebDownloads.h"
#include "platform/Logging.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QUuid>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace {

// Long enough for a page from a local disc to have started; short enough to read as at once.
constexpr int kOpeningNoticeDelayMs = 150;
constexpr int kTitleNoticeDelayMs = 100;
constexpr int kEscapeTwinMs = 500;

browse::RenderEnd renderEndOf(QWebEnginePage::RenderProcessTerminationStatus status)
{
    switch (status) {
    case QWebEnginePage::NormalTerminationStatus: return browse::RenderEnd::Normal;
    case QWebEnginePage::AbnormalTerminationStatus: return browse::RenderEnd::Abnormal;
    case QWebEnginePage::CrashedTerminationStatus: return browse::RenderEnd::Crashed;
    case QWebEnginePage::KilledTerminationStatus: return browse::RenderEnd::Killed;
    }
    return browse::RenderEnd::Abnormal;
}

// The engine's page, with word from the shell's own script in each frame.
class ShellPage : public QWebEnginePage {
public:
    ShellPage(const QString& token, std::function<void()> escapeLeft, QObject* parent) :
        QWebEnginePage(parent),
        token_(token),
        escapeLeft_(std::move(escapeLeft))
    {
        // Blink counts Escape as used whatever the page did with it, so it never comes back to
        // the window as keys the page left do. A script in a world of its own (the page cannot
        // see it) tells the shell when the page let an Escape pass.
        QWebEngineScript script;
        script.setName(QStringLiteral("vornaly-escape"));
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setRunsOnSubFrames(true);
        script.setSourceCode(
            QStringLiteral("addEventListener('keydown', function (e) {"
                           "  if (e.key !== 'Escape' || e.altKey || e.ctrlKey || e.metaKey || e.shiftKey) return;"
                           // After every listener of the page has had it.
                           "  setTimeout(function () { if (!e.defaultPrevented) console.debug('%1'); }, 0);"
                           "}, true);")
                .arg(token_));
        scripts().insert(script);
    }

protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override
    {
        if (message == token_) {
            escapeLeft_();
            return;
        }
        QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
    }

private:
    QString token_;
    std::function<void()> escapeLeft_;
};

// Further windows are counted for the whole process, whichever control asks; any key or button a
// person presses counts as an action (the engine says on its own whether the page had one).
class UserActions : public QObject {
public:
    browse::NewWindowGate gate;

    static UserActions& instance()
    {
        static UserActions* actions = [] {
            auto* a = new UserActions(qApp);
            qApp->installEventFilter(a);
            return a;
        }();
        return *actions;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::TouchBegin:
            if (event->spontaneous())
                gate.userAction();
            break;
        default: break;
        }
        return false;
    }

private:
    using QObject::QObject;
};

QWebEngineView* viewWithShellPage(TWebEngineBrowser* browser, std::function<void()> escapeLeft)
{
    auto* view = new QWebEngineView(browser);
    // A page's own script cannot guess it, so it cannot pass for the shell's.
    const QString token = QStringLiteral("vornaly-escape-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    view->setPage(new ShellPage(token, std::move(escapeLeft), view));
    return view;
}

} // namespace

TWebEngineBrowser::TWebEngineBrowser(QWidget* parent) :
    TWebBrowser_V1(parent),
    view_(viewWithShellPage(this, [this] { escapeLeftByPage(); })),
    downloads_(new TWebEngineDownloads(*this, *view_->page()))
{
    // Watching from the start: the press that leads to a page's first window comes before it.
    UserActions::instance();
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->addWidget(view_);
    createStoppedPage();
    stack_->setCurrentWidget(view_);
    setFocusProxy(view_);

    // The owner decides what a right click shows; the engine's own menu is not offered.
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { emit customContextMenuRequested(view_->mapTo(this, pos)); });

    QWebEnginePage* page = view_->page();
    connect(page, &QWebEnginePage::linkHovered, this, [this](const QString& url) { emit StatusTextChange(url); });
    // Each change of the label or the address box composes the whole window again, time taken
    // from the page being loaded. So a page that starts at once gets no passing "Opening page",
    // and the address box follows the page at most a moment later, or as soon as it has loaded.
    openingNotice_ = new QTimer(this);
    openingNotice_->setSingleShot(true);
    openingNotice_->setInterval(kOpeningNoticeDelayMs);
    connect(openingNotice_, &QTimer::timeout, this, [this] {
        if (loading_ && !showsStoppedPage())
            emit StatusTextChange(QStringLiteral("Opening page ") + view_->page()->requestedUrl().toString());
    });
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        loading_ = true;
        newWindowRefusalShown_ = false;
        openingNotice_->start();
    });
    connect(page, &QWebEnginePage::loadingChanged, this, &TWebEngineBrowser::onLoadingChanged);
    titleNotice_ = new QTimer(this);
    titleNotice_->setSingleShot(true);
    titleNotice_->setInterval(kTitleNoticeDelayMs);
    connect(titleNotice_, &QTimer::timeout, this, [this] { emit TitleChange(view_->title()); });
    // Title events on every change of the page shown, not only when the text changes.
    const auto titleLater = [this] {
        if (!titleNotice_->isActive())
            titleNotice_->start();
    };
    connect(page, &QWebEnginePage::urlChanged, this, [this, titleLater] {
        openingNotice_->stop();
        titleLater();
    });
    connect(page, &QWebEnginePage::titleChanged, this, titleLater);
    connect(page, &QWebEnginePage::newWindowRequested, this, &TWebEngineBrowser::onNewWindowRequested);
    connect(page, &QWebEnginePage::renderProcessPidChanged, this, &TWebEngineBrowser::logRenderProcess);
    connect(page, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int exitCode) {
                onRenderEnded(renderEndOf(status), exitCode);
            });
}

void TWebEngineBrowser::createStoppedPage()
{
    stopped_ = new TStoppedPage(this);
    tryAgain_ = stopped_->tryAgainButton();
    connect(stopped_, &TStoppedPage::tryAgainClicked, this, &TWebEngineBrowser::tryAgain);
    stack_->addWidget(stopped_);
}

bool TWebEngineBrowser::showsStoppedPage() const
{
    return stack_->currentWidget() == stopped_;
}

void TWebEngineBrowser::leaveStoppedPage()
{
    recovery_.reset();
    if (!showsStoppedPage())
        return;
    const bool hadFocus = stopped_->isAncestorOf(QApplication::focusWidget());
    stack_->setCurrentWidget(view_);
    setFocusProxy(view_);
    if (hadFocus)
        view_->setFocus();
}

void TWebEngineBrowser::tryAgain()
{
    qCInfo(lcBrowse).noquote() << "try again:" << LocationURL();
    leaveStoppedPage();
    reloadAfterRenderEnd();
}

void TWebEngineBrowser::Navigate(const QString& URL)
{
    qCInfo(lcBrowse).noquote() << "Navigate" << URL;
    const QUrl url = QUrl::fromUserInput(URL);
    if (!url.isValid())
        return;
    if (home_.isEmpty())
        home_ = url;
    leaveStoppedPage();
    downloads_->noteNavigation(url);
    view_->load(url);
}

void TWebEngineBrowser::GoBack()
{
    qCInfo(lcBrowse) << "GoBack";
    leaveStoppedPage();
    view_->back();
}

void TWebEngineBrowser::GoForward()
{
    qCInfo(lcBrowse) << "GoForward";
    leaveStoppedPage();
    view_->forward();
}

void TWebEngineBrowser::Refresh()
{
    qCInfo(lcBrowse) << "Refresh";
    if (showsStoppedPage()) {
        tryAgain();
        return;
    }
    leaveStoppedPage();
    view_->reload();
}

void TWebEngineBrowser::Stop()
{
    qCInfo(lcBrowse) << "Stop";
    view_->stop();
}

void TWebEngineBrowser::GoHome()
{
    qCInfo(lcBrowse) << "GoHome";
    if (home_.isEmpty())
        return;
    leaveStoppedPage();
    view_->load(home_);
}

void TWebEngineBrowser::Zoom(browse::ZoomChange change)
{
    const double factor = browse::nextZoomFactor(view_->zoomFactor(), change);
    qCInfo(lcBrowse) << "Zoom" << factor;
    view_->setZoomFactor(factor);
}

QString TWebEngineBrowser::LocationURL() const
{
    return view_->url().toString();
}

void TWebEngineBrowser::logRenderProcess()
{
    // Named once per process, so a user (or a test) can tell which one shows the page.
    const qint64 pid = view_->page()->renderProcessPid();
    if (pid <= 0 || pid == loggedRenderProcess_)
        return;
    loggedRenderProcess_ = pid;
    qCInfo(lcBrowse) << "render process" << pid;
}

void TWebEngineBrowser::onLoadingChanged(const QWebEngineLoadingInfo& info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus: return;
    case QWebEngineLoadingInfo::LoadSucceededStatus: onLoadFinished(true); return;
    case QWebEngineLoadingInfo::LoadFailedStatus: onLoadFinished(false); return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // Stop, or an address that turned out to be a file to open or save: nothing failed.
        loadEnded();
        qCInfo(lcBrowse).noquote() << "page stopped:" << info.url().toString();
        emit StatusTextChange(QStringLiteral("Stopped"));
        titleNow();
        return;
    }
}

void TWebEngineBrowser::onLoadFinished(bool ok)
{
    loadEnded();
    logRenderProcess();
    const QString url = view_->url().toString();
    // Logged before the owner hears of it: what it starts then (music, animations) comes after.
    qCInfo(lcBrowse).noquote() << (ok ? "page loaded:" : "page failed:") << url;
    emit DocumentComplete(url, ok);
    emit StatusTextChange(ok ? QStringLiteral("Done") : QStringLiteral("Cannot open ") + url);
    titleNow();
}

void TWebEngineBrowser::loadEnded()
{
    loading_ = false;
    openingNotice_->stop();
}

void TWebEngineBrowser::titleNow()
{
    titleNotice_->stop();
    emit TitleChange(view_->title());
}

void TWebEngineBrowser::onRenderEnded(browse::RenderEnd end, int exitCode)
{
    const browse::RenderAction action = recovery_.onRenderEnded(end, browse::RenderRecovery::Clock::now());
    const QString ended = QStringLiteral("render process ended: %1, exit code %2")
                              .arg(QLatin1String(browse::renderEndName(end)))
                              .arg(exitCode);
    switch (action) {
    case browse::RenderAction::None: qCInfo(lcBrowse).noquote() << ended; break;
    case browse::RenderAction::Reload:
        qCInfo(lcBrowse).noquote() << ended << "- loading" << LocationURL() << "again";
        // Not from inside the engine's own notification.
        QTimer::singleShot(0, this, &TWebEngineBrowser::reloadAfterRenderEnd);
        break;
    case browse::RenderAction::GiveUp: showStoppedPage(ended); break;
    }
}

void TWebEngineBrowser::showStoppedPage(const QString& ended)
{
    qCInfo(lcBrowse).noquote() << ended << "- the page stopped working:" << LocationURL();
    if (showsStoppedPage())
        return;
    // The address box above shows which page it is.
    stopped_->setReason(
        QStringLiteral("It was opened again %1 times and stopped each time soon after.").arg(recovery_.reloads()));
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    stack_->setCurrentWidget(stopped_);
    // Focus given to the control (a click, Tab) lands on the button while the page is away.
    setFocusProxy(tryAgain_);
    if (hadFocus)
        tryAgain_->setFocus();
    emit StatusTextChange(QStringLiteral("This page stopped working"));
}

void TWebEngineBrowser::reloadAfterRenderEnd()
{
    QWebEnginePage* page = view_->page();
    const QUrl requested = page->requestedUrl();
    // A load that died before it was shown is started again as it was asked for; a page that
    // was shown is reloaded, which keeps its place in the history.
    if (view_->url().isEmpty() && requested.isEmpty())
        return;
    if (view_->url().isEmpty() || (loading_ && !requested.isEmpty() && requested != view_->url()))
        view_->load(requested);
    else
        view_->reload();
}

void TWebEngineBrowser::onNewWindowRequested(QWebEngineNewWindowRequest& request)
{
    const QString url = request.requestedUrl().toString();
    const browse::NewWindowVerdict verdict =
        UserActions::instance().gate.decide(request.isUserInitiated(), browse::NewWindowGate::Clock::now());
    if (verdict != browse::NewWindowVerdict::Open) {
        const QString why = QLatin1String(browse::newWindowRefusal(verdict));
        qCInfo(lcBrowse).noquote() << "refused new window:" << url << "(" + why + ")";
        // Once a page: a page that keeps asking must not keep the label busy.
        if (!newWindowRefusalShown_) {
            newWindowRefusalShown_ = true;
            emit StatusTextChange(QStringLiteral("New window refused (%1): %2").arg(why, url));
        }
        return;
    }
    qCInfo(lcBrowse).noquote() << "new window requested:" << url;
    if (owner() && owner()->NewWindow(url))
        return;
    // Nobody took it: the control opens a plain window of its own.
    auto* window = new TWebEngineBrowser;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(800, 600);
    request.openIn(window->view()->page());
    window->show();
}

bool TWebEngineBrowser::escapeJustPassed()
{
    // The script's word and the key itself, where the engine does hand it back, are one Escape.
    if (escapePassed_.isValid() && escapePassed_.elapsed() < kEscapeTwinMs)
        return true;
    escapePassed_.start();
    return false;
}

void TWebEngineBrowser::escapeLeftByPage()
{
    if (escapeJustPassed())
        return;
    // As a key the page left: up the widget chain from here, unaccepted until someone takes it.
    sendingEscape_ = true;
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &escape);
    sendingEscape_ = false;
}

void TWebEngineBrowser::keyPressEvent(QKeyEvent* event)
{
    const bool fromPage = view_->isAncestorOf(QApplication::focusWidget());
    if (event->key() == Qt::Key_Escape && !sendingEscape_ && fromPage && escapeJustPassed()) {
        event->accept();
        return;
    }
    TWebBrowser_V1::keyPressEvent(event);
}

TWebBrowser_V1* createWebEngineBrowser(QWidget* parent)
{
    return new TWebEngineBrowser(parent);
}
