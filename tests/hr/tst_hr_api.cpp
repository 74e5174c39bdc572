/*
 * Checks the HrApi calls at the level of HTTP: the address and query they build, the JSON bodies
 * they post, and how an answer becomes a value or an error. Each request goes to the local server
 * in TestEnv, which replies with what the test registered and keeps the request for inspection.
 * Two kinds of error are kept apart throughout: a refusal, which the server states in JSON and
 * which is worded from a table of codes, and a failure to get a readable answer, which brings its
 * own words. Reads carry the actor in the query, writes carry it in the body as actorEmail.
 */
#include "hr/hr_api.h"
#include "hr/hr_staff_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Makes the type known to Qt's meta-type system, which the data columns and QFETCH go through.
Q_DECLARE_METATYPE(LocalServer::Answer)
Q_DECLARE_METATYPE(Failure)

namespace {

// The plus sign is deliberate: left unescaped in a query it would be read back as a blank, so
// comparing the actor on the server side also checks the escaping.
const auto kActor = u"hr+1@quilmo.local"_s;

} // namespace

class TestHrApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { env.server.clearRequests(); }
    void uriBuilding_data();
    void uriBuilding();
    void errorTexts_data();
    void errorTexts();
    void outcomes_data();
    void outcomes();
    void postAnswers_data();
    void postAnswers();
    void postFailures_data();
    void postFailures();
    void employeesReads();
    void employeesFails_data();
    void employeesFails();
    void employeeCard_data();
    void employeeCard();
    void deptsFilter();
    void bodiesSent_data();
    void bodiesSent();

private:
    // The cap on waiting is cut to 400 ms because the time-out rows have to sit it out in full.
    TestEnv env{400ms};
};

// The query is form-encoded: a plus becomes %2B, an at sign %40 and a blank a plus. Cyrillic goes
// out as percent-encoded UTF-8, two bytes to a letter, so "а" is %D0%B0. Items keep the order they
// were given in.
void TestHrApi::uriBuilding_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Api::QueryItems>("query");
    QTest::addColumn<QString>("tail");
    QTest::newRow("actor and flag in order")
        << u"/hr/employees"_s << Api::QueryItems{{u"actor"_s, u"a.b+c@q.local"_s}, {u"withFired"_s, u"1"_s}}
        << u"/hr/employees?actor=a.b%2Bc%40q.local&withFired=1"_s;
    QTest::newRow("no query, no question mark") << u"/hr/depts"_s << Api::QueryItems{} << u"/hr/depts"_s;
    QTest::newRow("blank and cyrillic")
        << u"/hr/x"_s << Api::QueryItems{{u"q"_s, u"а б"_s}} << u"/hr/x?q=%D0%B0+%D0%B1"_s;
}

void TestHrApi::uriBuilding()
{
    QFETCH(QString, path);
    QFETCH(Api::QueryItems, query);
    QFETCH(QString, tail);
    // The base address is taken from the running server, so the table holds just the part after
    // it.
    QCOMPARE(Api::urlText(Api::withQuery(path, query)), env.server.baseUrl() + tail);
}

// Codes are matched exactly, letter case included, and two codes may share one text. Whatever is
// not in the table, the empty code among them, gets the general text, so the raw code is not
// shown.
void TestHrApi::errorTexts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("first") << u"only_superadmin"_s
                           << u"Заводить и править сотрудников может только супер-админ. Остальные добавляют "
                              u"людей через обходной лист."_s;
    QTest::newRow("not found") << u"not_found"_s << u"Запись не найдена — возможно, её удалили только что."_s;
    QTest::newRow("bad year") << u"bad_year"_s << u"Неверно указан месяц или год."_s;
    QTest::newRow("bad month, same text") << u"bad_month"_s << u"Неверно указан месяц или год."_s;
    QTest::newRow("last") << u"bad_days"_s << u"Рабочих дней в месяце не может быть больше 31."_s;
    QTest::newRow("no case folding") << u"BAD_FIO"_s << u"Не удалось выполнить операцию."_s;
    QTest::newRow("unknown never shown") << u"strange_code"_s << u"Не удалось выполнить операцию."_s;
    // The word "error" is no code of its own: it falls to the general text like an unknown one.
    QTest::newRow("literal error") << u"error"_s << u"Не удалось выполнить операцию."_s;
    QTest::newRow("empty") << QString() << u"Не удалось выполнить операцию."_s;
}

