#pragma once
// Files the page area cannot show. A local file goes to the desktop's handler through the shell
// start; anything else is saved only where the user chooses. The decisions and the texts the
// status label shows are plain functions here; the engine's side is in WebDownloads.
#include <QString>
#include <QUrl>

namespace browse {

enum class DownloadAction {
    OpenWithShell, // a local file: hand `hostPath` to the shell start, save nothing
    AskWhereToSave, // from the network (or a page's own data): ask for a place, save there
    Refuse, // a local file asked for by a web page: neither opened nor saved
};

struct DownloadRequestFacts {
    QUrl url; // what is to be downloaded
    QUrl pageUrl; // the page shown when the request came
    QUrl lastNavigated; // the last address the control itself was asked to open
};

struct DownloadDecision {
    DownloadAction action = DownloadAction::AskWhereToSave;
    QString hostPath; // for OpenWithShell
};

// A web page may not start local programs or documents on its own: a local file is opened only
// when a local page links to it, or when the control was asked to open it.
DownloadDecision decideDownload(const DownloadRequestFacts& facts);

// The name a download is offered under: path separators and control characters taken out,
// "download" when nothing is left.
QString safeDownloadName(const QString& suggested);
// The place the save dialog starts at: the name in the downloads folder (or alone without one).
QString proposedDownloadPath(const QString& downloadsFolder, const QString& suggested);

// "512 bytes", "12 KB", "1.5 MB", "2.0 GB" (units of 1024).
QString byteSizeText(qint64 bytes);

// Status label texts.
QString downloadProgressText(const QString& name, qint64 received, qint64 total);
QString downloadDoneText(const QString& name);
QString downloadFailedText(const QString& name, const QString& reason);
// Why a transfer failed, from the engine's interrupt reason code; empty where the code tells
// nothing true (none, or "cancelled" on a transfer nobody here cancelled). The engine's own
// texts cannot be used: codes it does not name come out as "canceled by the user".
QString downloadFailureReason(int interruptReason);
QString downloadCancelledText(const QString& name);
QString openedFileText(const QString& name);
QString cannotOpenFileText(const QString& name);
QString refusedLocalFileText(const QString& name);

} // namespace browse
