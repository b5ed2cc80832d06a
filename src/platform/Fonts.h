#pragma once
// The system's font configuration.
namespace platform {

// Starts reading the font configuration and its caches on a thread of its own. The first text the
// main window lays out would otherwise wait for that (a few milliseconds), while the application
// object and the browser are still being made. Called once, first thing at start.
void prepareFonts();

} // namespace platform
