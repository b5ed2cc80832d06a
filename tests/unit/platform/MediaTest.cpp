/*
 * Checks that a media backend is found on the test machine. It also checks that, with GStreamer's
 * plugin search paths pointed at an empty directory, the backend reports itself unavailable and a
 * created player neither opens nor plays.
 */
#include "platform/Media.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstdlib>

namespace {

TEST(PlatformMedia, BackendPresentOnThisMachine)
{
    // The set-up installs GStreamer's base plugins, so playbin is there.
    EXPECT_TRUE(platform::mediaBackendAvailable());
}

TEST(PlatformMediaDeathTest, NoPlayerWithoutPlaybin)
{
    // The threadsafe style re-runs the binary for the child, so the environment changes stay
    // inside it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QTemporaryDir registry;
            ::setenv("GST_PLUGIN_SYSTEM_PATH_1_0", registry.path().toLocal8Bit().constData(), 1);
            ::setenv("GST_PLUGIN_PATH_1_0", registry.path().toLocal8Bit().constData(), 1);
            ::setenv("GST_REGISTRY_1_0", (registry.path() + "/registry.bin").toLocal8Bit().constData(), 1);
            const bool available = platform::mediaBackendAvailable();
            auto player = platform::createMediaPlayer();
            player->setFileName("C:\\etc\\hostname");
            const bool opened = player->open();
            std::exit(!available && !opened && !player->play() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
