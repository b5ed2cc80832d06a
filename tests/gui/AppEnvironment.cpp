// Linked into every offscreen test program: one application object for the whole program, made
// before the first test runs. WebEngine wants shared OpenGL contexts set before it exists.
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
    char name_[16] = "vornaly_gui";
    char* argv_[2] = {name_, nullptr};
    platform::Application* app_ = nullptr;
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace
