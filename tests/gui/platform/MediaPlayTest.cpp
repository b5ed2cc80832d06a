// The music player through its real process (vornaly-music, Qt Multimedia on GStreamer).
#include "platform/Drives.h"
#include "platform/Media.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace platform;

namespace {

// A short silent PCM WAV file.
void writeWav(const QString& path, int milliseconds)
{
    // A 200 ms call gives 1600 mono 16-bit samples at 8000 Hz, so 3200 bytes of sound data.
    const quint32 rate = 8000;
    const quint32 samples = rate * quint32(milliseconds) / 1000;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QDataStream s(&f);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    // RIFF size counts everything after this field: 4 bytes for "WAVE", 24 for the fmt chunk with
    // its header, 8 for the data header, then the samples. For 200 ms that is 36 + 3200 = 3236.
    s << quint32(36 + samples * 2);
    s.writeRawData("WAVEfmt ", 8);
    // fmt chunk: 16-byte body, format 1 (PCM), one channel, the rate, byte rate rate*2 for
    // two-byte samples, block align 2 and 16 bits per sample.
    s << quint32(16) << quint16(1) << quint16(1) << rate << rate * 2 << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << quint32(samples * 2);
    for (quint32 i = 0; i < samples; ++i)
        s << qint16(0);
}

template <class Condition>
bool waitFor(Condition condition, int milliseconds = 20000)
{
    // Turns the event loop in 20 ms slices so the player's signals arrive. The condition is
    // checked once more after the deadline, so a success at the last moment still counts.
    QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Music player processes this test program has started and that still run.
int runningPlayers()
{
    int n = 0;
    const QString self = QString::number(::getpid());
    // Directories under /proc whose stat file cannot be opened are skipped.
    for (const QString& pid : QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat("/proc/" + pid + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // The command name sits in parentheses and may hold spaces, so fields are split after the
        // last ')'. fields[0] is then the state and fields[1] the parent pid, so only live,
        // non-zombie children of this test count.
        const auto close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (text.contains("(vornaly-music)") && fields.size() > 1 && fields[0] != "Z" && fields[1] == self)
            ++n;
    }
    return n;
}

class PlatformMediaPlay : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts with an empty drive table and the music program from the build
        // directory.
        setDrives(DriveTable());
        setMusicHelper(QStringLiteral(VORNALY_BINARY_DIR "/vornaly-music"));
        ASSERT_TRUE(tmp.isValid());
        // The canonical temporary path in system form with a trailing backslash, so file names are
        // appended to it directly.
        dir = toSystemPath(QFile::encodeName(QDir(tmp.path()).canonicalPath())) + "\\";
    }
    // Cleared so a helper set here, or by a test, does not reach later tests.
    void TearDown() override { setMusicHelper(QString()); }

    QTemporaryDir tmp;
    QByteArray dir;
};

TEST_F(PlatformMediaPlay, PlaysOnceToTheEndAndMayBeClosedFromTheNotification)
{
    writeWav(tmp.filePath("tune.wav"), 200);
    const QByteArray file = dir + "tune.wav";

    auto player = createMediaPlayer();
    QList<MediaNotifyValue> notes;
    // Closing from inside the handler is part of what is tested: the player must allow it and be
    // closed afterwards.
    player->setNotifyHandler([&](MediaNotifyValue v) {
        notes.append(v);
        if (v == MediaNotifyValue::Successful)
            player->close();
    });
    player->setFileName(file);
    ASSERT_TRUE(player->open());
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(waitFor([&] { return !notes.isEmpty(); }));
    EXPECT_EQ(notes.first(), MediaNotifyValue::Successful);
    EXPECT_FALSE(player->isOpen());

    // A new load restarts from the beginning and reports once more.
    ASSERT_TRUE(player->open());
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(waitFor([&] { return notes.size() == 2; }));
    EXPECT_EQ(notes[1], MediaNotifyValue::Successful);
}

TEST_F(PlatformMediaPlay, BadFilesAreSwallowed)
{
    QFile junk(tmp.filePath("junk.mp3"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 4096 identical bytes, which make no audio file.
    junk.write(QByteArray(4096, '\x5a'));
    junk.close();

    auto player = createMediaPlayer();
    QList<MediaNotifyValue> notes;
    player->setNotifyHandler([&](MediaNotifyValue v) { notes.append(v); });
    player->setFileName(dir + "missing.wav");
    // A missing file makes open fail, and play after a failed open fails too.
    EXPECT_FALSE(player->open());
    EXPECT_FALSE(player->play());
    player->setFileName(dir + "junk.mp3");
    // The back end may or may not open the junk, so only the absence of Successful is checked.
    if (player->open())
        player->play();
    // Whatever the back end makes of it, it never reports a successful end.
    waitFor([&] { return !notes.isEmpty(); }, 3000);
    EXPECT_FALSE(notes.contains(MediaNotifyValue::Successful));
    player->close();
}

TEST_F(PlatformMediaPlay, PlayClosedBeforeItStartsReportsNothing)
{
    writeWav(tmp.filePath("tune.wav"), 200);
    auto player = createMediaPlayer();
    QList<MediaNotifyValue> notes;
    player->setNotifyHandler([&](MediaNotifyValue v) { notes.append(v); });
    player->setFileName(dir + "tune.wav");
    // The piece starts from the event loop; a close before then ends that play unheard.
    ASSERT_TRUE(player->open());
    ASSERT_TRUE(player->play());
    // Closed before the event loop runs again, that is before the piece could start.
    player->close();
    waitFor([&] { return !notes.isEmpty(); }, 1500);
    EXPECT_TRUE(notes.isEmpty());

    ASSERT_TRUE(player->open());
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(waitFor([&] { return !notes.isEmpty(); }));
    EXPECT_EQ(notes, QList<MediaNotifyValue>{MediaNotifyValue::Successful});
}

TEST_F(PlatformMediaPlay, AHeldPlayStartsOnlyWhenReleased)
{
    writeWav(tmp.filePath("tune.wav"), 200);
    auto player = createMediaPlayer();
    QList<MediaNotifyValue> notes;
    player->setNotifyHandler([&](MediaNotifyValue v) { notes.append(v); });
    // Held before open, so the play below must start no music process until releaseStart.
    player->holdStart();
    player->setFileName(dir + "tune.wav");
    ASSERT_TRUE(player->open());
    ASSERT_TRUE(player->play());
    // Waits for either a started process or a note, up to 1.5 s, then expects neither.
    waitFor([&] { return runningPlayers() > 0 || !notes.isEmpty(); }, 1500);
    EXPECT_EQ(runningPlayers(), 0);
    EXPECT_TRUE(notes.isEmpty());

    player->releaseStart();
    ASSERT_TRUE(waitFor([&] { return !notes.isEmpty(); }));
    EXPECT_EQ(notes, QList<MediaNotifyValue>{MediaNotifyValue::Successful});
}

// The piece's process goes with the play: closed, reopened or the player gone, nothing plays on.
TEST_F(PlatformMediaPlay, ClosingOrDroppingThePlayerEndsItsProcess)
{
    // Sixty seconds, so the piece is still playing when it is closed or dropped.
    writeWav(tmp.filePath("long.wav"), 60000);
    for (const bool dropPlayer : {false, true}) {
        auto player = createMediaPlayer();
        QList<MediaNotifyValue> notes;
        player->setNotifyHandler([&](MediaNotifyValue v) { notes.append(v); });
        player->setFileName(dir + "long.wav");
        ASSERT_TRUE(player->open());
        ASSERT_TRUE(player->play());
        ASSERT_TRUE(waitFor([] { return runningPlayers() == 1; })) << "drop " << dropPlayer;
        if (dropPlayer)
            player.reset();
        else
            player->close();
        // Checked at once, without waiting: close and the player's destruction must end the
        // process before they return.
        EXPECT_EQ(runningPlayers(), 0) << "drop " << dropPlayer;
        waitFor([&] { return !notes.isEmpty(); }, 500);
        EXPECT_TRUE(notes.isEmpty()) << "drop " << dropPlayer;
    }
}

TEST_F(PlatformMediaPlay, WithoutPlaybinThePieceFailsQuietly)
{
    writeWav(tmp.filePath("tune.wav"), 200);
    // GStreamer of the music process sees no plugin at all.
    QTemporaryDir registry;
    // The plugin paths point at an empty directory and the registry at a new file inside it, so
    // the music process finds no plugin.
    const QByteArray empty = QFile::encodeName(registry.path());
    const QList<QByteArray> names = {"GST_PLUGIN_SYSTEM_PATH_1_0", "GST_PLUGIN_PATH_1_0", "GST_REGISTRY_1_0"};
    for (const QByteArray& name : names)
        qputenv(name.constData(), name == "GST_REGISTRY_1_0" ? empty + "/registry.bin" : empty);
    auto player = createMediaPlayer();
    QList<MediaNotifyValue> notes;
    player->setNotifyHandler([&](MediaNotifyValue v) { notes.append(v); });
    player->setFileName(dir + "tune.wav");
    const bool played = player->open() && player->play();
    const bool reported = waitFor([&] { return !notes.isEmpty(); });
    // Unset before the asserts below, since a failed ASSERT returns at once and would leave the
    // variables set for later tests.
    for (const QByteArray& name : names)
        qunsetenv(name.constData());
    ASSERT_TRUE(played);
    ASSERT_TRUE(reported);
    EXPECT_EQ(notes, QList<MediaNotifyValue>{MediaNotifyValue::Failure});
}

TEST_F(PlatformMediaPlay, WithoutTheMusicProgramNothingOpens)
{
    writeWav(tmp.filePath("tune.wav"), 200);
    // A program that does not exist leaves no helper at all, as the next line checks.
    setMusicHelper(tmp.filePath("no-such-program"));
    EXPECT_TRUE(musicHelper().isEmpty());
    auto player = createMediaPlayer();
    player->setFileName(dir + "tune.wav");
    EXPECT_FALSE(player->open());
    EXPECT_FALSE(player->play());
    EXPECT_FALSE(player->isOpen());
}

} // namespace