void TestHrApi::errorTexts()
{
    QFETCH(QString, code);
    QFETCH(QString, text);
    QCOMPARE(HrApi::errorText(code), text);
}

// Success needs ok to be the JSON literal true. Otherwise the answer is a refusal whose code is
// taken from "error": a text as it is, a number turned into text, and a missing, null or empty
// value as an empty code.
void TestHrApi::outcomes_data()
{
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("code");
    // With ok true a stray "error" is ignored. The code column is not compared in this row, since
    // a successful result has no error to look into.
    QTest::newRow("accepted") << QJsonObject{{u"ok"_s, true}, {u"error"_s, u"x"_s}} << true << QString();
    QTest::newRow("refused with a code")
        << QJsonObject{{u"ok"_s, false}, {u"error"_s, u"tab_locked"_s}} << false << u"tab_locked"_s;
    // The number 403 arrives as the text "403", so it can be looked up like any other code.
    QTest::newRow("numeric code") << QJsonObject{{u"ok"_s, false}, {u"error"_s, 403}} << false << u"403"_s;
    QTest::newRow("no code") << QJsonObject{{u"ok"_s, false}} << false << QString();
    QTest::newRow("null code") << QJsonObject{{u"ok"_s, false}, {u"error"_s, QJsonValue()}} << false
                               << QString();
    QTest::newRow("empty code") << QJsonObject{{u"ok"_s, false}, {u"error"_s, u""_s}} << false << QString();
    QTest::newRow("ok as text") << QJsonObject{{u"ok"_s, u"true"_s}} << false << QString();
    // A missing ok counts as a refusal and not as an unreadable answer, so its code is still
    // picked up.
    QTest::newRow("no ok") << QJsonObject{{u"error"_s, u"nothing"_s}} << false << u"nothing"_s;
}

void TestHrApi::outcomes()
{
    QFETCH(QJsonObject, answer);
    QFETCH(bool, ok);
    QFETCH(QString, code);
    env.server.on("POST", u"/hr/employee/restore"_s, Answer::json(answer));
    const Api::Result<> result =
        await(HrApi::restore(testFlight(QStringLiteral("hr.employee.restore")), kActor, 5));
    QCOMPARE(result.has_value(), ok);
    if (!ok)
        QCOMPARE(result.error().code, code);
}

// Follows a refusal through to the words shown. The body decides, not the status: a 500 that
// carries a readable refusal is worded by its code and not reported as an unreadable page.
void TestHrApi::postAnswers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("shown");
    QTest::newRow("refusal with status 500")
        << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"not_found"_s}}, 500)
        << u"Запись не найдена — возможно, её удалили только что."_s;
    QTest::newRow("ok as a text is a failure")
        << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}}) << u"Не удалось выполнить операцию."_s;
    QTest::newRow("no error key") << Answer::json(QJsonObject{{u"ok"_s, false}})
                                  << u"Не удалось выполнить операцию."_s;
}

void TestHrApi::postAnswers()
{
    QFETCH(Answer, answer);
    QFETCH(QString, shown);
    env.server.on("POST", u"/hr/employee/restore"_s, answer);
    const Api::Result<> result =
        await(HrApi::restore(testFlight(QStringLiteral("hr.employee.restore")), kActor, 5));
    QVERIFY(!result);
    // refused() tells the server's own "no" from a request that got no readable answer. Callers
    // can rely on it to know which kind of words they hold.
    QVERIFY(result.error().refused());
    QCOMPARE(result.error().words, shown);
}

