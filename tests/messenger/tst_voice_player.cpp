/*
 * Tests the player widget of voice notes: download into a shared cache, play, pause, seek, speed,
 * and the return to the start after the end or a failure. Taps go in as mouse events, the bytes
 * come from a local server, and the audio backend is a test double that logs calls in
 * speaker.calls and lets a test send back position, length, end or failure through reports. The
 * cache, the active player and the speed belong to the whole program, not to one widget, so init()
 * clears the cache and winds the speed back before each test. The last test reaches the player
 * through a chat pane.
 */
#include "chat_fixtures.h"
#include "messenger/msgr_api.h"
#include "messenger/voice_message_player.h"
#include "messenger/voice_player_parts.h"
#include "support/recording_audio_player.h"
#include "support/shown_toast.h"
#include "support/test_env.h"

#include <QAbstractButton>
#include <QFile>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
// Makes Answer known to Qt's meta-type system, through which QTest stores the data columns. The
// macro specialises a template in the global namespace, so it cannot move into the unnamed one
// below.
Q_DECLARE_METATYPE(LocalServer::Answer)

using Answer = LocalServer::Answer;

// What the players share in the whole program, and whether one plays.
struct VoiceMessagePlayer::TestSeam
{
    // Returned by reference, so clearing it in init() empties the cache the players really use.
    static QHash<QString, QString> &voiceCache() { return VoiceMessagePlayer::voiceCache(); }
    static VoiceMessagePlayer *activePlayer() { return VoiceMessagePlayer::activePlayer(); }
    static QString rateText() { return VoiceMessagePlayer::rateText(); }
    static bool playing(const VoiceMessagePlayer &player) { return player.m_playing; }
};
using PlayerSeam = VoiceMessagePlayer::TestSeam;

