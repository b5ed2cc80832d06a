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

// A UTF-16 text from the control as the system would hold it.
QString throughAnsi(const QString& text)
{
    return platform::fromAnsi(platform::toAnsi(text));
}

} // namespace

void TfrmMain::navigateTo(const QByteArray& address)
{
    browse::navigateTo(*myHTML, address);
}

void TfrmMain::dispatchJump(QObject* Sender)
{
    auto* button = qobject_cast<TSkinButton*>(Sender);
    const myControlInfo* info = button ? button->info() : nullptr;
    if (!info)
        return;
    const browse::JumpEntry entry{info->target, info->parameters, info->autoSearch};
    const browse::JumpDecision decision = browse::decideJump(entry, skinDir, resolveRelativePath);
    browse::WidgetJumpHost host(*myHTML, *myURLa, *myURLs, *ImageBGD,
                                [this](const QByteArray& fileName, const QByteArray& root, QByteArray& found) {
                                    foundDirectory.clear();
                                    fileFound = false;
                                    searchFromRoot(fileName, root);
                                    found = foundDirectory;
                                    return fileFound;
                                });
    browse::executeJump(decision, host);
}

void TfrmMain::searchFromRoot(const QByteArray& fileName, const QByteArray& startDirectory)
{
    browse::TSearchResult result{fileFound, foundDirectory};
    browse::searchHostKeepingWindowPainted(fileName, startDirectory, result);
    fileFound = result.fileFound;
    foundDirectory = result.foundDirectory;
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
    browse::openNewWindowRequest(URL, Processed, skinDir + skinFileName);
}

void TfrmMain::myURLaKeyDown(int Key, Qt::KeyboardModifiers)
{
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        navigateTo(platform::toAnsi(myURLa->currentText()));
}
