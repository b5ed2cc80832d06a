#pragma once
// The media player device for background music: close, set the file name, open, play once from
// the start with a notification when playing ends, close again. Errors are never raised: open()
// and play() report failure by their result.
#include <QByteArray>
#include <QByteArrayView>
#include <functional>
#include <memory>

namespace platform {

enum class MediaNotifyValue { Successful, Superseded, Aborted, Failure };

class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    virtual void close() = 0;
    virtual void setFileName(QByteArrayView systemPath) = 0;
    virtual QByteArray fileName() const = 0;
    virtual bool open() = 0;
    // Plays from the start; the notify handler is called (later, on the GUI thread) with
    // Successful when the piece has played to its end, Failure when playing broke off.
    virtual bool play() = 0;
    virtual bool isOpen() const = 0;

    void setNotifyHandler(std::function<void(MediaNotifyValue)> handler) { notify_ = std::move(handler); }

protected:
    void notify(MediaNotifyValue value)
    {
        if (notify_)
            notify_(value);
    }

private:
    std::function<void(MediaNotifyValue)> notify_;
};

// GStreamer's playbin element is present (Qt Multimedia's back end crashes without it).
bool mediaBackendAvailable();

// The Qt Multimedia player; without the back end a player whose open() always fails.
std::unique_ptr<MediaPlayer> createMediaPlayer();

} // namespace platform
