/*
 * Plays a skin's music file through a player it does not own, one file for each start call. The
 * player is closed again when the end notification reports success. start catches standard
 * exceptions and only logs the outcome. The file-existence check can be passed in, and falls back
 * to platform::fileExists.
 */
#include "skin/BackgroundMusic.h"

#include "platform/FileSystem.h"
#include "platform/Logging.h"

namespace skin {

BackgroundMusic::BackgroundMusic(platform::MediaPlayer* player, std::function<bool(const QByteArray&)> fileExists) :
    player_(player),
    exists_(std::move(fileExists))
{
    // An empty function is replaced here, so start can always call exists_ without checking it.
    if (!exists_)
        exists_ = [](const QByteArray& p) { return platform::fileExists(p); };
}

void BackgroundMusic::start(const QByteArray& musicFile)
{
    if (!player_ || musicFile.isEmpty() || !exists_(musicFile))
        return;
    try {
        // Closing first stops a piece that is still playing before the new file name is set.
        player_->close();
        player_->setFileName(musicFile);
        if (player_->open()) {
            const bool playing = player_->play();
            qCInfo(lcSkin) << "music" << musicFile.constData() << (playing ? "playing" : "cannot play");
        } else {
            qCInfo(lcSkin) << "music" << musicFile.constData() << "cannot be opened";
        }
    } catch (const std::exception& e) {
        qCInfo(lcSkin) << "music" << musicFile.constData() << "failed:" << e.what();
    }
}

void BackgroundMusic::musicBGDNotify(platform::MediaNotifyValue value)
{
    if (value == platform::MediaNotifyValue::Successful && player_) {
        qCInfo(lcSkin) << "music played to its end";
        player_->close();
    }
}

} // namespace skin
