/*
 * Connects the browser's requests to the rest of the program. New windows are further program
 * instances started with -j and -u. WidgetJumpHost lets the jump logic act on the browser, address
 * box, status label and skin picture, converting between byte strings and QString through
 * platform::fromAnsi and toAnsi.
 */
#include "browse/BrowserEvents.h"

#include "browse/AddressBox.h"
#include "browse/Navigate.h"
#include "browse/WebBrowser.h"
#include "platform/Charset.h"
#include "platform/Logging.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"

#include <QComboBox>
#include <QLabel>

namespace browse {

QList<QByteArray> furtherWindowArguments(const QByteArray& packagePath, const QByteArray& address)
{
    // For package /p/Skin.kzp and address x the list is -j /p/Skin.kzp -u x, which applyStartRules
    // reads as a further window.
    return {QByteArrayLiteral("-j"), packagePath, QByteArrayLiteral("-u"), address};
}

bool startFurtherWindow(const QByteArray& packagePath, const QByteArray& address)
{
    const QList<QByteArray> arguments = furtherWindowArguments(packagePath, address);
    qCInfo(lcBrowse).noquote() << "further window:" << platform::fromAnsi(packagePath) << platform::fromAnsi(address);
    // The result of starting the instance goes back to the caller unchanged.
    return platform::shell().startProgramInstance(arguments);
}

bool openNewWindowRequest(const QString& url, const QByteArray& packagePath)
{
    startFurtherWindow(packagePath, platform::toAnsi(url));
    // Taken whether or not the start worked: the control opens no window of its own either way.
    return true;
}

WidgetJumpHost::WidgetJumpHost(TWebBrowser_V1& browser, QComboBox& addressBox, QLabel& statusLabel,
                               QWidget& skinPicture, Search search) :
    browser_(browser),
    addressBox_(addressBox),
    statusLabel_(statusLabel),
    skinPicture_(skinPicture),
    search_(std::move(search))
{
}

void WidgetJumpHost::setAddressText(const QByteArray& text)
{
    addressBox_.setEditText(platform::fromAnsi(text));
}

QByteArray WidgetJumpHost::addressText() const
{
    return platform::toAnsi(addressBox_.currentText());
}

void WidgetJumpHost::navigateTo(const QByteArray& address)
{
    browse::navigateTo(browser_, address);
}

int WidgetJumpHost::shellOpen(const QByteArray& file, const QByteArray& parameters, const QByteArray& directory)
{
    return platform::shell().execute("open", file, parameters, directory);
}

void WidgetJumpHost::startFurtherWindow(const QByteArray& packagePath, const QByteArray& address)
{
    browse::startFurtherWindow(packagePath, address);
}

void WidgetJumpHost::setStatusText(const QByteArray& text)
{
    showStatusText(statusLabel_, platform::fromAnsi(text));
}

void WidgetJumpHost::setWaitCursor(bool waiting)
{
    // The wait cursor shows only over the skin picture. When waiting ends the cursor is unset, not
    // set to an arrow.
    if (waiting)
        skinPicture_.setCursor(Qt::WaitCursor);
    else
        skinPicture_.unsetCursor();
}

bool WidgetJumpHost::searchFile(const QByteArray& fileName, const QByteArray& root, QByteArray& foundDirectory)
{
    // Without a search callback the result is false and foundDirectory is left as given.
    const bool found = search_ && search_(fileName, root, foundDirectory);
    qCInfo(lcBrowse).noquote() << "search ended:" << (found ? "found in" : "not found")
                               << platform::fromAnsi(foundDirectory);
    return found;
}

void WidgetJumpHost::showMessage(const QByteArray& text)
{
    platform::showMessage(text);
}

} // namespace browse
