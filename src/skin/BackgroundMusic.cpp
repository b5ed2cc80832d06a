#include "skin/BackgroundMusic.h"

#include "platform/FileSystem.h"
#include "platform/Logging.h"

namespace skin {

BackgroundMusic::BackgroundMusic(platform::MediaPlayer* player, std::function<bool(const std::string&)> fileExists)
    : player_(player), exists_(std::move(fileExists))
{
    if (!exists_)
        exists_ = [](const std::string& p) {
            return platform::fileExists(QByteArrayView(p.data(), static_cast<qsizetype>(p.size())));
        };
}

void BackgroundMusic::start(const std::string& musicFile)
{
    if (!player_ || musicFile.empty() || !exists_(musicFile))
        return;
    try {
        player_->close();
        player_->setFileName(QByteArrayView(musicFile.data(), static_cast<qsizetype>(musicFile.size())));
        if (player_->open()) {
            const bool playing = player_->play();
            qCInfo(lcSkin) << "music" << musicFile.c_str() << (playing ? "playing" : "cannot play");
        } else {
            qCInfo(lcSkin) << "music" << musicFile.c_str() << "cannot be opened";
        }
    } catch (const std::exception& e) {
        qCInfo(lcSkin) << "music" << musicFile.c_str() << "failed:" << e.what();
    }
}

void BackgroundMusic::musicBGDNotify(platform::MediaNotifyValue value)
{
    if (value == platform::MediaNotifyValue::Successful && player_) {
        qCInfo(lcSkin) << "music played to its end";
        player_->close();
    }
}

}  // namespace skin
