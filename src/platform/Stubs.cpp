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

std::optional<int> tryStrToInt(QByteArrayView) { return std::nullopt; }
int strToInt(QByteArrayView text) { throw ConvertError("'" + text.toByteArray().toStdString() + "' is not a valid integer value"); }
int strToIntDef(QByteArrayView, int fallback) { return fallback; }
QColor colorFromInt(int) { return {}; }
int colorToInt(const QColor&) { return 0; }

IniFile IniFile::load(QByteArrayView) { return {}; }
IniFile IniFile::fromBytes(QByteArrayView) { return {}; }
QByteArray IniFile::readString(QByteArrayView, QByteArrayView, const QByteArray& d) const { return d; }
int IniFile::readInteger(QByteArrayView, QByteArrayView, int f) const { return f; }
bool IniFile::hasSection(QByteArrayView) const { return false; }
bool IniFile::hasKey(QByteArrayView, QByteArrayView) const { return false; }
QList<QByteArray> IniFile::sections() const { return {}; }
QList<QByteArray> IniFile::keys(QByteArrayView) const { return {}; }
QByteArray readProfileString(QByteArrayView, QByteArrayView, QByteArrayView, const QByteArray& d) { return d; }

QString fromAnsi(QByteArrayView t) { return QString::fromUtf8(t); }
QByteArray toAnsi(QStringView t) { return t.toUtf8(); }

QList<QByteArray> splitArguments(QByteArrayView) { return {}; }
QList<QByteArray> argumentsFromArgv(int, const char* const*) { return {}; }

QByteArray extractFilePath(QByteArrayView) { return {}; }
QByteArray extractFileName(QByteArrayView) { return {}; }
QByteArray extractFileExt(QByteArrayView) { return {}; }
QByteArray includeTrailingBackslash(QByteArrayView p) { return p.toByteArray(); }
QByteArray excludeTrailingBackslash(QByteArrayView p) { return p.toByteArray(); }
char driveLetterOf(QByteArrayView) { return 0; }

MountTable MountTable::parse(QByteArrayView) { return {}; }
MountTable MountTable::readCurrent() { return {}; }
bool MountTable::isPseudoMountPoint(QByteArrayView) const { return false; }
bool MountTable::isPseudoFsType(QByteArrayView) { return false; }
DriveTable::DriveTable() = default;
DriveTable DriveTable::build(const MountTable&, const IniFile&, QByteArrayView) { return {}; }
void DriveTable::setDrive(char, QByteArrayView, DriveType) {}
QByteArray DriveTable::hostRoot(char) const { return {}; }
DriveType DriveTable::driveType(QByteArrayView) const { return DriveType::Unknown; }
DriveType DriveTable::driveType(char) const { return DriveType::Unknown; }
QByteArray DriveTable::toHost(QByteArrayView p) const { return p.toByteArray(); }
QByteArray DriveTable::toSystem(QByteArrayView p) const { return p.toByteArray(); }
const DriveTable& drives() { static DriveTable t; return t; }
void setDrives(const DriveTable&) {}
const MountTable& mounts() { static MountTable t; return t; }
void setMounts(const MountTable&) {}
QByteArray toHostPath(QByteArrayView p) { return p.toByteArray(); }
QByteArray toSystemPath(QByteArrayView p) { return p.toByteArray(); }
DriveType getDriveType(QByteArrayView) { return DriveType::Unknown; }

bool fileExists(QByteArrayView) { return false; }
bool directoryExists(QByteArrayView) { return false; }
QByteArray currentDirectory() { return {}; }
bool setCurrentDirectory(QByteArrayView) { return false; }
QByteArray programPath() { return {}; }
QByteArray programHostPath() { return {}; }
QList<DirEntry> listDirectory(QByteArrayView) { return {}; }
std::optional<QByteArray> readWholeFile(QByteArrayView) { return std::nullopt; }

int HostShell::execute(QByteArrayView, QByteArrayView, QByteArrayView, QByteArrayView) { return kShellFileNotFound; }
bool HostShell::startProgramInstance(const QList<QByteArray>&) { return false; }
Shell& shell() { static HostShell s; return s; }
void setShell(Shell*) {}

void showMessage(const QString&) {}
void showMessage(const QByteArray&) {}
void showMessage(const char*) {}
void showErrorMessage(const QString&) {}
void setMessageHandler(MessageHandler) {}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}
bool Application::notify(QObject* r, QEvent* e) { return QApplication::notify(r, e); }
void Application::showException(std::exception_ptr) {}

QRegion regionFromRects(const QList<QRect>&) { return {}; }
void setWindowRegion(QWidget*, const QRegion&) {}
QPoint cursorPosition() { return {}; }

bool mediaBackendAvailable() { return false; }
std::unique_ptr<MediaPlayer> createMediaPlayer() { return nullptr; }

void registerPictureFormat(QByteArrayView, PictureLoader) {}
bool isRegisteredPictureExtension(QByteArrayView) { return false; }
QList<QByteArray> registeredPictureExtensions() { return {}; }
QImage loadRegisteredPicture(QByteArrayView) { throw PictureError("not yet"); }

void initializeHost() {}

} // namespace platform
