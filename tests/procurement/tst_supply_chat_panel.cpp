/*
 * Runs the supply chat and history panels against a local HTTP server with scripted answers. A
 * test registers the answers for its paths, opens a panel, waits for loadEnded or sendEnded, and
 * then compares the widgets, the panel's state and the requests the server logged. All tests share
 * one server, so its log is emptied before each of them. Answers have to be registered before the
 * action that asks for them, and a path can be given a new answer halfway through to turn a
 * failure into a success or the reverse.
 */
#include "core/realtime/realtime.h"
#include "core/ui/message_bars.h"
#include "messenger/chat_attachments.h"
#include "procurement/supply_chat_panel.h"
#include "procurement/supply_chat_panel_seam.h"
#include "procurement/supply_history_panel.h"
#include "shared/chat/day_separator.h"
#include "shared/chat/message_list_view.h"
#include "shared/chat/message_list_view_seam.h"
#include "support/failure_modes.h"
#include "support/shown_toast.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QJsonArray>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// A nested struct may read the private members of the class around it, so defining it here gives
// the tests m_history without widening the panel's public interface.
struct SupplyHistoryPanel::TestSeam
{
    static bool isLoading(const SupplyHistoryPanel &panel) { return panel.m_history.underWay(); }
};

// sendFailures_data() keeps an Answer in a column, and Qt Test carries column values through the
// meta-type system.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// The user every chat panel here is opened for. message() signs with a different address, so its
// messages belong to someone else unless a test replaces authorEmail with this one.
const auto kEmail = u"finance@quilmo.local"_s;

// Milliseconds since the epoch for a local wall-clock time, so 9:05 given here is expected on
// screen as 09:05 in whatever zone the test runs.
qint64 at(const QDate &day, int hour, int minute)
{
    return QDateTime(day, QTime(hour, minute)).toMSecsSinceEpoch();
}

QJsonObject message(const QString &text, qint64 ts, const QString &author = u"Ира"_s)
{
    return QJsonObject{
        {u"author"_s, author}, {u"authorEmail"_s, u"ira@quilmo.local"_s}, {u"text"_s, text}, {u"ts"_s, ts}};
}

// The envelope of a successful read. With an empty array it is a talk without messages, which the
// panel must show differently from a read that failed.
Answer chatAnswer(const QJsonArray &messages)
{
    return Answer::json(QJsonObject{{u"ok"_s, true}, {u"messages"_s, messages}});
}

} // namespace

class TestSupplyChatPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row. Several tests read
    // ext-1 and compare exact request counts, which would otherwise include the reads of earlier
    // tests.
    void init() { env.server.clearRequests(); }
    void chatTime_data();
    void chatTime();
    void daySeparatorsAndFiles();
    void enterSendsShiftEnterBreaks();
    void sendFailures_data();
    void sendFailures();
    void sendStoredWithoutAnswer();
    void readOnlyAndNoAttach();
    void failedReloadKeepsMessages();
    void failedFirstReadIsNoEmptyTalk();
    void staleAnswerDropped();
    void chatEventReloads();
    void history_data();
    void history();
    void failedHistorySaysSo();
    void thousandMessagesOpenQuickly();

private:
    std::unique_ptr<SupplyChatPanel> openPanel(const QString &taskId, bool canWrite = true);

    TestEnv env{1500ms};
};

// Returns a shown panel whose first read has ended, well or badly: loadEnded comes for a failed
// read too. The spy is set up before open() so that the signal cannot be missed. A timeout only
// warns, because QVERIFY leaves with a plain return and this function has to return a panel; the
// caller's own checks then fail.
std::unique_ptr<SupplyChatPanel> TestSupplyChatPanel::openPanel(const QString &taskId, bool canWrite)
{
    auto panel = std::make_unique<SupplyChatPanel>(kEmail, canWrite);
    panel->resize(460, 700);
    panel->show();
    QSignalSpy loaded(panel.get(), &SupplyChatPanel::loadEnded);
    panel->open(u"77"_s, taskId);
    if (!loaded.wait(TestTime::ceilingMs()))
        qWarning("the chat did not load");
    return panel;
}

