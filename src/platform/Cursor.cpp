/*
 * Returns the mouse position through Qt's global cursor query.
 */
#include "platform/Cursor.h"

#include <QCursor>

namespace platform {

QPoint cursorPosition()
{
    return QCursor::pos();
}

} // namespace platform
