#pragma once
// The embedded browser control as the main window sees it: a child widget that loads addresses,
// keeps its own history and home page, and reports what it does through its events. The real
// one is Qt WebEngine; tests use a recording double.
//
// Keys the page leaves alone come back to the control's widget chain unaccepted, so the window
// above sees only what the page did not take.
#include "browse/BrowserKeys.h"
#include "browse/RenderRecovery.h"
#include "browse/StoppedPage.h"

#include <QElapsedTimer>
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

// What the control asks of the window it sits on, answered at once by return value.
class TWebBrowserOwner {
public:
    virtual ~TWebBrowserOwner() = default;
    // A page asks for a new window: true when the owner took it, so the control opens none of
    // its own.
    virtual bool NewWindow(const QString& URL) = 0;
    // A page offers a file the control cannot show, to be saved: the host path to save it at,
    // or empty to save nothing. ProposedPath is the file's name in the user's downloads folder.
    virtual QString FileDownload(const QString& URL, const QString& ProposedPath) = 0;
};

class TWebBrowser_V1 : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Who answers the control's questions; without one no request is taken and nothing is saved.
    void setOwner(TWebBrowserOwner* owner) { owner_ = owner; }
    TWebBrowserOwner* owner() const { return owner_; }

    // Starts loading an address and returns at once.
    virtual void Navigate(const QString& URL) = 0;
    // History and load commands; each does nothing when it cannot be carried out.
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Refresh() = 0;
    virtual void Stop() = 0;
    virtual void GoHome() = 0;
    // Page zoom: one step in or out, or back to 100 %.
    virtual void Zoom(browse::ZoomChange change) = 0;
    // Address of the page now shown.
    virtual QString LocationURL() const = 0;

signals:
    void StatusTextChange(const QString& Text);
    // Raised whenever the page shown changes, also when its title stays the same.
    void TitleChange(const QString& Text);
    // A page has finished loading, or could not be loaded (Success false).
    void DocumentComplete(const QString& URL, bool Success);

private:
    TWebBrowserOwner* owner_ = nullptr;
};

// Makes the browser control of a main window.
using TWebBrowserFactory = std::function<TWebBrowser_V1*(QWidget* parent)>;

class QPushButton;
class QStackedLayout;
class QTimer;
class QWebEnginePage;
class QWebEngineView;
class QWebEngineLoadingInfo;
class QWebEngineNewWindowRequest;
class TWebEngineDownloads;

// The control on Qt WebEngine. Its home page is the first address it was asked to open.
// When the page's render process dies the page is loaded again; when it keeps dying, a stopped
// page with a "Try again" button takes the page area until the user asks for a page again. The
// history stays as the engine keeps it.
class TWebEngineBrowser : public TWebBrowser_V1 {
    Q_OBJECT
public:
    explicit TWebEngineBrowser(QWidget* parent = nullptr);

    void Navigate(const QString& URL) override;
    void GoBack() override;
    void GoForward() override;
    void Refresh() override;
    void Stop() override;
    void GoHome() override;
    void Zoom(browse::ZoomChange change) override;
    QString LocationURL() const override;

    QWebEngineView* view() const { return view_; }
    // The stopped page, shown once the render process kept dying.
    TStoppedPage* stoppedPage() const { return stopped_; }
    bool showsStoppedPage() const;
    // As the stopped page's button: a fresh start with the same address.
    void tryAgain();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void createStoppedPage();
    void onNewWindowRequested(QWebEngineNewWindowRequest& request);
    void escapeLeftByPage();
    bool escapeJustPassed();
    void onLoadingChanged(const QWebEngineLoadingInfo& info);
    void onLoadFinished(bool ok);
    void loadEnded();
    // The title event now, and none still waiting.
    void titleNow();
    void logRenderProcess();
    void onRenderEnded(browse::RenderEnd end, int exitCode);
    void reloadAfterRenderEnd();
    void showStoppedPage(const QString& ended);
    // Any command that asks for a page leaves the stopped page and starts afresh.
    void leaveStoppedPage();

    QWebEngineView* view_;
    TWebEngineDownloads* downloads_;
    QStackedLayout* stack_ = nullptr;
    TStoppedPage* stopped_ = nullptr;
    QPushButton* tryAgain_ = nullptr;
    QUrl home_;
    bool loading_ = false;
    QTimer* openingNotice_ = nullptr;
    QTimer* titleNotice_ = nullptr;
    qint64 loggedRenderProcess_ = 0;
    browse::RenderRecovery recovery_;
    QElapsedTimer escapePassed_;
    bool newWindowRefusalShown_ = false;
    bool sendingEscape_ = false;
};

TWebBrowser_V1* createWebEngineBrowser(QWidget* parent);
