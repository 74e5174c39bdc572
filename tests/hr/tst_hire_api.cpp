/*
 * Checks how hiring requests are read, worded, sent and fetched. The first tests work on values
 * alone, turning JSON into HireRequest or a code into text; the rest make real HireApi calls to
 * the local server of env, which gives a prepared answer and records what was asked. Such a test
 * sets the answer for a path first, then awaits the call, and then compares the result or the
 * recorded request. Failed reads are checked down to the words a user would see, which errorText()
 * makes out of a refusal's code.
 */
#include "hr/hire_api.h"
#include "hr/hr_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// The expected bodies below spell this address out, so the two must change together.
const auto kActor = u"hr@quilmo.local"_s;

} // namespace

class TestHireApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Requests of the previous data row are forgotten, so lastRequest() cannot return one that
    // this row did not send.
    void init() { env.server.clearRequests(); }
    void readsFields();
    void defaultsAndOddValues();
    void route_data();
    void route();
    void errorTexts_data();
    void errorTexts();
    void bodiesSent_data();
    void bodiesSent();
    void listReads();
    void listFails_data();
    void listFails();
    void cardReads();
    void cardFails_data();
    void cardFails();

private:
    TestEnv env{400ms};
};

void TestHireApi::readsFields()
{
    // The rate comes as text with a decimal comma and still reads, as 350.5. The unknown field
    // "other" is passed over, and a reject reason is enough for wasRejected() even while the
    // status is skud.
    const auto r = HireRequest::fromJson(QJsonObject{{u"id"_s, 7},
                                                     {u"fio"_s, u"Петров П."_s},
                                                     {u"kind"_s, u"fire"_s},
                                                     {u"status"_s, u"skud"_s},
                                                     {u"official"_s, true},
                                                     {u"rate"_s, u"350,5"_s},
                                                     {u"officialSalary"_s, 42000},
                                                     {u"createdAt"_s, 1700},
                                                     {u"needsMe"_s, true},
                                                     {u"rejectReason"_s, u"x"_s},
                                                     {u"fireDate"_s, u"2026-01-02"_s},
                                                     {u"other"_s, 1}});
    QCOMPARE(r.id, 7);
    QCOMPARE(r.fio, u"Петров П."_s);
    QVERIFY(r.isFire() && !r.isOform() && r.official && r.needsMe && r.wasRejected());
    QCOMPARE(r.rate, 350.5);
    QCOMPARE(r.officialSalary, 42000.0);
    QCOMPARE(r.createdAt, 1700);
    QCOMPARE(r.fireDate, u"2026-01-02"_s);
}

void TestHireApi::defaultsAndOddValues()
{
    // An empty object is a hire at its first step, waiting for approval; no field is required.
    const auto empty = HireRequest::fromJson({});
    QCOMPARE(empty.kind, u"hire"_s);
    QCOMPARE(empty.status, u"approval"_s);
    QCOMPARE(empty.stepIndex(), 1);
    QCOMPARE(empty.stageName(), u"На согласовании"_s);
    QCOMPARE(empty.scheduleShown(), u"не задан"_s);
    // Flags have to be real JSON booleans: the text "true" and the number 1 both read as false, so
    // a malformed answer grants nothing. The schedule is trimmed from "  3/3 " to "3/3".
    const auto odd = HireRequest::fromJson(QJsonObject{{u"official"_s, u"true"_s},
                                                       {u"needsMe"_s, 1},
                                                       {u"rate"_s, 1e308},
                                                       {u"schedule"_s, u"  3/3 "_s},
                                                       {u"chiefName"_s, u"Иванов"_s},
                                                       {u"fio"_s, QJsonValue::Null}});
    QVERIFY(!odd.official);
    QVERIFY(!odd.needsMe);
    QVERIFY(!odd.rate.isKnown()); // too large to be any rate
    QCOMPARE(odd.scheduleShown(), u"3/3"_s);
    // A chief's name by itself is not shown; the dash stays.
    QCOMPARE(odd.chiefShown(), u"—"_s);
    QCOMPARE(odd.fio, QString());
    // Times are taken as they come, negative ones included; a missing one is 0.
    QCOMPARE(HireLogEntry::fromJson(QJsonObject{{u"at"_s, -5}}).at, -5);
    QCOMPARE(HireLogEntry::fromJson({}).at, 0);
}

