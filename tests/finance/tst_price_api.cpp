/*
 * Checks the price calls of ApiClient against a local test server. A test sets the answer for a
 * path, awaits the call, then checks what was read or how it failed; the save, delete, sync and
 * successful import tests also compare the sent body byte for byte. The failure tests take their
 * answers from data tables, and two helpers turn a result into something a table can hold. One
 * server environment serves the whole class, and its request record is cleared before each run, so
 * a test must set its own answers.
 */
#include "finance/price_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Lets a whole answer be a column of a data table. The macro specialises a Qt template, so it has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// The expected bodies below spell this address out again, so a change here must be made there too.
const auto kActor = u"buyer+1@quilmo.local"_s;

// What a change came to: "" when done, the refusal's code, or how the exchange failed.
QString told(const Api::Result<> &result)
{
    // Success is ruled out first, since there is an error to read only after a failure.
    if (result)
        return {};
    if (result.error().refused())
        return result.error().code;
    // What is left is no refusal: an HTML page was answered but is "unreadable", while silence
    // gives "no answer".
    return result.error().answered() ? u"unreadable"_s : u"no answer"_s;
}

// Whether a failed change had no answer at all.
template <typename T> bool noAnswerOf(const Api::Result<T> &result)
{
    // The first test guards the second: a success stops at !result and gives false without
    // touching error().
    return !result && !result.error().answered();
}

} // namespace

class TestPriceApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each data row too, so lastRequest() finds the request of the
    // current row and not of an earlier one.
    void init() { env.server.clearRequests(); }
    void listReadsRows();
    void listFails_data();
    void listFails();
    void historyReadsEntries();
    void saveAnswers_data();
    void saveAnswers();
    void deleteAnswers_data();
    void deleteAnswers();
    void syncAnswers_data();
    void syncAnswers();
    void importSendsRowsAndReadsCounts();
    void importFails_data();
    void importFails();

private:
    TestEnv env{400ms};
};

void TestPriceApi::listReadsRows()
{
    // The first row mixes forms on purpose: thickness 16 is a number but reads as the text "16",
    // and the price "95,5" is text with a comma but reads as 95.5. The second row is bad in both
    // fields and must still be kept, with zeros in their place.
    const QJsonArray prices{QJsonObject{{u"id"_s, 3},
                                        {u"section"_s, u"sheet"_s},
                                        {u"material"_s, u"Ст20"_s},
                                        {u"thickness"_s, 16},
                                        {u"price"_s, u"95,5"_s},
                                        {u"authorName"_s, u"Олег"_s},
                                        {u"updatedAt"_s, 1}},
                            QJsonObject{{u"id"_s, -4}, {u"price"_s, u"abc"_s}}};
    env.server.on("GET", u"/cost/prices"_s, Answer::json(QJsonObject{{u"prices"_s, prices}}));
    const auto read = await(ApiClient::priceList(u"sheet"_s));
    QVERIFY(read);
    QCOMPARE(read->size(), 2);
    QCOMPARE(read->at(0).id, 3);
    QCOMPARE(read->at(0).material, u"Ст20"_s);
    QCOMPARE(read->at(0).thickness, u"16"_s);
    QCOMPARE(read->at(0).price, 95.5);
    QCOMPARE(read->at(0).authorName, u"Олег"_s);
    QCOMPARE(read->at(1).id, 0); // an id below 1 did not read
    QCOMPARE(read->at(1).price, 0.0);
    QCOMPARE(env.server.lastRequest(u"/cost/prices"_s)->queryValue(u"section"_s), u"sheet"_s);

    // A reply without the list is a good, empty read. Only a list of the wrong type is a failure,
    // as listFails shows.
    env.server.on("GET", u"/cost/prices"_s, Answer::json(QJsonObject{}));
    const auto empty = await(ApiClient::priceList(u"fastener"_s));
    QVERIFY(empty);
    QVERIFY(empty->isEmpty());
}

