// The browser control's events, the address box and links on the main window.
#include "app/Main.h"

#include "platform/Charset.h"
#include "platform/Drives.h"
#include "platform/Logging.h"
#include "platform/Shell.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>

namespace {

// "file:" addresses written the Windows way ("file:\C:\dir\a.htm") become host file URLs.
QString browserAddress(const std::string& address)
{
    if (address.size() > 5 && QByteArrayView(address).first(5).compare("file:", Qt::CaseInsensitive) == 0) {
        std::string rest = address.substr(5);
        const auto start = rest.find_first_not_of("\\/");
        const bool drive = start != std::string::npos && rest.size() > start + 1 && rest[start + 1] == ':';
        if (drive) rest = rest.substr(start);
        if (drive || rest.find('\\') != std::string::npos) {
            const QString host = QFile::decodeName(platform::toHostPath(rest));
            return QUrl::fromLocalFile(QFileInfo(host).absoluteFilePath()).toString();
        }
    }
    return platform::fromAnsi(address);
}

}  // namespace

void TfrmMain::navigateTo(const std::string& address)
{
    qCInfo(lcBrowse).noquote() << "navigateTo" << platform::fromAnsi(address);
    if (address.size() > 512) return;
    myHTML->Navigate(browserAddress(address));
}

void TfrmMain::dispatchJump(QObject*)
{
}

void TfrmMain::searchFromRoot(const std::string&, const std::string&)
{
}

void TfrmMain::WebBrowser_V11StatusTextChange(const QString& Text)
{
    myURLs->setText(Text);
}

void TfrmMain::WebBrowser_V11TitleChange(const QString&)
{
    myURLa->setEditText(myHTML->LocationURL());
}

void TfrmMain::myHTMLNewWindow(const QString& URL, bool& Processed)
{
    Processed = true;
    platform::shell().startProgramInstance(
        {"-j", QByteArray::fromStdString(skinDir + skinFileName), "-u", platform::toAnsi(URL)});
}

void TfrmMain::myURLaKeyDown(int Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) navigateTo(platform::toAnsi(myURLa->currentText()).toStdString());
}
