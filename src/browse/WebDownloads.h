#pragma once
// The Qt WebEngine side of files a page cannot show: the profile's download requests for one page,
// carried out by decideDownload. A local file is handed to the shell start; anything else is
// offered through the control's FileDownload event and followed in its StatusTextChange event.
#include <QHash>
#include <QObject>
#include <QUrl>

class QWebEngineDownloadRequest;
class QWebEnginePage;
class TWebBrowser_V1;

class TWebEngineDownloads : public QObject {
    Q_OBJECT
public:
    // Lives as a child of `browser`; takes only the requests of `page`.
    TWebEngineDownloads(TWebBrowser_V1& browser, QWebEnginePage& page);

    // The control was asked to open this address (a local file it names may be opened).
    void noteNavigation(const QUrl& url) { lastNavigated_ = url; }

private:
    void onDownloadRequested(QWebEngineDownloadRequest* request);
    void openWithShell(QWebEngineDownloadRequest* request, const QString& hostPath);
    void askWhereToSave(QWebEngineDownloadRequest* request);
    void save(QWebEngineDownloadRequest* request, const QString& path);
    void follow(QWebEngineDownloadRequest* request, const QString& name);
    void report(const QString& text);

    TWebBrowser_V1& browser_;
    QWebEnginePage& page_;
    QUrl lastNavigated_;
    QHash<quint32, QString> saving_; // download id -> the chosen host path, until it ends
};
