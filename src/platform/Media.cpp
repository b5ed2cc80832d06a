/*
 * Gives the music code a MediaPlayer. createMediaPlayer returns a ProcessMediaPlayer when
 * musicHelper finds an executable helper program, otherwise a SilentMediaPlayer. A
 * ProcessMediaPlayer maps the file to a host path on open, and on play runs the helper from a
 * zero-delay timer unless the base class holds starts back. A generation counter, advanced by
 * close (which open also calls), tags every scheduled start and every process handler. Timers and
 * signals left over from an earlier file or play are thus ignored, and finish reports each play
 * once through notify.
 */
#include "platform/Media.h"

#include "platform/Charset.h"
#include "platform/Drives.h"
#include "platform/FileSystem.h"
#include "platform/Logging.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace platform {

namespace {

// A function-local static, so the override exists before its first use; empty means the helper is
// searched for.
QString& helperOverride()
{
    static QString path;
    return path;
}

// Each piece plays in a process of its own, started from the event loop once the piece is to
// sound: Qt Multimedia, GStreamer and the audio device cost well over 100 ms of start-up and some
// 20 MB that would otherwise stay in the program for good. The process ends with the piece, or is
// ended when the player is closed.
class ProcessMediaPlayer final : public MediaPlayer {
public:
    explicit ProcessMediaPlayer(QString helper) : helper_(std::move(helper)) { }
    ~ProcessMediaPlayer() override { stopProcess(); }

    void close() override
    {
        // The new generation makes pending timers and process handlers of the old one return
        // without effect.
        ++generation_;
        opened_ = false;
        playing_ = -1;
        stopProcess();
    }
    void setFileName(QByteArrayView systemPath) override { fileName_ = systemPath.toByteArray(); }
    QByteArray fileName() const override { return fileName_; }
    bool isOpen() const override { return opened_; }
    bool open() override
    {
        close();
        if (fileName_.isEmpty() || !fileExists(fileName_))
            return false;
        // The host path is kept so launch hands the helper the file's bytes as the kernel has
        // them.
        hostPath_ = toHostPath(fileName_);
        opened_ = true;
        qCInfo(lcSkin).noquote() << "media open:" << fromAnsi(fileName_) << "ok";
        return opened_;
    }
    bool play() override
    {
        if (!opened_)
            return false;
        // Playing again stops a running piece first; stopProcess disconnects it, so the killed
        // process reports nothing. playing_ = generation_ marks this play as the current one.
        stopProcess();
        playing_ = generation_;
        // While startHeld() is true nothing is scheduled; startReleased schedules the start later
        // if this play is still current and no process runs.
        if (!startHeld())
            scheduleStart();
        return true;
    }

protected:
    void startReleased() override
    {
        if (playing_ == generation_ && !process_)
            scheduleStart();
    }

private:
    void scheduleStart()
    {
        const long generation = generation_;
        QTimer::singleShot(0, &context_, [this, generation] {
            // Closed, reopened, held again or already started since: not this start.
            if (generation != generation_ || playing_ != generation_ || startHeld() || process_)
                return;
            launch();
        });
    }
    void launch()
    {
        process_ = std::make_unique<QProcess>();
        process_->setProgram(helper_);
        // decodeName maps the host bytes to a QString the way QFile maps file names, so the helper
        // gets the path it names.
        process_->setArguments({QFile::decodeName(hostPath_)});
        process_->setStandardOutputFile(QProcess::nullDevice());
        process_->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const long generation = generation_;
        QObject::connect(process_.get(), &QProcess::finished, &context_,
                         [this, generation](int code, QProcess::ExitStatus status) {
                             // A crash logs -1 in place of an exit code.
                             qCInfo(lcSkin) << "media ended:" << (status == QProcess::NormalExit ? code : -1);
                             // Only a normal exit with code 0 counts as success; any other code or
                             // a crash reports Failure.
                             if (generation == generation_)
                                 finish(status == QProcess::NormalExit && code == 0 ? MediaNotifyValue::Successful
                                                                                    : MediaNotifyValue::Failure);
                         });
        QObject::connect(process_.get(), &QProcess::errorOccurred, &context_,
                         [this, generation](QProcess::ProcessError error) {
                             // Other errors are skipped here; a crash also ends in finished, which
                             // reports it.
                             if (error != QProcess::FailedToStart)
                                 return;
                             qCInfo(lcSkin) << "media: the player could not start";
                             if (generation == generation_)
                                 finish(MediaNotifyValue::Failure);
                         });
        qCInfo(lcSkin).noquote() << "media play:" << fromAnsi(fileName_);
        process_->start();
    }
    void finish(MediaNotifyValue value)
    {
        // Only the play that is still current reports, and only once.
        if (playing_ != generation_)
            return;
        playing_ = -1;
        // Not deleted inside its own signal.
        if (process_)
            process_.release()->deleteLater();
        notify(value);
    }
    void stopProcess()
    {
        if (!process_)
            return;
        // Moving out empties process_ first. The disconnect keeps both handlers from running for
        // the killed process, which is waited for up to 5000 ms and deleted when the local goes
        // out of scope.
        auto process = std::move(process_);
        process->disconnect(&context_);
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    // Queued work dies with the player.
    QObject context_;
    QString helper_;
    std::unique_ptr<QProcess> process_;
    QByteArray fileName_;
    QByteArray hostPath_;
    bool opened_ = false;
    // Counts closes; a value recorded at schedule or launch time tells whether a timer or signal
    // still belongs to the current opening.
    long generation_ = 0;
    // Equals generation_ while a play of the current opening is pending or running, -1 otherwise.
    long playing_ = -1;
};

// Without the music program: nothing opens, so the music code simply plays nothing.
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

QString musicHelper()
{
    // A set override is used only if it is executable; otherwise the result is empty, with no
    // search.
    if (!helperOverride().isEmpty())
        return QFileInfo(helperOverride()).isExecutable() ? helperOverride() : QString();
    const QString dir = QCoreApplication::applicationDirPath();
    // Tried in order: a fixed helper name beside the application, then the install path the build
    // macro gives, relative to the application directory; the first executable regular file wins.
    for (const QString& candidate :
         {dir + QStringLiteral("/vornaly-music"), dir + QStringLiteral("/" VORNALY_INSTALL_MUSIC_HELPER)}) {
        const QFileInfo info(candidate);
        if (info.isFile() && info.isExecutable())
            return info.absoluteFilePath();
    }
    return {};
}

void setMusicHelper(const QString& path)
{
    helperOverride() = path;
}

std::unique_ptr<MediaPlayer> createMediaPlayer()
{
    QString helper = musicHelper();
    if (!helper.isEmpty())
        return std::make_unique<ProcessMediaPlayer>(std::move(helper));
    qCInfo(lcSkin) << "media: no music player program, background music is off";
    return std::make_unique<SilentMediaPlayer>();
}

} // namespace platform
