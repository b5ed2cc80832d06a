/*
 * Each double records what it is asked to do, as text lines or stored argument tuples, and answers
 * with a result field the test can set beforehand. A test therefore sets the results, runs the
 * code, then reads the logs. FakeMediaPlayer's open state follows openResult, and MessageCapture
 * sorts platform messages into two lists.
 */
#include "support/Doubles.h"

void RecordingWebBrowser::Navigate(const QString& URL)
{
    calls << QStringLiteral("Navigate ") + URL;
    location = URL;
}

void RecordingWebBrowser::Zoom(browse::ZoomChange change)
{
    switch (change) {
    case browse::ZoomChange::In: calls << QStringLiteral("ZoomIn"); break;
    case browse::ZoomChange::Out: calls << QStringLiteral("ZoomOut"); break;
    case browse::ZoomChange::Reset: calls << QStringLiteral("ZoomReset"); break;
    }
}

bool RecordingWebBrowser::raiseNewWindow(const QString& url)
{
    // Without an owner this is false; otherwise it is the result of the owner's NewWindow.
    return owner() && owner()->NewWindow(url);
}

QStringList RecordingWebBrowser::navigations() const
{
    QStringList addresses;
    for (const QString& call : calls)
        if (call.startsWith(QStringLiteral("Navigate ")))
            addresses << call.mid(9);
    return addresses;
}

TWebBrowserFactory RecordingBrowserFactory::factory()
{
    // Each call makes a new browser under parent and overwrites last, so last is the newest
    // browser. The lambda captures this, so the factory object must outlive it.
    return [this](QWidget* parent) {
        last = new RecordingWebBrowser(parent);
        return last;
    };
}

int FakeShell::execute(QByteArrayView operation, QByteArrayView file, QByteArrayView parameters,
                       QByteArrayView directory)
{
    executed.push_back(
        {operation.toByteArray(), file.toByteArray(), parameters.toByteArray(), directory.toByteArray()});
    return result;
}

bool FakeShell::startProgramInstance(const QList<QByteArray>& arguments)
{
    instances.push_back(arguments);
    return instanceResult;
}

void FakeMediaPlayer::close()
{
    record(QStringLiteral("close"));
    open_ = false;
}

void FakeMediaPlayer::setFileName(QByteArrayView systemPath)
{
    fileName_ = systemPath.toByteArray();
    record(QStringLiteral("setFileName ") + QString::fromUtf8(fileName_));
}

bool FakeMediaPlayer::open()
{
    record(QStringLiteral("open"));
    // A failed open leaves isOpen false.
    open_ = openResult;
    return openResult;
}

bool FakeMediaPlayer::play()
{
    record(QStringLiteral("play"));
    return playResult;
}

void FakeMediaPlayer::record(const QString& call)
{
    calls << call;
    // When journal is set, it gets the same entries, so calls stay visible after the player is
    // gone.
    if (journal)
        *journal << call;
}

MessageCapture::MessageCapture()
{
    platform::setMessageHandler([this](const QString& text, platform::MessageKind kind) {
        (kind == platform::MessageKind::Error ? errors : texts) << text;
    });
}

MessageCapture::~MessageCapture()
{
    // The empty handler is installed because the previous handler captured this, which is about to
    // be destroyed.
    platform::setMessageHandler({});
}
