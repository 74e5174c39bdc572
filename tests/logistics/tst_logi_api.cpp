/*
 * Checks the logistics calls against a local server: what each one sends, and how its answer
 * becomes a value or an error with words. run() maps a name to a call with fixed arguments, and
 * requests() compares what arrived with the row of that name, so the arguments in run(), the
 * values in fields() and the expected rows have to change together. The other server tests set an
 * answer first, then make the call and look at the result. The last tests cover plain text
 * helpers: the tile address, dates and error words.
 */
#include "core/net/server_config.h"
#include "core/session/app_session.h"
#include "logistics/logi_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

namespace {

// The plus sign and the capital letter must reach the server unchanged; the expected queries and
// bodies spell the actor the same way.
const auto kActor = u"Logist+1@quilmo.local"_s;

// The order here is the order expected in the request body. The zero task id and the empty comment
// are sent as well, not left out.
LogiFields fields()
{
    return {{u"kind"_s, u"delivery"_s},       {u"taskId"_s, 0},         {u"company"_s, u"ООО «Сталь»"_s},
            {u"address"_s, u"Ленина, 1"_s},   {u"lat"_s, 55.0302},      {u"lon"_s, 82.0},
            {u"contact"_s, u"Ия"_s},          {u"phone"_s, u"+7"_s},    {u"orderNo"_s, u"С-1"_s},
            {u"deadline"_s, u"2024-03-05"_s}, {u"dept"_s, u"Сервис"_s}, {u"comment"_s, QString()}};
}

// The outcome of an operation without its value.
template <typename T> Api::Result<> outcome(const Api::Result<T> &result)
{
    if (!result)
        return Api::fail(result.error());
    return {};
}

// Runs one operation by name; answers its outcome.
Api::Result<> run(const QString &op)
{
    // The calls sent as GET take no flight; those sent as POST take one as their first argument.
    if (op == u"day")
        return outcome(await(LogiApi::day(kActor, u"2024-03-05"_s)));
    if (op == u"byTask")
        return outcome(await(LogiApi::byTask(kActor, 42)));
    if (op == u"create")
        return outcome(await(LogiApi::create(testFlight(u"logi.create"_s), kActor, fields())));
    if (op == u"update")
        return await(LogiApi::update(testFlight(u"logi.update"_s), kActor, 7, fields()));
    if (op == u"cancel")
        return await(LogiApi::cancel(testFlight(u"logi.cancel"_s), kActor, 7));
    // The ids are deliberately out of order in the expected body too: the route's sequence is the
    // data, so sorting them would fail the row.
    if (op == u"route")
        return await(LogiApi::saveRoute(testFlight(u"logi.route"_s), kActor, u"2024-03-05"_s, {3, 1, 2}));
    if (op == u"done")
        return await(LogiApi::done(testFlight(u"logi.done"_s), kActor, 7, false));
    if (op == u"point")
        return await(LogiApi::setPoint(testFlight(u"logi.point"_s), kActor, 7, 55.5, 83.25));
    if (op == u"base")
        return await(LogiApi::setBase(testFlight(u"logi.base"_s), kActor, 55.0, 83.0));
    if (op == u"plan")
        return outcome(await(
            LogiApi::plan(testFlight(u"logi.plan"_s), kActor, {{55.0302, 82.9204}, {54.99, 82.87}}, true)));
    // Reached by "suggest" and also by a name not listed above, so a mistyped name in a row ends
    // up here and fails on the path.
    return outcome(await(LogiApi::suggest(kActor, u"Красный пр"_s)));
}

} // namespace

class TestLogiApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { env.server.clearRequests(); }
    void requests_data();
    void requests();
    void dayAnswers_data();
    void dayAnswers();
    void dayReadsRecords();
    void planAnswers_data();
    void planAnswers();
    void payloadsOnFailure();
    void tileUrl();
    void dates_data();
    void dates();
    void errorTexts_data();
    void errorTexts();

private:
    TestEnv env{400ms};
};

