// Files dropped on the main window from the desktop.
#include "app/Main.h"

#include "app/PictureTable.h"
#include "platform/Charset.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/Logging.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>

namespace {

// Keeps local files only, each in the byte form QFile::encodeName gives. Null mime data, or a drop
// of only remote URLs, gives an empty list.
QList<QByteArray> droppedFiles(const QMimeData* data)
{
    QList<QByteArray> files;
    if (!data)
        return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files << QFile::encodeName(url.toLocalFile());
    return files;
}

} // namespace

void TfrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    // With no local file the proposed action is never accepted, so the drop is refused.
    if (!droppedFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event)
{
    const QList<QByteArray> files = droppedFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    onFilesDropped(files);
}

void TfrmMain::onFilesDropped(const QList<QByteArray>& hostPaths)
{
    if (hostPaths.isEmpty())
        return;
    // Only the first dropped file counts. Its system path is cut to 259 bytes before the key is
    // taken.
    const QByteArray path = platform::toSystemPath(hostPaths.first()).left(259);
    // The key is the text after the last backslash, or the whole path when there is none. For
    // C:\pics\a.jpg the key is a.jpg.
    const QByteArray key = path.mid(path.lastIndexOf('\\') + 1);
    // The result is "0" when the table cannot be read and empty when no line matches. Either is
    // still joined to the content root below.
    const QByteArray name = lookUpPictureName(key, skin_.skinDir, state_.tableFileName);
    qCInfo(lcApp).noquote() << "dropped:" << platform::fromAnsi(key) << "->" << platform::fromAnsi(name);
    const QByteArray file = platform::joinPath(skin_.contentRoot, name);
    if (!platform::fileExists(file))
        return;

    // An unknown or broken picture raises the loader's error for the exception display.
    skin::Picture picture = skin::readPicture(file);
    if (services_.showPicture)
        services_.showPicture(std::move(picture), name);
}
