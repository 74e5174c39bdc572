/*
 * Runs Realtime against a local HTTP and socket server and an alert platform that records what it
 * is shown. A test sets the counts and lists that the routes answer with, pushes events through
 * the socket, and compares the change counters, the requests and the recorded alerts. The counters
 * are static and outlive a test, so they are compared with values read earlier in the same test.
 * init prepares fresh answers and a fresh recorder, and cleanup stops Realtime. To show that
 * nothing more happens, tests wait for a marker event or until no work is waiting, not for a fixed
 * time.
 */
#include "core/net/server_config.h"
#include "core/realtime/realtime.h"
#include "core/realtime/win_alerts.h"
#include "core/realtime/win_alerts_seam.h"
#include "support/recording_alert_platform.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QJsonArray>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// A nested struct of Realtime may use its private members, which is how the tests reach this
// check.
struct Realtime::TestSeam
{
    // The qualifier is needed: without it the name would find this function, which would call
    // itself without end.
    static bool hasWaitingWork() { return Realtime::hasWaitingWork(); }
};

namespace {

constexpr auto kMe = "me@quilmo.local";
constexpr auto kCountDelay = 30ms;
// Long enough for every event of one burst to arrive before the coalesced refresh runs.
constexpr auto kBurstCountDelay = 300ms;

struct Counter
{
    const char *name;
    ObservableInt *value;
};

// snapshot and moved look at these counters and no others, so one that is left out could move
// without a test noticing. msgUnread is not here; tests compare its value directly.
const QList<Counter> &allCounters()
{
    static const QList<Counter> counters{
        {"chatsRev", &Realtime::chatsRev},
        {"deskRev", &Realtime::deskRev},
        {"supplyRev", &Realtime::supplyRev},
        {"prodRev", &Realtime::prodRev},
        {"hrRev", &Realtime::hrRev},
        {"cashRev", &Realtime::cashRev},
        {"serviceRev", &Realtime::serviceRev},
        {"logiRev", &Realtime::logiRev},
        {"notifRev", &Realtime::notifRev},
        {"avatarRev", &Realtime::avatarRev},
        {"presenceRev", &Realtime::presenceRev},
        {"chatTaskRev", &Realtime::chatTaskRev},
    };
    return counters;
}

QHash<QString, int> snapshot()
{
    QHash<QString, int> values;
    for (const Counter &counter : allCounters())
        values.insert(QString::fromLatin1(counter.name), counter.value->value());
    return values;
}

// Which counters moved since the snapshot, and by how much.
QHash<QString, int> moved(const QHash<QString, int> &before)
{
    // Counters that stayed put are left out, so comparing the result with an expected hash also
    // proves that nothing else moved. A counter going from 4 to 6 gives 2.
    QHash<QString, int> delta;
    for (const Counter &counter : allCounters()) {
        const QString name = QString::fromLatin1(counter.name);
        if (counter.value->value() != before.value(name))
            delta.insert(name, counter.value->value() - before.value(name));
    }
    return delta;
}

QJsonObject frameOf(const QString &type, const QJsonObject &extra = {})
{
    QJsonObject object = extra;
    // The type goes in last and so replaces a type given in extra.
    object.insert(u"type"_s, type);
    return object;
}

} // namespace

class TestRealtime : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void firstConnectionWakesNothing();
    void eventTable_data();
    void eventTable();
    void chatTaskEvent_data();
    void chatTaskEvent();
    void burstGivesOneCountRefresh();
    void reconnectionWakesEveryAreaOnce();
    void firstConnectionAfterNoServerWakesEveryArea();
    void presenceSetIsReplacedOnlyWhenItDiffers();
    void isOnline();
    void primingThenRisesNotify();
    void failedCountIsNotAZero();
    void olderCountAnswerIsDropped();
    void genericTextsWhenListsFail();
    void avatarsEventRefetchesThenBumps();
    void stopClearsAndSaysGoodbye();
    void secondaryWindowShowsNothing();
    void countsBeyondIntHoldTheBadge();
    void upperCaseSchemeConnects();

