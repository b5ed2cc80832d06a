#include "platform/Fonts.h"

#include <fontconfig/fontconfig.h>

#include <system_error>
#include <thread>

namespace platform {

void prepareFonts()
{
    // Fontconfig's set-up is safe from any thread; Qt's own first use takes the finished one or
    // waits for nothing more than it would have done itself.
    try {
        std::thread([] { FcInit(); }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the first text reads the configuration itself.
    }
}

} // namespace platform
