// Linked into every test program: the environment a test needs is set before main, so a test
// binary run by hand behaves as it does under CTest. A value already set by the caller wins.
#include <cstdlib>

extern "C" const char* __asan_default_options()
{
    // Qt and fontconfig keep caches for the life of the process; leak reports would be noise.
    // Qt WebEngine 6.4 frees some of its own objects with a size other than the allocated one
    // (inside libQt6WebEngineCore, whenever a page is destroyed), which is not ours to mend.
    return "detect_leaks=0:new_delete_type_mismatch=0";
}

namespace {
[[maybe_unused]] const bool environmentReady = [] {
#ifdef VORNALY_GUI_TEST
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
#endif
    setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
    // A config.ini installed on the machine or in the user's home must not reach the tests.
    setenv("XDG_CONFIG_HOME", "/nonexistent/vornaly-tests/home", 1);
    setenv("XDG_CONFIG_DIRS", "/nonexistent/vornaly-tests/dirs", 1);
    return true;
}();
} // namespace
