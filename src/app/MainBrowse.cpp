// The browser control's events, the address box and jump buttons on the main window.
#include "app/Main.h"

#include "app/Config.h"
#include "browse/AddressBox.h"
#include "browse/BrowserEvents.h"
#include "browse/BrowserKeys.h"
#include "browse/Dispatch.h"
#include "browse/Navigate.h"
#include "browse/Search.h"
#include "hotspot/HotSpotKinds.h"
#include "platform/Charset.h"
#include "platform/Logging.h"
#include "skin/SkinButtons.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>

namespace {

// A UTF-16 text from the control as the system would hold it.
QString throughAnsi(const QString& text)
{
    // Passed through platform::toAnsi and back, so the text shown is held in the same byte form
    // that the address box sends to navigateTo on Enter.
    return platform::fromAnsi(platform::toAnsi(text));
}

} // namespace

void TfrmMain::navigateTo(const QByteArray& address)
{
    browse::navigateTo(*myHTML, address);
}

void TfrmMain::dispatchJump(QObject* Sender)
{
    // Only a skin button carrying a control record can jump. Any other sender, or a button whose
    // info() is null, returns without effect.
    auto* button = qobject_cast<TSkinButton*>(Sender);
    const myControlInfo* info = button ? button->info() : nullptr;
    if (!info)
        return;
    const browse::JumpEntry entry{info->target, info->parameters, info->autoSearch};
    // The button's target, parameters and autoSearch flag, with the skin folder and
    // resolveRelativePath, decide what kind of jump this is before any widget is touched.
    const browse::JumpDecision decision = browse::decideJump(entry, skin_.skinDir, resolveRelativePath);
    browse::WidgetJumpHost host(*myHTML, *myURLa, *myURLs, *ImageBGD,
                                [this](const QByteArray& fileName, const QByteArray& root, QByteArray& found) {
                                    // Cleared before each search so that a directory or found flag
                                    // left by an earlier search cannot be reported for this one.
                                    state_.foundDirectory.clear();
                                    state_.fileFound = false;
                                    searchFromRoot(fileName, root);
                                    found = state_.foundDirectory;
                                    return state_.fileFound;
                                });
    // executeJump carries out the decision through the host. The host reaches the browser, address
    // box, status label and skin picture, and calls back into searchFromRoot when a file must be
    // found.
    browse::executeJump(decision, host);
}

void TfrmMain::searchFromRoot(const QByteArray& fileName, const QByteArray& startDirectory)
{
    // Seeded from state_ and copied back afterwards, so the result lands in state_, where the jump
    // host's search callback reads it.
    browse::TSearchResult result{state_.fileFound, state_.foundDirectory};
    browse::searchHostKeepingWindowPainted(fileName, startDirectory, result);
    state_.fileFound = result.fileFound;
    state_.foundDirectory = result.foundDirectory;
}

void TfrmMain::WebBrowser_V11StatusTextChange(const QString& Text)
{
    browse::showStatusText(*myURLs, throughAnsi(Text));
}

void TfrmMain::WebBrowser_V11TitleChange(const QString&)
{
    // The title itself is ignored. A title change is used as the moment to put the browser's
    // current location into the address box.
    browse::showLocation(*myURLa, throughAnsi(myHTML->LocationURL()));
}

bool TfrmMain::myHTMLNewWindow(const QString& URL)
{
    // A page asking for a new window starts another instance with this skin package (skinDir +
    // skinFileName). openNewWindowRequest reports the request as taken either way.
    return browse::openNewWindowRequest(URL, skin_.skinDir + state_.skinFileName);
}

QString TfrmMain::myHTMLFileDownload(const QString&, const QString& ProposedPath)
{
    // Without a place chosen nothing is saved.
    const std::optional<QString> chosen =
        services_.chooseDownloadPath ? services_.chooseDownloadPath(this, ProposedPath) : std::nullopt;
    qCInfo(lcBrowse).noquote() << "save place offered" << ProposedPath << "chosen"
                               << chosen.value_or(QStringLiteral("(none)"));
    // An empty path when no chooser service is set or when the user chose nothing.
    return chosen.value_or(QString());
}

void TfrmMain::myURLaKeyDown(int Key, Qt::KeyboardModifiers)
{
    // Only Return or Enter acts here, sending the typed text to navigateTo in byte form. Other
    // keys are left to the box.
    if (Key == Qt::Key_Return || Key == Qt::Key_Enter)
        navigateTo(platform::toAnsi(myURLa->currentText()));
}

void TfrmMain::browserCommand(hotspot::Command command)
{
    switch (command) {
    case hotspot::Command::GoBack: myHTML->GoBack(); break;
    case hotspot::Command::GoForward: myHTML->GoForward(); break;
    case hotspot::Command::Refresh: myHTML->Refresh(); break;
    case hotspot::Command::Stop: myHTML->Stop(); break;
    case hotspot::Command::GoHome: myHTML->GoHome(); break;
    // Exit goes through the same handler as the window's own close command.
    case hotspot::Command::Exit: Close1Click(); break;
    // A jump needs its button's record: dispatchJump.
    case hotspot::Command::Jump: break;
    }
}

bool TfrmMain::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    // browserKeyFor yields either a hotspot::Command or a browse::KeyAction. Returning false tells
    // keyPressEvent to pass the key on unhandled.
    const std::optional<browse::BrowserKey> command = browse::browserKeyFor(Key, Shift);
    if (!command)
        return false;
    // A skin without an address box has nowhere to type.
    const auto* action = std::get_if<browse::KeyAction>(&*command);
    if (action && *action == browse::KeyAction::FocusAddress && myURLa->isHidden())
        return false;
    qCInfo(lcBrowse).noquote() << "browser key:" << QKeySequence(QKeyCombination(Shift, Qt::Key(Key))).toString()
                               << "->" << browse::browserKeyName(*command);
    // A null action means the variant holds a hotspot::Command, which is handled just as a skin
    // hot spot's command would be.
    if (!action) {
        browserCommand(std::get<hotspot::Command>(*command));
        return true;
    }
    switch (*action) {
    case browse::KeyAction::FocusAddress:
        myURLa->setFocus(Qt::ShortcutFocusReason);
        // Selecting the whole edit text lets the next keystrokes replace the current address.
        myURLa->lineEdit()->selectAll();
        break;
    case browse::KeyAction::ZoomIn: myHTML->Zoom(browse::ZoomChange::In); break;
    case browse::KeyAction::ZoomOut: myHTML->Zoom(browse::ZoomChange::Out); break;
    case browse::KeyAction::ZoomReset: myHTML->Zoom(browse::ZoomChange::Reset); break;
    }
    return true;
}

void TfrmMain::keyPressEvent(QKeyEvent* event)
{
    // Keys that FormKeyDown consumed are accepted; the rest go to QWidget's own handling.
    if (FormKeyDown(event->key(), event->modifiers()))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}
