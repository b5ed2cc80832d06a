// The browser control's events, the address box and jump buttons on the main window.
#include "app/Main.h"

#include "app/Config.h"
#include "browse/AddressBox.h"
#include "browse/BrowserEvents.h"
#include "browse/Dispatch.h"
#include "browse/Navigate.h"
#include "browse/Search.h"
#include "platform/Charset.h"
#include "skin/SkinButtons.h"

#include <QComboBox>
#include <QLabel>

namespace {

QByteArray systemText(const std::string& text) { return QByteArray::fromStdString(text); }

// A UTF-16 text from the control as the system would hold it.
QString throughAnsi(const QString& text) { return platform::fromAnsi(platform::toAnsi(text)); }

}  // namespace

void TfrmMain::navigateTo(const std::string& address)
{
    browse::navigateTo(*myHTML, systemText(address));
}

void TfrmMain::dispatchJump(QObject* Sender)
{
    auto* button = qobject_cast<TSkinButton*>(Sender);
    const myControlInfo* info = button ? button->info() : nullptr;
    if (!info) return;
    const browse::JumpEntry entry{systemText(info->target), systemText(info->parameters), info->autoSearch};
    const browse::JumpDecision decision = browse::decideJump(
        entry, systemText(skinDir), [](const QByteArray& relative, const QByteArray& base) {
            return systemText(resolveRelativePath(relative.toStdString(), base.toStdString()));
        });
    browse::WidgetJumpHost host(*myHTML, *myURLa, *myURLs, *ImageBGD,
                                [this](const QByteArray& fileName, const QByteArray& root, QByteArray& found) {
                                    foundDirectory.clear();
                                    fileFound = false;
                                    searchFromRoot(fileName.toStdString(), root.toStdString());
                                    found = systemText(foundDirectory);
                                    return fileFound;
                                });
    browse::executeJump(decision, host);
}

void TfrmMain::searchFromRoot(const std::string& fileName, const std::string& startDirectory)
{
    browse::TSearchResult result{fileFound, systemText(foundDirectory)};
    browse::searchHostKeepingWindowPainted(systemText(fileName), systemText(startDirectory), result);
    fileFound = result.fileFound;
    foundDirectory = result.foundDirectory.toStdString();
}

void TfrmMain::WebBrowser_V11StatusTextChange(const QString& Text)
{
    browse::showStatusText(*myURLs, throughAnsi(Text));
}

void TfrmMain::WebBrowser_V11TitleChange(const QString&)
{
    browse::showLocation(*myURLa, throughAnsi(myHTML->LocationURL()));
}

void TfrmMain::myHTMLNewWindow(const QString& URL, bool& Processed)
{
    browse::openNewWindowRequest(URL, Processed, systemText(skinDir + skinFileName));
}

void TfrmMain::myURLaKeyDown(int Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter) navigateTo(platform::toAnsi(myURLa->currentText()).toStdString());
}
