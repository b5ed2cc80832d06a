#include "platform/Drives.h"
#include "platform/Media.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// A short silent PCM WAV file.
void writeWav(const QString& path, int milliseconds)
{
    const quint32 rate = 8000;
    const quint32 samples = rate * quint32(milliseconds) / 1000;
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    QDataStream s(&f);
    s.setByteOrder(QDataStream::LittleEndian);
    s.writeRawData("RIFF", 4);
    s << quint32(36 + samples * 2);
    s.writeRawData("WAVEfmt ", 8);
    s << quint32(16) << quint16(1) << quint16(1) << rate << rate * 2 << quint16(2) << quint16(16);
    s.writeRawData("data", 4);
    s << quint32(samples * 2);
    for (quint32 i = 0; i < samples; ++i)
        s << qint16(0);
}

template <class Condition>
bool waitFor(Condition condition, int milliseconds = 20000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

TEST(PlatformMediaPlay, PlaysOnceToTheEndAndMayBeClosedFromTheNotification)
{
    setDrives(DriveTable());
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    writeWav(tmp.filePath("tune.wav"), 200);
    const QByteArray file = toSystemPath(QFile::encodeName(QDir(tmp.path()).canonicalPath())) + "\\tune.wav";

    auto player = createMediaPlayer();
    QList<MediaNotifyValue> notes;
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

TEST(PlatformMediaPlay, BadFilesAreSwallowed)
{
    setDrives(DriveTable());
    QTemporaryDir tmp;
    QFile junk(tmp.filePath("junk.mp3"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, '\x5a'));
    junk.close();
    const QByteArray dir = toSystemPath(QFile::encodeName(QDir(tmp.path()).canonicalPath())) + "\\";

    auto player = createMediaPlayer();
    QList<MediaNotifyValue> notes;
    player->setNotifyHandler([&](MediaNotifyValue v) { notes.append(v); });
    player->setFileName(dir + "missing.wav");
    EXPECT_FALSE(player->open());
    EXPECT_FALSE(player->play());
    player->setFileName(dir + "junk.mp3");
    if (player->open())
        player->play();
    // Whatever the back end makes of it, it never reports a successful end.
    waitFor([&] { return !notes.isEmpty(); }, 3000);
    EXPECT_FALSE(notes.contains(MediaNotifyValue::Successful));
    player->close();
}

TEST(PlatformMediaPlay, PlayClosedBeforeItStartsReportsNothing)
{
    setDrives(DriveTable());
    QTemporaryDir tmp;
    writeWav(tmp.filePath("tune.wav"), 200);
    auto player = createMediaPlayer();
    QList<MediaNotifyValue> notes;
    player->setNotifyHandler([&](MediaNotifyValue v) { notes.append(v); });
    player->setFileName(toSystemPath(QFile::encodeName(QDir(tmp.path()).canonicalPath())) + "\\tune.wav");
    // The piece starts from the event loop; a close before then ends that play unheard.
    ASSERT_TRUE(player->open());
    ASSERT_TRUE(player->play());
    player->close();
    waitFor([&] { return !notes.isEmpty(); }, 1500);
    EXPECT_TRUE(notes.isEmpty());

    ASSERT_TRUE(player->open());
    ASSERT_TRUE(player->play());
    ASSERT_TRUE(waitFor([&] { return !notes.isEmpty(); }));
    EXPECT_EQ(notes, QList<MediaNotifyValue>{MediaNotifyValue::Successful});
}

} // namespace