namespace {

// Served for each file by init() and compared with the downloaded copy on disk.
const QByteArray kVoiceBytes = "voice-file-bytes";

// The speed chip is taken to be the first QToolButton in the player.
QString rateChip(VoiceMessagePlayer *player)
{
    return player->findChild<QToolButton *>()->text();
}

// Taps the round button as a user would.
void tap(VoiceMessagePlayer *player)
{
    // A QToolButton is a QAbstractButton too, so this hits the round button only while it comes
    // before the speed chip among the player's children.
    QTest::mouseClick(player->findChild<QAbstractButton *>(), Qt::LeftButton);
}

// The player's own parts, found by their classes (they carry no meta-object of their own).
template <typename Part> Part *partOf(VoiceMessagePlayer *player)
{
    // A search by type goes through the meta-object, which cannot tell these classes from their
    // base; dynamic_cast can. The result is null when there is no such part, and callers use it
    // unchecked.
    for (QWidget *child : player->findChildren<QWidget *>()) {
        if (auto *part = dynamic_cast<Part *>(child))
            return part;
    }
    return nullptr;
}

// A press on the seek strip at that share of its width (beyond it past 1).
void seek(VoiceMessagePlayer *player, double fraction)
{
    // The event goes straight to the strip, so a point outside it arrives as well: with a width of
    // 200, a fraction of 1.7 presses at x = 340. Delivery is synchronous, so the outcome can be
    // checked right after the call.
    QWidget *strip = partOf<voice_player_detail::SeekStrip>(player);
    const QPointF at(strip->width() * fraction, strip->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, strip->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(strip, &press);
}

} // namespace

class TestVoicePlayer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void secondPausesFirst();
    void oneDownloadPerKey();
    void rateIsShared();
    void seekOnlyOnceStarted();
    void unplayableFile_data();
    void unplayableFile();
    void silentLengthUntilReported();
    void noOutputDevice_data();
    void noOutputDevice();
    void endReturnsToStart();
    void paneShowsPlayerForVoiceNotes();

private:
    // Tests that leave out voiceMs get a 10-second note, hence the 0:10 they expect.
    VoiceMessagePlayer *player(qint64 fileId, qint64 voiceMs = 10'000);
    void waitPlaying(VoiceMessagePlayer *player);

    TestEnv env{400ms};
    RecordingAudioPlayer speaker;
    // Declared last, so the players in it are destroyed before the audio double and the server.
    std::unique_ptr<QWidget> host;
};

void TestVoicePlayer::init()
{
    // Otherwise a file fetched by an earlier test would play without a request, and the download
    // counts would be off.
    PlayerSeam::voiceCache().clear();
    // The speed is changed here through a chip, as a user would do it. It goes round from 1 to 1.5
    // to 2 and back to 1, so two clicks at most are needed.
    VoiceMessagePlayer resetter(QString(), QString(), 0);
    while (VoiceMessagePlayer::rate() != 1)
        QTest::mouseClick(resetter.findChild<QToolButton *>(), Qt::LeftButton);
    // Comes after the clicks above, so the call log starts empty for the test.
    speaker.restart();
    env.server.clearRequests();
    // Set anew each time, because unplayableFile puts bad answers on file 3.
    for (int file = 1; file <= 3; ++file)
        env.server.on("GET", u"/chats/5/file/%1"_s.arg(file), Answer::raw(kVoiceBytes, "audio/mp4"));
    host = std::make_unique<QWidget>();
    new QVBoxLayout(host.get());
    host->resize(400, 300);
    host->show();
}

// Deletes the players along with their host, before the next init() touches the cache and the
// speed they share.
void TestVoicePlayer::cleanup()
{
    host.reset();
}

// The host owns the player, so tests need not delete it. The cache key is made from chat and file,
// for example c5_f1, and two players built for the same file share it.
VoiceMessagePlayer *TestVoicePlayer::player(qint64 fileId, qint64 voiceMs)
{
    auto *made = new VoiceMessagePlayer(ApiClient::msgrFileUrl(5, fileId), u"c5_f%1"_s.arg(fileId), voiceMs,
                                        host.get());
    host->layout()->addWidget(made);
    made->show();
    return made;
}

// A first tap may have to download the file, so the event loop must run before playing can be
// seen.
void TestVoicePlayer::waitPlaying(VoiceMessagePlayer *player)
{
    QTRY_VERIFY(PlayerSeam::playing(*player));
}

void TestVoicePlayer::secondPausesFirst()
{
    VoiceMessagePlayer *first = player(1);
    VoiceMessagePlayer *second = player(2);
    tap(first);
    QVERIFY(first->loading());
    tap(first); // ignored while loading
    waitPlaying(first);
    const QString firstPath = PlayerSeam::voiceCache().value(u"c5_f1"_s);
    QFile copy(firstPath);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), kVoiceBytes);
    // Each entry opens with the number of the audio player it went to: 0 for the first note here,
    // 1 for the second. The speed is set before play.
    QCOMPARE(speaker.calls, QStringList({u"0 speed 1"_s, u"0 play "_s + firstPath}));
    // Calls the player back as the audio backend would while playing.
    speaker.alive().at(0)->reports.position(4'000);
    QCOMPARE(first->timeText(), u"0:04 / 0:10"_s);

    tap(second);
    waitPlaying(second);
    // Starting the second note pauses the first without resetting it: it still counts as started
    // and keeps its 4 seconds.
    QVERIFY(!PlayerSeam::playing(*first));
    QVERIFY(first->started());
    QCOMPARE(PlayerSeam::activePlayer(), second);
    QCOMPARE(speaker.calls.at(2), u"0 pause"_s);

    speaker.calls.clear();
    tap(first);
    QVERIFY(PlayerSeam::playing(*first));
    // The order matters: the note that is playing falls silent before the other one resumes, and
    // resume is used instead of a new play.
    QCOMPARE(speaker.calls, QStringList({u"1 pause"_s, u"0 resume"_s}));
    QCOMPARE(first->timeText(), u"0:04 / 0:10"_s);
    tap(first);
    QVERIFY(!PlayerSeam::playing(*first));
    QCOMPARE(speaker.calls.last(), u"0 pause"_s);

    delete first;
    // Two audio players existed, and the one belonging to the deleted note went with it.
    QCOMPARE(speaker.alive().size(), 1);
}

