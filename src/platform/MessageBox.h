#pragma once
// The plain message box: the text with an OK button, modal, returning when it is closed. Every
// text shown, the exception display's included, is logged in vornaly.app as "message box: <text>".
#include <QByteArray>
#include <QString>
#include <functional>

namespace platform {

enum class MessageKind { Plain, Error };

void showMessage(const QString& text);
void showMessage(const QByteArray& text); // a system text
void showMessage(const char* text); // a system text

// The application's standard exception display: the message of an exception that escaped an
// event handler, shown the same way (kind Error); the program goes on afterwards.
void showErrorMessage(const QString& text);

// Replaces the modal box (the text is still logged), e.g. so that offscreen tests do not block.
// An empty handler restores the box.
using MessageHandler = std::function<void(const QString& text, MessageKind kind)>;
void setMessageHandler(MessageHandler handler);

} // namespace platform
