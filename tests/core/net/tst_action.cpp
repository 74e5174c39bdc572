#include "core/net/action.h"
#include "core/net/action_catalogue.h"
#include "support/test_env.h"
#include "support/test_flight.h"
#include "support/test_time.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

namespace {

// Every time-out and pause shrunk to this: the window of a 25 s request is then this twice over.
constexpr auto kCap = 200ms;
const Api::ActionKey kKey{u"cash.add"_s, u"in|7|55500|Возврат"_s};

// What the reads of a settle found, one entry a read: true done, false missing, none no answer.
using Reads = QList<std::optional<bool>>;

} // namespace

Q_DECLARE_METATYPE(Reads)
Q_DECLARE_METATYPE(Api::Outcome)

// The flight of one action: held for the program from its take until it is settled or gone, sent once, and
// settled by reads spaced past the longest the server may take.
class TestAction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { env.server.clearRequests(); }
    void sameKeyIsOutOnce();
    void severalRecordsAreTakenTogether();
    void backgroundTakeIsForMarksOnly();
    void sentOnce();
    void settles_data();
    void settles();
    void ownerGoneStillSettles_data();
    void ownerGoneStillSettles();
    void droppedUnsettled_data();
    void droppedUnsettled();
    void catalogueReadsItsPaths();

private:
    TestEnv env{kCap};
};

void TestAction::sameKeyIsOutOnce()
{
    QSignalSpy changed(&Api::Flights::instance(), &Api::Flights::changed);
    {
        std::optional<Api::Flight> first = Api::Flight::TestSeam::take(kKey);
        QVERIFY(first);
        QVERIFY(Api::Flights::instance().underWay(kKey));
        QVERIFY(Api::Flights::instance().recordUnderWay(kKey.record));
        QVERIFY(!Api::Flight::TestSeam::take(kKey));
        // Another record of the same action, or the same record of another action, is free.
        QVERIFY(Api::Flight::TestSeam::take({kKey.action, u"other"_s}));
        QVERIFY(Api::Flight::TestSeam::take({u"dict.add"_s, kKey.record}));
        // Moved, it is still the one flight.
        Api::Flight moved = std::move(*first);
        first.reset();
        QVERIFY(Api::Flights::instance().underWay(kKey));
    }
    QVERIFY(!Api::Flights::instance().underWay(kKey));
    QVERIFY(changed.size() >= 2);
    QVERIFY(Api::Flight::TestSeam::take(kKey));
}

void TestAction::severalRecordsAreTakenTogether()
{
    std::optional<Api::Flight> move = Api::Flight::TestSeam::take(u"supply.rework"_s, {u"a"_s, u"b"_s});
    QVERIFY(move);
    QVERIFY(!Api::Flight::TestSeam::take(u"supply.rework"_s, {u"b"_s, u"c"_s}));
    // A refused take holds nothing.
    QVERIFY(!Api::Flights::instance().underWay({u"supply.rework"_s, u"c"_s}));
    move.reset();
    QVERIFY(Api::Flight::TestSeam::take(u"supply.rework"_s, {u"b"_s, u"c"_s}));
}

// Taken without asking, a screen's action could be sent again after an unknown outcome: only a mark or a
// ping nobody waits for is taken this way.
void TestAction::backgroundTakeIsForMarksOnly()
{
    QVERIFY(Api::Flight::takeBackground({u"chat.seen"_s, u"7"_s}));
    QTest::ignoreMessage(QtCriticalMsg, "Not an action nobody waits for: cash.add");
    QVERIFY(!Api::Flight::takeBackground(kKey));
    QVERIFY(!Api::Flights::instance().underWay(kKey));
}

