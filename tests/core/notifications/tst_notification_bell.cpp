/*
 * Drives the notification bell, its dropdown and the full notifications screen against a local
 * server that speaks HTTP and WebSocket. initTestCase() sets up routes whose handlers read the
 * fixture's fields when a request arrives; init() resets those fields, and a test changes them
 * before it shows the bell or pushes an event. Requests and frames are handled by the event loop,
 * so results are waited for with the QTRY macros, and request counts show whether a read was made.
 * cleanup() destroys the window and waits for its sockets to close before the next test.
 */
#include "core/net/action.h"
#include "core/notifications/notif_list.h"
#include "core/notifications/notif_tile.h"
#include "core/notifications/notif_time_ago.h"
#include "core/notifications/notification_bell.h"
#include "core/notifications/notification_bell_seam.h"
#include "core/notifications/notifications_screen.h"
#include "core/ui/navigator.h"
#include "core/ui/theme.h"
#include "support/answers_taken.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QPushButton>
#include <QWebSocket>
#include <QWheelEvent>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;
using Seam = NotificationBell::TestSeam;
using ListSeam = NotifList::TestSeam;

namespace {

const auto kMe = u"me@quilmo.local"_s;

// One notification as the server sends it. A taskId of 0 means no task, and such a notification is
// later marked as read by its id. It is dated 120,000 ms, two minutes, before now.
QJsonObject item(qint64 id, qint64 taskId, const QString &route, bool read = false)
{
    return QJsonObject{{u"id"_s, id},
                       {u"taskId"_s, taskId},
                       {u"title"_s, u"Заявка %1"_s.arg(id)},
                       {u"body"_s, u"Текст"_s},
                       {u"route"_s, route},
                       {u"isRead"_s, read},
                       {u"createdAt"_s, QDateTime::currentMSecsSinceEpoch() - 120'000}};
}

// One call of the bell's open callback, with the page that was on top before the callback pushed
// its own. This shows whether the list had already closed.
struct Pick
{
    QString route;
    qint64 taskId = 0;
    QWidget *topAtCall = nullptr;
};

} // namespace

// Qt Test runs init() and cleanup() around each data row as well as each plain test, so the rows
// of one table do not see each other's counts, picks or requests.
class TestNotificationBell : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void timeAgo_data();
    void timeAgo();
    void badge_data();
    void badge();
    void eventsThatRefresh_data();
    void eventsThatRefresh();
    void openDropdownFollowsEvents();
    void oneReconnectionAfterADrop();
    void removedBellClosesItsSocket();
    void reopeningWhileLoadingStartsEmpty();
    void keysGoIntoTheList_data();
    void keysGoIntoTheList();
    void choosingMarksThenHandsOn_data();
    void choosingMarksThenHandsOn();
    void readAll_data();
    void readAll();
    void olderCountAnswerIsDropped();
    void badListSaysSo();
    void failedCountIsNoZero();
    void listClosesBeforeTheRouteOpens();
    void listReadAllAndPullReload();
    void burstOfEventsIsAHandfulOfReads();

private:
    NotificationBell *showBell();
    NotifList *openDropdown();
    void pushAndWaitCount(const QString &frame, int extraRefreshes);

    // Declared before navigator, so it is destroyed after it: the server outlives the widgets that
    // talk to it.
    TestEnv env{1000ms};
    std::unique_ptr<Navigator> navigator;
    // Goes away with the navigator it was pushed on, so the pointer holds only until cleanup();
    // showBell() sets it anew.
    QWidget *host = nullptr;
    // Turns null when the bell is deleted, whether by a test or together with its host.
    QPointer<NotificationBell> bell;
    QList<Pick> picks;
    QList<Answer> countAnswers; // taken in order; then `count`
    int count = 0;
    QJsonArray items;
    std::chrono::milliseconds listDelay{0};
    QString listHold; // when set, the list's answers wait under this name
    Answer readAnswer;
    Answer readAllAnswer;
};

void TestNotificationBell::initTestCase()
{
    Theme::apply(*qApp);
    NotificationBell::setIntervals({50ms, 60s});
    // A queued answer is used up by one request; when the queue is empty, the current value of
    // count is sent. A test can thus script the first few answers and leave the rest to the
    // default.
    env.server.on("GET", u"/notifications/count"_s, [this](const LocalServer::Request &) {
        if (!countAnswers.isEmpty())
            return countAnswers.takeFirst();
        return Answer::json(QJsonObject{{u"unread"_s, count}});
    });
    // Items, delay and hold are read as the request arrives, so changing them later does not alter
    // an answer already made. A held answer waits until the test releases it by name.
    env.server.on("GET", u"/notifications"_s, [this](const LocalServer::Request &) {
        const Answer answer =
            Answer::json(QJsonObject{{u"ok"_s, true}, {u"items"_s, items}, {u"unread"_s, count}})
                .after(listDelay);
        return listHold.isEmpty() ? answer : answer.held(listHold);
    });
    env.server.on("POST", u"/notifications/read"_s,
                  [this](const LocalServer::Request &) { return readAnswer; });
    env.server.on("POST", u"/notifications/read-all"_s,
                  [this](const LocalServer::Request &) { return readAllAnswer; });
}

// Clears the request log so that tests can compare absolute counts. The routes are not set again
// here: a test that replaces one has to call initTestCase() itself, as badListSaysSo() does.
void TestNotificationBell::init()
{
    env.server.clearRequests();
    env.server.setSocketsRefused(false);
    countAnswers.clear();
    count = 0;
    // The default list covers both kinds: id 3 is unread and has task 57, id 4 is read and has no
    // task.
    items = QJsonArray{item(3, 57, u"approval"_s), item(4, 0, u"hr_memo"_s, true)};
    listDelay = 0ms;
    listHold.clear();
    readAnswer = Answer::json(QJsonObject{{u"ok"_s, true}, {u"unread"_s, 1}});
    readAllAnswer = Answer::json(QJsonObject{{u"ok"_s, true}});
    picks.clear();
}

void TestNotificationBell::cleanup()
{
    navigator.reset();
    // A socket left over from this test would satisfy the next test's wait for one connected
    // socket before its own bell had connected.
    QTRY_COMPARE(env.server.socketCount(), 0);
}

// Puts the bell at the right end of a page in a new navigator and waits until the window is
// exposed. The bell's first count and its socket may still be on their way on return, so tests
// that depend on them wait for them.
NotificationBell *TestNotificationBell::showBell()
{
    navigator = std::make_unique<Navigator>();
    host = new QWidget;
    auto *row = new QHBoxLayout(host);
    row->addStretch(1);
    bell = new NotificationBell(
        kMe,
        [this](const QString &route, qint64 taskId) {
            // Recorded before the push below, or topAtCall would be the new page.
            picks.append({route, taskId, navigator->top()});
            navigator->push(new QWidget);
        },
        host);
    row->addWidget(bell, 0, Qt::AlignTop);
    navigator->push(host);
    navigator->resize(800, 600);
    navigator->show();
    const bool exposed = QTest::qWaitForWindowExposed(navigator.get(), TestTime::ceilingMs());
    Q_ASSERT(exposed);
    return bell;
}

// Returns as soon as the click is handled, when the list may still be loading; callers wait for
// the tiles before they use them.
NotifList *TestNotificationBell::openDropdown()
{
    QTest::mouseClick(bell, Qt::LeftButton);
    return Seam::dropdownList(*bell);
}

// The frame is handled when the bell's socket has passed it on (the bell hears it first): a frame that asks
// for a read has one waiting or under way at that moment, any other has none.
void TestNotificationBell::pushAndWaitCount(const QString &frame, int extraRefreshes)
{
    // Taken before the push, and the check at the end is exact. The bell's opening request must
    // therefore have arrived before this method is called, or it would be counted as one caused by
    // the frame.
    const auto before = env.server.requestsTo(u"/notifications/count"_s).size();
    const auto connected = [this] {
        // Only a connected socket can pass the frame on, so one that is still connecting or
        // already dropped is skipped.
        for (QWebSocket *child : bell->findChildren<QWebSocket *>()) {
            if (child->state() == QAbstractSocket::ConnectedState)
                return child;
        }
        return static_cast<QWebSocket *>(nullptr);
    };
    QTRY_VERIFY(connected());
    int received = 0;
    bool reading = false;
    // The connection ends with this object. It is declared after the two locals the lambda refers
    // to, so it is destroyed before them, also when a failed check returns early.
    QObject context;
    // Qt calls slots in the order they were connected. This one comes after the bell's own and so
    // sees whether the bell has just asked for a read.
    connect(connected(), &QWebSocket::textMessageReceived, &context, [this, &received, &reading] {
        ++received;
        reading = Seam::isReading(*bell);
    });
    env.server.push(frame);
    QTRY_COMPARE(received, 1);
    QCOMPARE(reading, extraRefreshes > 0);
    // Waits for the read to finish, so that the count below also shows a surplus request and the
    // caller goes on with an idle bell.
    QTRY_VERIFY(!Seam::isReading(*bell));
    QCOMPARE(env.server.requestsTo(u"/notifications/count"_s).size(), before + extraRefreshes);
}

void TestNotificationBell::timeAgo_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<qint64>("agoSeconds");
    QTest::addColumn<QString>("text");
    // Fixed moments keep the expected texts independent of the day and hour of the run.
    const QDateTime morning(QDate(2026, 12, 14), QTime(10, 0));
    const QDateTime pastMidnight(QDate(2026, 12, 14), QTime(1, 0));
    QTest::newRow("30 s") << morning << 30LL << u"только что"_s;
    // A time ahead of now, as from a clock that runs fast, reads as "just now" and not as a
    // negative age.
    QTest::newRow("in the future") << morning << -300LL << u"только что"_s;
    QTest::newRow("1 min") << morning << 60LL << u"1 мин. назад"_s;
    QTest::newRow("59 min") << morning << 59 * 60LL << u"59 мин. назад"_s;
    QTest::newRow("3 h, same day") << morning << 3 * 3600LL << u"3 ч. назад"_s;
    // 01:00 less three hours is 22:00 on the 13th. The calendar day decides, so this is
    // "yesterday", while the same three hours before 10:00 stay in hours.
    QTest::newRow("3 h across midnight") << pastMidnight << 3 * 3600LL << u"вчера"_s;
    QTest::newRow("23 h, day before") << morning << 23 * 3600LL << u"вчера"_s;
    QTest::newRow("30 h") << morning << 30 * 3600LL << u"вчера"_s;
    // Exactly 48 hours back is the 12th, two calendar days away, and from there on the date itself
    // is shown.
    QTest::newRow("two days") << morning << 48 * 3600LL << u"12.12.2026"_s;
    QTest::newRow("last month") << morning << 40 * 24 * 3600LL << u"04.11.2026"_s;
}

