#include "browse/WebBrowser.h"

#include "platform/Logging.h"

#include <QVBoxLayout>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineView>

TWebEngineBrowser::TWebEngineBrowser(QWidget* parent) : TWebBrowser_V1(parent), view_(new QWebEngineView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    setFocusProxy(view_);

    // The owner decides what a right click shows; the engine's own menu is not offered.
    view_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { emit customContextMenuRequested(view_->mapTo(this, pos)); });

    QWebEnginePage* page = view_->page();
    connect(page, &QWebEnginePage::linkHovered, this, [this](const QString& url) { emit StatusTextChange(url); });
    connect(page, &QWebEnginePage::loadStarted, this, [this] {
        emit StatusTextChange(QStringLiteral("Opening page ") + view_->page()->requestedUrl().toString());
    });
    connect(page, &QWebEnginePage::loadFinished, this, &TWebEngineBrowser::onLoadFinished);
    // Title events on every change of the page shown, not only when the text changes.
    connect(page, &QWebEnginePage::urlChanged, this, [this] { emit TitleChange(view_->title()); });
    connect(page, &QWebEnginePage::titleChanged, this, [this](const QString& title) { emit TitleChange(title); });
    connect(page, &QWebEnginePage::newWindowRequested, this, &TWebEngineBrowser::onNewWindowRequested);
}

void TWebEngineBrowser::Navigate(const QString& URL)
{
    qCInfo(lcBrowse).noquote() << "Navigate" << URL;
    const QUrl url = QUrl::fromUserInput(URL);
    if (!url.isValid())
        return;
    if (home_.isEmpty())
        home_ = url;
    view_->load(url);
}

void TWebEngineBrowser::GoBack()
{
    qCInfo(lcBrowse) << "GoBack";
    view_->back();
}

void TWebEngineBrowser::GoForward()
{
    qCInfo(lcBrowse) << "GoForward";
    view_->forward();
}

void TWebEngineBrowser::Refresh()
{
    qCInfo(lcBrowse) << "Refresh";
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
    if (!home_.isEmpty())
        view_->load(home_);
}

QString TWebEngineBrowser::LocationURL() const
{
    return view_->url().toString();
}

void TWebEngineBrowser::onLoadFinished(bool ok)
{
    const QString url = view_->url().toString();
    emit DocumentComplete(url, ok);
    if (ok) {
        qCInfo(lcBrowse).noquote() << "page loaded:" << url;
        emit StatusTextChange(QStringLiteral("Done"));
    } else {
        qCInfo(lcBrowse).noquote() << "page failed:" << url;
        emit StatusTextChange(QStringLiteral("Cannot open ") + url);
    }
    emit TitleChange(view_->title());
}

void TWebEngineBrowser::onNewWindowRequested(QWebEngineNewWindowRequest& request)
{
    const QString url = request.requestedUrl().toString();
    qCInfo(lcBrowse).noquote() << "new window requested:" << url;
    bool processed = false;
    emit NewWindow(url, processed);
    if (processed)
        return;
    // Nobody took it: the control opens a plain window of its own.
    auto* window = new TWebEngineBrowser;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(800, 600);
    request.openIn(window->view()->page());
    window->show();
}

TWebBrowser_V1* createWebEngineBrowser(QWidget* parent)
{
    return new TWebEngineBrowser(parent);
}
