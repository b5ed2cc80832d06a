#include "platform/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <system_error>
#include <thread>

namespace platform {

void prepareFonts()
{
    // Fontconfig's set-up is safe from any thread. Should Qt ask for it before this thread is
    // done, both read the configuration and one copy is dropped: no slower than without it.
    try {
        std::thread([] { FcInit(); }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the first text reads the configuration itself.
    }
}

} // namespace platform