// The status picks the step, the kind the wording, and the official flag the length of the route:
// it adds step 4, which pushes the last stages to 5.
void TestHireApi::route_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("official");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("stage");
    QTest::newRow("exec of a fire") << u"fire"_s << u"exec"_s << false << 2
                                    << u"Согласование исполнительным директором"_s;
    QTest::newRow("gen") << u"hire"_s << u"gen"_s << true << 3 << u"Согласование генеральным директором"_s;
    // Step 0 stands for a place outside the route: a withdrawn request, or a status that is not
    // known.
    QTest::newRow("cancelled") << u"oform"_s << u"cancelled"_s << true << 0 << u"Отозвана"_s;
    QTest::newRow("approval of a fire") << u"fire"_s << u"approval"_s << true << 1 << u"На согласовании"_s;
    QTest::newRow("official of a hire")
        << u"hire"_s << u"official"_s << true << 4 << u"Официальное трудоустройство"_s;
    QTest::newRow("official of a fire")
        << u"fire"_s << u"official"_s << true << 4 << u"Оформление увольнения в 1С"_s;
    // Without the official step, skud moves up from 5 to 4.
    QTest::newRow("skud, not official") << u"hire"_s << u"skud"_s << false << 4 << u"Заведение в СКУД"_s;
    QTest::newRow("skud, official") << u"oform"_s << u"skud"_s << true << 5 << u"Заведение в СКУД"_s;
    QTest::newRow("skud of a fire") << u"fire"_s << u"skud"_s << true << 5 << u"Закрытие доступа в СКУД"_s;
    // Done shares the number of the skud step before it, 4 here and 5 when official.
    QTest::newRow("done, not official") << u"hire"_s << u"done"_s << false << 4 << u"Принят"_s;
    QTest::newRow("done of a fire") << u"fire"_s << u"done"_s << true << 5 << u"Уволен"_s;
    QTest::newRow("unknown kind is a hire") << u"transfer"_s << u"done"_s << true << 5 << u"Принят"_s;
    // The raw status is shown as the stage name, so a new status of the server stays visible.
    QTest::newRow("unknown status") << u"hire"_s << u"archived"_s << true << 0 << u"archived"_s;
}

void TestHireApi::route()
{
    QFETCH(QString, kind);
    QFETCH(QString, status);
    QFETCH(bool, official);
    QFETCH(int, step);
    QFETCH(QString, stage);
    const auto r = HireRequest::fromJson(
        QJsonObject{{u"kind"_s, kind}, {u"status"_s, status}, {u"official"_s, official}});
    QCOMPARE(r.stepIndex(), step);
    QCOMPARE(r.stageName(), stage);
}

void TestHireApi::errorTexts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    // Codes are looked up among the hiring texts first, then in the staff table; what neither
    // holds gets the general sentence, so a raw code does not reach the user.
    QTest::newRow("hiring text over the staff one") << u"no_permission"_s << u"Нет права на это действие."_s;
    QTest::newRow("wrong stage") << u"wrong_stage"_s << u"Заявка сейчас на другом этапе — обновите список."_s;
    QTest::newRow("first of the table") << u"already_approved"_s << u"Согласование уже произвели."_s;
    QTest::newRow("falls back to the staff table")
        << u"not_found"_s << u"Запись не найдена — возможно, её удалили только что."_s;
    QTest::newRow("unknown never shown") << u"strange_code"_s << u"Не удалось выполнить операцию."_s;
    QTest::newRow("placeholder never shown") << u"error"_s << u"Не удалось выполнить операцию."_s;
    QTest::newRow("empty") << QString() << u"Не удалось выполнить операцию."_s;
    QTest::newRow("case matters") << u"Wrong_Stage"_s << u"Не удалось выполнить операцию."_s;
}

void TestHireApi::errorTexts()
{
    QFETCH(QString, code);
    QFETCH(QString, text);
    QCOMPARE(HireApi::errorText(code), text);
}

