// Hover, pressed and focus pictures of the hot-spots, the keyboard path through them and their
// names for screen readers, on a small shaped skin in a shown window.
#include "SkinFixture.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QWindow>

#include "support/Wait.h"

namespace {

// Each look picture is one solid colour, so the pixel read by shown() tells which picture a button
// shows; the four colours must stay distinct for the checks to mean anything.
const QColor kNormal(90, 90, 90);
const QColor kHover(200, 40, 40);
const QColor kDown(40, 160, 40);
const QColor kFocus(40, 40, 200);

// Eight by eight matches the 8,8 size that package() gives every button, so a look picture fits
// its button without scaling.
QImage solid(const QColor& color, QSize size = {8, 8})
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Every log line of the skin category while it lives.
class SkinLog {
public:
    // Clears the lines left from an earlier instance, turns on info output for the skin category
    // and captures it until destruction.
    SkinLog()
    {
        lines().clear();
        QLoggingCategory::setFilterRules(QStringLiteral("vornaly.skin.info=true"));
        // qInstallMessageHandler takes a plain function pointer, so the lambda cannot capture; it
        // writes through the static lines() instead, and only lines whose category matches are
        // kept.
        previous_ = qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (QByteArray(context.category) == "vornaly.skin")
                lines() << text;
        });
    }
    // Puts back the handler that was in place and drops the filter rules. Instances should not
    // overlap, since each one clears the shared lines() and replaces the handler.
    ~SkinLog()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
    }
    // Static storage so that the capture-less handler and the tests can reach the same list.
    static QStringList& lines()
    {
        static QStringList all;
        return all;
    }

private:
    QtMessageHandler previous_ = nullptr;
};

class Looks : public SkinFixture {
protected:
    void SetUp() override
    {
        // All the pictures the packages name are written before any load. Forward, jump 1 and Back
        // share b.bmp, which is the normal colour.
        writePicture("bg.bmp", holedPicture(80, 60));
        writePicture("b.bmp", solid(kNormal));
        writePicture("exit.bmp", solid(kNormal));
        writePicture("hover.bmp", solid(kHover));
        writePicture("down.bmp", solid(kDown));
        writePicture("focus.bmp", solid(kFocus));
        // Lets the page take the keyboard focus so that the Tab walk below can end on it.
        myHTML->setFocusPolicy(Qt::StrongFocus);
        // The window's exit picture is a hot-spot button like the skin's own.
        delete ImageExit;
        // Gives the window's exit picture the same kind of button as the skin's hot-spots, so
        // hover, down and focus looks, keys and accessibility can be tested on it. Its tooltip
        // "exit" is the name the screen-reader test expects.
        ImageExit = new TSkinButton(&form);
        ImageExit->setToolTip(QStringLiteral("exit"));
    }

    // Back has every look, Forward and jump 1 none, jump 2 and the exit picture hover and down.
    static QByteArray package(const QByteArray& looks = kLooks)
    {
        // Every button is 8 by 8 at y 11. Back is at x 1, Forward at 11, jump 1 at 21, jump 2 at
        // 31 and exit at 70. Jump 1 targets HTML:a.htm, while jump 2 has an empty target. The look
        // sections are appended last, so a caller can leave them out or replace them.
        return "[Version]\nVer=1.0.0\n[BaseTOP]\n1=0,10\n[FirstURL]\n1=about:blank\n"
               "[Background Image]\n1=bg.bmp\n"
               "[HTML]\n1=h,0,40,80,30,1,0\n"
               "[URL status text]\n1=s,0,35,80,5,1,0\n"
               "[URL address]\n1=a,0,25,60,8,1,0\n"
               "[Exit Button]\n1=exit.bmp,70,11,8,8,1,0\n[SIZE]\n1=9\n2=11\n[COLOR]\n2=0\n"
               "[Back Button]\n1=b.bmp,1,11,8,8,x\n"
               "[Forward Button]\n1=b.bmp,11,11,8,8,x\n"
               "[Jump Button]\nCount=2\n1=b.bmp,21,11,8,8,HTML:a.htm,,,false\n2=b.bmp,31,11,8,8,,,,false\n" +
            looks;
    }
    // Back gets all three looks, jump 2 and exit get hover and down, and Forward and jump 1 get
    // none. Several tests rely on this split.
    static inline const QByteArray kLooks = "[Back Button Hover]\n1=hover.bmp\n[Back Button Down]\n1=down.bmp\n"
                                            "[Back Button Focus]\n1=focus.bmp\n"
                                            "[Jump Button Hover]\n2=hover.bmp\n[Jump Button Down]\n2=down.bmp\n"
                                            "[Exit Button Hover]\n1=hover.bmp\n[Exit Button Down]\n1=down.bmp\n";

