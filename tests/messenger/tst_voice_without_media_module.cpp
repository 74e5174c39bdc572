#include "core/platform/audio_player_platform.h"
#include "core/platform/audio_recorder_platform.h"
#include "messenger/voice_recorder.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// An installation whose media library is missing (here: the loader asked for a file that is not there) still
// runs: voice notes are refused as when the microphone or the file fails, never by ending the program.
class TestVoiceWithoutMediaModule : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void recordingIsRefused();
    void playingFails();
};

namespace {

constexpr const char *kMissing = "libquilmo_no_such_module.so";

} // namespace

void TestVoiceWithoutMediaModule::cleanup()
{
    AudioRecorderPlatform::install({});
}

void TestVoiceWithoutMediaModule::recordingIsRefused()
{
    AudioRecorderPlatform::install([] { return AudioRecorderPlatform::fromModule(kMissing); });
    VoiceRecorder recorder;
    QCOMPARE(recorder.start({}, {}), u"Не удалось включить микрофон. Проверьте, что он подключён."_s);
    QVERIFY(!recorder.recording());
    QVERIFY(!recorder.stop());
}

void TestVoiceWithoutMediaModule::playingFails()
{
    const auto player = AudioPlayerPlatform::fromModule(kMissing);
    QVERIFY(player);
    int failures = 0;
    player->reports.failed = [&failures] { ++failures; };
    player->play(u"/no/such/voice.m4a"_s);
    QCOMPARE(failures, 1);
    player->resume();
    QCOMPARE(failures, 2);
}

QTEST_MAIN(TestVoiceWithoutMediaModule)
#include "tst_voice_without_media_module.moc"