void TestSupplyChatPanel::chatTime_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");

    const QDate today = QDate::currentDate();
    QTest::newRow("today") << at(today, 9, 5) << u"09:05"_s;
    // 28 February exists in every year, unlike the 29th. The expected text falls back to the time
    // alone when the test happens to run on that very day.
    QTest::newRow("another day this year")
        << at(QDate(today.year(), 2, 28), 17, 40)
        << (today == QDate(today.year(), 2, 28) ? u"17:40"_s : u"28.02 17:40"_s);
    // The year is left out even for an old message, so three years ago reads the same as this
    // year.
    QTest::newRow("another year") << at(QDate(today.year() - 3, 2, 28), 17, 40) << u"28.02 17:40"_s;
    // Zero means the time is unknown and gives an empty text, not a date in 1970.
    QTest::newRow("no time") << qint64(0) << QString();
}

void TestSupplyChatPanel::chatTime()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(SupplyChat::chatTime(ms), text);
}

// Two messages from yesterday and three entries from today make five messages but seven rows,
// since each day's separator is a row of its own.
void TestSupplyChatPanel::daySeparatorsAndFiles()
{
    const QDate today = QDate::currentDate();
    // A file entry with fileId 0 and one with fileId 3: both get a bubble and count as messages,
    // but between them only one ChatAttachment is expected, next to one plainAttachment.
    QJsonObject noFile{{u"isFile"_s, true},
                       {u"fileName"_s, u"акт.pdf"_s},
                       {u"fileId"_s, 0},
                       {u"taskId"_s, 5},
                       {u"ts"_s, at(today, 10, 0)}};
    QJsonObject file{{u"isFile"_s, true},      {u"fileName"_s, u"счёт.pdf"_s},
                     {u"fileExt"_s, u"pdf"_s}, {u"fileId"_s, 3},
                     {u"taskId"_s, 5},         {u"ts"_s, at(today, 11, 0)}};
    env.server.on("GET", u"/supply/chat/quilmo_5"_s,
                  chatAnswer({message(u"раз"_s, at(today.addDays(-1), 9, 0)),
                              message(u"два"_s, at(today.addDays(-1), 18, 0)),
                              message(u"три"_s, at(today, 9, 5)), noFile, file}));
    const auto panel = openPanel(u"quilmo_5"_s);
    QCOMPARE(panel->messages().size(), 5);
    // Rows in order: a separator above the first and above the third message only.
    auto *list = panel->findChild<MessageListView *>(u"chatList"_s);
    QStringList order;
    for (int row = 0; row < list->rowCount(); ++row) {
        QWidget *widget = list->rowWidget(row);
        QVERIFY(widget);
        order << (qobject_cast<ChatDaySeparator *>(widget) ? u"day"_s : widget->objectName());
    }
    QCOMPARE(order, (QStringList{u"day"_s, u"chatBubble"_s, u"chatBubble"_s, u"day"_s, u"chatBubble"_s,
                                 u"chatBubble"_s, u"chatBubble"_s}));
    QCOMPARE(list->findChildren<ChatAttachment *>().size(), 1);
    QVERIFY(list->findChild<QWidget *>(u"plainAttachment"_s));
}

void TestSupplyChatPanel::enterSendsShiftEnterBreaks()
{
    env.server.on("GET", u"/supply/chat/quilmo_5"_s, chatAnswer({}));
    env.server.on("POST", u"/supply/chat-send"_s, okAnswer());
    const auto panel = openPanel(u"quilmo_5"_s);
    QCOMPARE(panel->findChild<QLabel *>(u"chatEmpty"_s)->isVisible(), true);
    QPlainTextEdit *input = panel->input();
    input->setFocus();
    // Text of spaces only counts as empty: Enter must neither start a send nor reach the server.
    input->insertPlainText(u"   "_s);
    QTest::keyClick(input, Qt::Key_Return);
    QVERIFY(!panel->sending());
    QVERIFY(!env.server.lastRequest(u"/supply/chat-send"_s));
    input->clear();
    input->insertPlainText(u"строка"_s);
    // Shift+Enter has to stay in the editor as a line break; the text sent further down must carry
    // that same \n.
    QTest::keyClick(input, Qt::Key_Return, Qt::ShiftModifier);
    input->insertPlainText(u"вторая"_s);
    QCOMPARE(input->toPlainText(), u"строка\nвторая"_s);
    QSignalSpy sent(panel.get(), &SupplyChatPanel::sendEnded);
    QTest::keyClick(input, Qt::Key_Return);
    // True straight after the key press, because the answer can only be handled once the event
    // loop runs in the wait below.
    QVERIFY(panel->sending());
    QVERIFY(sent.wait(TestTime::ceilingMs()));
    QCOMPARE(env.server.lastRequest(u"/supply/chat-send"_s)->json().value(u"text").toString(),
             u"строка\nвторая"_s);
    QCOMPARE(input->toPlainText(), QString());
    // The list reloads shortly after a send even without a chat event.
    const int reads = int(env.server.requestsTo(u"/supply/chat/quilmo_5"_s).size());
    // The count above is taken before the event loop runs again, so the delayed read shows up as
    // exactly one more.
    QTRY_COMPARE(env.server.requestsTo(u"/supply/chat/quilmo_5"_s).size(), reads + 1);
}

