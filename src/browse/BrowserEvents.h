#pragma once
// What the main window does with the browser control besides opening addresses: further windows
// of this program, and the main window's side of a jump (WidgetJumpHost: browser, address box,
// status label, skin picture cursor, shell, message box, file search).
#include "browse/Dispatch.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QWidget;
class TWebBrowser_V1;

namespace browse {

// A further window: this program again with "-j" package "-u" address, each one argument, so a
// path with blanks or an address that looks like an option arrives as it was.
QList<QByteArray> furtherWindowArguments(const QByteArray& packagePath, const QByteArray& address);
bool startFurtherWindow(const QByteArray& packagePath, const QByteArray& address);

// A page asks for a new window: it becomes a further window of this program on the same skin
// package; the control is told the request is handled, whether or not the start succeeded.
bool openNewWindowRequest(const QString& url, const QByteArray& packagePath);

class WidgetJumpHost : public JumpHost {
public:
    // Runs the file search with the window's own result fields (see JumpHost::searchFile).
    using Search = std::function<bool(const QByteArray& fileName, const QByteArray& root, QByteArray& foundDirectory)>;

    WidgetJumpHost(TWebBrowser_V1& browser, QComboBox& addressBox, QLabel& statusLabel, QWidget& skinPicture,
                   Search search);

    void setAddressText(const QByteArray& text) override;
    QByteArray addressText() const override;
    void navigateTo(const QByteArray& address) override;
    int shellOpen(const QByteArray& file, const QByteArray& parameters, const QByteArray& directory) override;
    void startFurtherWindow(const QByteArray& packagePath, const QByteArray& address) override;
    void setStatusText(const QByteArray& text) override;
    void setWaitCursor(bool waiting) override;
    bool searchFile(const QByteArray& fileName, const QByteArray& root, QByteArray& foundDirectory) override;
    void showMessage(const QByteArray& text) override;

private:
    TWebBrowser_V1& browser_;
    QComboBox& addressBox_;
    QLabel& statusLabel_;
    QWidget& skinPicture_;
    Search search_;
};

} // namespace browse
