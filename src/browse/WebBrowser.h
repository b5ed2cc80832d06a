#pragma once
// The embedded browser control as the main window sees it: a child widget that loads addresses,
// keeps its own history and home page, and reports what it does through its events. The real
// one is Qt WebEngine; tests use a recording double.
#include <QString>
#include <QUrl>
#include <QWidget>
#include <functional>

class TWebBrowser_V1 : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // Starts loading an address and returns at once.
    virtual void Navigate(const QString& URL) = 0;
    // History and load commands; each does nothing when it cannot be carried out.
    virtual void GoBack() = 0;
    virtual void GoForward() = 0;
    virtual void Refresh() = 0;
    virtual void Stop() = 0;
    virtual void GoHome() = 0;
    // Address of the page now shown.
    virtual QString LocationURL() const = 0;

signals:
    void StatusTextChange(const QString& Text);
    // Raised whenever the page shown changes, also when its title stays the same.
    void TitleChange(const QString& Text);
    // A page has finished loading, or could not be loaded (Success false).
    void DocumentComplete(const QString& URL, bool Success);
    // A page asks for a new window. A handler that sets Processed keeps the control from
    // opening one of its own. Delivered synchronously: Processed is read after the emit.
    void NewWindow(const QString& URL, bool& Processed);
};

// Makes the browser control of a main window.
using TWebBrowserFactory = std::function<TWebBrowser_V1*(QWidget* parent)>;

class QWebEnginePage;
class QWebEngineView;
class QWebEngineNewWindowRequest;

// The control on Qt WebEngine. Its home page is the first address it was asked to open.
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
    QString LocationURL() const override;

    QWebEngineView* view() const { return view_; }

private:
    void onNewWindowRequested(QWebEngineNewWindowRequest& request);
    void onLoadFinished(bool ok);

    QWebEngineView* view_;
    QUrl home_;
};

TWebBrowser_V1* createWebEngineBrowser(QWidget* parent);