void TestNotificationBell::timeAgo()
{
    QFETCH(QDateTime, now);
    QFETCH(qint64, agoSeconds);
    QFETCH(QString, text);
    QCOMPARE(notifTimeAgo(now.toMSecsSinceEpoch() - agoSeconds * 1000, now), text);
    // Zero and negative times mean no time at all and give an empty text.
    QCOMPARE(notifTimeAgo(0, now), QString());
    QCOMPARE(notifTimeAgo(-5, now), QString());
}

void TestNotificationBell::badge_data()
{
    QTest::addColumn<int>("unread");
    QTest::addColumn<QString>("text");
    QTest::newRow("0: none") << 0 << QString();
    QTest::newRow("1") << 1 << u"1"_s;
    QTest::newRow("99") << 99 << u"99"_s;
    // 99 is the last number written out; from 100 on the badge stays at "99+".
    QTest::newRow("100") << 100 << u"99+"_s;
    QTest::newRow("5000") << 5000 << u"99+"_s;
}

void TestNotificationBell::badge()
{
    QFETCH(int, unread);
    QFETCH(QString, text);
    count = unread;
    showBell();
    // Waited for first, because the row with 0 unread would match a bell that had not asked for
    // anything yet.
    QTRY_COMPARE(env.server.requestsTo(u"/notifications/count"_s).size(), 1);
    QTRY_COMPARE(Seam::unreadCount(*bell), unread);
    QCOMPARE(NotificationBell::badgeText(Seam::unreadCount(*bell)), text);
    QCOMPARE(env.server.lastRequest(u"/notifications/count"_s)->queryValue(u"email"_s), kMe);
}