    // Loading must report no failures before the form is shown.
    void loadAndShow(const QByteArray& text = package())
    {
        load(text);
        ASSERT_TRUE(failures.empty());
        form.show();
        // Pointer events go to windowHandle(), which exists and can take input only once the
        // window is shown and exposed, so this wait comes before any pointer() call.
        ASSERT_TRUE(waitUntil([this] { return form.windowHandle() && form.windowHandle()->isExposed(); }));
        // The pointer comes into the window over the skin picture, as it would on a desktop.
        pointer(QEvent::MouseMove, kBackground);
    }
    // QApplication::focusWidget() and key handling follow the active window, so the keyboard tests
    // call this before they set focus.
    void activate()
    {
        form.activateWindow();
        ASSERT_TRUE(waitUntil([this] { return form.isActiveWindow(); }));
    }

    TSkinButton* button(const QByteArray& kind, size_t i = 0)
    {
        const auto list = buttons.controls(kind);
        // Returns null when the skin has fewer than i+1 buttons of that kind. Callers assert on
        // the result before using it.
        return i < list.size() ? static_cast<TSkinButton*>(list[i]) : nullptr;
    }
    // SetUp put a TSkinButton there, so the cast holds for this fixture.
    TSkinButton* exitButton() { return static_cast<TSkinButton*>(ImageExit); }
    // Samples the centre of an 8 by 8 look picture. This is the pixel that a focus outline at the
    // edge leaves alone.
    static QColor shown(const TSkinButton* b) { return b->pixmap().toImage().pixelColor(4, 4); }

    // Pointer events go to the native window, so Qt itself works out enter, leave and the grab.
    void pointer(QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::NoButton)
    {
        // Only a press reports the button as held. A release or a plain move reports none, as a
        // real mouse does once it is let go.
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent e(type, at, form.mapToGlobal(at), button, held, Qt::NoModifier);
        // Sending to the native window instead of the widget makes Qt deliver enter and leave and
        // keep the mouse grab, which the drag checks depend on.
        QApplication::sendEvent(form.windowHandle(), &e);
    }
    void moveHeld(QPoint at)
    {
        // A move with the left button still held, which is how a drag off a pressed button and
        // back onto it is simulated.
        QMouseEvent e(QEvent::MouseMove, at, form.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.windowHandle(), &e);
    }
    static QPoint centre(const QWidget* w) { return w->geometry().center(); }
    // Lies outside every button rectangle in package(), since the buttons span y 11 to 18, so
    // moving here leaves any hot-spot.
    static constexpr QPoint kBackground{50, 4};

    static void key(QWidget* to, QEvent::Type type, int k, Qt::KeyboardModifiers mods = Qt::NoModifier,
                    bool repeat = false)
    {
        // No text is attached, so receivers react only to the key code. The repeat flag marks an
        // auto-repeated press.
        QKeyEvent e(type, k, mods, QString(), repeat);
        QApplication::sendEvent(to, &e);
    }
    static void press(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        // The release goes to whichever widget holds focus after the press. After Tab this is the
        // next control, as with a real keyboard. It is skipped when nothing holds the focus.
        key(QApplication::focusWidget(), QEvent::KeyPress, k, mods);
        if (QApplication::focusWidget())
            key(QApplication::focusWidget(), QEvent::KeyRelease, k, mods);
    }
    // The control that holds the focus, the address box for its line edit.
    QWidget* focused() const
    {
        QWidget* w = QApplication::focusWidget();
        // The address box takes the focus through its line edit, so comparing against myURLa needs
        // this mapping.
        return w && w == myURLa->lineEdit() ? myURLa : w;
    }
};

