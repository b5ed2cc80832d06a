// Files dropped on the main window from the desktop.
#include "app/Main.h"

#include "app/PictureTable.h"
#include "platform/Charset.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/Logging.h"
#include "platform/Pictures.h"
#include "windows/Image.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPixmap>

namespace {

QList<QByteArray> droppedFiles(const QMimeData* data)
{
    QList<QByteArray> files;
    if (!data) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile()) files << QFile::encodeName(url.toLocalFile());
    return files;
}

}  // namespace

void TfrmMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (!droppedFiles(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event)
{
    const QList<QByteArray> files = droppedFiles(event->mimeData());
    if (files.isEmpty()) return;
    event->acceptProposedAction();
    onFilesDropped(files);
}

void TfrmMain::onFilesDropped(const QList<QByteArray>& hostPaths)
{
    if (hostPaths.isEmpty()) return;
    std::string path = platform::toSystemPath(hostPaths.first()).toStdString();
    if (path.size() > 259) path.resize(259);
    const auto slash = path.rfind('\\');
    const std::string key = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::string name = lookUpPictureName(key, skinDir, tableFileName);
    qCInfo(lcApp).noquote() << "dropped:" << platform::fromAnsi(key) << "->" << platform::fromAnsi(name);
    const QByteArray file = platform::joinPath(contentRoot, name);
    if (!platform::fileExists(file)) return;

    // An unknown or broken picture raises the loader's error for the exception display.
    const QImage picture = platform::loadRegisteredPicture(file);
    if (!DemoImage) return;
    DemoImage->Image->setPixmap(QPixmap::fromImage(picture));
    DemoImage->Image->adjustSize();
    DemoImage->setWindowTitle(platform::fromAnsi(name));
    DemoImage->show();
    DemoImage->raise();
}