private:
    void startAndWaitConnected();
    void pushAndWait(const QJsonObject &frame);
    void waitCountRefreshes(int total);

    TestEnv env{500ms};
    // Made in init and deleted in cleanup; WinAlerts works with the same object in between.
    RecordingAlertPlatform *alerts = nullptr;
    // The route handlers read this and the fields below at each request, so a test changes what
    // the server answers by assigning them.
    int msgCount = 0;
    int notifCount = 0;
    bool countsFail = false;
    QJsonArray online;
    QJsonObject chats;
    QJsonObject notifications;
};

// Three tests that replace a route call this again at their end to get the usual answers back, so
// it must stay repeatable.
void TestRealtime::initTestCase()
{
    Realtime::setIntervals({50ms, 40s, kCountDelay});
    LocalServer &server = env.server;
    server.on("GET", u"/chats/unread"_s, [this](const LocalServer::Request &) {
        return countsFail ? Answer::raw("oops", "text/plain", 500)
                          : Answer::json(QJsonObject{{u"totalUnread"_s, msgCount}});
    });
    server.on("GET", u"/notifications/count"_s, [this](const LocalServer::Request &) {
        return Answer::json(QJsonObject{{u"unread"_s, notifCount}});
    });
    server.on("GET", u"/notifications"_s,
              [this](const LocalServer::Request &) { return Answer::json(notifications); });
    server.on("GET", u"/chats"_s, [this](const LocalServer::Request &) { return Answer::json(chats); });
    server.on("POST", u"/presence/ping"_s, [this](const LocalServer::Request &) {
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"online"_s, online}});
    });
    server.on("POST", u"/presence/offline"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    server.on("GET", u"/user/avatars"_s,
              Answer::json(QJsonObject{{u"ok"_s, true}, {u"versions"_s, QJsonObject{}}}));
}

// QTest calls this before each data row as well, so rows share no counts, lists or recorded
// alerts.
void TestRealtime::init()
{
    WinAlerts::reset();
    alerts = new RecordingAlertPlatform();
    WinAlerts::TestSeam::usePlatform(alerts);
    await(WinAlerts::init());
    Realtime::secondaryWindow = false;
    Realtime::setIntervals({50ms, 40s, kCountDelay});
    msgCount = notifCount = 0;
    countsFail = false;
    online = QJsonArray();
    chats = QJsonObject{{u"chats"_s, QJsonArray{}}, {u"contacts"_s, QJsonArray{}}};
    notifications = QJsonObject{{u"ok"_s, true}, {u"items"_s, QJsonArray{}}};
    env.server.clearRequests();
}

// The order matters. Stopping still sends a goodbye and clears the badge, so it comes while the
// recorder exists. The address is put back even if a test ended early, and the wait for zero
// sockets keeps an old connection out of the next test's counts.
void TestRealtime::cleanup()
{
    await(Realtime::stop());
    ServerConfig::overrideBaseUrl(env.server.baseUrl());
    QTRY_COMPARE(env.server.socketCount(), 0);
    delete alerts;
}

void TestRealtime::startAndWaitConnected()
{
    // The spy exists before the start, so a quick connection can't be missed.
    QSignalSpy connected(&env.server, &LocalServer::socketConnected);
    Realtime::start(QString::fromLatin1(kMe));
    QVERIFY(connected.wait(TestTime::ceilingMs()));
    // The priming refresh of the start must be over before a test looks at rises.
    waitCountRefreshes(1);
}

// total counts from the last clearRequests and so includes the refresh of the start: 1 after
// connecting, 2 after the first refresh that follows. The comparison is exact, so if more requests
// than total have already arrived, the wait fails.
void TestRealtime::waitCountRefreshes(int total)
{
    QTRY_COMPARE(env.server.requestsTo(u"/notifications/count"_s).size(), total);
    // Its answer is handled once the badge (or nothing, for the messenger window) follows.
    QCoreApplication::processEvents();
}

