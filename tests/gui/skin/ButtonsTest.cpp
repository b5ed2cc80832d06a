// The skin buttons: registry limits, tooltips, order, clearing, overlapping and their clicks.
#include "SkinFixture.h"

#include <QApplication>
#include <QMouseEvent>

#include "skin/SkinFile.h"

namespace {

// Adds buttons one value line at a time through addSkinButton. The section name gives both the
// button's kind and its tooltip.
class Buttons : public SkinFixture {
protected:
    void SetUp() override { writePicture("b.bmp", QImage(8, 8, QImage::Format_RGB32)); }

    // Built anew on each call, so a baseTop set by a test applies to the next add. The browser
    // command and jump callbacks come from target(), and the tests read their calls back from
    // commands and jumps.
    skin::ButtonContext context()
    {
        auto t = target();
        return {&form, skinDir, baseTop, t.services.browserCommand, t.services.jump};
    }
    bool add(const QByteArray& section, const QByteArray& value)
    {
        return addSkinButton(buttons, context(), section, value, skin::tooltipOf(section));
    }
    // Returns null instead of failing when the kind has fewer than i + 1 buttons. The static_cast
    // relies on each registered control being a TSkinButton.
    TSkinButton* button(const QByteArray& kind, size_t i = 0)
    {
        const auto list = buttons.controls(kind);
        return i < list.size() ? static_cast<TSkinButton*>(list[i]) : nullptr;
    }
    // Sends a left press and then a release at the same point, given in widget coordinates. The
    // global position is derived from that point so the two agree.
    static void click(QWidget* w, QPoint at = {2, 2})
    {
        QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(w, &press);
        QApplication::sendEvent(w, &release);
    }
};

TEST_F(Buttons, BrowserButtonsCallTheirCommandWithTheirTooltip)
{
    struct Case {
        const char* section;
        const char* tooltip;
        const char* command;
    };
    // Each browser kind has its own tooltip and its own command. The sixth item of the value is
    // not checked for these kinds.
    const Case cases[] = {
        {"Back Button", "Go back ", "GoBack"},       {"Forward Button", "Go forward", "GoForward"},
        {"Reload Button", "Reload page", "Refresh"}, {"Stop Button", "Stop it", "Stop"},
        {"Home Button", "Home page", "GoHome"},
    };
    int x = 0;
    for (const auto& c : cases) {
        // Six items: picture, left, top, width, height and one more. Each button sits 10 pixels to
        // the right of the previous one.
        ASSERT_TRUE(add(c.section, "b.bmp," + QByteArray::number(x) + ",0,8,8,ignored"));
        x += 10;
        TSkinButton* b = button(c.section);
        ASSERT_TRUE(b) << c.section;
        EXPECT_EQ(b->toolTip(), QString::fromLatin1(c.tooltip));
        EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(b->hasScaledContents());
        EXPECT_EQ(b->info()->kind, c.section);
        // index is the button's number within its kind, counted from 1.
        EXPECT_EQ(b->info()->index, "1");
        EXPECT_EQ(b->info()->imageFile, skinDir + "b.bmp");
        EXPECT_TRUE(b->info()->target.isEmpty());
        click(b);
        EXPECT_EQ(commands.back(), c.command);
    }
    EXPECT_EQ(commands.size(), 5u);
}

TEST_F(Buttons, JumpButtonCarriesItsTargetAndClicksDispatch)
{
    // baseTop is subtracted from the top written in the value: 25 - 5 = 20.
    baseTop = 5;
    // Nine items: picture, the four numbers, the target (also used as the tooltip), an item not
    // checked here, the parameters and the auto-search flag.
    ASSERT_TRUE(add("Jump Button", "b.bmp,10,25,30,20,HTML:http://127.0.0.1/,x,H:,true"));
    TSkinButton* b = button("Jump Button");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->geometry(), QRect(10, 20, 30, 20)); // stretched to its rectangle
    EXPECT_EQ(b->toolTip(), "HTML:http://127.0.0.1/");
    EXPECT_EQ(b->info()->parameters, "H:");
    EXPECT_TRUE(b->info()->autoSearch);
    click(b);
    EXPECT_EQ(jumps, std::vector<QByteArray>{"HTML:http://127.0.0.1/"});
    // An empty target gives an empty tooltip.
    ASSERT_TRUE(add("Jump Button", "b.bmp,10,25,30,20,,x,H:,false"));
    EXPECT_EQ(button("Jump Button", 1)->toolTip(), "");
    EXPECT_EQ(button("Jump Button", 1)->info()->index, "2");
}

