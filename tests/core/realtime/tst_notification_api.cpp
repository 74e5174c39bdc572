/*
 * Checks the notification calls of ApiClient against a local HTTP server. Each test prepares the
 * answer of a route, awaits the call and compares what was parsed and, where the request matters,
 * the query or body that arrived. Cases that differ only in their values are rows in the _data
 * functions. The tests share one TestEnv, so init empties its record of requests. A failed call
 * must give a result without a value, which is not the same as a count of 0.
 */
#include "core/realtime/notification_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Lets QVariant hold the type, as the data columns and QFETCH need.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// A plus sign in a query is easily read as a space, so this address also shows whether it arrives
// whole.
const auto kMe = u"me+1@quilmo.local"_s;

AppNotification notice(qint64 id, qint64 taskId)
{
    AppNotification item;
    item.id = id;
    item.taskId = taskId;
    return item;
}

// A count read or nothing, to compare with the table's column.
std::optional<int> countOf(const Api::Result<int> &read)
{
    // A failed read becomes an empty optional and a count of 0 stays 0, so the two can't be
    // confused in a comparison.
    return read ? std::optional<int>(*read) : std::nullopt;
}

} // namespace

class TestNotificationApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void listReadsItemsAndUnread();
    void badListsFail_data();
    void badListsFail();
    void markingRule_data();
    void markingRule();
    void markAnswers_data();
    void markAnswers();
    void readAll_data();
    void readAll();
    void failuresOfTheMarks_data();
    void failuresOfTheMarks();

private:
    TestEnv env{500ms};
};

void TestNotificationApi::init()
{
    // QTest calls this before each data row too, so lastRequest can't return the request of an
    // earlier row.
    env.server.clearRequests();
}

void TestNotificationApi::listReadsItemsAndUnread()
{
    // The values are loose on purpose. The count and the task id come as text and must be read as
    // 3 and 57, the time comes as 1.7e12 and must become a whole number, and the missing body must
    // become an empty string.
    env.server.on("GET", u"/notifications"_s,
                  okAnswer({{u"unread"_s, u"3"_s},
                            {u"items"_s, QJsonArray{QJsonObject{{u"id"_s, 7},
                                                                {u"taskId"_s, u"57"_s},
                                                                {u"title"_s, u"Счёт"_s},
                                                                {u"route"_s, u"approval"_s},
                                                                {u"isRead"_s, u"true"_s},
                                                                {u"createdAt"_s, 1.7e12},
                                                                {u"kind"_s, u"x"_s}}}}}));
    const LatestNotifications result = await(ApiClient::fetchNotifications(kMe, 6)).value();
    QCOMPARE(env.server.lastRequest(u"/notifications"_s)->queryValue(u"email"_s), kMe);
    QCOMPARE(env.server.lastRequest(u"/notifications"_s)->queryValue(u"limit"_s), u"6"_s);
    QCOMPARE(result.unread, 3);
    QCOMPARE(result.items.size(), 1);
    const AppNotification &item = result.items.first();
    QCOMPARE(item.id, 7);
    QCOMPARE(item.taskId, 57);
    QCOMPARE(item.title, u"Счёт"_s);
    QCOMPARE(item.body, QString());
    QCOMPARE(item.route, u"approval"_s);
    QVERIFY(!item.isRead); // only the JSON literal true counts
    QCOMPARE(item.createdAt, 1'700'000'000'000LL);
}

void TestNotificationApi::badListsFail_data()
{
    QTest::addColumn<Answer>("answer");
    // The status outweighs the body: this one has ok and a count, and the read must still fail.
    QTest::newRow("status 500") << Answer::raw("{\"ok\":true,\"unread\":4}", "application/json", 500);
    QTest::newRow("html page") << Answer::raw("<html>oops</html>", "text/html");
    QTest::newRow("ok false") << Answer::json(QJsonObject{{u"ok"_s, false}, {u"unread"_s, 4}});
    QTest::newRow("items not a list") << okAnswer({{u"unread"_s, 4}, {u"items"_s, u"many"_s}});
    // One bad entry fails the whole list; it is not dropped to keep the good one.
    QTest::newRow("an item that is no object")
        << okAnswer({{u"unread"_s, 4}, {u"items"_s, QJsonArray{QJsonObject{{u"id"_s, 1}}, 5}}});
}

void TestNotificationApi::badListsFail()
{
    QFETCH(Answer, answer);
    env.server.on("GET", u"/notifications"_s, answer);
    QVERIFY(!await(ApiClient::fetchNotifications(kMe, 50)));
}