// Frames arrive in order: a trailing marker event says that the frame before it was handled.
void TestRealtime::pushAndWait(const QJsonObject &frame)
{
    // The marker itself moves cashRev by one, so a snapshot taken before this call shows that
    // change as well.
    const int marker = Realtime::cashRev.value();
    env.server.push(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    env.server.pushEvent(u"cash-updated"_s);
    QTRY_COMPARE(Realtime::cashRev.value(), marker + 1);
}

void TestRealtime::firstConnectionWakesNothing()
{
    const auto before = snapshot();
    startAndWaitConnected();
    QCOMPARE(moved(before), (QHash<QString, int>{}));
    // One request, that of the start: connecting did not ask for the counts a second time.
    QCOMPARE(env.server.requestsTo(u"/chats/unread"_s).size(), 1);
    QCOMPARE(env.server.lastRequest(u"/chats/unread"_s)->queryValue(u"email"_s), QString::fromLatin1(kMe));
}

// Each row gives a frame, the counters it must move by one, and whether the unread counts are
// asked for again. cash-updated has no row, as it is the marker that follows each frame.
void TestRealtime::eventTable_data()
{
    QTest::addColumn<QJsonObject>("frame");
    QTest::addColumn<QStringList>("bumped");
    QTest::addColumn<bool>("refreshesCounts");
    const auto row = [](const char *name, const QJsonObject &frame, const QStringList &bumped,
                        bool refreshes) { QTest::newRow(name) << frame << bumped << refreshes; };
    row("chats-updated", frameOf(u"chats-updated"_s), {u"chatsRev"_s}, true);
    row("notifications-updated", frameOf(u"notifications-updated"_s), {u"notifRev"_s}, true);
    row("desk-updated", frameOf(u"desk-updated"_s), {u"deskRev"_s}, true);
    row("supply-updated", frameOf(u"supply-updated"_s), {u"supplyRev"_s}, true);
    row("prod-updated", frameOf(u"prod-updated"_s), {u"prodRev"_s}, false);
    row("hr-updated", frameOf(u"hr-updated"_s), {u"hrRev"_s}, false);
    row("service-updated", frameOf(u"service-updated"_s), {u"serviceRev"_s}, false);
    row("logistics-updated", frameOf(u"logistics-updated"_s), {u"logiRev"_s}, false);
    // The address is compared without its outer spaces and without regard to case, so this is the
    // current user. The counts are read again, but no counter moves.
    row("chats-seen by me, other case and spaces",
        frameOf(u"chats-seen"_s, {{u"email"_s, u"  ME@Quilmo.LOCAL "_s}}), {}, true);
    row("chats-seen by another user", frameOf(u"chats-seen"_s, {{u"email"_s, u"other@quilmo.local"_s}}), {},
        false);
    row("chats-seen without e-mail", frameOf(u"chats-seen"_s), {}, false);
    row("unknown name", frameOf(u"release-updated"_s), {}, false);
    // A list without a type is no presence event, and the next row, with the type but no list,
    // must be ignored too.
    row("no type", QJsonObject{{u"online"_s, QJsonArray{}}}, {}, false);
    row("presence-updated without a list", frameOf(u"presence-updated"_s, {{u"online"_s, u"x"_s}}), {},
        false);
}

void TestRealtime::eventTable()
{
    QFETCH(QJsonObject, frame);
    QFETCH(QStringList, bumped);
    QFETCH(bool, refreshesCounts);
    startAndWaitConnected();
    const auto before = snapshot();

    pushAndWait(frame);

    QHash<QString, int> expected{{u"cashRev"_s, 1}}; // the marker
    for (const QString &name : bumped)
        expected.insert(name, 1);
    QCOMPARE(moved(before), expected);
    if (refreshesCounts)
        waitCountRefreshes(2);
    // Once nothing waits to go out, no refresh can follow.
    QTRY_VERIFY(!Realtime::TestSeam::hasWaitingWork());
    // One request belongs to the start, so a row that refreshes ends at 2 and the others stay at
    // 1.
    QCOMPARE(env.server.requestsTo(u"/chats/unread"_s).size(), refreshesCounts ? 2 : 1);
}

// What follows the colon becomes chatTaskId. An empty id still counts as an event and bumps the
// counter; without the colon neither the id nor the counter changes.
void TestRealtime::chatTaskEvent_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("taskId");
    QTest::addColumn<int>("bumps");
    QTest::newRow("with id") << u"chat-updated:123"_s << u"123"_s << 1;
    QTest::newRow("empty id") << u"chat-updated:"_s << u""_s << 1;
    QTest::newRow("without colon") << u"chat-updated"_s << u"unchanged"_s << 0;
}