TEST_F(Buttons, BadValuesAreSkipped)
{
    EXPECT_FALSE(add("Back Button", "b.bmp,1,2,3,4")); // five items
    EXPECT_FALSE(add("Back Button", "b.bmp,1,x,3,4,back")); // not an integer
    EXPECT_FALSE(add("Back Button", "gone.bmp,1,2,3,4,back")); // no picture
    EXPECT_FALSE(add("Jump Button", "b.bmp,1,2,3,4,HTML:x,,H:")); // eight items
    EXPECT_TRUE(add("Back Button", "")); // nothing asked for
    // Failed adds leave no kind registered. The empty value succeeds yet creates nothing.
    EXPECT_TRUE(buttons.kinds().empty());
    EXPECT_TRUE(form.findChildren<TSkinButton*>().isEmpty()); // nothing invisible left behind
}

TEST_F(Buttons, OnePerBrowserKindAndThreeHundredJumps)
{
    EXPECT_TRUE(add("Back Button", "b.bmp,1,2,3,4,back"));
    EXPECT_TRUE(add("Back Button", "b.bmp,1,2,3,4,back")); // full: skipped, yet no failure
    EXPECT_EQ(buttons.count("Back Button"), 1);
    // 301 adds: the last one is refused, because the jump kind holds at most 300.
    for (int i = 0; i < 301; ++i)
        add("Jump Button", "b.bmp,1,2,3,4,HTML:x" + QByteArray::number(i) + ",,H:,false");
    EXPECT_EQ(buttons.count("Jump Button"), 300);
    // Index 299 is the last button kept, so the first 300 adds are the ones that win.
    EXPECT_EQ(button("Jump Button", 299)->info()->target, "HTML:x299");
    EXPECT_FALSE(buttons.canAdd("Jump Button"));
}

TEST_F(Buttons, AtMostTenKinds)
{
    // Twelve distinct kinds against a limit of ten, so Kind 10 and Kind 11 are refused.
    for (int i = 0; i < 12; ++i)
        add("Kind " + QByteArray::number(i), "b.bmp,1,2,3,4,x");
    EXPECT_EQ(buttons.kinds().size(), 10u);
    EXPECT_FALSE(buttons.canAdd("Kind 11"));
    EXPECT_EQ(buttons.count("Kind 11"), 0);
    // A kind outside the table gets no action.
    click(button("Kind 0"));
    EXPECT_TRUE(commands.empty() && jumps.empty());
}

TEST_F(Buttons, ClearDestroysEveryButton)
{
    add("Back Button", "b.bmp,1,2,3,4,back");
    add("Jump Button", "b.bmp,1,2,3,4,HTML:x,,H:,false");
    QPointer<QWidget> back = button("Back Button");
    // clear deletes the widgets, which nulls the QPointer, and it also restarts the index
    // numbering.
    buttons.clear();
    EXPECT_TRUE(back.isNull());
    EXPECT_TRUE(buttons.kinds().empty());
    EXPECT_EQ(buttons.count("Jump Button"), 0);
    add("Jump Button", "b.bmp,1,2,3,4,HTML:y,,H:,false");
    EXPECT_EQ(button("Jump Button")->info()->index, "1");
    // Buttons the window destroyed itself are simply forgotten.
    delete button("Jump Button");
    // This clear must not touch the button that was already deleted; the test passes by not
    // crashing.
    buttons.clear();
}

TEST_F(Buttons, TheLaterOfTwoOverlappingButtonsTakesTheClick)
{
    form.resize(100, 100);
    form.show();
    add("Jump Button", "b.bmp,10,10,40,40,HTML:under,,H:,false");
    add("Jump Button", "b.bmp,30,30,40,40,HTML:over,,H:,false");
    // childAt returns the topmost child, the later-created one. The click goes to it at the same
    // form point, mapped into its own coordinates.
    QWidget* hit = form.childAt(35, 35);
    ASSERT_TRUE(hit);
    click(hit, hit->mapFrom(&form, QPoint(35, 35)));
    EXPECT_EQ(jumps, std::vector<QByteArray>{"HTML:over"});
}