// Five failures lead to three texts. Status 403 and a no_permission refusal both speak of access;
// status 500 and any other refusal say that the server answered with an error; no answer at all
// points to the connection.
void TestSupplyChatPanel::sendFailures_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("words");

    const auto noAccess = u"Нет доступа к обсуждению: вашей учётной записи нет в списке сотрудников. "
                          u"Обратитесь к администратору."_s;
    const auto answered = u"Не удалось отправить сообщение. Сервер ответил ошибкой."_s;
    QTest::newRow("403") << Answer::json(QJsonObject{}, 403) << noAccess;
    QTest::newRow("no_permission") << refusal(u"no_permission"_s) << noAccess;
    QTest::newRow("500") << Answer::json(QJsonObject{}, 500) << answered;
    QTest::newRow("ok false") << refusal(u"bad"_s) << answered;
    QTest::newRow("time-out") << Answer::none()
                              << u"Не удалось отправить сообщение. Проверьте связь с сервером."_s;
}

// Whatever the failure, the typed text stays in the input so that it can be sent again, and
// sending() falls back to false. The GET keeps answering with an empty talk, so reading the
// discussion again cannot turn up the message and make the send count as done.
void TestSupplyChatPanel::sendFailures()
{
    QFETCH(Answer, answer);
    QFETCH(QString, words);
    env.server.on("GET", u"/supply/chat/ext-1"_s, chatAnswer({}));
    env.server.on("POST", u"/supply/chat-send"_s, answer);
    const auto panel = openPanel(u"ext-1"_s);
    panel->input()->setPlainText(u"Привет"_s);
    QSignalSpy sent(panel.get(), &SupplyChatPanel::sendEnded);
    panel->sendChat();
    QVERIFY(sent.wait(TestTime::ceilingMs()));
    QCOMPARE(shownToast(panel.get()), words);
    QCOMPARE(MessageBars::of(panel.get()).durationMs(), 5000);
    QCOMPARE(panel->input()->toPlainText(), u"Привет"_s);
    QVERIFY(!panel->sending());
}

// The server stored the message and the connection dropped: the discussion read again shows it, so it is
// sent, neither said as failed nor put back to be sent twice.
void TestSupplyChatPanel::sendStoredWithoutAnswer()
{
    // Ties the two handlers together: the discussion is empty until the POST has run and holds the
    // message from then on.
    bool stored = false;
    env.server.on("GET", u"/supply/chat/ext-1"_s, [&](const LocalServer::Request &) {
        QJsonArray messages;
        if (stored) {
            QJsonObject mine = message(u"Привет"_s, QDateTime::currentMSecsSinceEpoch());
            // insert() replaces the address set by message(). With the user's own address, the
            // same text and the current time, the entry can be taken for the message just sent.
            mine.insert(u"authorEmail"_s, kEmail);
            messages << mine;
        }
        return chatAnswer(messages);
    });
    env.server.on("POST", u"/supply/chat-send"_s, [&](const LocalServer::Request &) {
        stored = true;
        return Answer::cutShort({});
    });
    const auto panel = openPanel(u"ext-1"_s);
    panel->input()->setPlainText(u"Привет"_s);
    QSignalSpy sent(panel.get(), &SupplyChatPanel::sendEnded);
    panel->sendChat();
    QVERIFY(sent.wait(TestTime::ceilingMs()));
    QCOMPARE(shownToast(panel.get()), QString());
    QCOMPARE(panel->input()->toPlainText(), QString());
    // One POST only: a silent second try would store the message twice.
    QCOMPARE(env.server.requestsTo(u"/supply/chat-send"_s).size(), 1);
}

