#pragma once
// The skin's background music: one file per load, played once, the device closed when the piece
// has played to its end and when the main window goes. No error ever reaches the user.
#include <functional>
#include <string>

#include "platform/Media.h"

namespace skin {

class BackgroundMusic {
public:
    // The player stays owned by the caller and must outlive this object.
    explicit BackgroundMusic(platform::MediaPlayer* player,
                             std::function<bool(const std::string&)> fileExists = {});
    ~BackgroundMusic();
    BackgroundMusic(const BackgroundMusic&) = delete;
    BackgroundMusic& operator=(const BackgroundMusic&) = delete;

    // A load's music value, used as written: an empty value or a missing file leaves the player
    // alone (music of an earlier skin plays on); otherwise close, set the file, open, play.
    void start(const std::string& musicFile);
    // The player's end notification: only a piece played to its end closes the device.
    void musicBGDNotify(platform::MediaNotifyValue value);
    void close();

private:
    platform::MediaPlayer* player_;
    std::function<bool(const std::string&)> exists_;
};

}  // namespace skin