TEST_F(Buttons, OnlyALeftClickOverTheButtonCounts)
{
    add("Back Button", "b.bmp,0,0,8,8,back");
    TSkinButton* b = button("Back Button");
    // A right-button press and release must not act, and neither may a left press whose release
    // lands at (50, 50), outside the 8x8 button.
    QMouseEvent rightPress(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::RightButton,
                           Qt::NoModifier);
    QMouseEvent rightRelease(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::RightButton, Qt::NoButton,
                             Qt::NoModifier);
    QApplication::sendEvent(b, &rightPress);
    QApplication::sendEvent(b, &rightRelease);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent releaseOutside(QEvent::MouseButtonRelease, QPointF(50, 50), QPointF(50, 50), Qt::LeftButton,
                               Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(b, &press);
    QApplication::sendEvent(b, &releaseOutside);
    EXPECT_TRUE(commands.empty());
}

TEST_F(Buttons, HugeCountWithFewKeysCostsNothing)
{
    auto t = target();
    // Count is the largest int, and only keys 1 and 3 exist. Key 2 is absent, yet key 3 still
    // makes a button, giving two.
    const auto file = skin::SkinFile::fromText(
        "[Jump Button]\nCount=2147483647\n1=b.bmp,1,2,3,4,HTML:a,,H:,false\n3=b.bmp,1,2,3,4,HTML:c,,H:,false\n");
    skin::createSkinButtons(t, file);
    EXPECT_EQ(buttons.count("Jump Button"), 2);
    // Count below the keys written ends the list; Count 0 makes none.
    buttons.clear();
    skin::createSkinButtons(
        t,
        skin::SkinFile::fromText(
            "[Jump Button]\nCount=1\n1=b.bmp,1,2,3,4,HTML:a,,H:,false\n2=b.bmp,1,2,3,4,HTML:b,,H:,false\n"));
    // Count=1 stops after key 1 even though key 2 exists.
    EXPECT_EQ(buttons.count("Jump Button"), 1);
    buttons.clear();
    skin::createSkinButtons(t, skin::SkinFile::fromText("[Jump Button]\nCount=0\n1=b.bmp,1,2,3,4,HTML:a,,H:,false\n"));
    EXPECT_EQ(buttons.count("Jump Button"), 0);
    // A key far beyond the others, with a huge Count: reached at once, not by counting to it.
    buttons.clear();
    skin::createSkinButtons(
        t, skin::SkinFile::fromText("[Jump Button]\nCount=2147483647\n999999999=b.bmp,1,2,3,4,HTML:z,,H:,false\n"));
    EXPECT_EQ(buttons.count("Jump Button"), 1);
    buttons.clear();
    // No Count: one jump button.
    skin::createSkinButtons(t,
                            skin::SkinFile::fromText(
                                "[Jump Button]\n1=b.bmp,1,2,3,4,HTML:a,,H:,false\n2=b.bmp,1,2,3,4,HTML:b,,H:,false\n"));
    EXPECT_EQ(buttons.count("Jump Button"), 1);
}

TEST_F(Buttons, LoaderOrder)
{
    auto t = target();
    // The Stop Button line has only five items, so it makes no kind. The rest are created as Back,
    // Reload, Home and then Jump, whatever their order in the file.
    skin::createSkinButtons(
        t,
        skin::SkinFile::fromText(
            "[Jump Button]\nCount=1\n1=b.bmp,1,2,3,4,HTML:a,,H:,false\n[Home Button]\n1=b.bmp,1,2,3,4,h\n"
            "[Back Button]\n1=b.bmp,1,2,3,4,b\n[Stop Button]\n1=b.bmp,1,2,3,4\n[Reload Button]\n1=b.bmp,1,2,3,4,r\n"));
    EXPECT_EQ(buttons.kinds(), (std::vector<QByteArray>{"Back Button", "Reload Button", "Home Button", "Jump Button"}));
    // Created in that order, so each later one lies above the earlier ones.
    const auto children = form.findChildren<TSkinButton*>();
    ASSERT_EQ(children.size(), 4);
    EXPECT_EQ(children.front()->info()->kind, "Back Button");
    EXPECT_EQ(children.back()->info()->kind, "Jump Button");
}

} // namespace
