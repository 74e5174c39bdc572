/*
 * Puts a LogiTaskBlock in front of a scripted local server and checks what it draws from the
 * by-task read and what it sends when a recall is pressed. A test registers its answers first,
 * then builds the block under a host widget, shows the host and waits for the answer to reach the
 * labels and buttons. The tests share one TestEnv, whose request log is emptied before each of
 * them. An answer can be held under a name and released later, which is how late answers and
 * requests still under way are staged.
 */
#include "core/realtime/realtime.h"
#include "logistics/logi_api.h"
#include "logistics/logi_task_block.h"
#include "support/answers_taken.h"
#include "support/failure_modes.h"
#include "support/shown_dialogs.h"
#include "support/shown_toast.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Lets Answer be the type of a QTest data column, which stores its values by meta-type.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

const auto kActor = u"buyer@quilmo.local"_s;

// Builds a request as the by-task read returns it. The caller's extras come first and the fixed
// fields are written over them, so of these fields the id alone can be chosen: item(u"pool"_s,
// {{u"id"_s, 77}}) keeps 77, while an address passed in extra would be replaced.
QJsonObject item(const QString &status, QJsonObject extra = {})
{
    // With no id in extra the value read is undefined, and toInt() then gives its default, 31.
    extra.insert(u"id"_s, extra.value(u"id"_s).toInt(31));
    extra.insert(u"status"_s, status);
    extra.insert(u"address"_s, u"Ленина, 1"_s);
    extra.insert(u"contact"_s, u"Ия"_s);
    extra.insert(u"phone"_s, u"+7"_s);
    extra.insert(u"deadline"_s, u"2024-03-05"_s);
    return extra;
}

// The number differs from the id (task 5 gets 1005), so the path by-task/5 shows that the block
// asks by id.
DeskTask task(qint64 id, const QString &logiState = {})
{
    DeskTask t;
    t.id = id;
    t.quilmoNum = 1000 + id;
    t.logiState = logiState;
    return t;
}