void TestVoicePlayer::oneDownloadPerKey()
{
    VoiceMessagePlayer *first = player(1);
    tap(first);
    waitPlaying(first);
    // The reported length replaces the one given at construction; 9,500 ms rounds up to 0:10.
    speaker.alive().at(0)->reports.duration(9'500);
    speaker.alive().at(0)->reports.completed();
    QVERIFY(!PlayerSeam::playing(*first));
    QVERIFY(!first->started());
    QCOMPARE(first->timeText(), u"0:10"_s);

    // After the end, a tap plays from the beginning, so the log shows play and not resume, with
    // the path from the cache.
    tap(first);
    QTRY_VERIFY(PlayerSeam::playing(*first));
    QCOMPARE(speaker.calls.last(), u"0 play "_s + PlayerSeam::voiceCache().value(u"c5_f1"_s));
    // The same note in a bubble built anew reads the same copy.
    VoiceMessagePlayer *again = player(1);
    tap(again);
    QTRY_VERIFY(PlayerSeam::playing(*again));
    // Three plays by two widgets cost one download, because both use the key c5_f1.
    QCOMPARE(env.server.requestsTo(u"/chats/5/file/1"_s).size(), 1);
}

void TestVoicePlayer::rateIsShared()
{
    VoiceMessagePlayer *first = player(1);
    VoiceMessagePlayer *second = player(2);
    QCOMPARE(rateChip(first), u"1×"_s);
    tap(first);
    waitPlaying(first);
    QTest::mouseClick(first->findChild<QToolButton *>(), Qt::LeftButton);
    QCOMPARE(rateChip(first), u"1,5×"_s);
    // The chip of a player that never started changes too, but only the playing note's audio gets
    // the new speed.
    QCOMPARE(rateChip(second), u"1,5×"_s);
    QCOMPARE(speaker.calls.last(), u"0 speed 1.5"_s);
    tap(second);
    waitPlaying(second);
    // A note picks up the shared speed when it starts, here the 1.5 chosen on the other one.
    QVERIFY(speaker.calls.contains(u"1 speed 1.5"_s));
    QTest::mouseClick(second->findChild<QToolButton *>(), Qt::LeftButton);
    QCOMPARE(rateChip(first), u"2×"_s);
    QCOMPARE(speaker.calls.last(), u"1 speed 2"_s);
    // The paused first note keeps the speed it played at until it starts from the beginning again.
    QVERIFY(!speaker.calls.contains(u"0 speed 2"_s));
    // The third click closes the round: 1, 1.5, 2 and back to 1.
    QTest::mouseClick(second->findChild<QToolButton *>(), Qt::LeftButton);
    QCOMPARE(rateChip(first), u"1×"_s);
    QCOMPARE(PlayerSeam::rateText(), u"1×"_s);
}

void TestVoicePlayer::seekOnlyOnceStarted()
{
    VoiceMessagePlayer *voice = player(1);
    // Before the first play a press on the strip is ignored: no audio call, no change of position.
    seek(voice, 0.5);
    QVERIFY(speaker.calls.isEmpty());
    QCOMPARE(voice->position(), 0);
    tap(voice);
    waitPlaying(voice);
    // Seeking goes by the reported length, not the 10,000 ms given at construction: half of 8,000
    // is 4,000.
    speaker.alive().at(0)->reports.duration(8'000);
    seek(voice, 0.5);
    QCOMPARE(speaker.calls.last(), u"0 seek 4000"_s);
    QCOMPARE(voice->timeText(), u"0:04 / 0:08"_s);
    // A press beyond the right edge is held to the end of the note, 8,000 ms.
    seek(voice, 1.7);
    QCOMPARE(speaker.calls.last(), u"0 seek 8000"_s);
}

void TestVoicePlayer::unplayableFile_data()
{
    // reachesPlayer splits the rows: false when the download itself fails and the toast adds the
    // cause, true when a file arrives but cannot be played and the toast has no cause.
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("reachesPlayer");
    QTest::addColumn<QString>("toast");
    const QString failed = u"Не удалось воспроизвести голосовое"_s;
    QTest::newRow("not found") << Answer::raw("no file", "text/plain", 404) << false
                               << failed + u". Сервер не отдал файл (код 404)."_s;
    // An empty body counts as a failed download even though the server answered with success.
    QTest::newRow("empty") << Answer::raw(QByteArray(), "audio/mp4") << false
                           << failed + u". Сервер прислал ответ, который не удалось прочитать."_s;
    QTest::newRow("no answer") << Answer::none() << false
                               << failed + u". Превышено время ожидания ответа сервера."_s;
    QTest::newRow("dropped") << Answer::cutShort(QByteArray()) << false
                             << failed + u". Нет связи с сервером."_s;
    // The file came, but the audio player cannot play it.
    QTest::newRow("an error page") << Answer::raw("<html>oops</html>", "text/html") << true << failed;
}

void TestVoicePlayer::unplayableFile()
{
    QFETCH(Answer, answer);
    QFETCH(bool, reachesPlayer);
    QFETCH(QString, toast);
    env.server.on("GET", u"/chats/5/file/3"_s, answer);
    VoiceMessagePlayer *voice = player(3);
    tap(voice);
    if (reachesPlayer) {
        // The failure is reported only once playing has begun, as there may be no audio player
        // before that.
        waitPlaying(voice);
        speaker.alive().at(0)->reports.failed();
    }
    QTRY_COMPARE(shownToast(host.get()), toast);
    QVERIFY(!voice->loading());
    QVERIFY(!PlayerSeam::playing(*voice));
    QVERIFY(!voice->started());
    QCOMPARE(voice->timeText(), u"0:10"_s);
    // The key must not stay behind, or the next tap would play the bad copy instead of asking the
    // server again.
    QVERIFY(!PlayerSeam::voiceCache().contains(u"c5_f3"_s));
    if (!reachesPlayer)
        QVERIFY(!speaker.calls.join(u' ').contains(u"play"_s));
}

void TestVoicePlayer::silentLengthUntilReported()
{
    // A voiceMs of 0 means the length is unknown; before playing, the text is then just 0:00.
    VoiceMessagePlayer *voice = player(1, 0);
    QCOMPARE(voice->timeText(), u"0:00"_s);
    tap(voice);
    waitPlaying(voice);
    seek(voice, 0.5); // no length known yet: nothing to seek in
    QVERIFY(!speaker.calls.last().contains(u"seek"_s));
    // A reported length of 0 leaves the total at 0:00; the real one, 3,000 ms, is taken when it
    // comes.
    speaker.alive().at(0)->reports.duration(0);
    QCOMPARE(voice->timeText(), u"0:00 / 0:00"_s);
    speaker.alive().at(0)->reports.duration(3'000);
    QCOMPARE(voice->timeText(), u"0:00 / 0:03"_s);
}

void TestVoicePlayer::noOutputDevice_data()
{
    // The output can be missing on the first play or on resuming a paused note; both must end in
    // the same state.
    QTest::addColumn<bool>("resuming");
    QTest::newRow("first play") << false;
    QTest::newRow("resume after a pause") << true;
}

void TestVoicePlayer::noOutputDevice()
{
    QFETCH(bool, resuming);
    VoiceMessagePlayer *voice = player(1);
    if (resuming) {
        tap(voice);
        waitPlaying(voice);
        speaker.alive().at(0)->reports.position(3'000);
        tap(voice);
        QVERIFY(!PlayerSeam::playing(*voice));
    }
    // Switched on only now, because the resuming row needs its first play to succeed.
    speaker.noOutput = true;
    tap(voice);
    QTRY_COMPARE(shownToast(host.get()), u"Не удалось воспроизвести голосовое"_s);
    QVERIFY(!voice->loading());
    QVERIFY(!PlayerSeam::playing(*voice));
    QVERIFY(!voice->started());
    // In the resuming row this drops the 3,000 ms already played: a failed resume goes back to the
    // start rather than staying paused.
    QCOMPARE(voice->position(), 0);
    QCOMPARE(voice->timeText(), u"0:10"_s);
    QCOMPARE(partOf<voice_player_detail::PlayButton>(voice)->look(),
             voice_player_detail::PlayButton::Look::play);
}

void TestVoicePlayer::endReturnsToStart()
{
    VoiceMessagePlayer *voice = player(1);
    tap(voice);
    waitPlaying(voice);
    auto *strip = partOf<voice_player_detail::SeekStrip>(voice);
    speaker.alive().at(0)->reports.position(9'000);
    // 9,000 ms of the 10,000 given at construction.
    QCOMPARE(strip->fraction(), 0.9);
    speaker.alive().at(0)->reports.completed();
    // The backend's last position report may come after the end.
    speaker.alive().at(0)->reports.position(10'000);
    // If the late report were taken, the position would be 10,000 and the strip would stand at its
    // right end.
    QCOMPARE(voice->position(), 0);
    QCOMPARE(strip->fraction(), 0.0);
    QCOMPARE(voice->timeText(), u"0:10"_s);
}

// The pane builds a player for a message whose attachment carries voiceMs. The widget's name comes
// from the message id, 7, and its cache key from the chat and file ids, giving c5_f2.
void TestVoicePlayer::paneShowsPlayerForVoiceNotes()
{
    QJsonArray messages = chatfix::many(2);
    messages.append(chatfix::message(
        7, u"ivan@x"_s, QString(), chatfix::at(3, 12),
        QJsonObject{{u"fileId"_s, 2}, {u"fileName"_s, u"voice.m4a"_s}, {u"voiceMs"_s, 61'000}}));
    env.server.on("GET", u"/chats/5/messages"_s, Answer::json(chatfix::content(messages)));
    const auto pane = chatfix::shownPane([] {});
    // The messages come from the server, so the bubble appears some time after the pane is shown.
    QTRY_VERIFY(pane->findChild<VoiceMessagePlayer *>(u"voice_7"_s));
    auto *voice = pane->findChild<VoiceMessagePlayer *>(u"voice_7"_s);
    QCOMPARE(voice->cacheKey, u"c5_f2"_s);
    // 61,000 ms from the message, shown before anything is downloaded.
    QCOMPARE(voice->timeText(), u"1:01"_s);
    tap(voice);
    waitPlaying(voice);
    QCOMPARE(env.server.requestsTo(u"/chats/5/file/2"_s).size(), 1);
}

QTEST_MAIN(TestVoicePlayer)
#include "tst_voice_player.moc"
