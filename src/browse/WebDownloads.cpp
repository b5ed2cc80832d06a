#include "browse/WebDownloads.h"

#include "browse/Downloads.h"
#include "browse/WebBrowser.h"
#include "platform/Drives.h"
#include "platform/Logging.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <QWebEngineDownloadRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <memory>

namespace {

// Addresses in the log: no user name or password, and a page's own data not written out whole.
QString forLog(const QUrl& url)
{
    const QString text = url.toDisplayString(QUrl::RemoveUserInfo);
    return text.size() > 200 ? text.left(200) + QStringLiteral("...") : text;
}

} // namespace

TWebEngineDownloads::TWebEngineDownloads(TWebBrowser_V1& browser, QWebEnginePage& page) :
    QObject(&browser),
    browser_(browser),
    page_(page)
{
    // The profile is shared by every page; each control takes its own page's requests. A request
    // nobody accepts before the signal returns is cancelled by the engine, so nothing is queued.
    connect(page.profile(), &QWebEngineProfile::downloadRequested, this, &TWebEngineDownloads::onDownloadRequested,
            Qt::DirectConnection);
}

void TWebEngineDownloads::onDownloadRequested(QWebEngineDownloadRequest* request)
{
    if (request->page() != &page_ || request->state() != QWebEngineDownloadRequest::DownloadRequested)
        return;
    // The engine resumes a broken transfer by itself and asks again each time, with the same id:
    // the place the user chose once still holds.
    if (const auto kept = saving_.constFind(request->id()); kept != saving_.constEnd()) {
        qCInfo(lcBrowse).noquote() << "download resumed:" << forLog(request->url()) << "to" << *kept;
        save(request, *kept);
        return;
    }
    const browse::DownloadDecision decision =
        browse::decideDownload({.url = request->url(), .pageUrl = page_.url(), .lastNavigated = lastNavigated_});
    switch (decision.action) {
    case browse::DownloadAction::OpenWithShell: openWithShell(request, decision.hostPath); break;
    case browse::DownloadAction::AskWhereToSave: askWhereToSave(request); break;
    case browse::DownloadAction::Refuse:
        request->cancel();
        qCInfo(lcBrowse).noquote() << "local file refused:" << forLog(request->url()) << "asked by"
                                   << forLog(page_.url());
        report(browse::refusedLocalFileText(request->url().fileName()));
        break;
    }
}

void TWebEngineDownloads::openWithShell(QWebEngineDownloadRequest* request, const QString& hostPath)
{
    // The file is already on this machine: nothing to save, the desktop opens or starts it.
    request->cancel();
    const QFileInfo info(hostPath);
    const QByteArray file = platform::toSystemPath(QFile::encodeName(info.absoluteFilePath()));
    // A program started from a page finds its own files beside it.
    const QByteArray directory = platform::toSystemPath(QFile::encodeName(info.absolutePath()));
    qCInfo(lcBrowse).noquote() << "local file to the shell:" << hostPath;
    const int result = platform::shell().execute("open", file, {}, directory);
    report(result > 32 ? browse::openedFileText(info.fileName()) : browse::cannotOpenFileText(info.fileName()));
}

void TWebEngineDownloads::askWhereToSave(QWebEngineDownloadRequest* request)
{
    const QString offered =
        request->downloadFileName().isEmpty() ? request->suggestedFileName() : request->downloadFileName();
    const QString proposed =
        browse::proposedDownloadPath(QStandardPaths::writableLocation(QStandardPaths::DownloadLocation), offered);
    const QString url = request->url().toString();
    const QString logged = forLog(request->url());
    qCInfo(lcBrowse).noquote() << "download offered:" << logged << "as" << proposed;

    // The handler may run a dialog with its own event loop, in which this control can go away.
    QPointer<TWebEngineDownloads> self(this);
    const QString chosen = browser_.owner() ? browser_.owner()->FileDownload(url, proposed) : QString();
    if (!self || chosen.isEmpty()) {
        request->cancel();
        qCInfo(lcBrowse).noquote() << "download not saved:" << logged;
        if (self)
            report(browse::downloadCancelledText(browse::safeDownloadName(offered)));
        return;
    }
    const QString path = QFileInfo(chosen).absoluteFilePath();
    saving_.insert(request->id(), path);
    qCInfo(lcBrowse).noquote() << "download saving:" << logged << "to" << path;
    save(request, path);
}

void TWebEngineDownloads::save(QWebEngineDownloadRequest* request, const QString& path)
{
    const QFileInfo target(path);
    request->setDownloadDirectory(target.absolutePath());
    request->setDownloadFileName(target.fileName());
    request->accept();
    follow(request, target.fileName());
}

void TWebEngineDownloads::follow(QWebEngineDownloadRequest* request, const QString& name)
{
    // Only changed texts reach the label: byte counts change far more often than the percentage.
    auto shown = std::make_shared<QString>();
    auto progress = [this, request, name, shown] {
        if (request->state() != QWebEngineDownloadRequest::DownloadInProgress)
            return;
        const QString text = browse::downloadProgressText(name, request->receivedBytes(), request->totalBytes());
        if (text != *shown) {
            *shown = text;
            report(text);
        }
    };
    connect(request, &QWebEngineDownloadRequest::receivedBytesChanged, this, progress);
    connect(request, &QWebEngineDownloadRequest::totalBytesChanged, this, progress);
    connect(request, &QWebEngineDownloadRequest::stateChanged, this, progress);
    // A transfer the engine gives up on ends interrupted without being finished; say so once.
    auto ended = std::make_shared<bool>(false);
    auto end = [this, request, name, ended] {
        const auto state = request->state();
        if (*ended || state == QWebEngineDownloadRequest::DownloadRequested ||
            state == QWebEngineDownloadRequest::DownloadInProgress)
            return;
        *ended = true;
        const QString path = QDir(request->downloadDirectory()).filePath(request->downloadFileName());
        if (state == QWebEngineDownloadRequest::DownloadCompleted) {
            saving_.remove(request->id());
            qCInfo(lcBrowse).noquote() << "download complete:" << path << request->receivedBytes() << "bytes";
            report(browse::downloadDoneText(name));
        } else if (state == QWebEngineDownloadRequest::DownloadCancelled) {
            saving_.remove(request->id());
            qCInfo(lcBrowse).noquote() << "download cancelled:" << path;
            report(browse::downloadCancelledText(name));
        } else {
            const int reason = static_cast<int>(request->interruptReason());
            const QString why = browse::downloadFailureReason(reason);
            qCInfo(lcBrowse).noquote() << "download failed:" << path << "(reason" << reason << why + ")";
            report(browse::downloadFailedText(name, why));
        }
    };
    connect(request, &QWebEngineDownloadRequest::stateChanged, this, end);
    connect(request, &QWebEngineDownloadRequest::isFinishedChanged, this, end);
    progress();
}

void TWebEngineDownloads::report(const QString& text)
{
    emit browser_.StatusTextChange(text);
}