// For each of three buttons with hover and down looks, a drag off while held cancels the press,
// and then a full click acts exactly once.
TEST_F(Looks, PointerAndButtonChooseThePicture)
{
    loadAndShow();
    struct Case {
        const char* name;
        TSkinButton* button;
    };
    // These buttons report their clicks in different places: Back adds to commands, jump 2 adds to
    // jumps and exit calls the action set below. acted() adds all three up.
    const Case cases[] = {
        {"back", button("Back Button")}, {"jump 2", button("Jump Button", 1)}, {"exit", exitButton()}};
    int exits = 0;
    exitButton()->setAction([&](TSkinButton*) { ++exits; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.button);
        const QPoint in = centre(c.button);
        // Taken per case, so acted() counts only what this case caused.
        const size_t before = commands.size() + jumps.size() + static_cast<size_t>(exits);
        auto acted = [&] { return commands.size() + jumps.size() + static_cast<size_t>(exits) - before; };
        EXPECT_EQ(shown(c.button), kNormal);
        pointer(QEvent::MouseMove, in);
        EXPECT_EQ(shown(c.button), kHover);
        pointer(QEvent::MouseButtonPress, in, Qt::LeftButton);
        EXPECT_EQ(shown(c.button), kDown);
        // Dragged off while held: it no longer looks pressed, and letting go there does nothing.
        moveHeld(kBackground);
        // Leaving while held drops the down look entirely, not back to hover, because the pointer
        // is no longer over the button.
        EXPECT_EQ(shown(c.button), kNormal);
        moveHeld(in);
        EXPECT_EQ(shown(c.button), kDown);
        moveHeld(kBackground);
        pointer(QEvent::MouseButtonRelease, kBackground, Qt::LeftButton);
        EXPECT_EQ(shown(c.button), kNormal);
        // The release happened off the button after the drag, so no action may have been recorded.
        EXPECT_EQ(acted(), 0u);
        // Back in, a whole click, then away.
        pointer(QEvent::MouseMove, in);
        EXPECT_EQ(shown(c.button), kHover);
        pointer(QEvent::MouseButtonPress, in, Qt::LeftButton);
        pointer(QEvent::MouseButtonRelease, in, Qt::LeftButton);
        // After the release the pointer is still over the button, so it returns to hover.
        EXPECT_EQ(shown(c.button), kHover);
        EXPECT_EQ(acted(), 1u);
        pointer(QEvent::MouseMove, kBackground);
        EXPECT_EQ(shown(c.button), kNormal);
    }
    // Only Back issues a browser command. Jump 2 goes to jumps and exit goes to the counter.
    EXPECT_EQ(commands, std::vector<std::string>{"GoBack"});
    EXPECT_EQ(exits, 1);
}

// Buttons with no look pictures keep the very same pixmap through hover, press and release. This
// is checked by cacheKey, not just by colour.
TEST_F(Looks, ButtonsWithoutLooksNeverChange)
{
    // The same package with no look sections at all, and the buttons above that have none.
    for (const QByteArray& looks : {QByteArray(), kLooks}) {
        SCOPED_TRACE(looks.isEmpty() ? "no looks in the package" : "no looks for these buttons");
        // Commands and jumps are not reset between the two loads, so the counts at the end cover
        // both.
        loadAndShow(package(looks));
        // Forward and jump 1 never have looks. When the package has no look sections at all, Back,
        // jump 2 and exit are plain too.
        std::vector<TSkinButton*> plain = {button("Forward Button"), button("Jump Button", 0)};
        if (looks.isEmpty())
            plain.insert(plain.end(), {button("Back Button"), button("Jump Button", 1), exitButton()});
        for (TSkinButton* b : plain) {
            ASSERT_TRUE(b);
            // An unchanged cacheKey means the same pixmap object is still set, not merely one with
            // equal pixels.
            const qint64 picture = b->pixmap().cacheKey();
            EXPECT_FALSE(b->looks().hover || b->looks().down || b->looks().focus);
            pointer(QEvent::MouseMove, centre(b));
            pointer(QEvent::MouseButtonPress, centre(b), Qt::LeftButton);
            EXPECT_EQ(b->pixmap().cacheKey(), picture);
            pointer(QEvent::MouseButtonRelease, centre(b), Qt::LeftButton);
            pointer(QEvent::MouseMove, kBackground);
            EXPECT_EQ(b->pixmap().cacheKey(), picture);
            EXPECT_EQ(shown(b), kNormal);
        }
    }
    // Both loads clicked Forward and jump 1 once; the first also Back.
    EXPECT_EQ(commands, (std::vector<std::string>{"GoForward", "GoBack", "GoForward"}));
    // First load: jump 1 and jump 2 are clicked. Second load: jump 1 again. That makes 3 jumps,
    // even though jump 2 has an empty target.
    EXPECT_EQ(jumps.size(), 3u);
}