void TestNotificationBell::eventsThatRefresh_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<bool>("refreshes");
    QTest::newRow("notifications-updated") << u"{\"type\":\"notifications-updated\"}"_s << true;
    QTest::newRow("desk-updated") << u"{\"type\":\"desk-updated\"}"_s << true;
    QTest::newRow("supply-updated") << u"{\"type\":\"supply-updated\"}"_s << true;
    QTest::newRow("chats-updated") << u"{\"type\":\"chats-updated\"}"_s << false;
    QTest::newRow("prod-updated") << u"{\"type\":\"prod-updated\"}"_s << false;
    // The type is compared with case. The two rows after this one are a frame cut off in the
    // middle and valid JSON that is no object; both are ignored.
    QTest::newRow("type in capitals") << u"{\"type\":\"DESK-UPDATED\"}"_s << false;
    QTest::newRow("not JSON") << u"{\"type\":\"desk-upd"_s << false;
    QTest::newRow("a list") << u"[\"desk-updated\"]"_s << false;
}

void TestNotificationBell::eventsThatRefresh()
{
    QFETCH(QString, frame);
    QFETCH(bool, refreshes);
    showBell();
    // Both waits come before the push: the frame needs a socket to travel on, and the opening
    // count must not be taken for a refresh.
    QTRY_COMPARE(env.server.socketCount(), 1);
    QTRY_COMPARE(env.server.requestsTo(u"/notifications/count"_s).size(), 1);
    pushAndWaitCount(frame, refreshes ? 1 : 0);
    // A closed dropdown is not reloaded.
    QVERIFY(env.server.requestsTo(u"/notifications"_s).isEmpty());
}