// Without the right to write there is no input at all, so input() is null and a label explains
// why; the messages are still read. With the right, the attach button depends on the open task:
// hidden for ext-1, shown for quilmo_4.
void TestSupplyChatPanel::readOnlyAndNoAttach()
{
    env.server.on("GET", u"/supply/chat/ext-1"_s, chatAnswer({message(u"текст"_s, 1)}));
    const auto reader = openPanel(u"ext-1"_s, false);
    QVERIFY(!reader->input());
    QCOMPARE(reader->findChild<QLabel *>(u"chatReadOnly"_s)->text(),
             u"Нет права писать в чат — только просмотр."_s);
    QCOMPARE(reader->messages().size(), 1);
    const auto writer = openPanel(u"ext-1"_s);
    QVERIFY(!writer->findChild<QToolButton *>(u"chatAttach"_s)->isVisible());
    env.server.on("GET", u"/supply/chat/quilmo_4"_s, chatAnswer({}));
    writer->open(u"4"_s, u"quilmo_4"_s);
    // Checked without waiting for the new read, so open() itself has to update the button when the
    // same panel moves to another task.
    QVERIFY(writer->findChild<QToolButton *>(u"chatAttach"_s)->isVisible());
}

// A talk that did not read is said so with «Повторить», never shown as one without messages.
void TestSupplyChatPanel::failedFirstReadIsNoEmptyTalk()
{
    env.server.on("GET", u"/supply/chat/ext-2"_s, Answer::json(QJsonObject{{u"ok"_s, false}}, 500));
    const auto panel = openPanel(u"ext-2"_s);
    QVERIFY(!panel->findChild<QLabel *>(u"chatEmpty"_s)->isVisible());
    // The same label is checked again after the retry, so a successful read must hide it and not
    // delete it.
    auto *error = panel->findChild<QLabel *>(u"error"_s);
    QVERIFY(error && error->isVisible());
    QVERIFY(!error->text().isEmpty());
    env.server.on("GET", u"/supply/chat/ext-2"_s, chatAnswer({message(u"раз"_s, 1)}));
    // Created after the first read ended, so only the read started by the retry button can satisfy
    // the wait.
    QSignalSpy loaded(panel.get(), &SupplyChatPanel::loadEnded);
    panel->findChild<QPushButton *>(u"retry"_s)->click();
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    QCOMPARE(panel->messages().size(), 1);
    QVERIFY(!error->isVisible());
}

// A failed refresh must leave the two messages already shown in place and end the loading state,
// even though the server answered 500.
void TestSupplyChatPanel::failedReloadKeepsMessages()
{
    env.server.on("GET", u"/supply/chat/ext-1"_s, chatAnswer({message(u"раз"_s, 1), message(u"два"_s, 2)}));
    const auto panel = openPanel(u"ext-1"_s);
    QCOMPARE(panel->messages().size(), 2);
    env.server.on("GET", u"/supply/chat/ext-1"_s, Answer::json(QJsonObject{}, 500));
    QSignalSpy loaded(panel.get(), &SupplyChatPanel::loadEnded);
    panel->findChild<QToolButton *>(u"chatRefresh"_s)->click();
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    QCOMPARE(panel->messages().size(), 2);
    QVERIFY(!SupplyChatPanel::TestSeam::isLoading(*panel));
}

// The first answer is held back while the panel moves on to another task. loadEnded is emitted for
// the outdated answer too, which is how the test knows it has arrived before checking that the
// messages did not change. openPanel() is of no use here, as it would wait for the held answer.
void TestSupplyChatPanel::staleAnswerDropped()
{
    env.server.on("GET", u"/supply/chat/ext-slow"_s, chatAnswer({message(u"старый"_s, 1)}).held(u"slow"_s));
    env.server.on("GET", u"/supply/chat/ext-2"_s, chatAnswer({message(u"новый"_s, 2)}));
    auto panel = std::make_unique<SupplyChatPanel>(kEmail, true);
    panel->show();
    panel->open(u"1"_s, u"ext-slow"_s);
    QSignalSpy loaded(panel.get(), &SupplyChatPanel::loadEnded);
    panel->open(u"2"_s, u"ext-2"_s);
    QTRY_COMPARE(loaded.size(), 1);
    QCOMPARE(env.server.release(u"slow"_s), 1);
    QTRY_COMPARE(loaded.size(), 2); // both answers in, the slow one last
    QCOMPARE(panel->messages().size(), 1);
    QCOMPARE(panel->messages().first().text, u"новый"_s);
}

