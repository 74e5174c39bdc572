/*
 * Drives the client calls that read and change a pot against a local HTTP server, and checks both
 * what the caller gets back and what went over the wire. A read goes through statementOf, which
 * splits the result of ApiClient::potDetail into a value and the failure's words. Changes are kept
 * in table rows as functions, so that one test body can register the route first and start the
 * call afterwards. The slots share one TestEnv and so one server.
 */
#include "procurement/pot_detail.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

// addColumn and QFETCH carry a row's values through QMetaType, so the type has to be known to it.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// The expected bodies in changeBodies_data spell this address out by hand; change both together.
const auto kActor = u"admin@quilmo.local"_s;
// Characters that would cut the path short or start a query if the key went out unencoded.
const auto kKey = u"ООО «Металл»/1 ?x#y"_s;
const auto kNoRoute = u"Сервер не знает этот раздел (404). Обновите серверную часть."_s;

using Change = std::function<QCoro::Task<Api::Result<>>()>;

// The statement of the key and the failure's words ("" when it read), as the screen takes them.
std::pair<std::optional<PotDetail>, QString> statementOf(const QString &key)
{
    auto read = await(ApiClient::potDetail(key));
    if (!read)
        return {std::nullopt, read.error().words};
    // Moves the statement out of the local result, which is not read again.
    return {std::move(*read), QString()};
}

// Numbers come both as JSON numbers and as strings: "10000,5" with a decimal comma must read as
// 10000.5, and "2", "41", "9" and "-500" as plain numbers. One outflow has only a title and the
// other only a sum, which shows what a left-out field becomes.
QJsonObject statement()
{
    return QJsonObject{
        {u"ok"_s, true},
        {u"key"_s, kKey},
        {u"supplier"_s, u"ООО «Металл»"_s},
        {u"toppedUp"_s, u"10000,5"_s},
        {u"spent"_s, 12000},
        {u"inWork"_s, u"2"_s},
        {u"balance"_s, -1999.5},
        {u"adjust"_s, 100},
        {u"inflows"_s, QJsonArray{QJsonObject{{u"taskId"_s, 5},
                                              {u"quilmoNum"_s, u"41"_s},
                                              {u"title"_s, u"Пополнение"_s},
                                              {u"summa"_s, 10000.5},
                                              {u"createdAt"_s, qint64(1700000000000)}}}},
        {u"outflows"_s, QJsonArray{QJsonObject{{u"title"_s, u"Работа"_s}}, QJsonObject{{u"summa"_s, 12000}}}},
        {u"adjusts"_s, QJsonArray{QJsonObject{{u"id"_s, u"9"_s},
                                              {u"summa"_s, u"-500"_s},
                                              {u"comment"_s, u"Сверка"_s},
                                              {u"createdAt"_s, 2},
                                              {u"authorName"_s, u"Админ"_s}}}},
    };
}

} // namespace

// The macro specialises a Qt template, so it has to stand at global scope, outside the unnamed
// namespace that holds the alias.
Q_DECLARE_METATYPE(Change)

class TestPotDetail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Slots run in the order of declaration by default. This one counts the requests to
    // /supply/pot without clearing the log first, so a slot that asks the same address should not
    // be put before it.
    void readsStatement();
    void secondAddressServes();
    // Qt Test runs the slot with the _data suffix first, then bothFail once per row.
    void bothFail_data();
    void bothFail();
    void changeBodies_data();
    void changeBodies();
    void changeErrors_data();
    void changeErrors();

private:
    TestEnv env;
};

