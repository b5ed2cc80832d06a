/*
 * Checks how the program reports messages to the user. showMessage and exceptions escaping an
 * event handler, a timer or runShowingExceptions each become a text with a kind. That text goes to
 * the handler installed with setMessageHandler and is also logged. The fixture replaces Qt's
 * message handler with capture, which stores each log line in the shared logged list as 'category:
 * text', and installs a handler that appends to shown. TearDown restores both. The last test
 * clears the handler so that a real QMessageBox appears, which a polling timer reads and
 * dismisses.
 */
#include "platform/Application.h"
#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <stdexcept>

using namespace platform;

namespace {

// Shared with capture, which is a plain function pointer and cannot reach the fixture; SetUp
// clears it before each test.
QStringList logged;

void capture(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    // Entries take the form 'category: text', and the assertions match that whole string exactly.
    logged.append(QString::fromLatin1(context.category) + ": " + text);
}

struct Shown {
    QString text;
    MessageKind kind;
};

class PlatformMessages : public testing::Test {
protected:
    void SetUp() override
    {
        // Enables every category under the program's prefix, so debug lines reach capture instead
        // of being filtered out before any handler sees them.
        QLoggingCategory::setFilterRules("vornaly.*=true");
        logged.clear();
        // Keeps the earlier handler so TearDown can put it back.
        previous = qInstallMessageHandler(capture);
        setMessageHandler([this](const QString& text, MessageKind kind) { shown.append({text, kind}); });
    }
    void TearDown() override
    {
        // Drops the lambda that captures this before the fixture is destroyed.
        setMessageHandler({});
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules("");
    }

    QList<Shown> shown;
    QtMessageHandler previous = nullptr;
};

// Throws from its event handler, as a faulty window handler would.
class Thrower : public QObject {
public:
    // QEvent::User throws a std::exception and User + 1 throws a plain int. Any other event is
    // counted.
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("This version is invalid !!!");
        if (e->type() == QEvent::User + 1)
            throw 7;
        ++handled;
        return true;
    }
    int handled = 0;
};

TEST_F(PlatformMessages, EveryTextIsLoggedAndReachesTheHandler)
{
    showMessage(" Thank you, ByeBye. ");
    showMessage(QByteArray("Gr\xC3\xBC\xC3\x9F"
                           "e"));
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, " Thank you, ByeBye. ");
    EXPECT_EQ(shown[0].kind, MessageKind::Plain);
    EXPECT_EQ(shown[1].text, QString::fromUtf8("Grüße"));
    EXPECT_TRUE(logged.contains("vornaly.app: message box:  Thank you, ByeBye. "));
}

TEST_F(PlatformMessages, ExceptionFromAnEventHandlerIsShownAndTheProgramGoesOn)
{
    Thrower target;
    QEvent bad(QEvent::User);
    // The throw is expected to be absorbed inside sendEvent, which then reports the event as not
    // handled instead of unwinding into the test.
    EXPECT_FALSE(QCoreApplication::sendEvent(&target, &bad));
    QEvent odd(QEvent::Type(QEvent::User + 1));
    QCoreApplication::sendEvent(&target, &odd);
    QEvent fine(QEvent::Type(QEvent::User + 2));
    QCoreApplication::sendEvent(&target, &fine);
    // Only the third event reaches the counter. The two throws give two messages, and the int
    // shows as 'Unknown exception'.
    EXPECT_EQ(target.handled, 1);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0].text, "This version is invalid !!!");
    EXPECT_EQ(shown[0].kind, MessageKind::Error);
    EXPECT_EQ(shown[1].text, "Unknown exception");
    EXPECT_TRUE(logged.contains("vornaly.app: message box: This version is invalid !!!"));
}

TEST_F(PlatformMessages, ExceptionInsideTheEventLoopKeepsTheLoopRunning)
{
    int after = 0;
    // The throwing timer runs first. The quit timer 5 ms later proves the loop survived the
    // exception.
    QTimer::singleShot(0, qApp, [] { throw std::runtime_error("from a timer"); });
    QTimer::singleShot(5, qApp, [&after] {
        ++after;
        QCoreApplication::quit();
    });
    // If the quit timer never ran, this ends the loop with 1 after ten seconds, so the test fails
    // instead of hanging.
    QTimer::singleShot(10000, qApp, [] { QCoreApplication::exit(1); });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_EQ(after, 1);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "from a timer");
}

TEST_F(PlatformMessages, RealBoxShowsPlainTextAndReturnsOnOk)
{
    setMessageHandler({});
    QString seen;
    Qt::TextFormat format = Qt::AutoText;
    QTimer poll;
    // The box blocks inside runShowingExceptions, so this poll runs from the box's own event loop
    // every 10 ms until a modal QMessageBox is active.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen = box->text();
            format = box->textFormat();
            box->button(QMessageBox::Ok)->click();
        }
    });
    poll.start(10);
    runShowingExceptions([] { throw std::runtime_error("<b>not bold</b>"); });
    poll.stop();
    // The markup must come back unchanged, shown as plain text rather than rendered.
    EXPECT_EQ(seen, "<b>not bold</b>");
    EXPECT_EQ(format, Qt::PlainText);
}

} // namespace