void TestSupplyChatPanel::chatEventReloads()
{
    env.server.on("GET", u"/supply/chat/ext-1"_s, chatAnswer({}));
    const auto panel = openPanel(u"ext-1"_s);
    env.server.on("GET", u"/supply/chat/ext-1"_s, chatAnswer({message(u"пришло"_s, 1)}));
    QSignalSpy loaded(panel.get(), &SupplyChatPanel::loadEnded);
    // The id is set before the bump, since the bump announces a change and the id says whose. Two
    // reads are expected in all: one from opening and one from the ext-1 event, with none added by
    // the event for the other task.
    Realtime::chatTaskId = u"other"_s;
    Realtime::chatTaskRev.bump();
    Realtime::chatTaskId = u"ext-1"_s;
    Realtime::chatTaskRev.bump();
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    QCOMPARE(env.server.requestsTo(u"/supply/chat/ext-1"_s).size(), 2);
    QCOMPARE(panel->messages().size(), 1);
    // Closed, it ignores its task's events.
    panel->close();
    // chatTaskId still names ext-1, so closing the panel is the only reason left not to read.
    // Events are processed before counting to give a wrong read the chance to start.
    Realtime::chatTaskRev.bump();
    QCoreApplication::processEvents();
    QCOMPARE(env.server.requestsTo(u"/supply/chat/ext-1"_s).size(), 2);
}

// The number is taken from the task id with or without the quilmo_ prefix: quilmo_15 and 16 give
// 15 and 16. An id that yields no number, or zero, has an empty path here, meaning that no request
// may be sent.
void TestSupplyChatPanel::history_data()
{
    QTest::addColumn<QString>("taskId");
    QTest::addColumn<QString>("path");

    QTest::newRow("desk key") << u"quilmo_15"_s << u"/desk/task/15"_s;
    QTest::newRow("plain number") << u"16"_s << u"/desk/task/16"_s;
    QTest::newRow("not a number") << u"quilmo_abc"_s << QString();
    QTest::newRow("zero") << u"quilmo_0"_s << QString();
}

void TestSupplyChatPanel::history()
{
    QFETCH(QString, taskId);
    QFETCH(QString, path);
    const QDateTime when(QDate(2026, 3, 5), QTime(14, 7));
    // The first entry has empty details, no actor and no time, so its action is shown and its meta
    // line is empty. In the second the details win over the action x, and the meta line joins
    // date, time and actor.
    const QJsonArray entries{
        QJsonObject{{u"action"_s, u"moved"_s}, {u"details"_s, QString()}, {u"createdAt"_s, 0}},
        QJsonObject{{u"action"_s, u"x"_s},
                    {u"details"_s, u"Перенесено в оплату"_s},
                    {u"actorName"_s, u"Ира"_s},
                    {u"createdAt"_s, when.toMSecsSinceEpoch()}}};
    for (const QString &p : {u"/desk/task/15"_s, u"/desk/task/16"_s})
        env.server.on("GET", p, okAnswer({{u"task"_s, QJsonObject{{u"id"_s, 15}}}, {u"history"_s, entries}}));
    SupplyHistoryPanel panel(u"15"_s, taskId, [] {});
    panel.show();
    QSignalSpy loaded(&panel, &SupplyHistoryPanel::loadEnded);
    // For an id without a usable number nothing is loading and no signal would come, so waiting
    // would only run into the timeout.
    if (SupplyHistoryPanel::TestSeam::isLoading(panel))
        QVERIFY(loaded.wait(TestTime::ceilingMs()));
    // Counts requests to all paths, so a request sent to some wrong address for quilmo_abc or
    // quilmo_0 is noticed as well.
    QCOMPARE(env.server.requests().size(), path.isEmpty() ? 0 : 1);
    if (path.isEmpty()) {
        QVERIFY(panel.findChild<QLabel *>(u"historyEmpty"_s)->isVisible());
        return;
    }
    const auto texts = panel.findChildren<QLabel *>(u"historyText"_s);
    const auto metas = panel.findChildren<QLabel *>(u"historyMeta"_s);
    QCOMPARE(texts.size(), 2);
    QCOMPARE(texts[0]->text(), u"moved"_s);
    QCOMPARE(metas[0]->text(), QString());
    QCOMPARE(texts[1]->text(), u"Перенесено в оплату"_s);
    QCOMPARE(metas[1]->text(), u"05.03.2026  14:07  ·  Ира"_s);
}