void TestPotDetail::readsStatement()
{
    env.server.on("GET", u"/supply/pot"_s, Answer::json(statement()));
    const auto [detail, error] = statementOf(kKey);
    QVERIFY(error.isEmpty());
    QVERIFY(detail);
    QCOMPARE(detail->key, kKey);
    QCOMPARE(detail->supplier, u"ООО «Металл»"_s);
    QCOMPARE(detail->toppedUp, 10000.5);
    QCOMPARE(detail->spent, 12000.0);
    QCOMPARE(detail->inWork, 2);
    QCOMPARE(detail->balance, -1999.5);
    QCOMPARE(detail->inflows.size(), 1);
    QCOMPARE(detail->inflows[0].taskId, 5);
    QCOMPARE(detail->inflows[0].quilmoNum, 41);
    QCOMPARE(detail->inflows[0].title, u"Пополнение"_s);
    QCOMPARE(detail->inflows[0].summa, 10000.5);
    QCOMPARE(detail->inflows[0].createdAt, 1700000000000);
    QCOMPARE(detail->outflows.size(), 2);
    // The entry has no taskId, and a missing id reads as 0, unlike the missing sum below.
    QCOMPARE(detail->outflows[0].taskId, 0);
    QVERIFY(!detail->outflows[0].summa.isKnown()); // left out: no sum to show, not a sum of 0
    QCOMPARE(detail->adjusts.size(), 1);
    QCOMPARE(detail->adjusts[0].id, 9);
    QCOMPARE(detail->adjusts[0].summa, -500.0);
    QCOMPARE(detail->adjusts[0].comment, u"Сверка"_s);
    QCOMPARE(detail->adjusts[0].createdAt, 2);
    QCOMPARE(detail->adjusts[0].authorName, u"Админ"_s);
    const auto sent = env.server.requestsTo(u"/supply/pot"_s);
    QCOMPARE(sent.size(), 1);
    // The key has to arrive whole: left unencoded, its # would end the address and the y after it
    // would be lost.
    QCOMPARE(sent[0].queryValue(u"key"_s), kKey);
}

// A 404 from the query form of the address sends the client on to the form with the key in the
// path, even though the 404 carries an error code of its own.
void TestPotDetail::secondAddressServes()
{
    env.server.on("GET", u"/supply/pot"_s, Answer::json(QJsonObject{{u"error"_s, u"nope"_s}}, 404));
    QString secondPath;
    // The rest of the path is the key, so the route is matched by its beginning and the full path
    // is kept for the check at the end.
    env.server.onPrefix("GET", u"/supply/pot/"_s, [&](const LocalServer::Request &request) {
        secondPath = request.path;
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"supplier"_s, u"Б"_s}});
    });
    const auto [detail, error] = statementOf(kKey);
    QVERIFY(detail);
    QVERIFY(error.isEmpty());
    QCOMPARE(detail->supplier, u"Б"_s);
    // Lists left out of an answer read as empty; a list of the wrong type fails the read, as a row
    // of bothFail_data shows.
    QVERIFY(detail->inflows.isEmpty() && detail->outflows.isEmpty() && detail->adjusts.isEmpty());
    QCOMPARE(secondPath, u"/supply/pot/"_s + kKey);
}

// The first address always answers 404; the reason shown is that of the second.
void TestPotDetail::bothFail_data()
{
    QTest::addColumn<Answer>("second");
    QTest::addColumn<QString>("error");
    QTest::newRow("404") << Answer::json(QJsonObject{}, 404) << kNoRoute;
    QTest::newRow("refused with a code") << refusal(u"no_pot"_s) << u"Сервер: no_pot"_s;
    QTest::newRow("refused without a code")
        << Answer::json(QJsonObject{{u"ok"_s, false}}) << u"Сервер: неизвестная ошибка"_s;
    // The body says ok, yet the status decides.
    QTest::newRow("status 500") << Answer::json(QJsonObject{{u"ok"_s, true}}, 500)
                                << u"Сервер ответил кодом 500."_s;
    QTest::newRow("html page") << Answer::raw("<html/>", "text/html", 200)
                               << u"Сервер прислал ответ, который не удалось прочитать."_s;
    QTest::newRow("never answers") << Answer::none() << u"Нет связи с сервером."_s;
    QTest::newRow("entries an object")
        << okAnswer({{u"outflows"_s, QJsonObject{}}}) << u"Сервер: неизвестная ошибка"_s;
}