void TestRealtime::chatTaskEvent()
{
    QFETCH(QString, type);
    QFETCH(QString, taskId);
    QFETCH(int, bumps);
    startAndWaitConnected();
    // No row's event carries this text, so an id left alone can be told from one that was set to
    // empty.
    Realtime::chatTaskId = u"unchanged"_s;
    const int before = Realtime::chatTaskRev.value();
    pushAndWait(frameOf(type));
    QCOMPARE(Realtime::chatTaskId, taskId);
    QCOMPARE(Realtime::chatTaskRev.value(), before + bumps);
}

void TestRealtime::burstGivesOneCountRefresh()
{
    Realtime::setIntervals({50ms, 40s, TestTime::scaled(kBurstCountDelay)});
    startAndWaitConnected();
    const int before = Realtime::chatsRev.value();
    for (int i = 0; i < 10; ++i)
        env.server.pushEvent(u"chats-updated"_s);
    // Each of the ten events moves the counter, while the counts are read only once more: two
    // requests in all with that of the start.
    QTRY_COMPARE(Realtime::chatsRev.value(), before + 10);
    waitCountRefreshes(2);
    QTRY_VERIFY(!Realtime::TestSeam::hasWaitingWork());
    QCOMPARE(env.server.requestsTo(u"/chats/unread"_s).size(), 2);
}

void TestRealtime::reconnectionWakesEveryAreaOnce()
{
    startAndWaitConnected();
    const auto before = snapshot();
    // Made before the sockets are dropped, so that the reconnection can't come before the spy.
    QSignalSpy connected(&env.server, &LocalServer::socketConnected);
    env.server.dropSockets();
    QVERIFY(connected.wait(TestTime::ceilingMs()));
    QTRY_COMPARE(Realtime::logiRev.value(), before.value(u"logiRev"_s) + 1);
    // These nine move once each. avatarRev, presenceRev and chatTaskRev are not among them, and
    // the comparison fails if one of them moves.
    const QHash<QString, int> expected{{u"chatsRev"_s, 1}, {u"deskRev"_s, 1},    {u"supplyRev"_s, 1},
                                       {u"prodRev"_s, 1},  {u"notifRev"_s, 1},   {u"hrRev"_s, 1},
                                       {u"cashRev"_s, 1},  {u"serviceRev"_s, 1}, {u"logiRev"_s, 1}};
    QCOMPARE(moved(before), expected);
    waitCountRefreshes(2);

    // A server that stays away is tried again and again; each return wakes the areas once more.
    env.server.setSocketsRefused(true);
    env.server.dropSockets();
    QTRY_COMPARE(env.server.socketCount(), 0);
    env.server.setSocketsRefused(false);
    QVERIFY(connected.wait(TestTime::ceilingMs()));
    QTRY_COMPARE(Realtime::logiRev.value(), before.value(u"logiRev"_s) + 2);
    QCOMPARE(Realtime::chatsRev.value(), before.value(u"chatsRev"_s) + 2);
}

