#include "platform/Media.h"

#include "platform/Charset.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/Logging.h"

#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

#include <dlfcn.h>

namespace platform {

namespace {

// Qt 6.4's player crashes on the first play when GStreamer has no playbin, so ask GStreamer
// itself (the library Qt's back end loads anyway) before any player is made.
bool probePlaybin()
{
    void* lib = ::dlopen("libgstreamer-1.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib)
        return false;
    using InitCheck = int (*)(int*, char***, void**);
    using FactoryFind = void* (*)(const char*);
    using ObjectUnref = void (*)(void*);
    const auto initCheck = reinterpret_cast<InitCheck>(::dlsym(lib, "gst_init_check"));
    const auto find = reinterpret_cast<FactoryFind>(::dlsym(lib, "gst_element_factory_find"));
    const auto unref = reinterpret_cast<ObjectUnref>(::dlsym(lib, "gst_object_unref"));
    if (!initCheck || !find || !unref || !initCheck(nullptr, nullptr, nullptr))
        return false;
    void* factory = find("playbin");
    if (!factory)
        return false;
    unref(factory);
    return true; // the library stays loaded: the back end uses it
}

// Qt's player is made, and its source set, only when a piece starts to play, from the event loop:
// making it loads Qt Multimedia's back end, GStreamer's pipeline and the audio device (well over
// 100 ms), which would otherwise hold up whatever the caller does next (a skin load opens its
// first page right after the music). It is let go once the piece has ended.
class QtMediaPlayer final : public MediaPlayer {
public:
    ~QtMediaPlayer() override
    {
        if (player_)
            player_->stop();
    }
    void close() override
    {
        ++generation_;
        opened_ = false;
        if (player_) {
            player_->stop();
            player_->setSource(QUrl());
        }
    }
    void setFileName(QByteArrayView systemPath) override { fileName_ = systemPath.toByteArray(); }
    QByteArray fileName() const override { return fileName_; }
    bool isOpen() const override { return opened_; }
    bool open() override
    {
        close();
        if (fileName_.isEmpty() || !fileExists(fileName_))
            return false;
        source_ = QUrl::fromLocalFile(QFile::decodeName(toHostPath(fileName_)));
        opened_ = true;
        qCInfo(lcSkin).noquote() << "media open:" << fromAnsi(fileName_) << "ok";
        return opened_;
    }
    bool play() override
    {
        if (!opened_)
            return false;
        playing_ = generation_;
        const long generation = generation_;
        QTimer::singleShot(0, &context_, [this, generation] {
            // Closed or reopened since: that play is over.
            if (generation != generation_ || playing_ != generation_)
                return;
            if (!player_)
                create();
            player_->setSource(source_);
            if (player_->error() != QMediaPlayer::NoError) {
                finish(MediaNotifyValue::Failure);
                return;
            }
            player_->setPosition(0);
            player_->play();
        });
        return true;
    }

private:
    void create()
    {
        player_ = std::make_unique<QMediaPlayer>();
        audio_ = std::make_unique<QAudioOutput>();
        player_->setAudioOutput(audio_.get());
        // Queued, so a handler may close or reopen the player without pulling it from under the
        // signal that is being delivered.
        QObject::connect(
            player_.get(), &QMediaPlayer::mediaStatusChanged, &context_,
            [this](QMediaPlayer::MediaStatus status) {
                if (status == QMediaPlayer::EndOfMedia)
                    finish(MediaNotifyValue::Successful);
            },
            Qt::QueuedConnection);
        QObject::connect(
            player_.get(), &QMediaPlayer::errorOccurred, &context_,
            [this](QMediaPlayer::Error, const QString& text) {
                qCInfo(lcSkin).noquote() << "media error:" << text;
                finish(MediaNotifyValue::Failure);
            },
            Qt::QueuedConnection);
    }
    void finish(MediaNotifyValue value)
    {
        // Only the play that is still current reports, and only once.
        if (playing_ != generation_)
            return;
        playing_ = -1;
        notify(value);
        // Nothing plays now: the pipeline and the audio device are let go, unless the handler
        // has started the next piece already.
        QTimer::singleShot(0, &context_, [this] {
            if (playing_ != -1 || !player_)
                return;
            player_.reset();
            audio_.reset();
        });
    }
    // Queued work dies with the player.
    QObject context_;
    // The output outlives the player that uses it.
    std::unique_ptr<QAudioOutput> audio_;
    std::unique_ptr<QMediaPlayer> player_;
    QByteArray fileName_;
    QUrl source_;
    bool opened_ = false;
    long generation_ = 0;
    long playing_ = -1;
};

// Without a back end: nothing opens, so the music code simply plays nothing.
class SilentMediaPlayer final : public MediaPlayer {
public:
    void close() override { }
    void setFileName(QByteArrayView systemPath) override { fileName_ = systemPath.toByteArray(); }
    QByteArray fileName() const override { return fileName_; }
    bool open() override { return false; }
    bool play() override { return false; }
    bool isOpen() const override { return false; }

private:
    QByteArray fileName_;
};

} // namespace

bool mediaBackendAvailable()
{
    static const bool available = probePlaybin();
    return available;
}

std::unique_ptr<MediaPlayer> createMediaPlayer()
{
    if (mediaBackendAvailable())
        return std::make_unique<QtMediaPlayer>();
    qCInfo(lcSkin) << "media: GStreamer playbin missing, background music is off";
    return std::make_unique<SilentMediaPlayer>();
}

} // namespace platform
