// The browser control on the real Qt WebEngine: its commands, its home page and its three events.
#include "browse/WebBrowser.h"
#include "support/Wait.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <gtest/gtest.h>

namespace {

class WebEngineBrowser : public testing::Test {
protected:
    void SetUp() override
    {
        write("a.htm", "<html><head><title>Same</title></head><body>a</body></html>");
        write("b.htm", "<html><head><title>Same</title></head><body>b</body></html>");
        // The whole page is one link to a new window; a click on it runs the page's handler too.
        write("link.htm",
              "<html><body style='margin:0'><a href='b.htm' target='_blank' onclick='clicked()'"
              " style='display:block;height:100vh'>new window</a><script>function clicked() {"
              " const extra = Number(new URLSearchParams(location.search).get('extra'));"
              " for (let i = 0; i < extra; ++i) window.open('b.htm?' + i); }</script></body></html>");
        browser.resize(400, 300);
        browser.show();
    }
    void write(const QString& name, const QByteArray& content)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    QString url(const QString& name) const { return QUrl::fromLocalFile(dir.filePath(name)).toString(); }
    // Loads an address and waits until it is shown.
    void open(const QString& address)
    {
        bool loaded = false;
        auto c = QObject::connect(browser.view()->page(), &QWebEnginePage::loadFinished, [&] { loaded = true; });
        browser.Navigate(address);
        EXPECT_TRUE(waitUntil([&] { return loaded; })) << address.toStdString();
        QObject::disconnect(c);
    }
    void waitForLocation(const QString& address)
    {
        EXPECT_TRUE(waitUntil([&] { return browser.LocationURL() == address; }))
            << browser.LocationURL().toStdString() << " is not " << address.toStdString();
    }
    // Every emission of a signal of the browser, with its first argument.
    template <class Signal>
    QStringList* record(Signal signal)
    {
        auto* list = new QStringList;
        recorded.emplace_back(list);
        QObject::connect(&browser, signal, &browser, [list](const QString& text) { *list << text; });
        return list;
    }

    // A person's click in the middle of the page, through the widget that shows it.
    void clickPage()
    {
        QWidget* shown = browser.view()->focusProxy();
        ASSERT_NE(shown, nullptr);
        QTest::mouseClick(shown, Qt::LeftButton, {}, shown->rect().center());
    }
    // Stands for the main window: takes every new window and remembers its address.
    struct Owner : TWebBrowserOwner {
        QStringList requested;
        bool NewWindow(const QString& URL) override
        {
            requested << URL;
            return true;
        }
        QString FileDownload(const QString&, const QString&) override { return {}; }
    };
    const QStringList* takeNewWindows()
    {
        browser.setOwner(&owner);
        return &owner.requested;
    }

