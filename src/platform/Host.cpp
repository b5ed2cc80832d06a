/*
 * Builds the lazily created process-wide mount table, drive table and picture-format registry now
 * instead of on first use.
 */
#include "platform/Host.h"

#include "platform/Drives.h"
#include "platform/Pictures.h"

namespace platform {

void initializeHost()
{
    mounts();
    drives();
    registeredPictureExtensions();
}

} // namespace platform