void TestNotificationBell::openDropdownFollowsEvents()
{
    showBell();
    QTRY_COMPARE(env.server.socketCount(), 1);
    NotifList *list = openDropdown();
    QVERIFY(list);
    QTRY_COMPARE(list->tiles().size(), 2);
    QCOMPARE(env.server.lastRequest(u"/notifications"_s)->queryValue(u"limit"_s), u"6"_s);
    // Changed before the event goes out, since the server builds its answers from these fields
    // when the bell comes to read.
    items.append(item(5, 0, u"logistics"_s));
    count = 2;
    env.server.pushEvent(u"supply-updated"_s);
    QTRY_COMPARE(Seam::dropdownList(*bell)->tiles().size(), 3);
    QTRY_COMPARE(Seam::unreadCount(*bell), 2);
}

void TestNotificationBell::oneReconnectionAfterADrop()
{
    showBell();
    QTRY_COMPARE(env.server.socketCount(), 1);
    QTRY_COMPARE(env.server.requestsTo(u"/notifications/count"_s).size(), 1);
    // Created after the first connection, so it counts reconnections only.
    QSignalSpy connected(&env.server, &LocalServer::socketConnected);
    // A drop ends the stream and raises an error: both reach the bell, which still reconnects once.
    env.server.dropSockets();
    QTRY_COMPARE(connected.size(), 1);
    // The reconnection also fetches the count again.
    QTRY_COMPARE(env.server.requestsTo(u"/notifications/count"_s).size(), 2);
    pushAndWaitCount(u"{\"type\":\"desk-updated\"}"_s, 1);
    // Compared again after a frame has gone all the way through, which gives a second reconnection
    // time to show up.
    QCOMPARE(connected.size(), 1);
    QCOMPARE(env.server.socketCount(), 1);
}

void TestNotificationBell::removedBellClosesItsSocket()
{
    showBell();
    QTRY_COMPARE(env.server.socketCount(), 1);
    // The navigator and the host stay alive, so it is the bell's own destruction that must close
    // the socket. Qt takes a deleted child off its parent, so cleanup() does not delete it again.
    delete bell;
    QTRY_COMPARE(env.server.socketCount(), 0);
}

void TestNotificationBell::reopeningWhileLoadingStartsEmpty()
{
    showBell();
    // Keeps the first list's answer, with its two items, on the way while the dropdown is closed
    // and opened again. None of it may show in the second list.
    listDelay = 300ms;
    NotifList *first = openDropdown();
    QVERIFY(ListSeam::showsSpinner(*first));
    QTest::keyClick(first->window(), Qt::Key_Escape);
    QTRY_VERIFY(!Seam::isDropdownOpen(*bell));
    items = QJsonArray{item(9, 0, u"x"_s)};
    // A guarded pointer, since the list can be deleted while the test waits. The wait below also
    // ends when that happens, so the check after it names the cause instead of running into a
    // time-out.
    const QPointer<NotifList> second = openDropdown();
    QVERIFY(Seam::isDropdownOpen(*bell));
    QVERIFY(ListSeam::showsSpinner(*second));
    QVERIFY(second->tiles().isEmpty());
    QTRY_VERIFY(!second || second->tiles().size() == 1);
    QVERIFY2(second, "the reopened dropdown closed by itself");
    QCOMPARE(second->tiles().first()->item().id, 9);
}

