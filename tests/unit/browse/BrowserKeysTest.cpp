// The browser keys and the page zoom steps.
#include "browse/BrowserKeys.h"

#include <gtest/gtest.h>

using namespace browse;

namespace {

struct KeyCase {
    int key;
    Qt::KeyboardModifiers modifiers;
    std::optional<BrowserKey> command;
};

TEST(BrowserKeys, UsualKeysAndTheirNearMisses)
{
    // The hot-spots' commands and the keys' own actions, as the table below writes them.
    const BrowserKey Back = hotspot::Command::GoBack, Forward = hotspot::Command::GoForward,
                     Home = hotspot::Command::GoHome, Reload = hotspot::Command::Refresh, Stop = hotspot::Command::Stop,
                     FocusAddress = KeyAction::FocusAddress, ZoomIn = KeyAction::ZoomIn, ZoomOut = KeyAction::ZoomOut,
                     ZoomReset = KeyAction::ZoomReset;
    const Qt::KeyboardModifiers none = Qt::NoModifier, alt = Qt::AltModifier, ctrl = Qt::ControlModifier,
                                shift = Qt::ShiftModifier, pad = Qt::KeypadModifier;
    const KeyCase cases[] = {
        {Qt::Key_Left, alt, Back},
        {Qt::Key_Right, alt, Forward},
        {Qt::Key_Left, alt | pad, Back},
        {Qt::Key_Home, alt, Home},
        {Qt::Key_F5, none, Reload},
        {Qt::Key_R, ctrl, Reload},
        {Qt::Key_Escape, none, Stop},
        {Qt::Key_L, ctrl, FocusAddress},
        {Qt::Key_Plus, ctrl, ZoomIn},
        {Qt::Key_Plus, ctrl | shift, ZoomIn},
        {Qt::Key_Equal, ctrl, ZoomIn},
        {Qt::Key_Plus, ctrl | pad, ZoomIn},
        {Qt::Key_Minus, ctrl, ZoomOut},
        {Qt::Key_Minus, ctrl | pad, ZoomOut},
        {Qt::Key_0, ctrl, ZoomReset},
        {Qt::Key_0, ctrl | pad, ZoomReset},
        {Qt::Key_Back, none, Back},
        {Qt::Key_Refresh, none, Reload},
        // Plain arrows and Home move in the page or the address box; editing keys stay there.
        {Qt::Key_Left, none, std::nullopt},
        {Qt::Key_Home, none, std::nullopt},
        {Qt::Key_Left, alt | shift, std::nullopt},
        {Qt::Key_Left, ctrl, std::nullopt},
        {Qt::Key_F5, alt, std::nullopt},
        {Qt::Key_R, none, std::nullopt},
        {Qt::Key_R, ctrl | shift, std::nullopt},
        {Qt::Key_L, none, std::nullopt},
        {Qt::Key_L, ctrl | alt, std::nullopt},
        {Qt::Key_Escape, shift, std::nullopt},
        {Qt::Key_Plus, none, std::nullopt},
        {Qt::Key_0, none, std::nullopt},
        {Qt::Key_0, ctrl | alt, std::nullopt},
        {Qt::Key_Minus, alt, std::nullopt},
        {Qt::Key_A, ctrl, std::nullopt},
        {Qt::Key_C, ctrl, std::nullopt},
    };
    for (const KeyCase& c : cases) {
        const auto got = browserKeyFor(c.key, c.modifiers);
        EXPECT_EQ(got.has_value(), c.command.has_value()) << std::hex << c.key << " " << c.modifiers.toInt();
        if (got && c.command) {
            EXPECT_EQ(*got, *c.command) << browserKeyName(*got) << " for " << std::hex << c.key << " "
                                        << c.modifiers.toInt();
        }
    }
}

TEST(BrowserKeys, KeysOfAHotSpotsCommandAreNamedAsTheHotSpot)
{
    EXPECT_STREQ(browserKeyName(hotspot::Command::GoBack), "Back");
    EXPECT_STREQ(browserKeyName(hotspot::Command::Refresh), "Reload");
    EXPECT_STREQ(browserKeyName(KeyAction::FocusAddress), "FocusAddress");
}

TEST(ZoomSteps, InOutResetAndTheEnds)
{
    struct Case {
        double from;
        ZoomChange change;
        double to;
    };
    const Case cases[] = {
        {1.0, ZoomChange::In, 1.1},
        {1.0, ZoomChange::Out, 0.9},
        {2.0, ZoomChange::Reset, 1.0},
        {0.25, ZoomChange::Out, 0.25},
        {5.0, ZoomChange::In, 5.0},
        {0.25, ZoomChange::In, 0.33},
        // Between steps: to the neighbour in the asked direction, never back to the same factor.
        {1.05, ZoomChange::In, 1.1},
        {1.05, ZoomChange::Out, 1.0},
        {9.0, ZoomChange::Out, 5.0},
        {0.1, ZoomChange::In, 0.25},
        // The engine hands back a factor a hair off the step it was given.
        {1.0999999, ZoomChange::In, 1.25},
        {1.1000001, ZoomChange::Out, 1.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(nextZoomFactor(c.from, c.change), c.to) << c.from << " " << static_cast<int>(c.change);
    // In and out again returns to 100 %.
    double f = 1.0;
    for (int i = 0; i < 4; ++i)
        f = nextZoomFactor(f, ZoomChange::In);
    for (int i = 0; i < 4; ++i)
        f = nextZoomFactor(f, ZoomChange::Out);
    EXPECT_DOUBLE_EQ(f, 1.0);
}

} // namespace
