#pragma once
// vornaly-skin render: the window face as the program would show it without pages.
#include <QImage>

#include "SkinCheck.h"

namespace skintool {

// The background with its transparent pixels as a checkerboard, the buttons and the exit picture
// stretched to their places (cut to the window's outline, as on screen), and every control
// outlined and named: buttons red, the exit picture magenta, the browser blue, the status label
// green, the address box orange; hidden ones dashed.
QImage renderFace(const SkinFace& face);

} // namespace skintool
