// The browser control on the real Qt WebEngine when its render process dies, and the keys a
// page leaves to the window.
#include "browse/WebBrowser.h"
#include "support/Wait.h"

#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

#include <csignal>

namespace {

// Stands for the main window: records the keys that come up to it unaccepted.
class KeyCatcher : public QWidget {
public:
    QStringList keys;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        keys << QKeySequence(event->keyCombination()).toString();
        event->accept();
    }
};

class WebEnginePage : public testing::Test {
protected:
    void SetUp() override
    {
        write("a.htm", "<html><body style='background:#0a0'>a</body></html>");
        // Takes F5 and Alt+Left for itself; records every key it sees.
        write("b.htm",
              "<html><body>b<script>window.seen = [];"
              "document.addEventListener('keydown', e => { window.seen.push(e.key);"
              "  if (e.key == 'F5' || (e.altKey && e.key == 'ArrowLeft') || (e.key == 'Escape' && window.keepEscape))"
              "    e.preventDefault(); });"
              "</script></body></html>");
        browser = new TWebEngineBrowser(&window);
        browser->resize(400, 300);
        window.resize(400, 300);
        window.show();
    }
    void write(const QString& name, const QByteArray& content)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QString url(const QString& name) const { return QUrl::fromLocalFile(dir.filePath(name)).toString(); }
    QWebEnginePage* page() const { return browser->view()->page(); }
    void open(const QString& address)
    {
        bool loaded = false;
        auto c = QObject::connect(page(), &QWebEnginePage::loadFinished, [&](bool ok) { loaded = ok; });
        browser->Navigate(address);
        EXPECT_TRUE(waitUntil([&] { return loaded; })) << address.toStdString();
        QObject::disconnect(c);
    }
    // Kills the page's render process as the kernel's out-of-memory killer would.
    qint64 killRenderer()
    {
        const qint64 pid = page()->renderProcessPid();
        EXPECT_GT(pid, 0);
        if (pid > 0)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        return pid;
    }
    bool rendererReplaced(qint64 old)
    {
        return waitUntil([&] {
            const qint64 now = page()->renderProcessPid();
            return now > 0 && now != old;
        });
    }
    QString pageScript(const QString& script)
    {
        QString result;
        bool done = false;
        page()->runJavaScript(script, [&](const QVariant& v) {
            result = v.toString();
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done; })) << script.toStdString();
        return result;
    }

    QTemporaryDir dir;
    KeyCatcher window;
    TWebEngineBrowser* browser = nullptr;
};

TEST_F(WebEnginePage, AKilledPageComesBackInItsPlaceInTheHistory)
{
    open(url("a.htm"));
    open(url("b.htm"));
    const int entries = page()->history()->count();
    int loads = 0;
    QObject::connect(page(), &QWebEnginePage::loadFinished, browser, [&](bool ok) { loads += ok ? 1 : 0; });

    const qint64 old = killRenderer();
    EXPECT_TRUE(rendererReplaced(old));
    EXPECT_TRUE(waitUntil([&] { return loads == 1; }));
    EXPECT_EQ(browser->LocationURL(), url("b.htm"));
    EXPECT_EQ(page()->history()->count(), entries);
    EXPECT_FALSE(browser->showsStoppedPage());
    EXPECT_EQ(pageScript("document.body.firstChild.textContent"), "b");
    // Back still leads to the page before.
    browser->GoBack();
    EXPECT_TRUE(waitUntil([&] { return browser->LocationURL() == url("a.htm"); }));
}