// Opened from the keys or by a click, the list takes the focus on its first notification as soon as it shows
// (Enter or Space then opens that one, not the bell again); Escape closes it and the focus is the bell's.
void TestNotificationBell::keysGoIntoTheList_data()
{
    QTest::addColumn<bool>("byKeys");
    QTest::newRow("opened by Space on the bell") << true;
    QTest::newRow("opened by a click") << false;
}

void TestNotificationBell::keysGoIntoTheList()
{
    QFETCH(bool, byKeys);
    showBell();
    // A widget has the keyboard focus only in an active window, so without this the hasFocus()
    // checks could not succeed.
    navigator->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(navigator.get()));
    if (byKeys) {
        bell->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(bell->hasFocus());
        QTest::keyClick(bell, Qt::Key_Space);
    } else {
        QTest::mouseClick(bell, Qt::LeftButton);
    }
    QTRY_VERIFY(Seam::isDropdownOpen(*bell));
    NotifList *list = Seam::dropdownList(*bell);
    QTRY_COMPARE(list->tiles().size(), 2);
    QTRY_VERIFY(list->tiles().first()->hasFocus());
    // The arrows go from notification to notification, not only scroll the list under the first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTRY_VERIFY(list->tiles().at(1)->hasFocus());
    // The keys go to whatever widget has the focus, as they would from a keyboard, and not to a
    // tile picked by the test.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTRY_VERIFY(list->tiles().first()->hasFocus());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!Seam::isDropdownOpen(*bell));
    QTRY_VERIFY(bell->hasFocus());
    // Neither the Space that opened the list nor the arrows or Escape may have chosen a
    // notification.
    QVERIFY(picks.isEmpty());
}

void TestNotificationBell::choosingMarksThenHandsOn_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<Answer>("markAnswer");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("unreadAfter");
    const Answer fine = Answer::json(QJsonObject{{u"ok"_s, true}, {u"unread"_s, 1}});
    // With a task the request carries taskId, without one the id. After a good answer the unread
    // count is the server's 1; after a failed one it stays at 6.
    QTest::newRow("task 57 by its task id")
        << 0 << fine << QByteArray("{\"actorEmail\":\"me@quilmo.local\",\"taskId\":57}") << 1;
    QTest::newRow("no task by its id")
        << 1 << fine << QByteArray("{\"actorEmail\":\"me@quilmo.local\",\"id\":4}") << 1;
    QTest::newRow("a failed mark still opens")
        << 0 << Answer::raw("down", "text/plain", 500)
        << QByteArray("{\"actorEmail\":\"me@quilmo.local\",\"taskId\":57}") << 6;
}

void TestNotificationBell::choosingMarksThenHandsOn()
{
    QFETCH(int, row);
    QFETCH(Answer, markAnswer);
    QFETCH(QByteArray, body);
    QFETCH(int, unreadAfter);
    count = 6;
    readAnswer = markAnswer;
    showBell();
    NotifList *list = openDropdown();
    QTRY_COMPARE(list->tiles().size(), 2);
    QTRY_COMPARE(Seam::unreadCount(*bell), 6);
    // A copy, taken before the click: choosing closes the dropdown, and its tiles may be gone when
    // the values are compared.
    const AppNotification chosen = list->tiles().at(row)->item();
    QTest::mouseClick(list->tiles().at(row), Qt::LeftButton);
    QTRY_COMPARE(picks.size(), 1);
    // From here on nothing is waited for. By the time the callback has run, the dropdown must be
    // closed, the mark sent and its answer already taken into the count.
    QVERIFY(!Seam::isDropdownOpen(*bell));
    QCOMPARE(env.server.lastRequest(u"/notifications/read"_s)->body, body);
    QCOMPARE(picks.first().route, chosen.route);
    QCOMPARE(picks.first().taskId, chosen.taskId);
    QCOMPARE(Seam::unreadCount(*bell), unreadAfter);
}

