// Which picture a hot-spot shows as the pointer, the keys and the focus come and go.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "skin/ButtonLook.h"

namespace {

using skin::ButtonLook;
using skin::Look;
using skin::LookSet;

// kAll provides every look's picture, kNone only the normal one and kHoverOnly the hover picture
// alone, so the cases can check each fallback.
constexpr LookSet kAll{.hover = true, .down = true, .focus = true};
constexpr LookSet kNone{};
constexpr LookSet kHoverOnly{.hover = true};

// One event per letter: E enter, L leave, i pointer back inside while held, o pointer outside while
// held, P left press, R release inside, r release outside, K space down, U space up, F focus in,
// f focus out, Z reset.
struct Case {
    const char* name;
    const char* events;
    // The look pictures the skin provides, passed to shown and drawsFocusOutline.
    LookSet pictures;
    // The look expected once every event is applied.
    Look shown;
    // How many release or keyRelease calls should report a click.
    int clicks;
    // Whether a focus outline is expected on top of the picture.
    bool outline;
};

// EPo keeps the button held with the pointer outside, so Normal shows, and EPoi brings the pointer
// back so Down returns. A focused button with no Focus picture draws an outline instead, and
// hovering over a focused one shows Hover but keeps the outline.
const Case kCases[] = {
    {"Rest", "", kAll, Look::Normal, 0, false},
    {"Hover", "E", kAll, Look::Hover, 0, false},
    {"HoverThenLeave", "EL", kAll, Look::Normal, 0, false},
    {"Press", "EP", kAll, Look::Down, 0, false},
    {"Click", "EPR", kAll, Look::Hover, 1, false},
    {"DraggedOffWhileHeld", "EPo", kAll, Look::Normal, 0, false},
    {"DraggedBackWhileHeld", "EPoi", kAll, Look::Down, 0, false},
    {"ReleaseOutside", "EPor", kAll, Look::Normal, 0, false},
    {"ReleaseOutsideThenLeave", "EPorL", kAll, Look::Normal, 0, false},
    {"ReleaseWithoutPress", "ER", kAll, Look::Hover, 0, false},
    {"SecondReleaseIsNoClick", "EPRR", kAll, Look::Hover, 1, false},
    {"DownFallsBackToHover", "EP", kHoverOnly, Look::Hover, 0, false},
    {"NothingButNormal", "EP", kNone, Look::Normal, 0, false},
    {"NoPicturesClickStillWorks", "EPR", kNone, Look::Normal, 1, false},
    {"FocusPicture", "F", kAll, Look::Focus, 0, false},
    {"FocusWithoutPictureDrawsOutline", "F", kHoverOnly, Look::Normal, 0, true},
    {"HoverOverFocusedKeepsAMark", "FE", kAll, Look::Hover, 0, true},
    {"FocusOut", "Ff", kAll, Look::Normal, 0, false},
    {"SpaceHeld", "FK", kAll, Look::Down, 0, true},
    {"SpaceReleased", "FKU", kAll, Look::Focus, 1, false},
    {"SpaceUpWithoutDown", "FU", kAll, Look::Focus, 0, false},
    {"FocusLostWhileSpaceHeld", "FKfU", kAll, Look::Normal, 0, false},
    {"ResetForgetsThePress", "EPZR", kAll, Look::Hover, 0, false},
    {"ResetForgetsTheHover", "EZ", kAll, Look::Normal, 0, false},
};

// Prints only the case name, so a failing parameter reads well in test output.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class Looks : public ::testing::TestWithParam<Case> { };

TEST_P(Looks, ShowsTheRightPicture)
{
    const Case& c = GetParam();
    ButtonLook look;
    int clicks = 0;
    // Events are applied in string order, and an unknown letter fails the test rather than being
    // skipped.
    for (const char* e = c.events; *e; ++e) {
        switch (*e) {
        case 'E': look.pointerInside(true); break;
        case 'L': look.pointerInside(false); break;
        case 'i': look.pointerInside(true); break;
        case 'o': look.pointerInside(false); break;
        case 'P': look.press(); break;
        // release returns whether the press ended as a click, and only true counts.
        case 'R': clicks += look.release(true) ? 1 : 0; break;
        case 'r': clicks += look.release(false) ? 1 : 0; break;
        case 'K': look.keyPress(); break;
        case 'U': clicks += look.keyRelease() ? 1 : 0; break;
        case 'F': look.focusIn(); break;
        case 'f': look.focusOut(); break;
        case 'Z': look.reset(); break;
        default: FAIL() << "unknown event " << *e;
        }
    }
    EXPECT_EQ(look.shown(c.pictures), c.shown);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(look.drawsFocusOutline(c.pictures), c.outline);
}

// Test names come from the case names, which must therefore be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(Events, Looks, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(LookSuffix, NamesTheSkinSections)
{
    // Each suffix is the word that follows a button's section name for that look, as in the
    // checker table's Back Button Hover.
    EXPECT_STREQ(skin::lookSuffix(Look::Hover), "Hover");
    EXPECT_STREQ(skin::lookSuffix(Look::Down), "Down");
    EXPECT_STREQ(skin::lookSuffix(Look::Focus), "Focus");
}

} // namespace