void TestPotDetail::bothFail()
{
    QFETCH(Answer, second);
    QFETCH(QString, error);
    env.server.on("GET", u"/supply/pot"_s, Answer::json(QJsonObject{}, 404));
    env.server.on("GET", u"/supply/pot/k1"_s, second);
    // The log is shared with earlier rows, and the count below must cover this row alone.
    env.server.clearRequests();
    const auto [detail, reason] = statementOf(u"k1"_s);
    QVERIFY(!detail);
    QCOMPARE(reason, error);
    QCOMPARE(env.server.requestsTo(u"/supply/pot/k1"_s).size(), 1);
}

void TestPotDetail::changeBodies_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    // The sum travels as the text that was typed: "-5000.50" keeps its last zero, which a JSON
    // number would drop.
    QTest::newRow("adjust")
        << Change([] {
               return ApiClient::potAdjust(testFlight(u"pot.adjust"_s), u"k1"_s, u"-5000.50"_s, u"Сверка"_s,
                                           kActor);
           })
        << u"/supply/pot/adjust"_s
        << QByteArray(
               R"({"key":"k1","summa":"-5000.50","comment":"Сверка","actorEmail":"admin@quilmo.local"})");
    QTest::newRow("adjust-delete") << Change([] {
        return ApiClient::potAdjustDelete(testFlight(u"pot.adjust-delete"_s), 9, u"k1"_s, kActor);
    }) << u"/supply/pot/adjust-delete"_s
                                   << QByteArray(R"({"id":9,"key":"k1","actorEmail":"admin@quilmo.local"})");
    QTest::newRow("zero") << Change([] {
        return ApiClient::potZero(testFlight(u"pot.zero"_s), u"k1"_s, kActor);
    }) << u"/supply/pot/zero"_s
                          << QByteArray(R"({"key":"k1","actorEmail":"admin@quilmo.local"})");
    // No key goes out here, only the actor.
    QTest::newRow("zero-all") << Change([] {
        return ApiClient::potZeroAll(testFlight(u"pot.zero-all"_s), kActor);
    }) << u"/supply/pot/zero-all"_s
                              << QByteArray(R"({"actorEmail":"admin@quilmo.local"})");
}

void TestPotDetail::changeBodies()
{
    QFETCH(Change, change);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    env.server.on("POST", path, okAnswer());
    const Api::Result<> result = await(change());
    QVERIFY(result);
    const auto request = env.server.lastRequest(path);
    QVERIFY(request);
    QCOMPARE(request->headers.value("content-type"), "application/json");
    // Compared byte by byte, so the order of the fields and the choice between number and string
    // count too: the id is 9, not "9".
    QCOMPARE(request->body, body);
}

void TestPotDetail::changeErrors_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("error");
    QTest::newRow("not_super") << refusal(u"not_super"_s)
                               << u"Править балансы может только супер-администратор."_s;
    // The code picks the words, with or without the 403.
    QTest::newRow("not_super with status 403") << Answer::json(QJsonObject{{u"error"_s, u"not_super"_s}}, 403)
                                               << u"Править балансы может только супер-администратор."_s;
    QTest::newRow("bad_sum") << refusal(u"bad_sum"_s) << u"Сумма должна быть не нулевой."_s;
    // The same code that a read shows as "Сервер: no_pot" gets the general words when a change
    // fails.
    QTest::newRow("other code") << refusal(u"no_pot"_s) << u"Не удалось сохранить."_s;
    // An answer without ok does not count as saved.
    QTest::newRow("no code") << Answer::json(QJsonObject{}) << u"Не удалось сохранить."_s;
    QTest::newRow("html page") << Answer::raw("<html/>", "text/html", 502)
                               << u"Сервер прислал ответ, который не удалось прочитать."_s;
    QTest::newRow("never answers") << Answer::none() << u"Нет связи с сервером."_s;
}

void TestPotDetail::changeErrors()
{
    QFETCH(Answer, answer);
    QFETCH(QString, error);
    env.server.on("POST", u"/supply/pot/zero-all"_s, answer);
    const Api::Result<> result = await(ApiClient::potZeroAll(testFlight(u"pot.zero-all"_s), kActor));
    QVERIFY(!result);
    QCOMPARE(result.error().words, error);
}

// Starts a QCoreApplication only, so no widget can be created in this test.
QTEST_GUILESS_MAIN(TestPotDetail)
#include "tst_pot_detail.moc"
