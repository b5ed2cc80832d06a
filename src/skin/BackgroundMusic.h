#pragma once
// The skin's background music: one file per load, played once; the device is closed when the
// piece has played to its end (and by the main window when it goes). No error reaches the user.
#include <QByteArray>
#include <functional>

#include "platform/Media.h"

namespace skin {

class BackgroundMusic {
public:
    // Works on the window's player, which it does not own (it may be null: no sound at all).
    explicit BackgroundMusic(platform::MediaPlayer* player, std::function<bool(const QByteArray&)> fileExists = {});

    // A load's music value, used as written: an empty value or a missing file leaves the player
    // alone (music of an earlier skin plays on); otherwise close, set the file, open, play.
    void start(const QByteArray& musicFile);
    // The player's end notification: only a piece played to its end closes the device.
    void musicBGDNotify(platform::MediaNotifyValue value);

private:
    platform::MediaPlayer* player_;
    std::function<bool(const QByteArray&)> exists_;
};

} // namespace skin
