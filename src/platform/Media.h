#pragma once
// The media player device for background music: close, set the file name, open, play once from
// the start with a notification when playing ends, close again. Errors are never raised: open()
// and play() report failure by their result.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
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

    // While held, play() is accepted as always but the sound starts only when the hold is let go:
    // the owner keeps the player's start-up work away from something that matters more.
    void holdStart() { held_ = true; }
    void releaseStart()
    {
        if (!held_)
            return;
        held_ = false;
        startReleased();
    }
    bool startHeld() const { return held_; }

protected:
    void notify(MediaNotifyValue value)
    {
        if (notify_)
            notify_(value);
    }
    virtual void startReleased() { }

private:
    std::function<void(MediaNotifyValue)> notify_;
    bool held_ = false;
};

// The player: each piece plays in a process of its own (vornaly-music, Qt Multimedia on
// GStreamer). Without that program, a player whose open() always fails.
std::unique_ptr<MediaPlayer> createMediaPlayer();

// The music player's program: beside the running program, else where an installed program has
// it. Tests, which run from elsewhere, name it with setMusicHelper.
QString musicHelper();
void setMusicHelper(const QString& path);

} // namespace platform