void TestLogiApi::requests_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QByteArray>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("body");
    const QString actorQuery = u"actor=Logist+1@quilmo.local"_s;
    // Bodies are compared as text, so the order of the keys and the form of numbers count: the
    // longitude 82.0 is expected as 82.
    const QByteArray fieldsJson =
        R"("kind":"delivery","taskId":0,"company":"ООО «Сталь»","address":"Ленина, 1","lat":55.0302,"lon":82,)"
        R"("contact":"Ия","phone":"+7","orderNo":"С-1","deadline":"2024-03-05","dept":"Сервис","comment":"")";
    // The query is written with decoded values, in the order in which the parameters are sent.
    QTest::newRow("day") << u"day"_s << QByteArray("GET") << u"/logistics/list"_s
                         << actorQuery + u"&date=2024-03-05"_s << QByteArray();
    QTest::newRow("byTask") << u"byTask"_s << QByteArray("GET") << u"/logistics/by-task/42"_s << actorQuery
                            << QByteArray();
    QTest::newRow("create") << u"create"_s << QByteArray("POST") << u"/logistics/create"_s << QString()
                            << R"({"actorEmail":"Logist+1@quilmo.local",)" + fieldsJson + "}";
    QTest::newRow("update") << u"update"_s << QByteArray("POST") << u"/logistics/update"_s << QString()
                            << R"({"actorEmail":"Logist+1@quilmo.local","id":7,)" + fieldsJson + "}";
    QTest::newRow("cancel") << u"cancel"_s << QByteArray("POST") << u"/logistics/cancel"_s << QString()
                            << QByteArray(R"({"actorEmail":"Logist+1@quilmo.local","id":7})");
    QTest::newRow("route")
        << u"route"_s << QByteArray("POST") << u"/logistics/route"_s << QString()
        << QByteArray(R"({"actorEmail":"Logist+1@quilmo.local","date":"2024-03-05","ids":[3,1,2]})");
    // The false value must be written out, as it is what tells undoing from marking.
    QTest::newRow("done") << u"done"_s << QByteArray("POST") << u"/logistics/done"_s << QString()
                          << QByteArray(R"({"actorEmail":"Logist+1@quilmo.local","id":7,"done":false})");
    QTest::newRow("point") << u"point"_s << QByteArray("POST") << u"/logistics/point"_s << QString()
                           << QByteArray(
                                  R"({"actorEmail":"Logist+1@quilmo.local","id":7,"lat":55.5,"lon":83.25})");
    // The call is given only coordinates; the label is added by the client.
    QTest::newRow("base") << u"base"_s << QByteArray("POST") << u"/logistics/base"_s << QString()
                          << R"({"actorEmail":"Logist+1@quilmo.local","lat":55,"lon":83,"label":"Завод"})"_ba;
    // Each point is a pair with the latitude first.
    QTest::newRow("plan") << u"plan"_s << QByteArray("POST") << u"/logistics/plan"_s << QString()
                          << QByteArray(R"({"actorEmail":"Logist+1@quilmo.local",)"
                                        R"("points":[[55.0302,82.9204],[54.99,82.87]],"optimize":true})");
    QTest::newRow("suggest") << u"suggest"_s << QByteArray("GET") << u"/geo/suggest"_s
                             << actorQuery + u"&q=Красный пр"_s << QByteArray();
}

void TestLogiApi::requests()
{
    QFETCH(QString, op);
    QFETCH(QByteArray, method);
    QFETCH(QString, path);
    QFETCH(QString, query);
    QFETCH(QByteArray, body);
    // A bare ok with no data is enough for every call in the rows, since run() has to succeed on
    // it.
    env.server.on(method, path, okAnswer());
    QVERIFY(run(op));
    const auto request = env.server.lastRequest(path);
    QVERIFY(request);
    QCOMPARE(request->method, method);
    // Joined as key=value in the order of arrival, so a swapped pair of parameters fails as well.
    QStringList pairs;
    for (const auto &[key, value] : request->query)
        pairs << key + u'=' + value;
    QCOMPARE(pairs.join(u'&'), query);
    // Decoded to text so that a mismatch prints readable Cyrillic.
    QCOMPARE(QString::fromUtf8(request->body), QString::fromUtf8(body));
}

