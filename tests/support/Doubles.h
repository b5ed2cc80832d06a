#pragma once
// Test doubles for the outside world of the program: the browser control, the shell, the media
// player and the message box. Each records what it was asked to do.
#include "browse/WebBrowser.h"
#include "platform/Media.h"
#include "platform/MessageBox.h"
#include "platform/Shell.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <string>
#include <vector>

// Records every command as text: "Navigate <address>", "GoBack", "GoForward", "Refresh", "Stop",
// "GoHome", "ZoomIn", "ZoomOut", "ZoomReset". Navigate makes the address the location; the events are raised by the
// test.
class RecordingWebBrowser : public TWebBrowser_V1 {
    Q_OBJECT
public:
    using TWebBrowser_V1::TWebBrowser_V1;

    void Navigate(const QString& URL) override;
    void GoBack() override { calls << QStringLiteral("GoBack"); }
    void GoForward() override { calls << QStringLiteral("GoForward"); }
    void Refresh() override { calls << QStringLiteral("Refresh"); }
    void Stop() override { calls << QStringLiteral("Stop"); }
    void GoHome() override { calls << QStringLiteral("GoHome"); }
    void Zoom(browse::ZoomChange change) override;
    QString LocationURL() const override { return location; }

    // Raise the control's events as the engine would.
    void raiseStatusText(const QString& text) { emit StatusTextChange(text); }
    void raiseTitle(const QString& title) { emit TitleChange(title); }
    // True when a handler took the request.
    bool raiseNewWindow(const QString& url);

    // Navigate addresses only, in order.
    QStringList navigations() const;

    QStringList calls;
    QString location;
};

// A factory for TfrmMainServices::createBrowser that remembers the last browser it made.
struct RecordingBrowserFactory {
    RecordingWebBrowser* last = nullptr;
    TWebBrowserFactory factory();
};

class FakeShell : public platform::Shell {
public:
    struct Execute {
        QByteArray operation, file, parameters, directory;
    };
    int execute(QByteArrayView operation, QByteArrayView file, QByteArrayView parameters,
                QByteArrayView directory) override;
    bool startProgramInstance(const QList<QByteArray>& arguments) override;

    int result = platform::kShellStarted;
    bool instanceResult = true;
    std::vector<Execute> executed;
    std::vector<QList<QByteArray>> instances;
};

// Puts a FakeShell in place of the process-wide shell for its lifetime.
class ScopedFakeShell : public FakeShell {
public:
    ScopedFakeShell() { platform::setShell(this); }
    ~ScopedFakeShell() override { platform::setShell(nullptr); }
};

// Records "close", "setFileName <name>", "open", "play"; finish() delivers a notification.
class FakeMediaPlayer : public platform::MediaPlayer {
public:
    void close() override;
    void setFileName(QByteArrayView systemPath) override;
    QByteArray fileName() const override { return fileName_; }
    bool open() override;
    bool play() override;
    bool isOpen() const override { return open_; }

    void finish(platform::MediaNotifyValue value) { notify(value); }

    bool openResult = true;
    bool playResult = true;
    QStringList calls;
    // Also receives every call, for a test that outlives the player.
    QStringList* journal = nullptr;

private:
    void record(const QString& call);
    QByteArray fileName_;
    bool open_ = false;
};

// Captures every message box text instead of showing a box, for its lifetime.
class MessageCapture {
public:
    MessageCapture();
    ~MessageCapture();
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QStringList texts; // plain boxes
    QStringList errors; // the exception display
};
