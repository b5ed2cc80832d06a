// One application object for the whole test program, made before the first test runs.
#include "platform/Application.h"

#include <gtest/gtest.h>

namespace {

class AppEnvironment : public testing::Environment {
public:
    void SetUp() override
    {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        app_ = new platform::Application(argc_, argv_);
        app_->setQuitOnLastWindowClosed(false);
    }
    void TearDown() override { delete app_; }

private:
    int argc_ = 1;
    char name_[16] = "browse_gui";
    char* argv_[2] = {name_, nullptr};
    platform::Application* app_ = nullptr;
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new AppEnvironment);

}  // namespace

// Qt WebEngine 6.4 itself frees some of its objects with a size that differs from the allocated
// one (inside libQt6WebEngineCore, when a page is destroyed); under AddressSanitizer that is not
// a fault of the code tested here.
extern "C" const char* __asan_default_options()
{
    return "new_delete_type_mismatch=0";
}