void TestNotificationBell::readAll_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("done");
    QTest::newRow("true") << Answer::json(QJsonObject{{u"ok"_s, true}}) << true;
    QTest::newRow("false") << Answer::json(QJsonObject{{u"ok"_s, false}}) << false;
}

void TestNotificationBell::readAll()
{
    QFETCH(Answer, answer);
    QFETCH(bool, done);
    readAllAnswer = answer;
    count = 4;
    showBell();
    NotifList *list = openDropdown();
    QTRY_COMPARE(list->tiles().size(), 2);
    QTRY_COMPARE(Seam::unreadCount(*bell), 4);
    // Set only after the bell has shown 4, so the 0 below must come from reading all and not from
    // the opening count.
    count = 0;
    // The button belongs to the dropdown's window and not to the list, so it is looked up from the
    // window by object name.
    list->window()->findChild<QPushButton *>(u"readAll"_s)->click();
    QTRY_COMPARE(env.server.requestsTo(u"/notifications/read-all"_s).size(), 1);
    if (done) {
        // The second list request is the reload after the server agreed; the first came from
        // opening the dropdown.
        QTRY_COMPARE(env.server.requestsTo(u"/notifications"_s).size(), 2);
        QCOMPARE(Seam::unreadCount(*bell), 0);
    } else {
        // Nothing changes: once a later frame has been handled, no reload was asked for.
        pushAndWaitCount(u"{\"type\":\"chats-updated\"}"_s, 0);
        QCOMPARE(env.server.requestsTo(u"/notifications"_s).size(), 1);
    }
}

void TestNotificationBell::olderCountAnswerIsDropped()
{
    // The bell's first count is held; an event's count, asked later, comes back first.
    countAnswers = {Answer::json(QJsonObject{{u"unread"_s, 5}}).held(u"first"_s),
                    Answer::json(QJsonObject{{u"unread"_s, 2}})};
    showBell();
    // The first count is still held, so no value has been announced before the spy starts.
    QSignalSpy shown(bell.data(), &NotificationBell::unreadChanged);
    QTRY_COMPARE(env.server.socketCount(), 1);
    // The event goes out only once the first request has reached the server, which fixes the order
    // in which the two were asked.
    QTRY_COMPARE(env.server.heldCount(u"first"_s), 1);
    env.server.pushEvent(u"desk-updated"_s);
    QTRY_COMPARE(Seam::unreadCount(*bell), 2);
    // The first comes back last of the two, and is dropped; a third then shows.
    AnswersTaken late(u"/notifications/count"_s);
    QCOMPARE(env.server.release(u"first"_s), 1);
    QTRY_VERIFY2(late.count() == 1, "the first count never came back");
    countAnswers = {Answer::json(QJsonObject{{u"unread"_s, 3}})};
    env.server.pushEvent(u"desk-updated"_s);
    QTRY_COMPARE(Seam::unreadCount(*bell), 3);
    // The signals are checked as well as the final number: a 5 shown for a moment would appear
    // here, though the count had long moved on to 3.
    QList<int> values;
    for (const QList<QVariant> &signal : shown)
        values << signal.first().toInt();
    QCOMPARE(values, (QList<int>{2, 3}));
}

// A list that does not read is said as a failure, never as no notifications; the badge is not made up.
void TestNotificationBell::badListSaysSo()
{
    // The items are numbers and not objects, so the list cannot be read although the answer says
    // ok. Both routes stay replaced until initTestCase() is called again.
    env.server.on(
        "GET", u"/notifications"_s,
        Answer::json(QJsonObject{{u"ok"_s, true}, {u"unread"_s, 3}, {u"items"_s, QJsonArray{1, 2}}}));
    env.server.on("GET", u"/notifications/count"_s, Answer::raw("<html/>", "text/html", 500));
    showBell();
    NotifList *list = openDropdown();
    QTRY_VERIFY(!ListSeam::showsSpinner(*list));
    // Comes before the checks below, because a failed check returns at once and would leave the
    // broken routes to the tests that follow.
    initTestCase(); // the usual routes again
    QVERIFY(!ListSeam::showsEmpty(*list));
    const QString said = u"Сервер прислал ответ, который не удалось прочитать."_s;
    QCOMPARE(ListSeam::failure(*list), said);
    // The whole sentence is there to read in the narrow list: broken into lines, never cut at both ends.
    QLabel *failure = nullptr;
    for (QLabel *label : list->findChildren<QLabel *>())
        if (label->text() == said && label->isVisible())
            failure = label;
    QVERIFY(failure);
    QVERIFY(failure->wordWrap() || failure->fontMetrics().horizontalAdvance(said) <= failure->width());
    // The 3 sent along with the unreadable list must not reach the bell either.
    QCOMPARE(Seam::unreadCount(*bell), 0);
}

