/*
 * Tests voice recording from the bottom up: time and file-name texts, the recorder alone, the
 * recording strip, then a whole chat pane that sends the take to a local server. Time is a plain
 * number moved by hand, while the recorder's ticks run on the real event loop, so results that
 * depend on a tick are awaited with the QTRY macros. The microphone is a test double whose state
 * sets how recording behaves and logs what was asked of it. QTest runs init() before each test and
 * data row, which puts that shared state back; pane tests then begin with shown().
 */
#include "chat_fixtures.h"
#include "messenger/chat_pane.h"
#include "messenger/voice_recorder.h"
#include "messenger/voice_recording_strip.h"
#include "support/failure_modes.h"
#include "support/recording_audio_recorder.h"
#include "support/shown_toast.h"
#include "support/test_env.h"

#include <QAbstractAnimation>
#include <QFile>
#include <QStackedWidget>
#include <QTimer>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace chatfix;
using Answer = LocalServer::Answer;
using Request = LocalServer::Request;

// The recorder's clock, moved on by hand.
struct VoiceRecorder::TestSeam
{
    // Swaps the clock of a recorder that already exists. A pane builds its own recorder, so this
    // is how the test's clock gets in there; recorders built by the tests take theirs in the
    // constructor.
    static void setClock(VoiceRecorder &recorder, std::function<qint64()> now)
    {
        recorder.m_now = std::move(now);
    }
};

namespace {

// Whether anything under the widget keeps the program awake: a running animation or an active timer.
QStringList awake(QWidget *root)
{
    // The search covers descendants of root only, so parent() below is never null. The parent's
    // class name goes into the entry, which lets a test tell whose animation is running.
    QStringList running;
    for (const QAbstractAnimation *animation : root->findChildren<QAbstractAnimation *>())
        if (animation->state() == QAbstractAnimation::Running)
            running << u"animation of "_s +
                           QString::fromLatin1(animation->parent()->metaObject()->className());
    // A single-shot timer still waiting to fire counts as active too.
    for (const QTimer *timer : root->findChildren<QTimer *>())
        if (timer->isActive())
            running << u"timer of "_s + QString::fromLatin1(timer->parent()->metaObject()->className());
    return running;
}

} // namespace

class TestVoiceMessages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void timeText_data();
    void timeText();
    void fileName();
    void stripHint_data();
    void stripHint();
    void startTwiceKeepsRecording();
    void idleStopAndCancel();
    void refusedMicrophone();
    void limitOnceAndCapped();
    void cancelDeletesFile();
    void paneSendsVoiceWithReply();
    void limitAndButtonSendOnce();
    void shortOrEmptyTake();
    void refusedVoiceKeepsReply();
    void voiceWhileEditing();
    void openChatRestsWhileNotRecording();

private:
    // The pane stays owned by the member below; the pointer is good until the next init() or
    // shown().
    ChatPane *shown();

    TestEnv env{800ms};
    RecordingAudioRecorder microphone;
    // The start value shows up in the recorder's file name, so startTwiceKeepsRecording depends on
    // it.
    qint64 now = 1'000'000;
    // Declared last and so destroyed first: the clock put into its recorder reads now through this
    // object.
    std::unique_ptr<ChatPane> pane;
};

// The old pane goes first, so whatever its destruction logs or sends is wiped by the resets after
// it.
void TestVoiceMessages::init()
{
    pane.reset();
    microphone.state = {};
    now = 1'000'000;
    env.server.clearRequests();
    // Two messages are the least the pane tests need: they reply to the first and edit the second.
    env.server.on("GET", u"/chats/5/messages"_s, Answer::json(content(many(2))));
    // Set anew each time, because some tests put another answer on this same route.
    env.server.on("POST", u"/chats/5/send-file"_s, okAnswer());
}