// How a chosen notification is named to the server: a task id above 0 goes alone, otherwise the id
// goes, and if both are 0 only the e-mail is sent. With id 12 and task 57 the body has taskId 57
// and no id; with task -4 it has id 12.
void TestNotificationApi::markingRule_data()
{
    QTest::addColumn<qint64>("id");
    QTest::addColumn<qint64>("taskId");
    QTest::addColumn<QByteArray>("body");
    const QByteArray me = "\"actorEmail\":\"me+1@quilmo.local\"";
    QTest::newRow("task 57: the task id alone") << 12LL << 57LL << "{" + me + ",\"taskId\":57}";
    QTest::newRow("task 1: the task id alone") << 12LL << 1LL << "{" + me + ",\"taskId\":1}";
    QTest::newRow("no task: the id alone") << 12LL << 0LL << "{" + me + ",\"id\":12}";
    QTest::newRow("negative task: the id alone") << 12LL << -4LL << "{" + me + ",\"id\":12}";
    QTest::newRow("neither: the e-mail alone") << 0LL << 0LL << "{" + me + "}";
}

void TestNotificationApi::markingRule()
{
    QFETCH(qint64, id);
    QFETCH(qint64, taskId);
    QFETCH(QByteArray, body);
    env.server.on("POST", u"/notifications/read"_s, okAnswer({{u"unread"_s, 2}}));
    QCOMPARE(countOf(await(ApiClient::markChosenRead(testFlight(u"notif.read"_s), kMe, notice(id, taskId)))),
             std::optional<int>(2));
    // The comparison is byte for byte, so the order of the keys, the missing spaces and the
    // absence of further keys are all checked.
    QCOMPARE(env.server.lastRequest(u"/notifications/read"_s)->body, body);
}

void TestNotificationApi::markAnswers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<std::optional<int>>("unread");
    QTest::newRow("ok with a count") << okAnswer({{u"unread"_s, 9}}) << std::optional<int>(9);
    // A missing count is still a success and reads as 0, unlike the rows below, which give no
    // value at all.
    QTest::newRow("ok without a count") << okAnswer() << std::optional<int>(0);
    QTest::newRow("ok false") << Answer::json(QJsonObject{{u"ok"_s, false}, {u"unread"_s, 9}})
                              << std::optional<int>();
    QTest::newRow("status 500") << Answer::raw("{\"ok\":true}", "application/json", 500)
                                << std::optional<int>();
}

void TestNotificationApi::markAnswers()
{
    QFETCH(Answer, answer);
    QFETCH(std::optional<int>, unread);
    env.server.on("POST", u"/notifications/read"_s, answer);
    QCOMPARE(countOf(await(ApiClient::markNotificationRead(testFlight(u"notif.read"_s), kMe, 3))), unread);
}

void TestNotificationApi::readAll_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("done");
    QTest::newRow("ok") << okAnswer() << true;
    QTest::newRow("ok false") << Answer::json(QJsonObject{{u"ok"_s, false}}) << false;
    // Only the JSON literal true means success; the text "true" does not.
    QTest::newRow("ok as text") << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}}) << false;
    QTest::newRow("status 403") << Answer::raw("{\"ok\":true}", "application/json", 403) << false;
}

void TestNotificationApi::readAll()
{
    QFETCH(Answer, answer);
    QFETCH(bool, done);
    env.server.on("POST", u"/notifications/read-all"_s, answer);
    QCOMPARE(await(ApiClient::markAllNotificationsRead(testFlight(u"notif.read-all"_s), kMe)).has_value(),
             done);
    // This holds for the failing rows too, as the request goes out before the answer is known.
    QCOMPARE(env.server.lastRequest(u"/notifications/read-all"_s)->body,
             QByteArray("{\"actorEmail\":\"me+1@quilmo.local\"}"));
}

void TestNotificationApi::failuresOfTheMarks_data()
{
    QTest::addColumn<int>("failure");
    for (const Failure failure : {Failure::Refused, Failure::Silent, Failure::HtmlPage, Failure::JsonArray})
        QTest::newRow(failureName(failure)) << int(failure);
}

void TestNotificationApi::failuresOfTheMarks()
{
    QFETCH(int, failure);
    {
        const FailingServer failing(env.server, "POST", u"/notifications/read"_s, Failure(failure));
        QVERIFY(!await(ApiClient::markNotificationRead(testFlight(u"notif.read"_s), kMe, 0, 5)));
    }
    const FailingServer failing(env.server, "POST", u"/notifications/read-all"_s, Failure(failure));
    QVERIFY(!await(ApiClient::markAllNotificationsRead(testFlight(u"notif.read-all"_s), kMe)));
}

QTEST_GUILESS_MAIN(TestNotificationApi)
#include "tst_notification_api.moc"