void TestAction::sentOnce()
{
    env.server.on("POST", u"/cash/add"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    std::optional<Api::Flight> flight = Api::Flight::TestSeam::take(kKey);
    QVERIFY(flight);
    const auto request = [] { return Api::ActionRequest::post(u"/cash/add"_s, Api::JsonBody{}, 25s); };
    QVERIFY(await(flight->send(request())).completed);
    const Api::Reply again = await(flight->send(request()));
    QVERIFY(!again.completed);
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QCOMPARE(env.server.requestsTo(u"/cash/add"_s).size(), 1);
}

void TestAction::settles_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<bool>("canRead");
    QTest::addColumn<Reads>("reads");
    QTest::addColumn<Api::Outcome>("outcome");
    QTest::addColumn<int>("readsMade");

    const std::optional<bool> no = false;
    const std::optional<bool> yes = true;
    const std::optional<bool> lost;
    QTest::newRow("refused: no read") << true << true << Reads{} << Api::Outcome::Refused << 0;
    QTest::newRow("no read can tell") << false << false << Reads{} << Api::Outcome::Unknown << 0;
    QTest::newRow("shown on the first read") << false << true << Reads{yes} << Api::Outcome::Done << 1;
    QTest::newRow("stored late, shown on a later read")
        << false << true << Reads{no, yes} << Api::Outcome::Done << 2;
    QTest::newRow("a read without answer settles nothing")
        << false << true << Reads{lost, lost, yes} << Api::Outcome::Done << 3;
    // Window: the request's 25 s and the server's minute, both capped to 200 ms; reads every 200 ms.
    QTest::newRow("missing past the window")
        << false << true << Reads{no, no, no, no, no, no} << Api::Outcome::NotDone << 3;
}

void TestAction::settles()
{
    QFETCH(bool, refused);
    QFETCH(bool, canRead);
    QFETCH(Reads, reads);
    QFETCH(Api::Outcome, outcome);
    QFETCH(int, readsMade);

    env.server.on("POST", u"/cash/add"_s, Answer::cutShort("HTTP/1.1 200 OK\r\n"));
    std::optional<Api::Flight> flight = Api::Flight::TestSeam::take(kKey);
    QVERIFY(flight);
    QElapsedTimer clock;
    clock.start();
    const Api::Reply reply =
        await(flight->send(Api::ActionRequest::post(u"/cash/add"_s, Api::JsonBody{}, 25s)));
    QVERIFY(!reply.completed);
    const qint64 sentAt = clock.elapsed();
    QList<qint64> readAt;
    Api::DoneLook look;
    if (canRead) {
        look = [&reads, &readAt, &clock]() -> QCoro::Task<Api::Result<bool>> {
            readAt << clock.elapsed();
            const std::optional<bool> found = reads.value(readAt.size() - 1, false);
            if (!found)
                co_return Api::fail(Api::Failure{});
            co_return *found;
        };
    }
    Api::Failure failure{.kind = refused ? Api::FailureKind::Refused : Api::FailureKind::NoAnswer};
    QObject owner;
    QCOMPARE(await(flight->settle(&owner, failure, look)), outcome);
    QCOMPARE(readAt.size(), readsMade);
    QVERIFY(!Api::Flights::instance().underWay(kKey));
    QCOMPARE(Api::Flights::instance().leftUnknown(kKey), outcome == Api::Outcome::Unknown);
    // Never two reads in a row: each waits a pause (a coarse timer may fire a little early).
    qint64 last = sentAt;
    for (const qint64 at : std::as_const(readAt)) {
        QVERIFY2(at - last >= kCap.count() * 9 / 10,
                 qPrintable(u"read at %1 ms after %2"_s.arg(at).arg(last)));
        last = at;
    }
    // Not done only from a read past the request's time-out and the server's longest stall.
    if (outcome == Api::Outcome::NotDone)
        QVERIFY(readAt.last() - sentAt > 2 * kCap.count());
    QCOMPARE(env.server.requestsTo(u"/cash/add"_s).size(), 1);
    QVERIFY(!Api::outcomeWords(outcome, failure, kKey.action).isEmpty() || outcome == Api::Outcome::Refused);
}

