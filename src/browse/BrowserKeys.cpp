/*
 * Maps key presses to browser commands and moves the page zoom along a fixed table, both as plain
 * functions whose result the window applies. browserKeyFor compares the whole modifier set
 * exactly, one branch per combination, and nextZoomFactor walks kZoomSteps upward or downward as
 * asked.
 */
#include "browse/BrowserKeys.h"

#include <array>

namespace browse {

namespace {

// Kept in ascending order; nextZoomFactor depends on that to find the first step above or below
// the current factor.
constexpr std::array kZoomSteps{0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};
// Factors read back from the engine are not exact.
constexpr double kSlack = 0.001;

} // namespace

const char* browserKeyName(const BrowserKey& key)
{
    if (const auto* command = std::get_if<hotspot::Command>(&key))
        return hotspot::kindOf(*command).label;
    // Reached only when the variant holds a KeyAction; all four values are handled, so "unknown"
    // comes only from a value outside the enum.
    switch (std::get<KeyAction>(key)) {
    case KeyAction::FocusAddress: return "FocusAddress";
    case KeyAction::ZoomIn: return "ZoomIn";
    case KeyAction::ZoomOut: return "ZoomOut";
    case KeyAction::ZoomReset: return "ZoomReset";
    }
    return "unknown";
}

std::optional<BrowserKey> browserKeyFor(int key, Qt::KeyboardModifiers modifiers)
{
    using hotspot::Command;
    // The keypad flag is dropped first, so Ctrl with the keypad plus matches like the main plus
    // key.
    const Qt::KeyboardModifiers m = modifiers & ~Qt::KeypadModifier;
    const Qt::KeyboardModifiers ctrlAnyShift = m & ~Qt::ShiftModifier;
    if (m == Qt::AltModifier) {
        switch (key) {
        case Qt::Key_Left: return Command::GoBack;
        case Qt::Key_Right: return Command::GoForward;
        case Qt::Key_Home: return Command::GoHome;
        default: return std::nullopt;
        }
    }
    if (m == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_F5: return Command::Refresh;
        case Qt::Key_Escape: return Command::Stop;
        case Qt::Key_Back: return Command::GoBack;
        case Qt::Key_Forward: return Command::GoForward;
        case Qt::Key_Refresh: return Command::Refresh;
        case Qt::Key_Stop: return Command::Stop;
        case Qt::Key_HomePage: return Command::GoHome;
        default: return std::nullopt;
        }
    }
    if (m == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_R: return Command::Refresh;
        case Qt::Key_L: return KeyAction::FocusAddress;
        default: break;
        }
    }
    // Plain Ctrl also arrives here when its key is neither R nor L, because that branch breaks
    // instead of returning.
    if (ctrlAnyShift == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Plus:
        case Qt::Key_Equal: return KeyAction::ZoomIn;
        case Qt::Key_Minus:
        case Qt::Key_Underscore: return KeyAction::ZoomOut;
        case Qt::Key_0: return KeyAction::ZoomReset;
        default: break;
        }
    }
    return std::nullopt;
}

double nextZoomFactor(double current, ZoomChange change)
{
    switch (change) {
    case ZoomChange::Reset: return 1.0;
    case ZoomChange::In:
        // Example: 1.0 goes in to 1.1, 0.6 goes in to 0.67, and 0.9995 read back from the engine
        // counts as 1.0 thanks to the slack and goes to 1.1; at 5.0 or above nothing is larger, so
        // the last step is kept.
        for (double step : kZoomSteps)
            if (step > current + kSlack)
                return step;
        return kZoomSteps.back();
    case ZoomChange::Out:
        // Mirror of In from the top: 1.0 goes out to 0.9, and at 0.25 or below the first step is
        // kept.
        for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
            if (*it < current - kSlack)
                return *it;
        return kZoomSteps.front();
    }
    return current;
}

} // namespace browse