// A history that did not load is said so with a way to load again, never shown as a task without events.
void TestSupplyChatPanel::failedHistorySaysSo()
{
    // An HTML body with status 500 checks that an answer which is not JSON still ends in the
    // readable error text.
    env.server.on("GET", u"/desk/task/17"_s, LocalServer::Answer::raw("<html>500</html>", "text/html", 500));
    SupplyHistoryPanel panel(u"17"_s, u"quilmo_17"_s, [] {});
    panel.show();
    QSignalSpy loaded(&panel, &SupplyHistoryPanel::loadEnded);
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    QVERIFY(!panel.findChild<QLabel *>(u"historyEmpty"_s)->isVisible());
    const auto *error = panel.findChild<QLabel *>(u"error"_s);
    QVERIFY(error->isVisible());
    QVERIFY2(error->text().startsWith(u"Не удалось загрузить историю."_s), qPrintable(error->text()));

    const QJsonArray entries{QJsonObject{{u"action"_s, u"moved"_s}, {u"createdAt"_s, 0}}};
    env.server.on("GET", u"/desk/task/17"_s,
                  okAnswer({{u"task"_s, QJsonObject{{u"id"_s, 17}}}, {u"history"_s, entries}}));
    QTest::mouseClick(panel.findChild<QPushButton *>(u"retry"_s), Qt::LeftButton);
    // The same spy serves twice: wait() looks for a new emission, so the failed load before it
    // does not count.
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    QCOMPARE(panel.findChildren<QLabel *>(u"historyText"_s).size(), 1);
}

void TestSupplyChatPanel::thousandMessagesOpenQuickly()
{
    QJsonArray messages;
    // The messages are an hour apart and begin 1000 hours ago, so the last one, number 999, is an
    // hour old. They span some 42 days, which adds separator rows to the thousand messages.
    const qint64 start = QDateTime::currentMSecsSinceEpoch() - 1000LL * 3'600'000;
    for (int i = 0; i < 1000; ++i)
        messages << message(u"Сообщение номер %1 о поставке листа"_s.arg(i), start + i * 3'600'000LL);
    env.server.on("GET", u"/supply/chat/ext-big"_s, chatAnswer(messages));
    QElapsedTimer timer;
    auto panel = std::make_unique<SupplyChatPanel>(kEmail, true);
    panel->show();
    QSignalSpy loaded(panel.get(), &SupplyChatPanel::loadEnded);
    timer.start();
    panel->open(u"1"_s, u"ext-big"_s);
    QVERIFY(loaded.wait(TestTime::ceilingMs()));
    QCoreApplication::processEvents();
    // The time is only logged, as it depends on the machine. What the test enforces is the small
    // number of built rows below.
    qInfo("a chat of 1000 messages opened in %lld ms", timer.elapsed());
    QCOMPARE(panel->messages().size(), 1000);
    // Only the rows in view are built, and the view stands at the newest message.
    auto *list = panel->findChild<MessageListView *>(u"chatList"_s);
    QVERIFY(MessageListView::TestSeam::builtCount(*list) < 100);
    // Retried because the view may reach the end only after further layout passes.
    QTRY_COMPARE(list->position(), list->endPosition());
    QVERIFY(list->rowWidget(list->rowCount() - 1));
    QCOMPARE(list->rowWidget(list->rowCount() - 1)->findChild<QLabel *>(u"chatText"_s)->text(),
             u"Сообщение номер 999 о поставке листа"_s);
}

// The test class is declared in this .cpp, so its generated .moc has to be included after the
// class.
QTEST_MAIN(TestSupplyChatPanel)
#include "tst_supply_chat_panel.moc"
