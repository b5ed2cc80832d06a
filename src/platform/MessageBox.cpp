/*
 * Shows a text to the user. Every entry point converts system texts with fromAnsi and passes them
 * to show(), which logs the text first. It then hands the text to the installed handler if there
 * is one, prints it to stderr when the application has no widgets, and otherwise runs a modal box.
 * The handler is kept in a function-local static that show() and setMessageHandler share.
 */
#include "platform/MessageBox.h"

#include "platform/Charset.h"
#include "platform/Logging.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace platform {

namespace {

MessageHandler& handler()
{
    static MessageHandler h;
    return h;
}

void show(const QString& text, MessageKind kind)
{
    qCInfo(lcApp).noquote() << "message box:" << text;
    if (handler()) {
        handler()(text, kind);
        return;
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // No widgets to show a box with: the text still reaches the user.
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        return;
    }
    QMessageBox box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    QGuiApplication::applicationDisplayName(), text, QMessageBox::Ok, QApplication::activeWindow());
    // Plain-text format stops text that looks like markup from being rendered as rich text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

void showMessage(const QString& text)
{
    show(text, MessageKind::Plain);
}

void showMessage(const QByteArray& text)
{
    show(fromAnsi(text), MessageKind::Plain);
}

void showMessage(const char* text)
{
    // A null pointer becomes an empty view, so the message is shown as an empty text.
    show(fromAnsi(text ? QByteArrayView(text) : QByteArrayView()), MessageKind::Plain);
}

void showErrorMessage(const QString& text)
{
    show(text, MessageKind::Error);
}

void setMessageHandler(MessageHandler h)
{
    handler() = std::move(h);
}

} // namespace platform