// A hover picture that cannot be used is dropped with a log line naming its section. A picture of
// another size is kept and stretched.
TEST_F(Looks, ABrokenLookIsSkippedAndLogged)
{
    // Written with raw bytes, not through writePicture, so the file exists but cannot be read as a
    // whole picture.
    write("cut.bmp", "BM\x10\x00");
    writePicture("big.bmp", solid(kHover, {16, 16}));
    struct Case {
        const char* name;
        QByteArray hover;
        bool kept;
    };
    // hover.png names no written file with that extension, so it falls into the unusable cases
    // with the others.
    const Case cases[] = {
        {"missing", "nothere.bmp", false},
        {"cut short", "cut.bmp", false},
        {"not a skin picture", "hover.png", false},
        {"another size is stretched", "big.bmp", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one case only, so the lines searched below come from this load alone.
        SkinLog log;
        loadAndShow(package("[Back Button Hover]\n1=" + c.hover + "\n[Back Button Down]\n1=down.bmp\n"));
        TSkinButton* back = button("Back Button");
        ASSERT_TRUE(back);
        pointer(QEvent::MouseMove, centre(back));
        // A skipped hover leaves the normal picture. The 16 by 16 picture still shows its colour
        // at the sampled pixel after it is stretched to 8 by 8.
        EXPECT_EQ(shown(back), c.kept ? kHover : kNormal);
        pointer(QEvent::MouseButtonPress, centre(back), Qt::LeftButton);
        EXPECT_EQ(shown(back), kDown); // the good look of the same button still works
        pointer(QEvent::MouseButtonRelease, centre(back), Qt::LeftButton);
        pointer(QEvent::MouseMove, kBackground);
        // Gathers every log line that mentions the section. The expectation requires "skipped"
        // exactly when the look was dropped.
        const QString line = log.lines().filter(QStringLiteral("Back Button Hover")).join('|');
        EXPECT_EQ(line.contains(QStringLiteral("skipped")), !c.kept) << line.toStdString();
    }
    // Each of the four cases clicks Back once, which gives one GoBack per case.
    EXPECT_EQ(commands.size(), std::size(cases));
}

// Tab walks the hot-spots in the order the skin lists them, then the exit picture, the address box
// and the page. Shift+Tab walks the same path back.
TEST_F(Looks, TabWalksTheHotSpotsInTheSkinsOrder)
{
    loadAndShow();
    activate();
    // Back, Forward and the jumps come in package order, followed by the exit picture, the address
    // box and the page.
    const std::vector<QWidget*> order = {button("Back Button"),
                                         button("Forward Button"),
                                         button("Jump Button", 0),
                                         button("Jump Button", 1),
                                         ImageExit,
                                         myURLa,
                                         myHTML};
    order.front()->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(focused(), order.front());
    for (size_t i = 1; i < order.size(); ++i) {
        press(Qt::Key_Tab);
        EXPECT_EQ(focused(), order[i]) << "Tab " << i;
    }
    // Starts with i at size-2: after the forward walk the focus is on the last control, index 6,
    // so the first Shift+Tab must land on index 5, and so on down to 0.
    for (size_t i = order.size() - 1; i-- > 0;) {
        press(Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(focused(), order[i]) << "Shift+Tab to " << i;
    }
    // A click does not take the focus from where it is.
    myURLa->setFocus(Qt::TabFocusReason);
    // Back is clicked while the address box has the focus; the focus must stay on the address box.
    pointer(QEvent::MouseButtonPress, centre(order.front()), Qt::LeftButton);
    pointer(QEvent::MouseButtonRelease, centre(order.front()), Qt::LeftButton);
    EXPECT_EQ(focused(), myURLa);
}

// Return and keypad Enter act on the press, and an auto-repeat press does not act again. Space
// acts only on release, and only while the button still holds the focus.
TEST_F(Looks, EnterAndSpaceActAsAClick)
{
    loadAndShow();
    activate();
    TSkinButton* back = button("Back Button");
    back->setFocus(Qt::TabFocusReason);
    // The first press acts: one GoBack.
    key(back, QEvent::KeyPress, Qt::Key_Return);
    key(back, QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, true); // held: no second click
    // The keypad Enter carries KeypadModifier, as real keypad keys do, and gives the second
    // GoBack.
    key(back, QEvent::KeyPress, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(commands.size(), 2u);
    key(back, QEvent::KeyPress, Qt::Key_Space);
    EXPECT_EQ(shown(back), kDown);
    EXPECT_EQ(commands.size(), 2u); // Space acts as it is let go
    // The release is what acts, giving the third GoBack. The button then shows its focus picture
    // again, not the down picture.
    key(back, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(shown(back), kFocus);
    EXPECT_EQ(commands, (std::vector<std::string>{"GoBack", "GoBack", "GoBack"}));
    // Space held while the focus moves on does not act later.
    key(back, QEvent::KeyPress, Qt::Key_Space);
    // Tab moves the focus to Forward while Space is still held on Back, so the release sent to
    // Back must not act.
    press(Qt::Key_Tab);
    key(back, QEvent::KeyRelease, Qt::Key_Space);
    EXPECT_EQ(commands.size(), 3u);

    TSkinButton* jump = button("Jump Button", 0);
    jump->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    ASSERT_EQ(jumps.size(), 1u);
    // The jump reports its target text as it appears in the package.
    EXPECT_EQ(jumps[0], "HTML:a.htm");
    int exits = 0;
    // The action is replaced so that Return on the exit picture is counted here.
    exitButton()->setAction([&](TSkinButton*) { ++exits; });
    exitButton()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_EQ(exits, 1);
}

// A button with a Focus picture shows it. A button without one gets an outline around its normal
// picture while it holds the focus.
TEST_F(Looks, TheFocusedHotSpotIsMarked)
{
    loadAndShow();
    activate();
    TSkinButton* back = button("Back Button");
    TSkinButton* forward = button("Forward Button");
    back->setFocus(Qt::TabFocusReason);
    // Its own Focus picture...
    EXPECT_EQ(shown(back), kFocus);
    EXPECT_FALSE(back->showsFocusOutline());
    // grab() shows what is actually painted. An edge pixel in the focus colour shows that no
    // outline is drawn over the Focus picture.
    EXPECT_EQ(back->grab().toImage().pixelColor(0, 0), kFocus);
    // ... else an outline drawn on the picture, gone with the focus.
    press(Qt::Key_Tab);
    ASSERT_EQ(focused(), forward);
    EXPECT_EQ(shown(back), kNormal);
    EXPECT_TRUE(forward->showsFocusOutline());
    const QImage marked = forward->grab().toImage();
    // The outline changes the edge pixel but leaves the centre in the normal colour.
    EXPECT_NE(marked.pixelColor(0, 0), kNormal);
    EXPECT_EQ(marked.pixelColor(4, 4), kNormal);
    press(Qt::Key_Tab);
    // Once the focus moves on, the outline is gone from the painted image too.
    EXPECT_FALSE(forward->showsFocusOutline());
    EXPECT_EQ(forward->grab().toImage().pixelColor(0, 0), kNormal);
}

// Every hot-spot shows up as a focusable button with a press action. Browser buttons use their
// tooltip text as the name. A jump uses its target, or "Jump Button" and its index when the target
// is empty. The exit picture uses its tooltip.
TEST_F(Looks, ScreenReadersSeeNamedButtons)
{
    loadAndShow();
    struct Case {
        TSkinButton* button;
        const char* name;
        const char* command;
    };
    // Jump 2 has an empty target in package(), so its name comes from kind and index.
    const Case cases[] = {
        {button("Back Button"), "Go back", "GoBack"},
        {button("Forward Button"), "Go forward", "GoForward"},
        {button("Jump Button", 0), "HTML:a.htm", nullptr},
        {button("Jump Button", 1), "Jump Button 2", nullptr},
        {exitButton(), "exit", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.button);
        // The press action is run only for buttons that issue a browser command, so
        // commands.back() always refers to the button in this case.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(c.button);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->role(), QAccessible::Button);
        EXPECT_EQ(a->text(QAccessible::Name), QString::fromUtf8(c.name));
        EXPECT_TRUE(a->state().focusable);
        ASSERT_TRUE(a->actionInterface());
        EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
        if (c.command) {
            a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            EXPECT_EQ(commands.back(), c.command);
        }
    }
}

// Counts the paints a widget receives.
class PaintCount : public QObject {
public:
    // Counts Paint events on that one widget without consuming them, because the filter always
    // returns false.
    explicit PaintCount(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Adds one for each Paint event and zero for any other event.
        paints += event->type() == QEvent::Paint;
        return false;
    }
};

// Moving across the hot-spots repaints only buttons that have a hover look. Forward and the page
// are never repainted.
TEST_F(Looks, HoveringRepaintsTheButtonsOnly)
{
    loadAndShow();
    // Flushes the paints caused by showing the window before the counters are installed.
    QCoreApplication::processEvents();
    PaintCount page(myHTML);
    TSkinButton* back = button("Back Button");
    PaintCount backPaints(back);
    PaintCount forwardPaints(button("Forward Button")); // no looks: nothing to repaint
    const std::vector<QWidget*> across = {back, button("Forward Button"), button("Jump Button", 1), ImageExit};
    for (QWidget* w : across) {
        pointer(QEvent::MouseMove, centre(w));
        QCoreApplication::processEvents();
    }
    pointer(QEvent::MouseMove, kBackground);
    QCoreApplication::processEvents();
    EXPECT_GT(backPaints.paints, 0);
    // Forward has no looks, so entering and leaving it changes no picture.
    EXPECT_EQ(forwardPaints.paints, 0);
    // The page is not repainted by any of these moves either.
    EXPECT_EQ(page.paints, 0);
}

} // namespace
