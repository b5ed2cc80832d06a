#pragma once
#include <QPoint>

namespace platform {

// The mouse cursor's position in screen coordinates.
QPoint cursorPosition();

} // namespace platform