// These cases bring no JSON object at all. A page or an array is unreadable, silence runs into the
// time-out, and Failure::Refused means that the connection was refused, not that the server
// declined the action.
void TestHrApi::postFailures_data()
{
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("message");
    QTest::newRow("html 502") << Failure::HtmlPage << QString::fromUtf8(Api::kUnreadable);
    QTest::newRow("json array") << Failure::JsonArray << QString::fromUtf8(Api::kUnreadable);
    QTest::newRow("time-out") << Failure::Silent << u"Превышено время ожидания ответа сервера."_s;
    QTest::newRow("refused") << Failure::Refused << QString::fromUtf8(Api::kNoConnection);
}

void TestHrApi::postFailures()
{
    QFETCH(Failure, failure);
    QFETCH(QString, message);
    FailingServer failing(env.server, "POST", u"/hr/employee/fire"_s, failure);
    const Api::Result<> result =
        await(HrApi::fire(testFlight(QStringLiteral("hr.employee.fire")), kActor, 5, u"2026-12-01"_s));
    QVERIFY(!result);
    QVERIFY(!result.error().refused());
    // A local failure is shown in its own words: it is not in the table of codes.
    QCOMPARE(result.error().words, message);
}

// Reads a list in which the fields are incomplete and loosely typed: items keep the server's
// order, a missing field does not fail the read, and the number 17 becomes the text "17".
void TestHrApi::employeesReads()
{
    env.server.on("GET", u"/hr/employees"_s,
                  okAnswer({{u"items"_s, QJsonArray{QJsonObject{{u"id"_s, 3}, {u"fio"_s, u"Б"_s}},
                                                    QJsonObject{{u"id"_s, 1}, {u"tabNum"_s, 17}}}},
                            {u"canSeePay"_s, true},
                            {u"canEdit"_s, u"true"_s}}));
    const Api::Result<HrStaff> result = await(HrApi::employees(kActor, true));
    QVERIFY(result);
    QCOMPARE(result->items.size(), 2);
    QCOMPARE(result->items[0].id, 3);
    QCOMPARE(result->items[1].tabNum, u"17"_s);
    QVERIFY(result->canSeePay);
    QVERIFY(!result->canEdit); // only the JSON literal true grants
    const auto request = env.server.lastRequest(u"/hr/employees"_s);
    QCOMPARE(request->queryValue(u"actor"_s), kActor);
    QCOMPARE(request->queryValue(u"withFired"_s), u"1"_s);

    // Without the flag, withFired is left out altogether and not sent as 0, so the actor is the
    // single query item.
    await(HrApi::employees(kActor));
    QVERIFY(!env.server.lastRequest(u"/hr/employees"_s)->query.contains({u"withFired"_s, u"1"_s}));
    QCOMPARE(env.server.lastRequest(u"/hr/employees"_s)->query.size(), 1);
}

// The error column has two meanings. For a refusal it holds the code, which the test turns into
// words through errorText(); for the other rows it holds the finished words. The row with ok as a
// text is a refusal without a code, hence its empty string.
void TestHrApi::employeesFails_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("error");
    const QString unreadable = QString::fromUtf8(Api::kUnreadable);
    QTest::newRow("html with 500") << Answer::raw("<html>oops</html>", "text/html", 500) << unreadable;
    QTest::newRow("ok as text") << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}, {u"items"_s, QJsonArray{}}})
                                << QString();
    QTest::newRow("refusal kept") << Answer::json(
                                         QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}})
                                  << u"no_permission"_s;
    QTest::newRow("items an object") << okAnswer({{u"items"_s, QJsonObject{}}}) << unreadable;
    // One element that is not an object fails the whole list: dropping it quietly would show a
    // shorter staff as if it were complete.
    QTest::newRow("items hold a text")
        << okAnswer({{u"items"_s, QJsonArray{QJsonObject{}, u"x"_s}}}) << unreadable;
    QTest::newRow("time-out") << Answer::none() << u"Превышено время ожидания ответа сервера."_s;
}