void TestHireApi::bodiesSent_data()
{
    using Op = std::function<QCoro::Task<Api::Result<>>()>;
    // The call is wrapped in a function and not made here: a QCoro task starts running as soon as
    // it is created, which would send the request before bodiesSent() has set the server's answer.
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    // Captured by value below, since the functions run after this method has returned.
    const QString a = kActor;
    QTest::newRow("create") << Op([a] {
        Api::JsonBody fields{{u"fio"_s, u"И"_s}};
        return HireApi::create(testFlight(u"hr.hire.create"_s), a, fields);
    }) << u"/hr/hire/create"_s
                            << QByteArray(R"({"fio":"И","actorEmail":"hr@quilmo.local"})");
    // The caller's fields come first in the body, then the id and the actor. The test compares
    // bytes, so this order counts.
    QTest::newRow("update") << Op([a] {
        Api::JsonBody fields{{u"fio"_s, u"И"_s}};
        return HireApi::update(testFlight(u"hr.hire.update"_s), a, 4, fields);
    }) << u"/hr/hire/update"_s
                            << QByteArray(R"({"fio":"И","id":4,"actorEmail":"hr@quilmo.local"})");
    QTest::newRow("approve with a salary")
        << Op([a] {
               return HireApi::approve(testFlight(u"hr.hire.approve"_s), a, 4, u"approval"_s, 42000.5);
           })
        << u"/hr/hire/approve"_s
        << QByteArray(
               R"({"id":4,"actorEmail":"hr@quilmo.local","officialSalary":42000.5,"stage":"approval"})");
    // A salary of 0 is still sent as 0 and not left out, unlike the empty date of officialDone()
    // below.
    QTest::newRow("approve without")
        << Op([a] { return HireApi::approve(testFlight(u"hr.hire.approve"_s), a, 4, u"gen"_s, 0); })
        << u"/hr/hire/approve"_s
        << QByteArray(R"({"id":4,"actorEmail":"hr@quilmo.local","officialSalary":0,"stage":"gen"})");
    QTest::newRow("reject") << Op([a] {
        return HireApi::reject(testFlight(u"hr.hire.reject"_s), a, 4, u"дорого"_s);
    }) << u"/hr/hire/reject"_s
                            << QByteArray(R"({"id":4,"actorEmail":"hr@quilmo.local","reason":"дорого"})");
    QTest::newRow("cancel") << Op([a] { return HireApi::cancel(testFlight(u"hr.hire.cancel"_s), a, 4); })
                            << u"/hr/hire/cancel"_s
                            << QByteArray(R"({"id":4,"actorEmail":"hr@quilmo.local"})");
    QTest::newRow("official done with a date")
        << Op([a] {
               return HireApi::officialDone(testFlight(u"hr.hire.official-done"_s), a, 4, u"2026-02-01"_s);
           })
        << u"/hr/hire/official-done"_s
        << QByteArray(R"({"id":4,"actorEmail":"hr@quilmo.local","officialDate":"2026-02-01"})");
    QTest::newRow("official done without")
        << Op([a] { return HireApi::officialDone(testFlight(u"hr.hire.official-done"_s), a, 4, {}); })
        << u"/hr/hire/official-done"_s << QByteArray(R"({"id":4,"actorEmail":"hr@quilmo.local"})");
    QTest::newRow("skud done") << Op([a] {
        return HireApi::skudDone(testFlight(u"hr.hire.skud-done"_s), a, 4);
    }) << u"/hr/hire/skud-done"_s
                               << QByteArray(R"({"id":4,"actorEmail":"hr@quilmo.local"})");
    // The empty note is sent as an empty text, not dropped.
    QTest::newRow("fire")
        << Op([a] {
               return HireApi::createFire(testFlight(u"hr.hire.fire-create"_s), a, 12, u"2026-03-01"_s,
                                          u""_s);
           })
        << u"/hr/hire/fire-create"_s
        << QByteArray(
               R"({"actorEmail":"hr@quilmo.local","employeeId":12,"fireDate":"2026-03-01","note":""})");
    QTest::newRow("oform") << Op([a] {
        return HireApi::createOform(testFlight(u"hr.hire.oform-create"_s), a, 12, u"н"_s);
    }) << u"/hr/hire/oform-create"_s
                           << QByteArray(R"({"actorEmail":"hr@quilmo.local","employeeId":12,"note":"н"})");
}

void TestHireApi::bodiesSent()
{
    using Op = std::function<QCoro::Task<Api::Result<>>()>;
    QFETCH(Op, op);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    // A refusal is enough here: the request is recorded all the same, and the code's way back to
    // the caller is checked along with it.
    env.server.on("POST", path, refusal(u"wrong_stage"_s));
    const Api::Result<> answer = await(op());
    QVERIFY(!answer);
    QCOMPARE(answer.error().code, u"wrong_stage"_s);
    const auto request = env.server.lastRequest(path);
    // Checked before use, since a wrong path would leave nothing recorded under the expected one.
    QVERIFY(request);
    QCOMPARE(request->body, body);
    QCOMPARE(request->headers.value("content-type"), QByteArray("application/json"));
}

void TestHireApi::listReads()
{
    env.server.on("GET", u"/hr/hire/list"_s,
                  okAnswer({{u"items"_s, QJsonArray{QJsonObject{{u"id"_s, 1}}, QJsonObject{{u"id"_s, 2}}}}}));
    const Api::Result<QList<HireRequest>> shown = await(HireApi::list(kActor, true));
    QVERIFY(shown);
    QCOMPARE(shown->size(), 2);
    QCOMPARE(shown->at(1).id, 2);
    using Query = QList<std::pair<QString, QString>>;
    // withDone goes out as 1 when asked for and is absent otherwise, not sent as 0. The pairs are
    // compared in order.
    QCOMPARE(env.server.lastRequest(u"/hr/hire/list"_s)->query,
             (Query{{u"actor"_s, kActor}, {u"withDone"_s, u"1"_s}}));
    await(HireApi::list(kActor, false));
    QCOMPARE(env.server.lastRequest(u"/hr/hire/list"_s)->query, (Query{{u"actor"_s, kActor}}));
}

