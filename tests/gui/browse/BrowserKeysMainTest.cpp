// The usual browser keys on the main window: a key nothing below took becomes the same command a
// skin button gives; keys the address box uses stay there.
#include "gui/app/MainFixture.h"

#include "skin/SkinButtons.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>

namespace {

class BrowserKeysMain : public MainFixture {
protected:
    void SetUp() override
    {
        // A shaped skin with an address box and a Back button.
        writeConfig("skin");
        write("skin/index.htm", "<html></html>");
        write("skin/Skin.kzp",
              "[Version]\nVer=1.0.0\n[BaseTOP]\n1=0,0\n[FirstURL]\n1=FILE:index.htm\n"
              "[Background Image]\n1=bg.bmp\n[HTML]\n1=h,5,40,300,100,1,0\n"
              "[URL status text]\n1=s,5,145,300,10,1,0\n[URL address]\n1=a,40,5,200,20,1,0\n"
              "[Exit Button]\n1=b.bmp,290,5,20,20,1,0\n[SIZE]\n1=9\n2=11\n[COLOR]\n2=0\n"
              "[FONTNAME]\n1=DejaVu Sans\n[FONTSTYLE]\n1=fsBold\n"
              "[Back Button]\n1=b.bmp,5,5,20,20,x\n");
        for (const auto& [name, size] : {std::pair{"skin/bg.bmp", QSize(320, 160)}, {"skin/b.bmp", QSize(20, 20)}}) {
            QImage picture(size, QImage::Format_RGB32);
            picture.fill(Qt::gray);
            // The bottom-left pixel is the transparent colour: only that one is cut out.
            picture.setPixelColor(0, size.height() - 1, Qt::magenta);
            ASSERT_TRUE(picture.save(host(name), "BMP"));
        }
        w = create();
        ASSERT_TRUE(messages.texts.isEmpty()) << messages.texts.join('|').toStdString();
    }
    QByteArray readSkin() const
    {
        QFile f(host("skin/Skin.kzp"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A key press as the widget chain would deliver it: to `target`, then up while nobody takes it.
    bool press(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent e(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(target, &e);
        return e.isAccepted();
    }

    // The window on screen and active, as a user has it.
    void showActive(TfrmMain& window)
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Keys typed on the keyboard: through the window system to whichever widget has the focus.
    void type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(w->windowHandle(), Qt::Key(key), modifiers);
    }
    void type(const char* text)
    {
        for (; *text; ++text)
            QTest::keyClick(w->windowHandle(), *text);
    }
    QWidget* focused() const { return QApplication::focusWidget(); }

    std::unique_ptr<TfrmMain> w;
};

TEST_F(BrowserKeysMain, KeysThePageLeftBecomeBrowserCommands)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* call; // nullptr: nothing happens and the key stays unused
    };
    const Case cases[] = {
        {Qt::Key_Left, Qt::AltModifier, "GoBack"},
        {Qt::Key_Right, Qt::AltModifier, "GoForward"},
        {Qt::Key_F5, Qt::NoModifier, "Refresh"},
        {Qt::Key_R, Qt::ControlModifier, "Refresh"},
        {Qt::Key_Escape, Qt::NoModifier, "Stop"},
        {Qt::Key_Home, Qt::AltModifier, "GoHome"},
        {Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier, "ZoomIn"},
        {Qt::Key_Minus, Qt::ControlModifier, "ZoomOut"},
        {Qt::Key_0, Qt::ControlModifier, "ZoomReset"},
        {Qt::Key_Left, Qt::NoModifier, nullptr},
        {Qt::Key_F6, Qt::NoModifier, nullptr},
        {Qt::Key_R, Qt::NoModifier, nullptr},
    };
    for (const Case& c : cases) {
        browser().calls.clear();
        const bool taken = press(w->controls().myHTML, c.key, c.modifiers);
        if (c.call) {
            EXPECT_EQ(browser().calls, QStringList{c.call}) << c.call;
            EXPECT_TRUE(taken) << c.call;
        } else {
            EXPECT_TRUE(browser().calls.isEmpty()) << browser().calls.join('|').toStdString();
            EXPECT_FALSE(taken) << c.key;
        }
    }
}

TEST_F(BrowserKeysMain, KeysTakeTheSamePathAsTheSkinButtons)
{
    // The skin's Back button and Alt+Left end in the same command, from anywhere on the window.
    const auto buttons = w->hotSpots().controls("Back Button");
    ASSERT_EQ(buttons.size(), 1u);
    auto* back = qobject_cast<TSkinButton*>(buttons.front());
    ASSERT_NE(back, nullptr);
    browser().calls.clear();
    back->click();
    press(back, Qt::Key_Left, Qt::AltModifier);
    press(w->controls().ImageBGD, Qt::Key_Left, Qt::AltModifier);
    EXPECT_EQ(browser().calls, (QStringList{"GoBack", "GoBack", "GoBack"}));
}

TEST_F(BrowserKeysMain, CtrlLSelectsTheAddressAndTheBoxKeepsItsOwnKeys)
{
    w->controls().myURLa->setEditText("http://a.example/page");
    w->controls().myURLa->lineEdit()->setCursorPosition(3);
    press(w->controls().myHTML, Qt::Key_L, Qt::ControlModifier);
    EXPECT_EQ(w->controls().myURLa->lineEdit()->selectedText(), "http://a.example/page");
    // Home moves the cursor in the box; Enter still opens the typed text, and only that.
    browser().calls.clear();
    press(w->controls().myURLa->lineEdit(), Qt::Key_Home);
    EXPECT_EQ(w->controls().myURLa->lineEdit()->cursorPosition(), 0);
    press(w->controls().myURLa->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(browser().navigations(), QStringList{"http://a.example/page"});
    // A browser key typed in the box reaches the browser all the same.
    browser().calls.clear();
    press(w->controls().myURLa->lineEdit(), Qt::Key_F5);
    EXPECT_EQ(browser().calls, QStringList{"Refresh"});
}

TEST_F(BrowserKeysMain, EnterInTheAddressBoxOpensTheTypedTextWhateverTheModifiers)
{
    showActive(*w);
    type(Qt::Key_L, Qt::ControlModifier);
    type("about:blank#x");
    EXPECT_EQ(w->controls().myURLa->currentText(), "about:blank#x");
    browser().calls.clear();
    type(Qt::Key_Return);
    type(Qt::Key_Enter, Qt::KeypadModifier | Qt::ShiftModifier);
    EXPECT_EQ(browser().navigations(), (QStringList{"about:blank#x", "about:blank#x"}));
    // Typing is not visiting: the list stays as it was; other keys open nothing and still type.
    EXPECT_EQ(w->controls().myURLa->count(), 0);
    type("y");
    EXPECT_EQ(w->controls().myURLa->currentText(), "about:blank#xy");
    EXPECT_EQ(browser().navigations().size(), 2);
}

TEST_F(BrowserKeysMain, EnterDropsEmptyAndOverlongAddresses)
{
    showActive(*w);
    type(Qt::Key_L, Qt::ControlModifier);
    browser().calls.clear();
    w->controls().myURLa->setEditText("");
    type(Qt::Key_Return);
    const QString path = "http://h/" + QString(512 - 9, 'a');
    w->controls().myURLa->setEditText(path + "b");
    type(Qt::Key_Return);
    EXPECT_TRUE(browser().navigations().isEmpty());
    // The box still shows what was typed.
    EXPECT_EQ(w->controls().myURLa->currentText(), path + "b");
    w->controls().myURLa->setEditText(path);
    type(Qt::Key_Return);
    EXPECT_EQ(browser().navigations(), QStringList{path});
}

TEST_F(BrowserKeysMain, TheKeyboardStartsInThePageAndHotSpotsGetItOnlyByTab)
{
    showActive(*w);
    EXPECT_EQ(focused(), w->controls().myHTML);
    // Enter and Space reach no hot-spot: the exit picture above all.
    type(Qt::Key_Return);
    type(Qt::Key_Space);
    EXPECT_EQ(terminated, 0);
    // A click on a hot-spot acts and leaves the keyboard where it was.
    browser().calls.clear();
    const QWidget* back = w->hotSpots().controls("Back Button").front();
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, back->geometry().center());
    EXPECT_EQ(browser().calls, QStringList{"GoBack"});
    EXPECT_EQ(focused(), w->controls().myHTML);
    // The engine swaps the widget inside the page area that holds the keyboard: it stays there.
    auto* inner = new QWidget(w->controls().myHTML);
    inner->setFocusPolicy(Qt::StrongFocus);
    inner->show();
    inner->setFocus();
    ASSERT_EQ(focused(), inner);
    inner->hide();
    EXPECT_EQ(focused(), w->controls().myHTML);
    // Tab still walks the hot-spots, and there Enter acts as a click.
    type(Qt::Key_Tab);
    EXPECT_EQ(focused(), back);
    browser().calls.clear();
    type(Qt::Key_Return);
    EXPECT_EQ(browser().calls, QStringList{"GoBack"});
}

TEST_F(BrowserKeysMain, WithoutAPageAreaTheKeyboardStartsInTheAddressBox)
{
    QByteArray package = readSkin();
    package.replace("1=h,5,40,300,100,1,0", "1=h,5,40,300,100,0,0");
    write("skin/Skin.kzp", package);
    w = create();
    showActive(*w);
    EXPECT_EQ(focused(), w->controls().myURLa);
    type(Qt::Key_Space);
    EXPECT_EQ(terminated, 0);
}

TEST_F(BrowserKeysMain, CtrlLWithoutAnAddressBoxIsLeftAlone)
{
    writeSkin("bare", "1.0.0");
    writeConfig("bare");
    auto bare = create();
    ASSERT_TRUE(bare->controls().myURLa->isHidden());
    QKeyEvent e(QEvent::KeyPress, Qt::Key_L, Qt::ControlModifier);
    QCoreApplication::sendEvent(bare->controls().myHTML, &e);
    EXPECT_FALSE(e.isAccepted());
    EXPECT_FALSE(bare->controls().myURLa->lineEdit()->hasSelectedText());
}

} // namespace