void TestLogiApi::dayAnswers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    // Every failure names the day; "no connection" only when no answer came.
    const QString notLoaded = u"Не удалось загрузить маршрут на день."_s;
    // An answer that came but cannot be read adds a second sentence; one that can be read but is
    // not ok leaves the first alone.
    const QString unreadable = notLoaded + u" Сервер прислал ответ, который не удалось прочитать."_s;
    QTest::newRow("500 html") << Answer::raw("<html>oops</html>", "text/html", 500) << false << unreadable;
    // The text "true" is not the boolean true, so this counts as a failure.
    QTest::newRow("ok as text") << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}}) << false << notLoaded;
    QTest::newRow("no ok") << Answer::json(QJsonObject{{u"pool"_s, QJsonArray{}}}) << false << notLoaded;
    // A known code replaces the general words with its own, while the unknown code in the next row
    // falls back to them.
    QTest::newRow("refused with status")
        << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}}, 403) << false
        << u"Нет доступа."_s;
    QTest::newRow("unknown code") << refusal(u"boom"_s) << false << notLoaded;
    // A list or object of the wrong kind makes the whole answer unreadable, even though ok is
    // true.
    QTest::newRow("pool an object") << okAnswer({{u"pool"_s, QJsonObject{}}}) << false << unreadable;
    QTest::newRow("route a number") << okAnswer({{u"route"_s, 3}}) << false << unreadable;
    QTest::newRow("base an array") << okAnswer({{u"base"_s, QJsonArray{}}}) << false << unreadable;
    QTest::newRow("json array") << Answer::json(QJsonArray{1}) << false << unreadable;
    QTest::newRow("connection dropped")
        << Answer::cutShort({}) << false << notLoaded + u" Нет связи с сервером."_s;
    // Missing keys are no error; the checks after a success show the values that stand in for
    // them.
    QTest::newRow("minimal") << okAnswer() << true << QString();
}

void TestLogiApi::dayAnswers()
{
    QFETCH(Answer, answer);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    env.server.on("GET", u"/logistics/list"_s, answer);
    const auto result = await(LogiApi::day(kActor, QString()));
    QCOMPARE(result.has_value(), ok);
    if (!ok) {
        QCOMPARE(result.error().words, error);
        return;
    }
    QVERIFY(!result->base.set);
    // The label has a default even when no base is set.
    QCOMPARE(result->base.label, u"Завод"_s);
    // The key was absent here. A null value is a different case, covered in dayReadsRecords().
    QVERIFY(!result->hasGeoStatus);
    QVERIFY(result->pool.isEmpty());
}

void TestLogiApi::dayReadsRecords()
{
    // Mixes value kinds on purpose: the task id is text, the latitude has a decimal comma, the
    // longitude is no number and the deadline is no date.
    const QJsonObject full{{u"id"_s, 5},
                           {u"kind"_s, u"delivery"_s},
                           {u"taskId"_s, u"12"_s},
                           {u"taskNum"_s, 1012},
                           {u"company"_s, u"ООО"_s},
                           {u"lat"_s, u"55,5"_s},
                           {u"lon"_s, u"abc"_s},
                           {u"deadline"_s, u"завтра"_s},
                           {u"status"_s, u"route"_s},
                           {u"routeOrd"_s, 2},
                           {u"carried"_s, 1},
                           {u"doneAt"_s, 0}};
    env.server.on("GET", u"/logistics/list"_s,
                  okAnswer({{u"today"_s, u"2024-03-05"_s},
                            {u"date"_s, u"2024-03-06"_s},
                            {u"isLogist"_s, true},
                            {u"base"_s, QJsonObject{{u"set"_s, true}, {u"lat"_s, 55.03}, {u"lon"_s, 82.92}}},
                            {u"pool"_s, QJsonArray{QJsonObject{}, 7, u"x"_s, QJsonValue()}},
                            {u"route"_s, QJsonArray{full}},
                            {u"geoStatus"_s, QJsonValue()}}));
    const auto result = await(LogiApi::day(kActor, QString()));
    QVERIFY(result);
    const LogiDay &day = *result;
    QCOMPARE(day.today, u"2024-03-05"_s);
    QCOMPARE(day.date, u"2024-03-06"_s);
    QVERIFY(day.isLogist);
    QVERIFY(day.base.set);
    QCOMPARE(day.base.label, u"Завод"_s);
    QCOMPARE(day.pool.size(), 1); // non-objects skipped
    // The empty object is kept as a request, with these defaults for kind and status.
    QCOMPARE(day.pool[0].kind, u"pickup"_s);
    QCOMPARE(day.pool[0].status, u"pool"_s);
    QVERIFY(!day.pool[0].hasPoint());
    // A null geoStatus counts as present but not installed, while an absent key leaves
    // hasGeoStatus false.
    QVERIFY(day.hasGeoStatus);
    QVERIFY(!day.geoInstalled);
    const LogiRequest &r = day.route[0];
    QCOMPARE(r.taskId, 12);
    // The text "55,5" is read as 55.5, and "abc" becomes 0.0 without failing the record.
    QCOMPARE(r.lat, 55.5);
    QCOMPARE(r.lon, 0.0);
    // A zero longitude alone does not cancel the point, whereas the empty pool entry, with no
    // coordinates, has none.
    QVERIFY(r.hasPoint());
    QCOMPARE(r.deadline, u"завтра"_s);
    QVERIFY(r.isDelivery());
    QCOMPARE(env.server.lastRequest(u"/logistics/list"_s)->queryValue(u"date"_s), QString());

    // The third case: an object means the registry is installed, and its ok tells whether it is in
    // order.
    env.server.on("GET", u"/logistics/list"_s,
                  okAnswer({{u"geoStatus"_s, QJsonObject{{u"ok"_s, false},
                                                         {u"date"_s, u"2024-03-01"_s},
                                                         {u"lastOk"_s, u"2024-02-01"_s}}}}));
    const auto geo = await(LogiApi::day(kActor, QString()));
    QVERIFY(geo->geoInstalled);
    QVERIFY(!geo->geoOk);
    QCOMPARE(geo->geoDate, u"2024-03-01"_s);
    QCOMPARE(geo->geoLastOk, u"2024-02-01"_s);
}