    QTemporaryDir dir;
    Owner owner;
    TWebEngineBrowser browser;
    std::vector<std::unique_ptr<QStringList>> recorded;
};

TEST_F(WebEngineBrowser, TitleChangeOnEveryPageEvenWithTheSameTitle)
{
    QStringList* titles = record(&TWebBrowser_V1::TitleChange);
    open(url("a.htm"));
    const auto afterFirst = titles->size();
    EXPECT_GE(afterFirst, 1);
    open(url("b.htm"));
    EXPECT_GT(titles->size(), afterFirst);
    EXPECT_EQ(browser.LocationURL(), url("b.htm"));
}

TEST_F(WebEngineBrowser, HistoryAndHome)
{
    open(url("a.htm"));
    open(url("b.htm"));
    QStringList* titles = record(&TWebBrowser_V1::TitleChange);
    browser.GoBack();
    waitForLocation(url("a.htm"));
    // The title event follows the page shown within a moment, or when it has loaded.
    EXPECT_TRUE(waitUntil([&] { return !titles->empty(); }));
    browser.GoForward();
    waitForLocation(url("b.htm"));
    // Home is the first address the control opened.
    browser.GoHome();
    waitForLocation(url("a.htm"));
    // Without history, Back does nothing.
    TWebEngineBrowser fresh;
    fresh.GoBack();
    fresh.Stop();
    fresh.Refresh();
    fresh.GoHome();
    EXPECT_TRUE(fresh.LocationURL().isEmpty());
}

TEST_F(WebEngineBrowser, StatusTextForLoads)
{
    QStringList* texts = record(&TWebBrowser_V1::StatusTextChange);
    open(url("a.htm"));
    EXPECT_TRUE(texts->contains("Done")) << texts->join('|').toStdString();

    // A server that keeps the page waiting: the address being opened is shown meanwhile.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    std::vector<QTcpSocket*> waiting;
    bool answer = false;
    const auto reply = [](QTcpSocket* socket) {
        socket->write("HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n<html><body>slow</body></html>");
        socket->disconnectFromHost();
    };
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            if (answer)
                reply(socket);
            else
                waiting.push_back(socket);
        }
    });
    const QString slow = QStringLiteral("http://127.0.0.1:%1/slow.htm").arg(server.serverPort());
    texts->clear();
    browser.Navigate(slow);
    EXPECT_TRUE(waitUntil([&] { return texts->contains("Opening page " + slow); })) << texts->join('|').toStdString();
    answer = true;
    for (QTcpSocket* socket : waiting)
        reply(socket);
    EXPECT_TRUE(waitUntil([&] { return texts->contains("Done"); })) << texts->join('|').toStdString();
    EXPECT_EQ(browser.LocationURL(), slow);
}

TEST_F(WebEngineBrowser, NewWindowIsAskedBeforeAnyWindowIsMade)
{
    open(url("link.htm"));
    const QStringList* requested = takeNewWindows();
    // Only browser windows count: the engine may make helper widgets of its own on a loaded machine.
    const auto browserWindows = [] {
        int count = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            count += qobject_cast<TWebBrowser_V1*>(w) ? 1 : 0;
        return count;
    };
    const int windowsBefore = browserWindows();
    clickPage();
    EXPECT_TRUE(waitUntil([&] { return !requested->isEmpty(); }));
    ASSERT_EQ(*requested, QStringList{url("b.htm")});
    EXPECT_FALSE(waitUntil([&] { return browserWindows() != windowsBefore; }, 300));
    EXPECT_EQ(browser.LocationURL(), url("link.htm"));
}

TEST_F(WebEngineBrowser, NewWindowsNeedAPersonOnePerClick)
{
    const QStringList* requested = takeNewWindows();
    const QStringList* status = record(&TWebBrowser_V1::StatusTextChange);
    // Eight windows by script as the page loads: none.
    write("opener.htm",
          "<html><body><script>for (let i = 0; i < 8; ++i) window.open('b.htm?' + i);"
          "document.title = 'opened'</script></body></html>");
    open(url("opener.htm"));
    EXPECT_FALSE(waitUntil([&] { return !requested->isEmpty(); }, 500)) << requested->join('|').toStdString();
    EXPECT_EQ(status->filter("New window refused (no user action)").size(), 1) << status->join('|').toStdString();

    // A click whose handler asks for three more as well: one window, the link's own.
    open(url("link.htm") + "?extra=3");
    clickPage();
    EXPECT_TRUE(waitUntil([&] { return !requested->isEmpty(); }));
    EXPECT_FALSE(waitUntil([&] { return requested->size() > 1; }, 500)) << requested->join('|').toStdString();
    // The label says so once a page, however many were refused.
    EXPECT_EQ(status->filter("New window refused").size(), 2) << status->join('|').toStdString();
}

} // namespace

namespace {

TEST_F(WebEngineBrowser, UnhandledNewWindowOpensOneOfItsOwn)
{
    open(url("link.htm"));
    const auto before = QApplication::topLevelWidgets().size();
    clickPage();
    EXPECT_TRUE(waitUntil([&] { return QApplication::topLevelWidgets().size() > before; }));
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != &browser && qobject_cast<TWebEngineBrowser*>(w))
            w->close();
}

} // namespace