void TestAction::ownerGoneStillSettles_data()
{
    QTest::addColumn<Reads>("reads");
    QTest::addColumn<bool>("leftUnknown");

    const std::optional<bool> no = false;
    const std::optional<bool> yes = true;
    const std::optional<bool> lost;
    QTest::newRow("shown on a later read") << Reads{no, yes} << false;
    QTest::newRow("missing past the window") << Reads{no, no, no, no, no, no} << false;
    QTest::newRow("no read answers") << Reads{lost, lost, lost, lost, lost, lost} << true;
}

// The screen that asked goes away while the action is checked: the key stays out for a screen opened again
// until the reads tell what the server holds, and nothing is left to be told.
void TestAction::ownerGoneStillSettles()
{
    QFETCH(Reads, reads);
    QFETCH(bool, leftUnknown);

    std::optional<Api::Flight> flight = Api::Flight::TestSeam::take(kKey);
    QVERIFY(flight);
    auto owner = std::make_unique<QObject>();
    int readsMade = 0;
    const Api::DoneLook look = [&reads, &readsMade]() -> QCoro::Task<Api::Result<bool>> {
        const std::optional<bool> found = reads.value(readsMade++, false);
        if (!found)
            co_return Api::fail(Api::Failure{});
        co_return *found;
    };
    auto settling = flight->settle(owner.get(), Api::Failure{}, look);
    owner.reset();
    QVERIFY(Api::Flights::instance().underWay(kKey));
    QCOMPARE(await(std::move(settling)), Api::Outcome::Gone);
    QVERIFY(readsMade > 0);
    QVERIFY(!Api::Flights::instance().underWay(kKey));
    QCOMPARE(Api::Flights::instance().leftUnknown(kKey), leftUnknown);
}

void TestAction::droppedUnsettled_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("send");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<bool>("heldOn");

    QTest::newRow("sent, no answer") << u"cash.add"_s << true << false << true;
    QTest::newRow("sent, answered") << u"cash.add"_s << true << true << false;
    QTest::newRow("never sent") << u"cash.add"_s << false << false << false;
    QTest::newRow("a mark nobody waits for") << u"chat.seen"_s << true << false << false;
}

// A screen that drops its flight without settling it (it went away while the request was out): an action the
// server may still store stays out until past the longest the server may take, and a new start then asks.
void TestAction::droppedUnsettled()
{
    QFETCH(QString, action);
    QFETCH(bool, send);
    QFETCH(bool, answered);
    QFETCH(bool, heldOn);

    const Api::ActionKey key{action, u"dropped"_s};
    const QString path = action == u"chat.seen" ? u"/chats/5/seen"_s : u"/cash/add"_s;
    env.server.on("POST", path,
                  answered ? Answer::json(QJsonObject{{u"ok"_s, true}})
                           : Answer::cutShort("HTTP/1.1 200 OK\r\n"));
    {
        std::optional<Api::Flight> flight = Api::Flight::TestSeam::take(key);
        QVERIFY(flight);
        if (send)
            QCOMPARE(await(flight->send(Api::ActionRequest::post(path, Api::JsonBody{}, 25s))).completed,
                     answered);
    }
    QCOMPARE(Api::Flights::instance().underWay(key), heldOn);
    QCOMPARE(bool(Api::Flight::TestSeam::take(key)), !heldOn);
    QTRY_VERIFY_WITH_TIMEOUT(!Api::Flights::instance().underWay(key), TestTime::ceilingMs());
    QCOMPARE(Api::Flights::instance().leftUnknown(key), heldOn);
}

void TestAction::catalogueReadsItsPaths()
{
    const Api::ActionKind *dict = Api::actionKind(u"dict.add"_s);
    QVERIFY(dict);
    QVERIFY(Api::pathMatches(*dict, u"/dict/prioritet/add"_s));
    QVERIFY(!Api::pathMatches(*dict, u"/dict/prioritet/edit"_s));
    QVERIFY(!Api::pathMatches(*dict, u"/dict/a/b/add"_s));
    QVERIFY(Api::pathMatches(*Api::actionKind(u"cash.add"_s), u"/cash/add?x=1"_s));
    QVERIFY(!Api::actionKind(u"no.such"_s));
}

QTEST_MAIN(TestAction)
#include "tst_action.moc"