ChatPane *TestVoiceMessages::shown()
{
    pane = shownPane([] {});
    // The lambda reads now at each call, so adding to the member later is enough to move the
    // recorder's time.
    VoiceRecorder::TestSeam::setClock(PaneSeam::recorder(*pane), [this] { return now; });
    return pane.get();
}

void TestVoiceMessages::timeText_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    // Parts of a second round up: 1 ms gives 0:01, 1001 ms gives 0:02, and 59,500 ms becomes 60 s,
    // so 1:00. A negative time shows as 0:00.
    const QList<std::pair<qint64, QString>> table{
        {0, u"0:00"_s},      {1, u"0:01"_s},       {1000, u"0:01"_s}, {1001, u"0:02"_s},
        {59'500, u"1:00"_s}, {300'000, u"5:00"_s}, {-5, u"0:00"_s}};
    for (const auto &[ms, text] : table)
        QTest::addRow("%lld", ms) << ms << text;
}

void TestVoiceMessages::timeText()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(voiceTimeText(ms), text);
}

void TestVoiceMessages::fileName()
{
    const QString name = voiceFileName();
    // Only the shape is checked, as the digits differ from run to run.
    QVERIFY2(QRegularExpression(u"^voice_\\d{8}_\\d{6}\\.m4a$"_s).match(name).hasMatch(), qPrintable(name));
}