TEST_F(WebEnginePage, APageThatKeepsDyingGivesWayToTheStoppedPageUntilTriedAgain)
{
    open(url("a.htm"));
    open(url("b.htm"));
    const int entries = page()->history()->count();
    QStringList status;
    QObject::connect(browser, &TWebBrowser_V1::StatusTextChange, browser, [&](const QString& text) { status << text; });

    // Three deaths are reloaded; the fourth soon after gives up, and nothing is loaded on its own.
    for (int death = 1; death <= 3; ++death) {
        EXPECT_TRUE(rendererReplaced(killRenderer())) << death;
        EXPECT_TRUE(waitUntil([&] { return !page()->isLoading() && page()->renderProcessPid() > 0; })) << death;
        EXPECT_FALSE(browser->showsStoppedPage()) << death;
    }
    killRenderer();
    ASSERT_TRUE(waitUntil([&] { return browser->showsStoppedPage(); }));
    EXPECT_TRUE(browser->stoppedPage()->isVisible());
    EXPECT_TRUE(status.contains("This page stopped working")) << status.join('|').toStdString();
    EXPECT_EQ(page()->history()->count(), entries);
    EXPECT_EQ(browser->LocationURL(), url("b.htm"));

    // The button brings the same page back, with the history as it was.
    auto* button = browser->stoppedPage()->findChild<QPushButton*>("tryAgain");
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->text(), "Try again");
    // Focus given to the control reaches the button, not the hidden page.
    EXPECT_EQ(browser->focusProxy(), button);
    button->click();
    EXPECT_FALSE(browser->showsStoppedPage());
    EXPECT_EQ(browser->focusProxy(), browser->view());
    EXPECT_TRUE(waitUntil([&] { return page()->renderProcessPid() > 0 && !page()->isLoading(); }));
    EXPECT_EQ(pageScript("document.body.firstChild.textContent"), "b");
    EXPECT_EQ(page()->history()->count(), entries);
    // And the count starts afresh: one more death is reloaded, not given up.
    EXPECT_TRUE(rendererReplaced(killRenderer()));
    EXPECT_FALSE(browser->showsStoppedPage());
}

TEST_F(WebEnginePage, AnotherAddressLeavesTheStoppedPage)
{
    open(url("b.htm"));
    for (int death = 1; death <= 3; ++death) {
        EXPECT_TRUE(rendererReplaced(killRenderer())) << death;
        EXPECT_TRUE(waitUntil([&] { return !page()->isLoading(); })) << death;
    }
    killRenderer();
    ASSERT_TRUE(waitUntil([&] { return browser->showsStoppedPage(); }));
    open(url("a.htm"));
    EXPECT_FALSE(browser->showsStoppedPage());
    EXPECT_EQ(browser->LocationURL(), url("a.htm"));
}

TEST_F(WebEnginePage, KeysThePageTakesStayInThePage)
{
    open(url("b.htm"));
    QWidget* target = browser->view()->focusProxy();
    ASSERT_NE(target, nullptr);
    browser->setFocus();
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* seen; // the key name the page's script sees
        bool reachesWindow;
        bool keepEscape = false;
    };
    // Each key the page takes is followed by one it leaves, so a taken key that came up late
    // would show among the window's keys. Escape comes up once, however the engine tells.
    const Case cases[] = {
        {Qt::Key_F5, Qt::NoModifier, "F5", false},
        {Qt::Key_Right, Qt::AltModifier, "ArrowRight", true},
        {Qt::Key_Left, Qt::AltModifier, "ArrowLeft", false},
        {Qt::Key_Escape, Qt::NoModifier, "Escape", true},
        {Qt::Key_Escape, Qt::NoModifier, "Escape", false, true},
        {Qt::Key_Right, Qt::AltModifier, "ArrowRight", true},
    };
    for (const Case& c : cases) {
        const auto before = window.keys.size();
        pageScript(QStringLiteral("window.seen = []; window.keepEscape = %1").arg(c.keepEscape ? "true" : "false"));
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers);
        QCoreApplication::sendEvent(target, &release);
        EXPECT_TRUE(waitUntil([&] { return pageScript("window.seen.join()").contains(c.seen); })) << c.seen;
        if (c.reachesWindow) {
            EXPECT_TRUE(waitUntil([&] { return window.keys.size() > before; })) << c.seen;
        }
    }
    pageScript("1");
    EXPECT_EQ(window.keys, (QStringList{"Alt+Right", "Esc", "Alt+Right"}));
}

} // namespace

namespace {

TEST_F(WebEnginePage, ZoomMovesAlongTheStepsAndBack)
{
    open(url("a.htm"));
    QWebEngineView* view = browser->view();
    browser->Zoom(browse::ZoomChange::In);
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 1.1);
    browser->Zoom(browse::ZoomChange::Out);
    browser->Zoom(browse::ZoomChange::Out);
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 0.9);
    browser->Zoom(browse::ZoomChange::Reset);
    EXPECT_DOUBLE_EQ(view->zoomFactor(), 1.0);
}

} // namespace