// The counterpart of firstConnectionWakesNothing: a first connection that succeeds only after
// failed attempts moves the same nine counters as a reconnection.
void TestRealtime::firstConnectionAfterNoServerWakesEveryArea()
{
    // No server yet: whatever connects is hung up on, as by a port where nothing listens.
    QTcpServer away;
    QVERIFY(away.listen(QHostAddress::LocalHost));
    QObject::connect(&away, &QTcpServer::newConnection, &away, [&away] {
        while (QTcpSocket *socket = away.nextPendingConnection())
            socket->abort();
    });
    QSignalSpy attempts(&away, &QTcpServer::newConnection);
    ServerConfig::overrideBaseUrl(u"http://127.0.0.1:%1"_s.arg(away.serverPort()));
    const auto before = snapshot();
    Realtime::start(QString::fromLatin1(kMe));
    // Beyond the start's few reads, the socket has been turned away more than once.
    QTRY_VERIFY_WITH_TIMEOUT(attempts.size() >= 6, TestTime::ceilingMs());
    // Failed attempts alone must not move a counter.
    QCOMPARE(moved(before), (QHash<QString, int>{}));

    // The spy comes before the change of address, as the next attempt may already reach the
    // server.
    QSignalSpy connected(&env.server, &LocalServer::socketConnected);
    ServerConfig::overrideBaseUrl(env.server.baseUrl());
    QVERIFY(connected.wait(TestTime::ceilingMs()));
    QTRY_COMPARE(Realtime::logiRev.value(), before.value(u"logiRev"_s) + 1);
    const QHash<QString, int> expected{{u"chatsRev"_s, 1}, {u"deskRev"_s, 1},    {u"supplyRev"_s, 1},
                                       {u"prodRev"_s, 1},  {u"notifRev"_s, 1},   {u"hrRev"_s, 1},
                                       {u"cashRev"_s, 1},  {u"serviceRev"_s, 1}, {u"logiRev"_s, 1}};
    QCOMPARE(moved(before), expected);
}

void TestRealtime::presenceSetIsReplacedOnlyWhenItDiffers()
{
    online = QJsonArray{u"Anna@Quilmo.local"_s, u" boris@quilmo.local"_s, u""_s};
    QSignalSpy presence(&Realtime::presenceRev, &ObservableInt::changed);
    startAndWaitConnected();
    QTRY_COMPARE(presence.size(), 1); // the first ping's list
    QVERIFY(Realtime::isOnline(u"anna@quilmo.local"_s));
    QVERIFY(Realtime::isOnline(u"BORIS@quilmo.local "_s));

    // Trimmed and in lower case, this is the set the ping gave, so presenceRev must not signal a
    // change. The empty entry in the ping's list makes no difference either.
    pushAndWait(frameOf(u"presence-updated"_s,
                        {{u"online"_s, QJsonArray{u" ANNA@quilmo.local"_s, u"boris@Quilmo.Local"_s}}}));
    QCOMPARE(presence.size(), 1);

    // The new list replaces the old one and is not added to it: vera comes online and anna goes
    // offline.
    pushAndWait(frameOf(u"presence-updated"_s, {{u"online"_s, QJsonArray{u"vera@quilmo.local"_s}}}));
    QCOMPARE(presence.size(), 2);
    QVERIFY(Realtime::isOnline(u"vera@quilmo.local"_s));
    QVERIFY(!Realtime::isOnline(u"anna@quilmo.local"_s));
    const auto ping = env.server.lastRequest(u"/presence/ping"_s);
    QVERIFY(ping);
    QCOMPARE(ping->body, QByteArray(R"({"actorEmail":"me@quilmo.local","platform":"windows"})"));
}

void TestRealtime::isOnline()
{
    QVERIFY(!Realtime::isOnline(u"me@quilmo.local"_s)); // nobody is logged in
    // With no answer to the ping there is no list of who is online, so only the user's own address
    // can count as online.
    env.server.on("POST", u"/presence/ping"_s, Answer::none());
    Realtime::start(QString::fromLatin1(kMe));
    QVERIFY(Realtime::isOnline(u" Me@Quilmo.local"_s)); // before any answer
    QVERIFY(!Realtime::isOnline(u""_s));
    QVERIFY(!Realtime::isOnline(u"other@quilmo.local"_s));
    initTestCase(); // the usual routes back
}

