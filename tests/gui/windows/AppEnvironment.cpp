// One application object for the whole test program, made before the first test runs.
#include "platform/Application.h"

#include <gtest/gtest.h>

namespace {

class AppEnvironment : public testing::Environment {
public:
    void SetUp() override { app_ = new platform::Application(argc_, argv_); }
    void TearDown() override { delete app_; }

private:
    int argc_ = 1;
    char name_[16] = "windows_gui";
    char* argv_[2] = {name_, nullptr};
    platform::Application* app_ = nullptr;
};

[[maybe_unused]] testing::Environment* const environment = testing::AddGlobalTestEnvironment(new AppEnvironment);

} // namespace