// A count that does not read is never "nothing unread": before any count the badge marks it unknown and the
// tooltip says why; after one, the count shown stays.
void TestNotificationBell::failedCountIsNoZero()
{
    // Used up by the opening request, so the next read gets the value of count again.
    countAnswers = {Answer::raw("<html/>", "text/html", 500)};
    showBell();
    QTRY_COMPARE(Seam::shownBadge(*bell), u"?"_s);
    QVERIFY(bell->toolTip().contains(u"Сервер прислал ответ, который не удалось прочитать."_s));
    QTRY_VERIFY(env.server.socketCount() > 0);
    // Only an event of a kind that touches the count reads it again.
    const QString changed = u"{\"type\":\"notifications-updated\"}"_s;
    count = 2;
    pushAndWaitCount(changed, 1);
    QTRY_COMPARE(Seam::shownBadge(*bell), u"2"_s);
    // A good read clears the failure from the tooltip, leaving only the usual title.
    QCOMPARE(bell->toolTip(), u"Уведомления"_s);
    // This time the connection breaks off during the answer. The tooltip tells of it, while the
    // badge keeps the last number it got.
    countAnswers = {Answer::cutShort({})};
    pushAndWaitCount(changed, 1);
    QTRY_VERIFY(bell->toolTip().contains(u"Нет связи с сервером."_s));
    QCOMPARE(Seam::shownBadge(*bell), u"2"_s);
}

void TestNotificationBell::listClosesBeforeTheRouteOpens()
{
    showBell();
    QTRY_COMPARE(env.server.requestsTo(u"/notifications/count"_s).size(), 1);
    NotifList *dropdown = openDropdown();
    dropdown->window()->findChild<QPushButton *>(u"showAll"_s)->click();
    // No wait is needed: when click() returns, the dropdown must be closed and the full list on
    // top.
    auto *screen = qobject_cast<NotificationsScreen *>(navigator->top());
    QVERIFY(screen);
    QVERIFY(!Seam::isDropdownOpen(*bell));
    QTRY_COMPARE(screen->list()->tiles().size(), 2);
    // The full list asks for up to 50 notifications, the dropdown for 6. The tiles were waited
    // for, so the last request is the screen's.
    QCOMPARE(env.server.lastRequest(u"/notifications"_s)->queryValue(u"limit"_s), u"50"_s);

    QTest::mouseClick(screen->list()->tiles().at(1), Qt::LeftButton);
    QTRY_COMPARE(picks.size(), 1);
    QCOMPARE(picks.first().topAtCall, host); // the list was closed first
    QCOMPARE(picks.first().route, u"hr_memo"_s);
    QCOMPARE(env.server.lastRequest(u"/notifications/read"_s)->body,
             QByteArray("{\"actorEmail\":\"me@quilmo.local\",\"id\":4}"));
    // Two pages are left, the host and the one the callback pushed; the notifications screen must
    // not remain between them.
    QCOMPARE(navigator->depth(), 2);
    // Back from the list the bell asks for its count again.
    QTRY_COMPARE(env.server.requestsTo(u"/notifications/count"_s).size(), 2);
    navigator->pop();
    QCOMPARE(navigator->top(), host);
}