void TestLogiApi::planAnswers_data()
{
    QTest::addColumn<QJsonObject>("fields");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("orderSize");
    QTest::addColumn<int>("lineSize");
    // The text "2" is read as a number, giving the order 0, 2, 1. Of the four geometry entries two
    // remain: the one-number array and the bare 7 are skipped, and the extra third number of the
    // last is ignored.
    QTest::newRow("full") << QJsonObject{{u"order"_s, QJsonArray{0, u"2"_s, 1}},
                                         {u"distance"_s, 5300},
                                         {u"duration"_s, 600},
                                         {u"geometry"_s, QJsonArray{QJsonArray{55.0, 82.9}, QJsonArray{1}, 7,
                                                                    QJsonArray{u"55,1"_s, 83, 0}}}}
                          << true << 3 << 2;
    QTest::newRow("absent lists") << QJsonObject{} << true << 0 << 0;
    // An absent list is an empty one, but a value of another type fails the whole answer.
    QTest::newRow("geometry an object") << QJsonObject{{u"geometry"_s, QJsonObject{}}} << false << 0 << 0;
    QTest::newRow("order a text") << QJsonObject{{u"order"_s, u"0,1"_s}} << false << 0 << 0;
}

void TestLogiApi::planAnswers()
{
    QFETCH(QJsonObject, fields);
    QFETCH(bool, ok);
    QFETCH(int, orderSize);
    QFETCH(int, lineSize);
    env.server.on("POST", u"/logistics/plan"_s, okAnswer(fields));
    const auto result =
        await(LogiApi::plan(testFlight(u"logi.plan"_s), kActor, {{55, 82}, {55.1, 82.1}}, false));
    QCOMPARE(result.has_value(), ok);
    if (!ok) {
        // Unlike the day's errors, these words have no opening sentence about what was being
        // loaded.
        QCOMPARE(result.error().words, u"Сервер прислал ответ, который не удалось прочитать."_s);
        return;
    }
    QCOMPARE(result->order.size(), orderSize);
    QCOMPARE(result->geometry.size(), lineSize);
    // Only the "full" row has an order, so the exact values are checked for it alone.
    if (orderSize) {
        QCOMPARE(result->order, (QList<qint64>{0, 2, 1}));
        QCOMPARE(result->distance, 5300);
        QCOMPARE(result->geometry[1], (LogiPoint{55.1, 83}));
    }
}