void TestVoiceMessages::stripHint_data()
{
    // The hint changes when 30 s of the 300,000 ms limit remain: 300,000 - 270,000 = 30,000 ms
    // gives 0:30, while one millisecond earlier the general text still stands.
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<QString>("hint");
    QTest::newRow("start") << qint64(0) << u"до 5 минут"_s;
    QTest::newRow("just before") << qint64(269'999) << u"до 5 минут"_s;
    QTest::newRow("30 s left") << qint64(270'000) << u"осталось 0:30"_s;
    QTest::newRow("end") << qint64(300'000) << u"осталось 0:00"_s;
}

void TestVoiceMessages::stripHint()
{
    QFETCH(qint64, elapsed);
    QFETCH(QString, hint);
    VoiceRecordingStrip strip(elapsed, {}, {});
    QCOMPARE(strip.hintText(), hint);
    QCOMPARE(strip.timeText(), u"Запись  "_s + voiceTimeText(elapsed));
}

// A second start() reports success, an empty string, but leaves the running take alone. The
// microphone gets one call, the path keeps the first start time of 1,000,000, and the elapsed 2000
// ms still count from there.
void TestVoiceMessages::startTwiceKeepsRecording()
{
    VoiceRecorder recorder([this] { return now; });
    QCOMPARE(recorder.start({}, {}), QString());
    now += 2000;
    QCOMPARE(recorder.start({}, {}), QString());
    QCOMPARE(microphone.state.calls.size(), 1);
    QVERIFY(microphone.state.path.endsWith(u"/quilmo_voice_1000000.m4a"_s));
    QCOMPARE(recorder.elapsedMs(), 2000);
}

// With nothing recording, stop() gives no take and cancel() does nothing; neither reaches the
// microphone.
void TestVoiceMessages::idleStopAndCancel()
{
    VoiceRecorder recorder([this] { return now; });
    QVERIFY(!recorder.stop());
    recorder.cancel();
    QVERIFY(microphone.state.calls.isEmpty());
    QCOMPARE(recorder.elapsedMs(), 0);
}

// start() hands back its error as the text for the user. Permission is given back before the
// second case, or that one would end with the first message as well.
void TestVoiceMessages::refusedMicrophone()
{
    microphone.state.permitted = false;
    VoiceRecorder denied;
    QCOMPARE(denied.start({}, {}), u"Нет доступа к микрофону. Разрешите его в настройках."_s);
    microphone.state.permitted = true;
    microphone.state.startWorks = false;
    VoiceRecorder broken;
    QCOMPARE(broken.start({}, {}), u"Не удалось включить микрофон. Проверьте, что он подключён."_s);
    QVERIFY(!broken.recording());
}

// The limit is announced once, but the recorder keeps ticking until stop() is called.
void TestVoiceMessages::limitOnceAndCapped()
{
    VoiceRecorder recorder([this] { return now; });
    int limits = 0;
    int ticks = 0;
    recorder.start([&limits] { ++limits; }, [&ticks] { ++ticks; });
    now += 310'000;
    QTRY_COMPARE(limits, 1);
    const int ticksAtLimit = ticks;
    // Two further ticks give a repeated limit call the chance to show up.
    QTRY_VERIFY(ticks >= ticksAtLimit + 2);
    QCOMPARE(limits, 1);
    const auto take = recorder.stop();
    QVERIFY(take);
    // The clock ran 310,000 ms, yet the take is cut to the limit of 300,000. Its bytes are in
    // memory by now, as the file is gone once stop() returns.
    QCOMPARE(take->durationMs, 300'000);
    QCOMPARE(take->bytes, QByteArray("m4a-bytes"));
    QVERIFY(!QFile::exists(microphone.state.path));
}

void TestVoiceMessages::cancelDeletesFile()
{
    VoiceRecorder recorder([this] { return now; });
    recorder.start({}, {});
    // Without this check, the missing file after cancel() would prove nothing.
    QVERIFY(QFile::exists(microphone.state.path));
    recorder.cancel();
    QVERIFY(!QFile::exists(microphone.state.path));
    QVERIFY(!recorder.recording());
    QCOMPARE(microphone.state.calls.last(), u"cancel"_s);
}

void TestVoiceMessages::paneSendsVoiceWithReply()
{
    ChatPane *p = shown();
    QVERIFY(choose(p, PaneSeam::content(*p)->messages.first().id, u"reply"_s));
    press(p, u"mic"_s);
    QVERIFY(PaneSeam::recording(*p));
    now += 4'200;
    // The shown text rounds 4,200 ms up to 0:05, while the voiceMs sent to the server stays exact.
    QTRY_COMPARE(PaneSeam::recordedMs(*p), 4'200);
    QCOMPARE(PaneSeam::recordingStrip(*p)->timeText(), u"Запись  0:05"_s);
    settle(p, [p] { press(p, u"sendVoice"_s); });
    // Read straight after settle(), so the request has to be in by the time that returns; last()
    // needs a non-empty list.
    const QJsonObject body = env.server.requestsTo(u"/chats/5/send-file"_s).last().json();
    QCOMPARE(body.value(u"voiceMs"_s).toInteger(), 4'200);
    QCOMPARE(body.value(u"replyTo"_s).toInteger(), 1);
    QVERIFY(body.value(u"fileName"_s).toString().startsWith(u"voice_"_s));
    QCOMPARE(QByteArray::fromBase64(body.value(u"base64"_s).toString().toLatin1()), QByteArray("m4a-bytes"));
    // A successful send clears everything: the recording, the reply target and the recorded time.
    QVERIFY(!PaneSeam::recording(*p));
    QVERIFY(!PaneSeam::replyTarget(*p));
    QCOMPARE(PaneSeam::recordedMs(*p), 0);
}

void TestVoiceMessages::limitAndButtonSendOnce()
{
    ChatPane *p = shown();
    // Holding the answer keeps the first send open while the button is pressed, the moment when a
    // second request could go out.
    env.server.on("POST", u"/chats/5/send-file"_s, okAnswer().held(u"voice"_s));
    press(p, u"mic"_s);
    now += 300'000;
    // The limit fires at the next tick and sends; the button pressed meanwhile does nothing more.
    QTRY_VERIFY(!PaneSeam::recording(*p));
    press(p, u"sendVoice"_s);
    QTRY_COMPARE(env.server.requestsTo(u"/chats/5/send-file"_s).size(), 1);
    QTRY_COMPARE(env.server.heldCount(u"voice"_s), 1);
    env.server.release(u"voice"_s);
    QTRY_VERIFY(!PaneSeam::sending(*p));
    // Counted again once the send has ended, in case another one was waiting behind it.
    QCOMPARE(env.server.requestsTo(u"/chats/5/send-file"_s).size(), 1);
    QCOMPARE(env.server.requestsTo(u"/chats/5/send-file"_s).first().json().value(u"voiceMs"_s).toInteger(),
             300'000);
}

void TestVoiceMessages::shortOrEmptyTake()
{
    ChatPane *p = shown();
    press(p, u"mic"_s);
    // One millisecond short of the one-second minimum.
    now += 999;
    settle(p, [p] { press(p, u"sendVoice"_s); });
    QCOMPARE(shownToast(p), u"Голосовое короче секунды — не отправлено"_s);
    // The next take lasts long enough, so only its missing bytes can stop it. Neither take may
    // reach the server.
    microphone.state.take.clear();
    press(p, u"mic"_s);
    now += 5000;
    settle(p, [p] { press(p, u"sendVoice"_s); });
    QCOMPARE(shownToast(p), u"Запись не получилась. Проверьте микрофон."_s);
    QVERIFY(env.server.requestsTo(u"/chats/5/send-file"_s).isEmpty());
    QVERIFY(!PaneSeam::sending(*p));
}

// When the server refuses, the recording is over but the reply target stays, so the next attempt
// still answers the same message.
void TestVoiceMessages::refusedVoiceKeepsReply()
{
    ChatPane *p = shown();
    env.server.on("POST", u"/chats/5/send-file"_s, refusal(u"not_member"_s));
    QVERIFY(choose(p, PaneSeam::content(*p)->messages.first().id, u"reply"_s));
    press(p, u"mic"_s);
    now += 3000;
    settle(p, [p] { press(p, u"sendVoice"_s); });
    QCOMPARE(shownToast(p), u"Голосовое не отправлено: Вы не участник этого чата."_s);
    QVERIFY(PaneSeam::replyTarget(*p));
    QVERIFY(!PaneSeam::recording(*p));
}

// While a message is being edited, the microphone button only shows a toast. Closing the edit bar
// frees it again.
void TestVoiceMessages::voiceWhileEditing()
{
    ChatPane *p = shown();
    QVERIFY(choose(p, PaneSeam::content(*p)->messages.at(1).id, u"edit"_s));
    press(p, u"mic"_s);
    QCOMPARE(shownToast(p), u"Сначала закончите правку сообщения"_s);
    QVERIFY(!PaneSeam::recording(*p));
    QTest::mouseClick(p->findChild<QWidget *>(u"editBar"_s)->findChild<QAbstractButton *>(u"close"_s),
                      Qt::LeftButton);
    press(p, u"mic"_s);
    QVERIFY(PaneSeam::recording(*p));
    press(p, u"cancelVoice"_s);
    QVERIFY(!PaneSeam::recording(*p));
    // Cancelling through the pane also removes the file on disk.
    QVERIFY(!QFile::exists(microphone.state.path));
}

// A chat left open does nothing while nobody records: the strip's pulsing dot runs only while it shows.
void TestVoiceMessages::openChatRestsWhileNotRecording()
{
    ChatPane *p = shown();
    // Awaited rather than checked at once, since a pane just shown may still have something
    // running.
    QTRY_COMPARE_WITH_TIMEOUT(awake(p), QStringList(), TestTime::ceilingMs());
    press(p, u"mic"_s);
    QVERIFY(PaneSeam::recording(*p));
    // Shows that awake() can see the strip's animation, which gives the empty list after
    // cancelling its meaning.
    QVERIFY(awake(p).contains(u"animation of VoiceRecordingStrip"_s));
    press(p, u"cancelVoice"_s);
    QVERIFY(!PaneSeam::recording(*p));
    QTRY_COMPARE_WITH_TIMEOUT(awake(p), QStringList(), TestTime::ceilingMs());
}

// The moc include below is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestVoiceMessages)
#include "tst_voice_messages.moc"