void TestHrApi::employeesFails()
{
    QFETCH(Answer, answer);
    QFETCH(QString, error);
    env.server.on("GET", u"/hr/employees"_s, answer);
    const Api::Result<HrStaff> result = await(HrApi::employees(kActor));
    QVERIFY(!result);
    // A refusal is worded by its code; an answer that did not read, or none, by what became of it.
    QCOMPARE(result.error().words, result.error().refused() ? HrApi::errorText(error) : error);
}

// A card must have "employee" as an object, or the answer is unreadable even though ok is true. A
// 404 with a JSON refusal keeps its code, as the status alone does not decide.
void TestHrApi::employeeCard_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("error");
    QTest::newRow("card") << okAnswer({{u"employee"_s, QJsonObject{{u"id"_s, 9}}}, {u"canEdit"_s, true}})
                          << true << QString();
    QTest::newRow("employee not an object")
        << okAnswer({{u"employee"_s, u"9"_s}}) << false << QString::fromUtf8(Api::kUnreadable);
    QTest::newRow("not found with 404")
        << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"not_found"_s}}, 404) << false
        << u"not_found"_s;
}

void TestHrApi::employeeCard()
{
    QFETCH(Answer, answer);
    QFETCH(bool, ok);
    QFETCH(QString, error);
    env.server.on("GET", u"/hr/employee/9"_s, answer);
    const Api::Result<HrCard> result = await(HrApi::employee(kActor, 9));
    QCOMPARE(result.has_value(), ok);
    if (ok) {
        QCOMPARE(result->employee.id, 9);
        QVERIFY(result->canEdit);
    } else {
        // A refusal is worded by its code; an answer that did not read, or none, by what became of it.
        QCOMPARE(result.error().words, result.error().refused() ? HrApi::errorText(error) : error);
    }
    // Checked for the failing rows as well: the actor goes out whatever the answer turns out to
    // be.
    QCOMPARE(env.server.lastRequest(u"/hr/employee/9"_s)->queryValue(u"actor"_s), kActor);
}

// The server gives both calls the same three departments, so the filter works on the client. With
// it on, the department with 0 people and the one with no count are both dropped, which leaves one
// of three.
void TestHrApi::deptsFilter()
{
    env.server.on("GET", u"/hr/depts"_s,
                  okAnswer({{u"depts"_s, QJsonArray{QJsonObject{{u"name"_s, u"УТО"_s}, {u"people"_s, 3}},
                                                    QJsonObject{{u"name"_s, u"АСУП"_s}, {u"people"_s, 0}},
                                                    QJsonObject{{u"name"_s, u"УМО"_s}}}}}));
    QCOMPARE(await(HrApi::depts(kActor))->size(), 3);
    const QList<HrDept> withPeople = *await(HrApi::depts(kActor, true));
    QCOMPARE(withPeople.size(), 1);
    QCOMPARE(withPeople[0].name, u"УТО"_s);
    QCOMPARE(withPeople[0].people, 3);

    // A list that does not read, or a refusal, fails the read: it is never shown as no departments.
    env.server.on("GET", u"/hr/depts"_s, okAnswer({{u"depts"_s, u"УТО"_s}}));
    const Api::Result<QList<HrDept>> unreadable = await(HrApi::depts(kActor));
    QVERIFY(!unreadable);
    QCOMPARE(unreadable.error().words, QString::fromUtf8(Api::kUnreadable));
    // Asked with the filter on, so a refusal cannot pass for a list that the filter has emptied.
    env.server.on("GET", u"/hr/depts"_s, refusal(u"no_permission"_s));
    const Api::Result<QList<HrDept>> refused = await(HrApi::depts(kActor, true));
    QVERIFY(!refused);
    QCOMPARE(refused.error().words, HrApi::errorText(u"no_permission"_s));
}

