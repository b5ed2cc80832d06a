#pragma once
// The usual browser keys and the page zoom steps, as plain decisions.
#include <Qt>
#include <optional>

namespace browse {

enum class BrowserKey { Back, Forward, Reload, Stop, Home, FocusAddress, ZoomIn, ZoomOut, ZoomReset };
const char* browserKeyName(BrowserKey key);

// The command of a key press, or nothing. Shift is ignored for the zoom keys (Ctrl+plus is
// Ctrl+Shift+= on many layouts) and the keypad flag is ignored throughout.
std::optional<BrowserKey> browserKeyFor(int key, Qt::KeyboardModifiers modifiers);

enum class ZoomChange { In, Out, Reset };

// The next zoom factor from `current` along fixed steps between 25 % and 500 %; a factor between
// steps moves to the neighbouring step.
double nextZoomFactor(double current, ZoomChange change);

} // namespace browse