void TestRealtime::primingThenRisesNotify()
{
    // 2 messages and 1 notification give the 3 of the badge and its tooltip.
    msgCount = 2;
    notifCount = 1;
    startAndWaitConnected();
    QTRY_COMPARE(alerts->badges.size(), 1);
    QCOMPARE(alerts->badges.last().asset, u"assets/badges/badge_3.ico"_s);
    QCOMPARE(alerts->badges.last().tooltip, u"3 события"_s);
    QVERIFY(alerts->shown.isEmpty()); // what waited at login only primes
    QCOMPARE(Realtime::msgUnread.value(), 2);

    // The message toast must come from the newest entry that has unread messages. Chat 8 is the
    // newest at 999 but has none, so the contact at 500 wins over chat 7 at 100. Its unread count
    // is text and must still be read as 2, and its empty name makes the e-mail the title.
    chats = QJsonObject{
        {u"chats"_s,
         QJsonArray{
             QJsonObject{{u"id"_s, 7},
                         {u"title"_s, u"Цех"_s},
                         {u"lastText"_s, u"старое"_s},
                         {u"lastAt"_s, 100},
                         {u"unread"_s, 1}},
             QJsonObject{{u"id"_s, 8}, {u"title"_s, u"Тихий"_s}, {u"lastAt"_s, 999}, {u"unread"_s, 0}}}},
        {u"contacts"_s, QJsonArray{QJsonObject{{u"email"_s, u"anna@quilmo.local"_s},
                                               {u"name"_s, u""_s},
                                               {u"chatId"_s, 12},
                                               {u"lastText"_s, u"Привет"_s},
                                               {u"lastAt"_s, 500},
                                               {u"unread"_s, u"2"_s}}}}};
    // The first entry is already read, so the toast takes the second one, whose empty title is
    // replaced by a fixed one.
    notifications = QJsonObject{
        {u"ok"_s, true},
        {u"items"_s, QJsonArray{QJsonObject{{u"id"_s, 1}, {u"title"_s, u"Прочитано"_s}, {u"isRead"_s, true}},
                                QJsonObject{{u"id"_s, 2},
                                            {u"title"_s, u""_s},
                                            {u"body"_s, u"Заявка 57"_s},
                                            {u"route"_s, u"hr_hire"_s},
                                            {u"taskId"_s, 57}}}}};
    // Both counts rise, from 2 to 4 and from 1 to 2, and each gives one toast, not one for each
    // new message.
    msgCount = 4;
    notifCount = 2;
    int routed = 0;
    WinAlerts::onClick = [&routed](const QString &route, int taskId, int chatId) {
        // A failed comparison only leaves the lambda, before routed is increased, so the check
        // after the click fails as well.
        QCOMPARE(route, u"chat"_s);
        QCOMPARE(taskId, 0);
        QCOMPARE(chatId, 12);
        ++routed;
    };
    env.server.pushEvent(u"chats-updated"_s);
    // The toasts are compared without a wait of their own, so they must already be there when the
    // second badge is set.
    QTRY_COMPARE(alerts->badges.size(), 2);
    QCOMPARE(alerts->shown.size(), 2);
    QCOMPARE(alerts->shown.at(0).title, u"КВИЛМО-2"_s);
    QCOMPARE(alerts->shown.at(0).body, u"Заявка 57"_s);
    QCOMPARE(alerts->shown.at(1).title, u"anna@quilmo.local"_s);
    QCOMPARE(alerts->shown.at(1).body, u"Привет"_s);
    QCOMPARE(alerts->badges.last().tooltip, u"6 событий"_s);
    QCOMPARE(Realtime::msgUnread.value(), 4);
    QCOMPARE(env.server.lastRequest(u"/notifications"_s)->queryValue(u"limit"_s), u"5"_s);
    // Index 1 is the message toast, the second one shown; its click must carry chat 12 and no
    // task.
    alerts->click(1);
    QCOMPARE(routed, 1);

    // Falling counts raise nothing; reaching zero closes what is still remembered.
    msgCount = notifCount = 0;
    Realtime::refreshCountsNow();
    QTRY_COMPARE(alerts->badges.size(), 3);
    QCOMPARE(alerts->shown.size(), 2);
    // Both toasts end up closed, each of them once, with the clicked one first.
    QCOMPARE(alerts->closedIds, (QStringList{alerts->shown.at(1).id, alerts->shown.at(0).id}));
    QCOMPARE(alerts->badges.last().asset, QString());
}

