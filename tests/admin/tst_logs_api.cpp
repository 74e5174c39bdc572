/*
 * Runs the journal calls of ApiClient against a local server and checks the query they send and
 * what they make of the answer. A networked test scripts an answer for a path, awaits the call,
 * then looks at the result or at the request the server recorded. The tests of day bounds and of
 * statuses work on plain values and send nothing. The server lives as long as the test object, so
 * a scripted answer stays until another test replaces it; each networked test therefore scripts
 * its own before calling.
 */
#include "admin/logs_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

// Test data travels through QVariant, so the answer type is made known to the meta-type system, at
// global scope as the macro demands.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {
// Expected both for a page that is not JSON and for JSON whose "logs" has the wrong type.
const auto kUnreadable = u"Сервер прислал ответ, который не удалось прочитать."_s;
} // namespace

class TestLogsApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void queryKeys_data();
    void queryKeys();
    void dayBoundsAndTime();
    void entries();
    void statuses_data();
    void statuses();
    void failures_data();
    void failures();
    void actors();

private:
    TestEnv env;
};

// The expected keys stand in the order they are sent, since the lists are compared whole. Empty
// texts and zero bounds leave their keys out; viewer, limit and offset are sent even then.
void TestLogsApi::queryKeys_data()
{
    QTest::addColumn<QString>("actor");
    QTest::addColumn<qint64>("from");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("q");
    QTest::addColumn<qint64>("to");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("bare") << QString() << qint64(0) << 0 << QString() << qint64(0)
                          << QStringList{u"viewer"_s, u"limit"_s, u"offset"_s};
    QTest::newRow("all") << u"a@q"_s << qint64(5) << 300 << u"путь"_s << qint64(9)
                         << QStringList{u"viewer"_s, u"actor"_s, u"q"_s,     u"from"_s,
                                        u"to"_s,     u"limit"_s, u"offset"_s};
    // A bound of -1 is left out just as 0 is, while 5 and 9 in the row above are sent.
    QTest::newRow("negative bounds") << QString() << qint64(-1) << 0 << u"x"_s << qint64(-1)
                                     << QStringList{u"viewer"_s, u"q"_s, u"limit"_s, u"offset"_s};
}

void TestLogsApi::queryKeys()
{
    QFETCH(QString, actor);
    QFETCH(qint64, from);
    QFETCH(int, offset);
    QFETCH(QString, q);
    QFETCH(qint64, to);
    QFETCH(QStringList, keys);
    env.server.on("GET", u"/logs"_s, okAnswer());
    await(ApiClient::logs(actor, from, offset, q, to, u"me@q"_s));
    const auto request = env.server.lastRequest(u"/logs"_s);
    QStringList got;
    // Keys are gathered as they came, so a key sent twice or out of place fails the comparison
    // too.
    for (const auto &[key, value] : request->query)
        got << key;
    QCOMPARE(got, keys);
    QCOMPARE(request->queryValue(u"viewer"_s), u"me@q"_s);
    QCOMPARE(request->queryValue(u"limit"_s), u"300"_s);
    QCOMPARE(request->queryValue(u"offset"_s), QString::number(offset));
    // The Cyrillic search text must come back unchanged, which covers its encoding in the URL.
    if (!q.isEmpty())
        QCOMPARE(request->queryValue(u"q"_s), q);
}

void TestLogsApi::dayBoundsAndTime()
{
    // Another zone on the machine must not move either.
    qputenv("TZ", "America/New_York");
    // The day begins at 17:00 UTC of the day before, seven hours ahead of UTC. In the leap year
    // 2024, 1 March therefore starts on 29 February; in 2025 it starts on 28 February.
    const auto [first, last] = nskDayBounds(QDate(2024, 3, 1));
    QCOMPARE(first, QDateTime(QDate(2024, 2, 29), QTime(17, 0), Qt::UTC).toMSecsSinceEpoch());
    // The upper bound is the day's last millisecond, not the next midnight: 86,400,000 - 1.
    QCOMPARE(last, first + 86'399'999);
    QCOMPARE(nskDayBounds(QDate(2025, 3, 1)).first,
             QDateTime(QDate(2025, 2, 28), QTime(17, 0), Qt::UTC).toMSecsSinceEpoch());
    // 17:00 UTC on 4 March plus seven hours is 00:00 on 5 March, so the date must move as well as
    // the hour.
    const qint64 fivePm = QDateTime(QDate(2025, 3, 4), QTime(17, 0), Qt::UTC).toMSecsSinceEpoch();
    const QDateTime shown = nskTime(fivePm);
    QCOMPARE(shown.date(), QDate(2025, 3, 5));
    QCOMPARE(shown.time(), QTime(0, 0));
    qunsetenv("TZ");
}

