// Temporary bodies so the interface links while the implementations land.
#include "platform/Application.h"
#include "platform/Args.h"
#include "platform/Charset.h"
#include "platform/Convert.h"
#include "platform/Cursor.h"
#include "platform/Drives.h"
#include "platform/Error.h"
#include "platform/FileSystem.h"
#include "platform/Host.h"
#include "platform/Ini.h"
#include "platform/Media.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Pictures.h"
#include "platform/Region.h"
#include "platform/Shell.h"

namespace platform {

// Every call returns kShellFileNotFound, which is 2 and so at or below 32; by the shell-open
// contract, callers see nothing started. Nothing is logged here.
int HostShell::execute(QByteArrayView, QByteArrayView, QByteArrayView, QByteArrayView) { return kShellFileNotFound; }
bool HostShell::startProgramInstance(const QList<QByteArray>&) { return false; }
// A function-local static is built on the first call, and every later call returns that same
// HostShell. setShell below keeps no pointer, so shell() goes on returning this object whatever is
// passed to it.
Shell& shell() { static HostShell s; return s; }
void setShell(Shell*) {}

void showMessage(const QString&) {}
void showMessage(const QByteArray&) {}
void showMessage(const char*) {}
void showErrorMessage(const QString&) {}
void setMessageHandler(MessageHandler) {}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}
// Every event goes straight to QApplication::notify with nothing caught here, and showException
// does nothing with the exception it is given.
bool Application::notify(QObject* r, QEvent* e) { return QApplication::notify(r, e); }
void Application::showException(std::exception_ptr) {}

QRegion regionFromRects(const QList<QRect>&) { return {}; }
void setWindowRegion(QWidget*, const QRegion&) {}
QPoint cursorPosition() { return {}; }

bool mediaBackendAvailable() { return false; }
// No media back end is reported and callers get a null player. BackgroundMusic accepts a null
// player and then plays nothing.
std::unique_ptr<MediaPlayer> createMediaPlayer() { return nullptr; }

void registerPictureFormat(QByteArrayView, PictureLoader) {}
bool isRegisteredPictureExtension(QByteArrayView) { return false; }
QList<QByteArray> registeredPictureExtensions() { return {}; }
// Every call throws PictureError, so a caller of loadRegisteredPicture must expect an exception.
// The other registry functions report no registered extensions.
QImage loadRegisteredPicture(QByteArrayView) { throw PictureError("not yet"); }

void initializeHost() {}

} // namespace platform