void TestRealtime::failedCountIsNotAZero()
{
    msgCount = 3;
    startAndWaitConnected();
    QTRY_COMPARE(alerts->badges.size(), 1);

    // If the failed read were taken as 0, msgUnread would drop here, and the return to 3 would
    // look like three new messages and raise a toast.
    countsFail = true;
    Realtime::refreshCountsNow();
    // The chat count fails, but the count of notifications is still asked for, so this wait works
    // here too.
    waitCountRefreshes(2);
    QCOMPARE(Realtime::msgUnread.value(), 3);

    countsFail = false;
    Realtime::refreshCountsNow();
    waitCountRefreshes(3);
    QTRY_COMPARE(Realtime::msgUnread.value(), 3);
    QCOMPARE(alerts->badges.size(), 1); // same sum: the badge is not touched
    QVERIFY(alerts->shown.isEmpty());   // back to the same count is no new message
}

void TestRealtime::olderCountAnswerIsDropped()
{
    // The first request for the count is held back with 9 while a second refresh reads 1. When the
    // 9 is let go it is the older answer, and msgUnread must stay at 1.
    int asked = 0;
    env.server.on("GET", u"/chats/unread"_s, [&asked](const LocalServer::Request &) {
        ++asked;
        return asked == 1 ? Answer::json(QJsonObject{{u"totalUnread"_s, 9}}).held(u"first"_s)
                          : Answer::json(QJsonObject{{u"totalUnread"_s, 1}});
    });
    // startAndWaitConnected can't be used here: it waits for the first refresh to finish, and that
    // one is held.
    Realtime::start(QString::fromLatin1(kMe));
    QTRY_COMPARE(asked, 1);
    Realtime::refreshCountsNow();
    QTRY_COMPARE(Realtime::msgUnread.value(), 1);
    QCOMPARE(env.server.release(u"first"_s), 1);
    waitCountRefreshes(2); // the slow first answer arrived and asked on
    // The slow refresh has ended without taking its older count.
    QTRY_VERIFY(!Realtime::TestSeam::hasWaitingWork());
    QCOMPARE(Realtime::msgUnread.value(), 1);
    // This also replaces the handler that refers to the local asked, before the variable goes out
    // of scope.
    initTestCase();
}

void TestRealtime::genericTextsWhenListsFail()
{
    env.server.on("GET", u"/chats"_s, Answer::raw("down", "text/plain", 503));
    env.server.on("GET", u"/notifications"_s, Answer::json(QJsonObject{{u"ok"_s, false}}));
    startAndWaitConnected();
    // Set after the start, whose refresh took both counts as 0, so each 1 is a rise. The lists
    // can't say what is new, yet both toasts must come, with fixed texts.
    msgCount = notifCount = 1;
    env.server.pushEvent(u"notifications-updated"_s);
    QTRY_COMPARE(alerts->shown.size(), 2);
    QCOMPARE(alerts->shown.at(0).title, u"КВИЛМО-2"_s);
    QCOMPARE(alerts->shown.at(0).body, u"Новое уведомление"_s);
    QCOMPARE(alerts->shown.at(1).title, u"Новое сообщение"_s);
    QCOMPARE(alerts->shown.at(1).body, u"Новое сообщение"_s);
    initTestCase();
}