void TestLogiApi::payloadsOnFailure()
{
    // The refusal carries an id as well; it must not turn the failure into a created request.
    env.server.on("POST", u"/logistics/create"_s, refusal(u"no_phone"_s, {{u"id"_s, 9}}));
    const auto created = await(LogiApi::create(testFlight(u"logi.create"_s), kActor, fields()));
    QVERIFY(!created);
    QCOMPARE(created.error().words, u"Укажите телефон."_s);
    // Sent as text, the id is still read as the number 31.
    env.server.on("POST", u"/logistics/create"_s, okAnswer({{u"id"_s, u"31"_s}}));
    QCOMPARE(*await(LogiApi::create(testFlight(u"logi.create"_s), kActor, fields())), 31);

    // Items sent along with a refusal are not used: the call fails with the words for its code.
    env.server.on("GET", u"/geo/suggest"_s,
                  refusal(u"geo_unavailable"_s, {{u"items"_s, QJsonArray{QJsonObject{}}}}));
    const auto failed = await(LogiApi::suggest(kActor, u"Ленина"_s));
    QVERIFY(!failed);
    QCOMPARE(failed.error().words, u"Реестр адресов ещё не установлен (install_geo.sh)."_s);
    env.server.on("GET", u"/geo/suggest"_s, okAnswer({{u"items"_s, QJsonObject{}}}));
    QCOMPARE(await(LogiApi::suggest(kActor, u"Ленина"_s)).error().words,
             u"Сервер прислал ответ, который не удалось прочитать."_s);
    // The bare 1 is skipped, leaving one hit. As with ok, the text "true" does not count as true,
    // so streetOnly stays false.
    env.server.on("GET", u"/geo/suggest"_s,
                  okAnswer({{u"items"_s, QJsonArray{1, QJsonObject{{u"label"_s, u"Ленина, 1"_s},
                                                                   {u"exact"_s, true},
                                                                   {u"streetOnly"_s, u"true"_s}}}}}));
    const auto hits = await(LogiApi::suggest(kActor, u"Ленина"_s));
    QCOMPARE(hits->size(), 1);
    QVERIFY(hits->at(0).exact);
    QVERIFY(!hits->at(0).streetOnly);

    // An item that is not an object is taken as no item, and the call still succeeds; the missing
    // canRecall reads as false.
    env.server.on("GET", u"/logistics/by-task/5"_s, okAnswer({{u"item"_s, u"x"_s}, {u"canSend"_s, true}}));
    const auto task = await(LogiApi::byTask(kActor, 5));
    QVERIFY(task && !task->item && task->canSend && !task->canRecall);

    // Both kinds of failure have to end in the same words; failureName() tells in the report which
    // one did not.
    for (const Failure failure : {Failure::Refused, Failure::Silent}) {
        FailingServer failing(env.server, "POST", u"/logistics/cancel"_s, failure);
        const Api::Result<> result = await(LogiApi::cancel(testFlight(u"logi.cancel"_s), kActor, 1));
        QVERIFY2(!result && result.error().words == u"Нет связи с сервером.", failureName(failure));
    }
}

void TestLogiApi::tileUrl()
{
    // The actor in the address comes from the session, so it is set before the call. In the
    // expected result the plus sign is %2B and the at sign %40, while the dots stay.
    AppSession::email = u"a.b+c@quilmo.local"_s;
    QCOMPARE(LogiApi::tileUrl(12, 2990, 1290),
             ServerConfig::baseUrl() + u"/geo/tile/12/2990/1290.png?actor=a.b%2Bc%40quilmo.local"_s);
}

void TestLogiApi::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("dmy");
    QTest::addColumn<QString>("dm");
    QTest::newRow("day") << u"2025-03-07"_s << u"07.03.2025"_s << u"07.03"_s;
    // The time after the date is dropped in both forms.
    QTest::newRow("with time") << u"2025-03-07T10:15:00"_s << u"07.03.2025"_s << u"07.03"_s;
    QTest::newRow("word") << u"завтра"_s << u"завтра"_s << u"завтра"_s;
    QTest::newRow("empty") << QString() << QString() << QString();
    // February has no 30th, so the text comes back untouched, just as a word does.
    QTest::newRow("not a day") << u"2025-02-30"_s << u"2025-02-30"_s << u"2025-02-30"_s;
}

void TestLogiApi::dates()
{
    QFETCH(QString, text);
    QFETCH(QString, dmy);
    QFETCH(QString, dm);
    QCOMPARE(_dmy(text), dmy);
    QCOMPARE(_dm(text), dm);
}

void TestLogiApi::errorTexts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString() << u"Не получилось."_s;
    QTest::newRow("in_route") << u"in_route"_s
                              << u"Заявка уже в маршруте — отозвать её может только логист."_s;
    // The words for a value that is too long do not name the field, although the code does.
    QTest::newRow("too long") << u"dept_too_long"_s << u"Слишком длинное значение в одном из полей."_s;
    QTest::newRow("too_many") << u"too_many"_s << u"Слишком много точек в одном маршруте (больше 60)."_s;
    // A code without words of its own gets the same text as an empty one.
    QTest::newRow("net is not a code") << u"net"_s << u"Не получилось."_s;
}

void TestLogiApi::errorTexts()
{
    QFETCH(QString, code);
    QFETCH(QString, text);
    QCOMPARE(LogiApi::errorText(code), text);
}

// No widgets or fonts are used here, so an application without a GUI is enough.
QTEST_GUILESS_MAIN(TestLogiApi)
#include "tst_logi_api.moc"