void TestHireApi::listFails_data()
{
    QTest::addColumn<Answer>("answer");
    // For a refusal this column holds the code, which listFails() turns into words; for the other
    // failures it holds the words themselves.
    QTest::addColumn<QString>("error");
    QTest::newRow("html with 500") << Answer::raw("<html>oops</html>", "text/html", 500)
                                   << QString::fromUtf8(Api::kUnreadable);
    // ok has to be the boolean true; the text "true" does not count as success.
    QTest::newRow("ok as text") << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}}) << QString();
    // A text in place of the array fails the whole read, so the caller does not mistake it for an
    // empty list.
    QTest::newRow("items holding a text")
        << okAnswer({{u"items"_s, u"many"_s}}) << QString::fromUtf8(Api::kUnreadable);
    QTest::newRow("refusal") << refusal(u"no_permission"_s) << u"no_permission"_s;
    // The server stays silent, so the call ends by the client's own time limit.
    QTest::newRow("time-out") << Answer::none() << u"Превышено время ожидания ответа сервера."_s;
}

void TestHireApi::listFails()
{
    QFETCH(Answer, answer);
    QFETCH(QString, error);
    env.server.on("GET", u"/hr/hire/list"_s, answer);
    const Api::Result<QList<HireRequest>> result = await(HireApi::list(kActor, false));
    QVERIFY(!result);
    // A refusal is worded by its code; an answer that did not read, or none, by what became of it.
    QCOMPARE(result.error().words, result.error().refused() ? HireApi::errorText(error) : error);
}

void TestHireApi::cardReads()
{
    // One answer mixes good and odd values: canEdit as text and the missing canCancel both read as
    // false, the log entry without a time gets 0, and the number 5 among the names becomes the
    // text "5".
    env.server.on(
        "GET", u"/hr/hire/15"_s,
        okAnswer({{u"request"_s, QJsonObject{{u"id"_s, 15}, {u"fio"_s, u"А"_s}}},
                  {u"log"_s, QJsonArray{QJsonObject{{u"actor"_s, u"a@q"_s}, {u"details"_s, u"d"_s}}}},
                  {u"canAct"_s, true},
                  {u"canEdit"_s, u"true"_s},
                  {u"seesPay"_s, true},
                  {u"names"_s, QJsonObject{{u"a@q"_s, u"Аня"_s}, {u"n@q"_s, 5}}}}));
    const Api::Result<HireCard> card = await(HireApi::card(kActor, 15));
    QVERIFY(card);
    QCOMPARE(card->request.fio, u"А"_s);
    QCOMPARE(card->log.size(), 1);
    QCOMPARE(card->log.at(0).at, 0);
    QVERIFY(card->canAct && !card->canEdit && !card->canCancel && card->seesPay);
    QCOMPARE(card->names.value(u"n@q"_s), u"5"_s);
    QCOMPARE(env.server.lastRequest(u"/hr/hire/15"_s)->queryValue(u"actor"_s), kActor);
}

void TestHireApi::cardFails_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("error");
    QTest::newRow("refusal") << refusal(u"not_found"_s) << u"not_found"_s;
    QTest::newRow("no code") << Answer::json(QJsonObject{{u"ok"_s, false}}) << QString();
    // A list where an object belongs, and in the next row the reverse: either one makes the whole
    // card unreadable.
    QTest::newRow("request a list") << okAnswer({{u"request"_s, QJsonArray{}}})
                                    << QString::fromUtf8(Api::kUnreadable);
    QTest::newRow("log an object") << okAnswer({{u"request"_s, QJsonObject{}}, {u"log"_s, QJsonObject{}}})
                                   << QString::fromUtf8(Api::kUnreadable);
    QTest::newRow("html with 500") << Answer::raw("<html>oops</html>", "text/html", 500)
                                   << QString::fromUtf8(Api::kUnreadable);
}

void TestHireApi::cardFails()
{
    QFETCH(Answer, answer);
    QFETCH(QString, error);
    env.server.on("GET", u"/hr/hire/15"_s, answer);
    const Api::Result<HireCard> card = await(HireApi::card(kActor, 15));
    QVERIFY(!card);
    QCOMPARE(card.error().words, card.error().refused() ? HireApi::errorText(error) : error);
}

// The test class is declared in this source file, so its moc output is included at the end for the
// meta-object to exist.
QTEST_MAIN(TestHireApi)
#include "tst_hire_api.moc"