void TestRealtime::avatarsEventRefetchesThenBumps()
{
    // A burst of avatar changes gives one reload, then one bump.
    Realtime::setIntervals({50ms, 40s, TestTime::scaled(kBurstCountDelay)});
    startAndWaitConnected();
    const int before = Realtime::avatarRev.value();
    for (int i = 0; i < 5; ++i)
        env.server.pushEvent(u"avatars-updated"_s);
    // Unlike chats-updated, the event does not move its counter by itself: the bump follows the
    // reload of the versions, so whoever reacts to it finds them already read.
    QTRY_COMPARE(Realtime::avatarRev.value(), before + 1);
    QCOMPARE(env.server.requestsTo(u"/user/avatars"_s).size(), 1);
    // A second reload could still be on its way when the first bump is seen, so both numbers are
    // compared again once nothing is waiting.
    QTRY_VERIFY(!Realtime::TestSeam::hasWaitingWork());
    QCOMPARE(env.server.requestsTo(u"/user/avatars"_s).size(), 1);
    QCOMPARE(Realtime::avatarRev.value(), before + 1);
}

void TestRealtime::stopClearsAndSaysGoodbye()
{
    msgCount = 1;
    startAndWaitConnected();
    // The 1 from the start only primes; the rise to 2 gives the toast that the stop must close.
    msgCount = 2;
    Realtime::refreshCountsNow();
    QTRY_COMPARE(alerts->shown.size(), 1);
    int clicks = 0;
    WinAlerts::onClick = [&clicks](const QString &, int, int) { ++clicks; };
    const int presence = Realtime::presenceRev.value();

    await(Realtime::stop());
    QCOMPARE(Realtime::msgUnread.value(), 0);
    // The stop bumps this counter although the pings of this test answer with an empty list.
    QCOMPARE(Realtime::presenceRev.value(), presence + 1);
    QCOMPARE(alerts->badges.last().asset, QString());
    QCOMPARE(alerts->closedIds, QStringList{alerts->shown.at(0).id});
    alerts->click(0);
    QCOMPARE(clicks, 0); // the previous user's notification opens nothing
    const auto offline = env.server.lastRequest(u"/presence/offline"_s);
    QVERIFY(offline);
    QCOMPARE(offline->body, QByteArray(R"({"actorEmail":"me@quilmo.local","platform":"windows"})"));

    // Nothing follows a stop: no reconnection, no refresh.
    QTRY_COMPARE(env.server.socketCount(), 0);
    // The goodbye has been checked above and is dropped from the record here, so any request found
    // below was made after the stop.
    env.server.clearRequests();
    Realtime::refreshCountsNow();
    QVERIFY(!Realtime::TestSeam::hasWaitingWork());
    QCoreApplication::processEvents();
    QCOMPARE(env.server.requests().size(), 0);
    QCOMPARE(env.server.socketCount(), 0);
}

void TestRealtime::secondaryWindowShowsNothing()
{
    Realtime::secondaryWindow = true;
    msgCount = 1;
    startAndWaitConnected();
    msgCount = 5;
    Realtime::refreshCountsNow();
    // No badge comes that could be waited for, so the wait is on the count itself, which this
    // window still follows.
    QTRY_COMPARE(Realtime::msgUnread.value(), 5);
    QVERIFY(alerts->shown.isEmpty());
    QVERIFY(alerts->badges.isEmpty());
}

void TestRealtime::countsBeyondIntHoldTheBadge()
{
    // Each count fits an int, their sum does not: the badge shows "more", never nothing.
    msgCount = std::numeric_limits<int>::max();
    notifCount = 1;
    startAndWaitConnected();
    QTRY_COMPARE(alerts->badges.size(), 1);
    QCOMPARE(alerts->badges.last().asset, u"assets/badges/badge_more.ico"_s);
    QCOMPARE(alerts->badges.last().tooltip, u"2147483647 событий"_s);
}

void TestRealtime::upperCaseSchemeConnects()
{
    // The scheme of a URL is not case-sensitive, so an address written this way must lead to the
    // same socket connection.
    ServerConfig::overrideBaseUrl(env.server.baseUrl().replace(u"http://"_s, u"HTTP://"_s));
    startAndWaitConnected();
    QCOMPARE(env.server.socketCount(), 1);
    ServerConfig::overrideBaseUrl(env.server.baseUrl());
}

QTEST_MAIN(TestRealtime)
#include "tst_realtime.moc"