void TestPriceApi::listFails_data()
{
    QTest::addColumn<Answer>("answer");
    // The body alone would read as an empty list, so only the status can make this read fail.
    QTest::newRow("status 500") << Answer::json(QJsonObject{{u"prices"_s, QJsonArray{}}}, 500);
    QTest::newRow("html") << Answer::raw("<html></html>", "text/html");
    // Holds both keys because the same answer is served to the price list and to the history.
    QTest::newRow("the list an object")
        << Answer::json(QJsonObject{{u"prices"_s, QJsonObject{}}, {u"history"_s, QJsonObject{}}});
    QTest::newRow("no answer") << Answer::none();
}

void TestPriceApi::listFails()
{
    QFETCH(Answer, answer);
    env.server.on("GET", u"/cost/prices"_s, answer);
    env.server.on("GET", u"/cost/price/5/history"_s, answer);
    QVERIFY(!await(ApiClient::priceList(u"sheet"_s)));
    QVERIFY(!await(ApiClient::priceHistory(5)));
}

void TestPriceApi::historyReadsEntries()
{
    // The first entry has a time beyond 32 bits, so the field must stay 64 bits wide. The second
    // has nothing but its source and must still read as an entry.
    const QJsonArray history{QJsonObject{{u"oldPrice"_s, 0},
                                         {u"newPrice"_s, u"100,5"_s},
                                         {u"source"_s, u"import"_s},
                                         {u"authorName"_s, u"Олег"_s},
                                         {u"ts"_s, 1'765'000'000'000LL}},
                             QJsonObject{{u"source"_s, u"manual"_s}}};
    env.server.on("GET", u"/cost/price/5/history"_s, Answer::json(QJsonObject{{u"history"_s, history}}));
    const auto read = await(ApiClient::priceHistory(5));
    QVERIFY(read);
    QCOMPARE(read->size(), 2);
    QCOMPARE(read->at(0).newPrice, 100.5);
    QCOMPARE(read->at(0).ts, 1'765'000'000'000LL);
    QCOMPARE(read->at(0).sourceLabel(), u"загрузка таблицы"_s);
    QCOMPARE(read->at(1).sourceLabel(), u"вручную"_s);
}

void TestPriceApi::saveAnswers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("result");
    QTest::newRow("saved") << okAnswer() << QString();
    // For a change the body decides and not the status: ok with status 500 counts as saved, unlike
    // a list read with that status.
    QTest::newRow("saved with status 500") << Answer::json(QJsonObject{{u"ok"_s, true}}, 500) << QString();
    QTest::newRow("refused with a code") << refusal(u"forbidden"_s) << u"forbidden"_s;
    QTest::newRow("refused without a code") << Answer::json(QJsonObject{{u"ok"_s, false}}) << u"error"_s;
    QTest::newRow("refused with an empty code")
        << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u""_s}}) << u"error"_s;
    QTest::newRow("html") << Answer::raw("<html></html>", "text/html") << u"unreadable"_s;
    QTest::newRow("no answer") << Answer::none() << u"no answer"_s;
}

void TestPriceApi::saveAnswers()
{
    QFETCH(Answer, answer);
    QFETCH(QString, result);
    env.server.on("POST", u"/cost/price"_s, answer);
    QCOMPARE(told(await(ApiClient::priceSave(testFlight(QStringLiteral("cost.price.save")), u"Ст20"_s,
                                             u"16"_s, kActor, u"sheet"_s, 1250.5))),
             result);
    // Comparing bytes also fixes the order of the keys and the form of the values: thickness goes
    // as text, price as a bare number. The check runs for the failing rows as well, so the body
    // must be right whatever the answer.
    QCOMPARE(env.server.lastRequest(u"/cost/price"_s)->body,
             QByteArray(R"({"section":"sheet","material":"Ст20","thickness":"16","price":1250.5,)"
                        R"("actorEmail":"buyer+1@quilmo.local"})"));
}

void TestPriceApi::deleteAnswers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::newRow("deleted") << okAnswer() << true;
    QTest::newRow("refused") << refusal(u"forbidden"_s) << false;
    QTest::newRow("no answer") << Answer::none() << false;
}

void TestPriceApi::deleteAnswers()
{
    QFETCH(Answer, answer);
    QFETCH(bool, deleted);
    env.server.on("POST", u"/cost/price/delete"_s, answer);
    // Only success or failure matters here, so a refusal and a missing answer both expect false.
    QCOMPARE(await(ApiClient::priceDelete(testFlight(QStringLiteral("cost.price.delete")), 12, kActor))
                 .has_value(),
             deleted);
    QCOMPARE(env.server.lastRequest(u"/cost/price/delete"_s)->body,
             QByteArray(R"({"id":12,"actorEmail":"buyer+1@quilmo.local"})"));
}

