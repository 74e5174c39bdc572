#include "core/platform/media_audio_player.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QTest>

// The system's player on a machine without a sound output (the build machines): it must report the failure
// and never hand the file to the backend, whose audio thread would bring the program down.
class TestMediaAudioPlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void noOutputFailsAtOnce();
};

void TestMediaAudioPlayer::initTestCase()
{
    // The backend the program itself uses.
    qputenv("QT_MEDIA_BACKEND", "ffmpeg");
    if (!QMediaDevices::audioOutputs().isEmpty())
        QSKIP("this machine has a sound output");
}

void TestMediaAudioPlayer::noOutputFailsAtOnce()
{
    MediaAudioPlayer player;
    int failures = 0;
    int positions = 0;
    player.reports.failed = [&failures] { ++failures; };
    player.reports.position = [&positions](qint64) { ++positions; };
    player.play(QStringLiteral("/no/such/voice.m4a"));
    QCOMPARE(failures, 1);
    player.resume();
    QCOMPARE(failures, 2);
    QCOMPARE(positions, 0);
}

QTEST_MAIN(TestMediaAudioPlayer)
#include "tst_media_audio_player.moc"