// The bodies are compared as bytes, which fixes the order of the keys. The caller's fields come
// first, then the id where there is one, then actorEmail, and for an addition the force flag at
// the end. The flag is sent as false too, not left out.
void TestHrApi::bodiesSent_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("add") << u"add"_s << u"/hr/employee/add"_s
                         << QByteArray(
                                R"({"fio":"Ф","dept":"УТО","actorEmail":"hr+1@quilmo.local","force":false})");
    QTest::newRow("add forced")
        << u"force"_s << u"/hr/employee/add"_s
        << QByteArray(R"({"fio":"Ф","dept":"УТО","actorEmail":"hr+1@quilmo.local","force":true})");
    QTest::newRow("update") << u"update"_s << u"/hr/employee/update"_s
                            << QByteArray(
                                   R"({"fio":"Ф","dept":"УТО","id":12,"actorEmail":"hr+1@quilmo.local"})");
    QTest::newRow("delete") << u"delete"_s << u"/hr/employee/delete"_s
                            << QByteArray(R"({"id":12,"actorEmail":"hr+1@quilmo.local"})");
    // The date sits between the id and the actor and is passed on in the ISO form the caller gave.
    QTest::newRow("fire") << u"fire"_s << u"/hr/employee/fire"_s
                          << QByteArray(
                                 R"({"id":12,"fireDate":"2026-12-01","actorEmail":"hr+1@quilmo.local"})");
    QTest::newRow("restore") << u"restore"_s << u"/hr/employee/restore"_s
                             << QByteArray(R"({"id":12,"actorEmail":"hr+1@quilmo.local"})");
}

void TestHrApi::bodiesSent()
{
    QFETCH(QString, op);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    env.server.on("POST", path, okAnswer());
    const Api::JsonBody fields{{u"fio"_s, u"Ф"_s}, {u"dept"_s, u"УТО"_s}};
    // add() returns a value where the other writes return none. Mapping it to nothing lets all of
    // them share one variable, and an error would still come through.
    const auto added = [](const Api::Result<HrAdded> &result) { return result.map([](const HrAdded &) {}); };
    Api::Result<> answer;
    // The op column picks the call, and a name that matches none of the branches ends in
    // restore().
    if (op == u"add")
        answer = added(await(HrApi::add(testFlight(QStringLiteral("hr.employee.add")), kActor, fields)));
    else if (op == u"force")
        answer =
            added(await(HrApi::add(testFlight(QStringLiteral("hr.employee.add")), kActor, fields, true)));
    else if (op == u"update")
        answer = await(HrApi::update(testFlight(u"hr.employee.update"_s), kActor, 12, fields));
    else if (op == u"delete")
        answer = await(HrApi::deleteEmployee(testFlight(QStringLiteral("hr.employee.delete")), kActor, 12));
    else if (op == u"fire")
        answer =
            await(HrApi::fire(testFlight(QStringLiteral("hr.employee.fire")), kActor, 12, u"2026-12-01"_s));
    else
        answer = await(HrApi::restore(testFlight(QStringLiteral("hr.employee.restore")), kActor, 12));
    QVERIFY(answer);
    // Looked up by the row's path, so a call that went to another address leaves no request here
    // to compare.
    const auto request = env.server.lastRequest(path);
    QCOMPARE(request->body, body);
    QCOMPARE(request->headers.value("content-type"), QByteArray("application/json"));
    // The actor is already in the body, so a write must not repeat it in the address.
    QVERIFY(request->query.isEmpty());
}

// No widget is made here, so the test runs on a core application without a GUI.
QTEST_GUILESS_MAIN(TestHrApi)
#include "tst_hr_api.moc"