void TestNotificationBell::listReadAllAndPullReload()
{
    navigator = std::make_unique<Navigator>();
    // A page for the screen to lie on. There is no bell in this test, and the screen gets an empty
    // open callback.
    navigator->push(new QWidget);
    auto *screen = new NotificationsScreen(kMe, {});
    navigator->push(screen);
    navigator->resize(800, 600);
    navigator->show();
    QTRY_COMPARE(screen->list()->tiles().size(), 2);

    readAllAnswer = Answer::json(QJsonObject{{u"ok"_s, false}});
    screen->findChild<QPushButton *>(u"readAll"_s)->click();
    QTRY_COMPARE(env.server.requestsTo(u"/notifications/read-all"_s).size(), 1);
    // The refusal is taken in before the second press: while the first is out, a press starts nothing.
    QTRY_VERIFY_WITH_TIMEOUT(!Api::Flights::instance().anyUnderWay(
                                 [](const Api::ActionKey &key) { return key.action == u"notif.read-all"; }),
                             TestTime::ceilingMs());
    readAllAnswer = Answer::json(QJsonObject{{u"ok"_s, true}});
    // Emptied before the second press, so that the reload it causes can be seen: the two tiles
    // give way to the empty state.
    items = QJsonArray{};
    screen->findChild<QPushButton *>(u"readAll"_s)->click();
    QTRY_VERIFY_WITH_TIMEOUT(ListSeam::showsEmpty(*screen->list()), TestTime::ceilingMs());
    QCOMPARE(env.server.requestsTo(u"/notifications"_s).size(), 2); // the refused one reloaded nothing

    // A wheel turn up at the top of the list pulls a reload.
    items = QJsonArray{item(8, 0, u"x"_s)};
    // The event goes to the innermost widget in the middle of the list, as a real wheel turn
    // would, and has to find its way up from there.
    QWidget *target = screen->list()->childAt(screen->list()->rect().center());
    QVERIFY(target);
    const QPointF at = QPointF(target->rect().center());
    // An angle of +120 is one notch of an ordinary wheel, turned away from the user.
    QWheelEvent wheel(at, target->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
    QTRY_COMPARE(screen->list()->tiles().size(), 1);
}

void TestNotificationBell::burstOfEventsIsAHandfulOfReads()
{
    showBell();
    QTRY_COMPARE(env.server.socketCount(), 1);
    QTRY_COMPARE(env.server.requestsTo(u"/notifications/count"_s).size(), 1);
    QVERIFY(openDropdown());
    QTRY_COMPARE(Seam::dropdownList(*bell)->tiles().size(), 2);
    // Drops the opening requests, so the limits at the end count only what the burst causes.
    env.server.clearRequests();

    // The first reads the burst asks for are held, so the rest of the burst arrives while they are out.
    countAnswers = {Answer::json(QJsonObject{{u"unread"_s, 0}}).held(u"count"_s)};
    // The held count answer serves a single request, while this name holds each list answer until
    // it is cleared.
    listHold = u"list"_s;
    env.server.pushEvent(u"notifications-updated"_s);
    QTRY_COMPARE(env.server.heldCount(u"count"_s), 1);
    QTRY_COMPARE(env.server.heldCount(u"list"_s), 1);
    constexpr int kEvents = 10'000;
    for (int i = 2; i <= kEvents; ++i) {
        if (i == kEvents) {
            // The data changes only with the last event. A bell that ignored events while a read
            // was out would stay at 0 unread and two tiles.
            count = kEvents; // what the last event tells of
            items.append(item(5, 0, u"logistics"_s));
        }
        env.server.pushEvent(u"notifications-updated"_s);
        // Runs the event loop every 500 events, 20 times in all, so the frames reach the bell in
        // portions while its reads are still held.
        if (i % 500 == 0)
            QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
    // Cleared before the release, or the list read that follows would be held as well and never
    // finish.
    listHold.clear();
    // Exactly one answer of each kind was waiting: the 9,999 later events started no further read
    // beside the one under way.
    QCOMPARE(env.server.release(u"count"_s), 1);
    QCOMPARE(env.server.release(u"list"_s), 1);

    // What the last event changed is read.
    QTRY_COMPARE(Seam::unreadCount(*bell), kEvents);
    QTRY_COMPARE(Seam::dropdownList(*bell)->tiles().size(), 3);
    // The limits below mean something only once the bell is idle; a queued read could otherwise
    // still add a request after the check.
    QTRY_VERIFY(!Seam::isReading(*bell));
    // The read in flight, the one queued after it, and at most one more for frames still on their way when
    // the queued one started.
    QVERIFY2(env.server.requestsTo(u"/notifications/count"_s).size() <= 3,
             qPrintable(QString::number(env.server.requestsTo(u"/notifications/count"_s).size())));
    QVERIFY2(env.server.requestsTo(u"/notifications"_s).size() <= 3,
             qPrintable(QString::number(env.server.requestsTo(u"/notifications"_s).size())));
}

QTEST_MAIN(TestNotificationBell)
#include "tst_notification_bell.moc"