void TestPriceApi::syncAnswers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<int>("added");
    QTest::addColumn<bool>("noAnswer");
    QTest::newRow("three added") << okAnswer({{u"added"_s, 3}}) << 3 << false;
    // A count sent as text is read too. Its 0 is a success, which is why the failing rows use -1
    // and not 0.
    QTest::newRow("none added") << okAnswer({{u"added"_s, u"0"_s}}) << 0 << false;
    QTest::newRow("refused") << refusal(u"forbidden"_s) << -1 << false;
    // A gateway page is still an answer, so the result fails with noAnswer false; only silence
    // gives true.
    QTest::newRow("html") << Answer::raw("<html></html>", "text/html", 502) << -1 << false;
    QTest::newRow("no answer") << Answer::none() << -1 << true;
}

void TestPriceApi::syncAnswers()
{
    QFETCH(Answer, answer);
    QFETCH(int, added);
    QFETCH(bool, noAnswer);
    env.server.on("POST", u"/cost/prices/sync"_s, answer);
    const Api::Result<int> result =
        await(ApiClient::priceSync(testFlight(QStringLiteral("cost.prices.sync")), kActor));
    // A row whose read fails expects the default here.
    QCOMPARE((result ? *result : -1), added);
    QCOMPARE(noAnswerOf(result), noAnswer);
    QCOMPARE(env.server.lastRequest(u"/cost/prices/sync"_s)->body,
             QByteArray(R"({"actorEmail":"buyer+1@quilmo.local"})"));
}

void TestPriceApi::importSendsRowsAndReadsCounts()
{
    // The counts come in mixed forms: "1" as text reads as 1, and 1.9 is cut to 1, not rounded to
    // 2.
    env.server.on("POST", u"/cost/prices/import"_s,
                  okAnswer({{u"updated"_s, 2}, {u"added"_s, u"1"_s}, {u"same"_s, 4}, {u"skipped"_s, 1.9}}));
    // The second item has a null thickness and no price; the body below must carry them as "" and
    // 0, not drop the keys.
    const QList<PriceImportItem> items{{u"Ст20"_s, u"16"_s, 95.5}, {u"Болт М12"_s, QString(), 0}};
    const auto counts = await(
        ApiClient::priceImport(testFlight(QStringLiteral("cost.prices.import")), items, kActor, u"sheet"_s));
    QVERIFY(counts);
    QCOMPARE(counts->updated, 2);
    QCOMPARE(counts->added, 1);
    QCOMPARE(counts->same, 4);
    QCOMPARE(counts->skipped, 1);
    QCOMPARE(env.server.lastRequest(u"/cost/prices/import"_s)->body,
             QByteArray(R"({"section":"sheet","actorEmail":"buyer+1@quilmo.local","items":[)"
                        R"({"material":"Ст20","thickness":"16","price":95.5},)"
                        R"({"material":"Болт М12","thickness":"","price":0}]})"));
}

void TestPriceApi::importFails_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("noAnswer");
    QTest::newRow("refused") << refusal(u"forbidden"_s) << false;
    QTest::newRow("no answer") << Answer::none() << true;
}

void TestPriceApi::importFails()
{
    QFETCH(Answer, answer);
    QFETCH(bool, noAnswer);
    env.server.on("POST", u"/cost/prices/import"_s, answer);
    const QList<PriceImportItem> items{{u"Ст20"_s, u"16"_s, 95.5}};
    const auto counts = await(
        ApiClient::priceImport(testFlight(QStringLiteral("cost.prices.import")), items, kActor, u"sheet"_s));
    QVERIFY(!counts);
    // Tells a refusal, where the server did reply, from an exchange whose outcome is unknown.
    QCOMPARE(noAnswerOf(counts), noAnswer);
}

// No widgets are used, so a core application is enough; it still supplies the event loop.
QTEST_GUILESS_MAIN(TestPriceApi)
#include "tst_price_api.moc"
