#include "browse/BrowserKeys.h"

#include <array>

namespace browse {

namespace {

constexpr std::array kZoomSteps{0.25, 0.33, 0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                1.25, 1.5,  1.75, 2.0,  2.5,  3.0, 4.0, 5.0};
// Factors read back from the engine are not exact.
constexpr double kSlack = 0.001;

} // namespace

const char* browserKeyName(BrowserKey key)
{
    switch (key) {
    case BrowserKey::Back: return "Back";
    case BrowserKey::Forward: return "Forward";
    case BrowserKey::Reload: return "Reload";
    case BrowserKey::Stop: return "Stop";
    case BrowserKey::Home: return "Home";
    case BrowserKey::FocusAddress: return "FocusAddress";
    case BrowserKey::ZoomIn: return "ZoomIn";
    case BrowserKey::ZoomOut: return "ZoomOut";
    case BrowserKey::ZoomReset: return "ZoomReset";
    }
    return "unknown";
}

std::optional<BrowserKey> browserKeyFor(int key, Qt::KeyboardModifiers modifiers)
{
    const Qt::KeyboardModifiers m = modifiers & ~Qt::KeypadModifier;
    const Qt::KeyboardModifiers ctrlAnyShift = m & ~Qt::ShiftModifier;
    if (m == Qt::AltModifier) {
        switch (key) {
        case Qt::Key_Left: return BrowserKey::Back;
        case Qt::Key_Right: return BrowserKey::Forward;
        case Qt::Key_Home: return BrowserKey::Home;
        default: return std::nullopt;
        }
    }
    if (m == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_F5: return BrowserKey::Reload;
        case Qt::Key_Escape: return BrowserKey::Stop;
        case Qt::Key_Back: return BrowserKey::Back;
        case Qt::Key_Forward: return BrowserKey::Forward;
        case Qt::Key_Refresh: return BrowserKey::Reload;
        case Qt::Key_Stop: return BrowserKey::Stop;
        case Qt::Key_HomePage: return BrowserKey::Home;
        default: return std::nullopt;
        }
    }
    if (m == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_R: return BrowserKey::Reload;
        case Qt::Key_L: return BrowserKey::FocusAddress;
        default: break;
        }
    }
    if (ctrlAnyShift == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Plus:
        case Qt::Key_Equal: return BrowserKey::ZoomIn;
        case Qt::Key_Minus:
        case Qt::Key_Underscore: return BrowserKey::ZoomOut;
        case Qt::Key_0: return BrowserKey::ZoomReset;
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
        for (double step : kZoomSteps)
            if (step > current + kSlack)
                return step;
        return kZoomSteps.back();
    case ZoomChange::Out:
        for (auto it = kZoomSteps.rbegin(); it != kZoomSteps.rend(); ++it)
            if (*it < current - kSlack)
                return *it;
        return kZoomSteps.front();
    }
    return current;
}

} // namespace browse