void TestLogsApi::entries()
{
    QJsonArray list;
    // "at" is a text that is no number, and the entry must still be read, with a time of 0.
    list.append(QJsonObject{{u"id"_s, 1},
                            {u"at"_s, u"abc"_s},
                            {u"actorEmail"_s, u"a@q"_s},
                            {u"actorName"_s, u"Аня"_s},
                            {u"method"_s, u"POST"_s},
                            {u"path"_s, u"/x"_s},
                            {u"action"_s, u"Сделал"_s},
                            {u"details"_s, u"d"_s},
                            {u"status"_s, 403},
                            {u"ip"_s, u"1.2.3.4"_s}});
    // An element that is not an object is kept as an entry of defaults, so the page holds two
    // entries and the second has status 0.
    list.append(u"junk"_s);
    // The total arrives as text and must still be read as the number 600.
    env.server.on("GET", u"/logs"_s, okAnswer({{u"logs"_s, list}, {u"total"_s, u"600"_s}}));
    const Api::Result<LogsPage> read = await(ApiClient::logs({}, 0, 0, {}, 0, u"me@q"_s));
    QVERIFY(read);
    const LogsPage &page = *read;
    QCOMPARE(page.total, 600);
    QCOMPARE(page.list.size(), 2);
    QCOMPARE(page.list[0].at, 0);
    QCOMPARE(page.list[0].actorName, u"Аня"_s);
    QCOMPARE(page.list[0].status, 403);
    QCOMPARE(page.list[0].details, u"d"_s);
    QCOMPARE(page.list[1].status, 0);
}

// Statuses 200 to 299 count as done; the rows stand on both sides of each edge.
void TestLogsApi::statuses_data()
{
    QTest::addColumn<QJsonValue>("status");
    QTest::addColumn<bool>("refused");
    QTest::newRow("199") << QJsonValue(199) << true;
    QTest::newRow("200") << QJsonValue(200) << false;
    QTest::newRow("299") << QJsonValue(299) << false;
    QTest::newRow("300") << QJsonValue(300) << true;
    // QJsonValue() is a JSON null, so here the key is present with a null value, and that counts
    // as refused.
    QTest::newRow("missing") << QJsonValue() << true;
}

void TestLogsApi::statuses()
{
    QFETCH(QJsonValue, status);
    QFETCH(bool, refused);
    QCOMPARE(LogEntry::fromJson(QJsonObject{{u"status"_s, status}}).refused(), refused);
}

void TestLogsApi::failures_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("error");
    // This error code has words of its own; other refusals share the general ones.
    QTest::newRow("no_permission 403")
        << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}}, 403)
        << u"Нет права на просмотр журнала."_s;
    QTest::newRow("other refusal") << refusal(u"boom"_s) << u"Не удалось загрузить журнал."_s;
    // A JSON object with status 500 was read, so it gets the general words; the HTML page in the
    // next row has the same status but cannot be read.
    QTest::newRow("500 object") << Answer::json(QJsonObject{}, 500) << u"Не удалось загрузить журнал."_s;
    QTest::newRow("html") << Answer::raw("<html/>", "text/html", 500) << kUnreadable;
    QTest::newRow("time-out") << Answer::none() << u"Нет связи с сервером."_s;
    QTest::newRow("logs an object") << okAnswer({{u"logs"_s, QJsonObject{}}, {u"total"_s, 3}}) << kUnreadable;
    // A null list passes for an empty journal, without an error, and the total beside it is still
    // taken.
    QTest::newRow("logs null") << okAnswer({{u"logs"_s, QJsonValue::Null}, {u"total"_s, 3}}) << QString();
}

void TestLogsApi::failures()
{
    QFETCH(Answer, answer);
    QFETCH(QString, error);
    env.server.on("GET", u"/logs"_s, answer);
    const Api::Result<LogsPage> read = await(ApiClient::logs({}, 0, 0, {}, 0, u"me@q"_s));
    // A successful read is turned into an empty text, so one comparison serves both the failing
    // rows and the good one.
    QCOMPARE(read ? QString() : read.error().words, error);
    // A row whose read fails expects the default here.
    const LogsPage page = (read ? *read : LogsPage{});
    QVERIFY(page.list.isEmpty());
    // The total is 3 in the one row that succeeds; a failed read leaves the default page with 0.
    QCOMPARE(page.total, error.isEmpty() ? 3 : 0);
}

void TestLogsApi::actors()
{
    // The second person has no name and a count sent as text: the name must stay empty and the
    // count become 2.
    const QJsonArray list{QJsonObject{{u"email"_s, u"a@q"_s}, {u"name"_s, u"Аня"_s}, {u"count"_s, 5}},
                          QJsonObject{{u"email"_s, u"b@q"_s}, {u"count"_s, u"2"_s}}};
    env.server.on("GET", u"/logs/actors"_s, okAnswer({{u"actors"_s, list}}));
    const QList<LogActor> got = await(ApiClient::logActors(u"me@q"_s)).value();
    QCOMPARE(env.server.lastRequest(u"/logs/actors"_s)->queryValue(u"viewer"_s), u"me@q"_s);
    QCOMPARE(got.size(), 2);
    QCOMPARE(got[0].count, 5);
    QCOMPARE(got[1].name, QString());
    QCOMPARE(got[1].count, 2);
    // The refusal carries a full list as well, which must not turn it into a success.
    env.server.on("GET", u"/logs/actors"_s, refusal(u"no_permission"_s, {{u"actors"_s, list}}));
    QVERIFY(!await(ApiClient::logActors(u"me@q"_s)));
    // Status 200 does not help a body that is not JSON.
    env.server.on("GET", u"/logs/actors"_s, Answer::raw("<html/>", "text/html", 200));
    QVERIFY(!await(ApiClient::logActors(u"me@q"_s)));
}

QTEST_GUILESS_MAIN(TestLogsApi)
#include "tst_logs_api.moc"
