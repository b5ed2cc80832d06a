// Background music through a fake player: played once per load, closed at its end, errors swallowed.
#include <gtest/gtest.h>

#include "skin/BackgroundMusic.h"
#include "support/Doubles.h"

namespace {

using platform::MediaNotifyValue;

// The fake's call log shows that start closes any earlier file before it sets the name, opens and
// plays. Of the four notifications, only Successful issues a call, and that call is close, which
// leaves the player not open.
TEST(BackgroundMusic, PlaysOnceAndClosesWhenItHasPlayedToTheEnd)
{
    FakeMediaPlayer player;
    skin::BackgroundMusic music(&player, [](const QByteArray&) { return true; });
    music.start("C:\\m.wav");
    EXPECT_EQ(player.calls, QStringList({"close", "setFileName C:\\m.wav", "open", "play"}));
    EXPECT_TRUE(player.isOpen());
    player.calls.clear();
    for (auto v : {MediaNotifyValue::Superseded, MediaNotifyValue::Aborted, MediaNotifyValue::Failure})
        music.musicBGDNotify(v);
    EXPECT_TRUE(player.calls.isEmpty());
    music.musicBGDNotify(MediaNotifyValue::Successful);
    EXPECT_EQ(player.calls, QStringList({"close"}));
    EXPECT_FALSE(player.isOpen());
}

// The predicate passed to the constructor decides whether a file exists, and no player call is
// made when it says no. An empty name also makes no player call.
TEST(BackgroundMusic, EmptyOrMissingLeavesThePlayerAlone)
{
    FakeMediaPlayer player;
    skin::BackgroundMusic music(&player, [](const QByteArray& p) { return p == "there.wav"; });
    music.start("");
    music.start("gone.wav");
    EXPECT_TRUE(player.calls.isEmpty());
}

TEST(BackgroundMusic, FailedOpenIsNotPlayedAndFailedPlayIsQuiet)
{
    FakeMediaPlayer player;
    skin::BackgroundMusic music(&player, [](const QByteArray&) { return true; });
    // With openResult false, start stops after open and never reaches play.
    player.openResult = false;
    music.start("a.wav");
    EXPECT_FALSE(player.calls.contains("play"));
    player.openResult = true;
    // With playResult false, start still reaches play as its last call, and the failure goes no
    // further than the player.
    player.playResult = false;
    player.calls.clear();
    music.start("b.wav");
    EXPECT_EQ(player.calls.last(), "play");
}

TEST(BackgroundMusic, ANewLoadRestartsFromTheBeginning)
{
    FakeMediaPlayer player;
    skin::BackgroundMusic music(&player, [](const QByteArray&) { return true; });
    music.start("a.wav");
    player.calls.clear();
    // Starting the same file again repeats the whole close, set, open and play sequence instead of
    // skipping it.
    music.start("a.wav");
    EXPECT_EQ(player.calls, QStringList({"close", "setFileName a.wav", "open", "play"}));
}

TEST(BackgroundMusic, NoPlayerIsNoSound)
{
    // With a null player, start and the notification only have to return; the test has no
    // expectations beyond that.
    skin::BackgroundMusic music(nullptr, [](const QByteArray&) { return true; });
    music.start("a.wav");
    music.musicBGDNotify(MediaNotifyValue::Successful);
}

} // namespace