// An absent label reads the same as an empty one, so a row that expects no headline passes in
// either case.
QString textOf(const LogiTaskBlock &block, const QString &name)
{
    const auto *label = block.findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

// Looks through all descendants by exact caption and returns null when none matches. Hidden
// buttons are found too, so the result tells that a button exists, not that the user sees it.
QPushButton *button(const LogiTaskBlock &block, const QString &text)
{
    for (auto *b : block.findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots in the order declared, except init(), which runs before each test
// and each data row, and states_data(), which feeds states().
class TestLogiTaskBlock : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Without this, lastRequest() could find a request of an earlier row, and the wait in states()
    // would end before the block had asked anything.
    void init() { env.server.clearRequests(); }
    void states_data();
    void states();
    void switchDropsTheOldAnswer();
    void recall();
    void recallWithoutAnAnswer();
    void realtimeReloads();

private:
    TestEnv env; // no test here waits for a time-out: the usual cap, which a loaded machine meets
};

// One row is one answer to the read and the whole look expected from it. The failed rows expect a
// visible block: the failure has to be told somewhere.
void TestLogiTaskBlock::states_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("headline");
    QTest::addColumn<bool>("send");
    QTest::addColumn<bool>("recall");
    QTest::addColumn<bool>("failed"); // the read failed: said, with «Повторить», and nothing drawn from it
    // A null item with neither flag leaves nothing to show or offer, so this is the one row where
    // the block stays hidden.
    QTest::newRow("nothing sent, may not send")
        << okAnswer({{u"item"_s, QJsonValue()}}) << false << QString() << false << false << false;
    QTest::newRow("nothing sent, may send")
        << okAnswer({{u"canSend"_s, true}}) << true << QString() << true << false << false;
    QTest::newRow("pool") << okAnswer({{u"item"_s, item(u"pool"_s)}, {u"canRecall"_s, true}}) << true
                          << u"Забор груза: ждёт логиста"_s << false << true << false;
    QTest::newRow("route") << okAnswer({{u"item"_s, item(u"route"_s, {{u"routeDate"_s, u"2024-03-07"_s}})}})
                           << true << u"Забор груза: в маршруте логиста на 07.03.2024"_s << false << false
                           << false;
    // A route date that is no date is expected in the headline just as it came.
    QTest::newRow("route, odd date") << okAnswer(
                                            {{u"item"_s, item(u"route"_s, {{u"routeDate"_s, u"скоро"_s}})}})
                                     << true << u"Забор груза: в маршруте логиста на скоро"_s << false
                                     << false << false;
    QTest::newRow("done bare") << okAnswer({{u"item"_s, item(u"done"_s)}}) << true << u"Груз забран"_s
                               << false << false << false;
    // Built in local time, so the day expected in the headline, 06.03.2024, is the local day of
    // that moment.
    const qint64 at = QDateTime(QDate(2024, 3, 6), QTime(15, 0)).toMSecsSinceEpoch();
    QTest::newRow("done by") << okAnswer({{u"item"_s, item(u"done"_s, {{u"doneAt"_s, at},
                                                                       {u"doneName"_s, u"Логист Л."_s}})}})
                             << true << u"Груз забран 06.03.2024 · Логист Л."_s << false << false << false;
    // The refusal carries canSend, yet no send button is expected: the flags of a failed answer
    // must not be used.
    QTest::newRow("failed") << refusal(u"no_task"_s, {{u"canSend"_s, true}}) << true << QString() << false
                            << false << true;
    QTest::newRow("html") << Answer::raw("<html/>", "text/html", 502) << true << QString() << false << false
                          << true;
}

void TestLogiTaskBlock::states()
{
    QFETCH(Answer, answer);
    QFETCH(bool, shown);
    QFETCH(QString, headline);
    QFETCH(bool, send);
    QFETCH(bool, recall);
    QFETCH(bool, failed);
    env.server.on("GET", u"/logistics/by-task/5"_s, answer);
    QWidget host;
    // The task says "pool" in all rows, so the route and done rows prove that the headline follows
    // the answer and not the task.
    auto *block = new LogiTaskBlock(task(5, u"pool"_s), kActor, {}, &host);
    // isVisible() is true only when the parents are shown too; without this the rows that expect a
    // visible block would fail.
    host.show();
    QTRY_VERIFY(env.server.lastRequest(u"/logistics/by-task/5"_s));
    QCOMPARE(env.server.lastRequest(u"/logistics/by-task/5"_s)->queryValue(u"actor"_s), kActor);
    // An empty headline matches even before the answer is drawn, so waiting for the headline alone
    // would prove nothing in the rows without one.
    if (shown)
        QTRY_VERIFY(block->isVisible());
    QTRY_COMPARE(textOf(*block, u"logiHeadline"_s), headline);
    QCOMPARE(block->isVisible(), shown);
    QCOMPARE(button(*block, u"Отправить на забор груза"_s) != nullptr, send);
    QCOMPARE(button(*block, u"Отозвать"_s) != nullptr, recall);
    // Used without a null check: the failure widget has to exist in all states and is hidden when
    // the read succeeded.
    const auto *failure = block->findChild<QWidget *>(u"logiReadFailed"_s);
    QCOMPARE(failure->isVisible(), failed);
    QCOMPARE(block->findChild<QWidget *>(u"logiRetry"_s)->isVisible(), failed);
    // Pool and route headlines begin with «Забор груза» and have the detail line checked; the done
    // ones begin with «Груз» and are left out, as are the rows with no headline.
    if (!headline.isEmpty() && !headline.startsWith(u"Груз"_s))
        QCOMPARE(textOf(*block, u"logiDetail"_s), u"Ленина, 1 · Ия, +7 · срок 05.03.2024"_s);
}

void TestLogiTaskBlock::switchDropsTheOldAnswer()
{
    // The first task's answer differs from the second's in both headline and recall button, so
    // either would betray a late answer that got drawn.
    env.server.on(
        "GET", u"/logistics/by-task/1"_s,
        okAnswer({{u"item"_s, item(u"pool"_s, {{u"id"_s, 11}})}, {u"canRecall"_s, true}}).held(u"first"_s));
    env.server.on(
        "GET", u"/logistics/by-task/2"_s,
        okAnswer({{u"item"_s, item(u"route"_s, {{u"id"_s, 22}, {u"routeDate"_s, u"2024-03-07"_s}})}}));
    QWidget host;
    auto *block = new LogiTaskBlock(task(1), kActor, {}, &host);
    host.show();
    // The switch must wait until the first read has reached the server, or there would be no late
    // answer to drop.
    QTRY_COMPARE(env.server.heldCount(u"first"_s), 1);
    block->setTask(task(2));
    QTRY_COMPARE(textOf(*block, u"logiHeadline"_s), u"Забор груза: в маршруте логиста на 07.03.2024"_s);
    // The first task's answer comes back late.
    AnswersTaken late(u"/logistics/by-task/1"_s);
    // Released only after the counter above exists. The checks below mean something once the
    // answer has been taken, since an unchanged headline before that proves nothing.
    env.server.release(u"first"_s);
    QTRY_VERIFY2(late.count() == 1, "the first task's late answer never came back");
    QCOMPARE(textOf(*block, u"logiHeadline"_s), u"Забор груза: в маршруте логиста на 07.03.2024"_s);
    QVERIFY(!button(*block, u"Отозвать"_s));

    // The same task with another pickup state reloads; another change does not.
    const auto asked = env.server.requests().size();
    DeskTask same = task(2);
    same.title = u"другое"_s;
    block->setTask(same);
    // Gives queued events a turn, so that an unwanted reload has a chance to show up in the count.
    QCoreApplication::processEvents();
    QCOMPARE(env.server.requests().size(), asked);
    block->setTask(task(2, u"route"_s));
    QTRY_COMPARE(env.server.requests().size(), asked + 1);
}

// Takes one block through three presses of the same button: declined in the dialog, refused by the
// server, accepted.
void TestLogiTaskBlock::recall()
{
    env.server.on("GET", u"/logistics/by-task/5"_s,
                  okAnswer({{u"item"_s, item(u"pool"_s, {{u"id"_s, 77}})}, {u"canRecall"_s, true}}));
    env.server.on("POST", u"/logistics/cancel"_s, refusal(u"in_route"_s));
    // Counts the calls of the block's callback. It is still 0 after the declined and the refused
    // recall and 1 after the accepted one.
    int changed = 0;
    QWidget host;
    auto *block = new LogiTaskBlock(
        task(5), kActor, [&changed] { ++changed; }, &host);
    host.show();
    QTRY_VERIFY(button(*block, u"Отозвать"_s));

    // Declined: nothing is sent.
    button(*block, u"Отозвать"_s)->click();
    QTRY_VERIFY(shownDialog());
    QVERIFY(
        questionText(shownDialog()).startsWith(u"Отозвать забор груза?\nЗаявка пропадёт из пула логиста"_s));
    shownDialog()->reject();
    QCoreApplication::processEvents();
    QVERIFY(!env.server.lastRequest(u"/logistics/cancel"_s));

    // Refused: the server's reason, the block as it was.
    button(*block, u"Отозвать"_s)->click();
    QTRY_VERIFY(shownDialog());
    QVERIFY(pressDialogButton(shownDialog(), u"Отозвать"_s));
    QTRY_COMPARE(shownToast(block), u"Заявка уже в маршруте — отозвать её может только логист."_s);
    // What is sent is the id of the pickup request, 77, and not the task's id, 5.
    QCOMPARE(env.server.lastRequest(u"/logistics/cancel"_s)->json().value(u"id"_s).toInt(), 77);
    QVERIFY(button(*block, u"Отозвать"_s)->isEnabled());
    QCOMPARE(changed, 0);

    // Both answers are replaced before the press: the read that follows the accepted recall has to
    // find the request gone already.
    env.server.on("POST", u"/logistics/cancel"_s, okAnswer());
    env.server.on("GET", u"/logistics/by-task/5"_s, okAnswer({{u"canSend"_s, true}}));
    button(*block, u"Отозвать"_s)->click();
    QTRY_VERIFY(shownDialog());
    QVERIFY(pressDialogButton(shownDialog(), u"Отозвать"_s));
    // By the time the callback is called the toast is up and the new buttons are drawn, so the
    // checks below don't wait.
    QTRY_COMPARE(changed, 1);
    QCOMPARE(shownToast(block), u"Забор груза отозван"_s);
    QVERIFY(button(*block, u"Отправить на забор груза"_s));
    QVERIFY(!button(*block, u"Отозвать"_s));
}

// The server withdraws the request and drops the connection: the task's read shows it gone, and the block
// says it was recalled; while a recall is out, neither this card nor another of the task sends one.
void TestLogiTaskBlock::recallWithoutAnAnswer()
{
    bool recalled = false;
    env.server.on("GET", u"/logistics/by-task/5"_s, [&recalled](const LocalServer::Request &) {
        if (recalled)
            return okAnswer({{u"canSend"_s, true}});
        return okAnswer({{u"item"_s, item(u"pool"_s, {{u"id"_s, 77}})}, {u"canRecall"_s, true}});
    });
    env.server.on("POST", u"/logistics/cancel"_s, [&recalled](const LocalServer::Request &) {
        recalled = true;
        // The withdrawal is done before the connection is cut, so the client alone is left not
        // knowing how it ended.
        return Answer::cutShort({});
    });
    int changed = 0;
    QWidget host;
    auto *block = new LogiTaskBlock(
        task(5), kActor, [&changed] { ++changed; }, &host);
    host.show();
    QTRY_VERIFY(button(*block, u"Отозвать"_s));
    button(*block, u"Отозвать"_s)->click();
    QTRY_VERIFY(shownDialog());
    QVERIFY(pressDialogButton(shownDialog(), u"Отозвать"_s));
    QTRY_COMPARE_WITH_TIMEOUT(changed, 1, TestTime::ceilingMs());
    QCOMPARE(shownToast(block), u"Забор груза отозван"_s);
    // The lost answer is settled by reading the task; sending the recall a second time would make
    // this 2.
    QCOMPARE(env.server.requestsTo(u"/logistics/cancel"_s).size(), 1);

    // Puts the request back in the pool for two new cards and empties the log, so the count at the
    // end covers the second half alone.
    recalled = false;
    env.server.clearRequests();
    env.server.on("POST", u"/logistics/cancel"_s, okAnswer().held(u"recall"_s));
    block = new LogiTaskBlock(task(5), kActor, {}, &host);
    auto *other = new LogiTaskBlock(task(5), kActor, {}, &host);
    QTRY_VERIFY(button(*block, u"Отозвать"_s));
    QTRY_VERIFY(button(*other, u"Отозвать"_s));
    button(*block, u"Отозвать"_s)->click();
    QTRY_VERIFY(shownDialog());
    QVERIFY(pressDialogButton(shownDialog(), u"Отозвать"_s));
    QTRY_COMPARE(env.server.heldCount(u"recall"_s), 1);
    // The other card was never pressed, yet its button goes off: cards of the same task share the
    // knowledge that a recall is out.
    QTRY_VERIFY(!button(*other, u"Отозвать"_s)->isEnabled());
    QVERIFY(!button(*block, u"Отозвать"_s)->isEnabled());
    QCOMPARE(env.server.release(u"recall"_s), 1);
    // Counting waits for all traffic to end, so a second recall sent after the first was released
    // would be seen.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QCOMPARE(env.server.requestsTo(u"/logistics/cancel"_s).size(), 1);
}

// Bumping Realtime::logiRev makes the block read its task again. The test changes the registered
// answer before each read and follows the block from shown, through failed and recovered, to
// hidden.
void TestLogiTaskBlock::realtimeReloads()
{
    env.server.on("GET", u"/logistics/by-task/5"_s, okAnswer({{u"canSend"_s, true}}));
    QWidget host;
    auto *block = new LogiTaskBlock(task(5), kActor, {}, &host);
    host.show();
    QTRY_VERIFY(block->isVisible());
    // A reload that failed keeps what was shown, and says so.
    env.server.on("GET", u"/logistics/by-task/5"_s, refusal(u"no_permission"_s));
    // Taken after the first read is drawn: asked + 1 is then the read caused by the bump, and
    // asked + 2 the one from the retry button.
    const qsizetype asked = env.server.requestsTo(u"/logistics/by-task/5"_s).size();
    Realtime::logiRev.bump();
    QTRY_COMPARE(env.server.requestsTo(u"/logistics/by-task/5"_s).size(), asked + 1);
    auto *failedText = block->findChild<QLabel *>(u"logiReadFailedText"_s);
    QTRY_VERIFY(failedText->isVisible());
    QCOMPARE(failedText->text(), u"Не удалось обновить: сервер ответил ошибкой."_s);
    QVERIFY(block->isVisible());
    // A first read that fails offers no button, as states() checks; after a good read the button
    // drawn from it stays.
    QVERIFY(button(*block, u"Отправить на забор груза"_s));
    // «Повторить» reads again; a read that comes takes the line away.
    env.server.on("GET", u"/logistics/by-task/5"_s, okAnswer({{u"canSend"_s, true}}));
    block->findChild<QAbstractButton *>(u"logiRetry"_s)->click();
    QTRY_COMPARE(env.server.requestsTo(u"/logistics/by-task/5"_s).size(), asked + 2);
    QTRY_VERIFY(!failedText->isVisible());
    QVERIFY(button(*block, u"Отправить на забор груза"_s));
    // A reload that says there is nothing to show hides the block.
    env.server.on("GET", u"/logistics/by-task/5"_s, okAnswer({{u"item"_s, QJsonValue()}}));
    Realtime::logiRev.bump();
    QTRY_VERIFY(!block->isVisible());
}

// The class is defined in this source file, so the code moc makes for it is included below the
// definition.
QTEST_MAIN(TestLogiTaskBlock)
#include "tst_logi_task_block.moc"
