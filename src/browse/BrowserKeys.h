#pragma once
// The usual browser keys and the page zoom steps, as plain decisions.
#include "hotspot/HotSpotKinds.h"

#include <Qt>
#include <optional>
#include <variant>

namespace browse {

// Keys that have no hot-spot of their own.
enum class KeyAction { FocusAddress, ZoomIn, ZoomOut, ZoomReset };
// A key asks for what a hot-spot's click asks for (Back, Forward, Reload, Stop, Home), or for one
// of the keys' own actions.
using BrowserKey = std::variant<hotspot::Command, KeyAction>;
// "Back" (the hot-spot's label), "FocusAddress", ...
const char* browserKeyName(const BrowserKey& key);

// The command of a key press, or nothing. Shift is ignored for the zoom keys (Ctrl+plus is
// Ctrl+Shift+= on many layouts) and the keypad flag is ignored throughout.
std::optional<BrowserKey> browserKeyFor(int key, Qt::KeyboardModifiers modifiers);

enum class ZoomChange { In, Out, Reset };

// The next zoom factor from `current` along fixed steps between 25 % and 500 %; a factor between
// steps moves to the neighbouring step.
double nextZoomFactor(double current, ZoomChange change);

} // namespace browse
