/*
 * Checks how vacation-plan JSON becomes VacPlan, VacRow and VacSeg values, and what the VacApi
 * calls send and report. The parser tests hand JSON straight to fromJson() or text to vacDate().
 * The request tests first register an answer on the env server, then await the call, then inspect
 * both its result and the request the server recorded. Each _data() function fills the table that
 * the test of the same name runs through once per row. The env member is shared by the whole
 * object, so a request test sets up the path it needs before calling.
 */
#include "hr/hr_api.h"
#include "hr/hr_vac_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;
using Query = QList<std::pair<QString, QString>>;

// QTest keeps table cells by meta-type, and these three types are used as column types in the
// tables below.
Q_DECLARE_METATYPE(LocalServer::Answer)
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<QDate>)

namespace {

// The expected bodies in bodiesSent_data() spell this address out as raw JSON, so a change here
// has to be made there too.
const auto kActor = u"master@quilmo.local"_s;

// A row that mixes forms on purpose: empId and vacationLeft are texts, vacationOnStart and
// plannedDays are numbers, and the second segment is damaged. It has no canEdit key, so whoever
// parses it decides that flag; loadReads() relies on this to see the plan's flag passed down.
QJsonObject fullRow()
{
    return QJsonObject{{u"empId"_s, u"41"_s},
                       {u"tabNum"_s, u"0041"_s},
                       {u"hireDate"_s, u"2020-01-10"_s},
                       {u"fio"_s, u"Иванов <Иван> & сын"_s},
                       {u"dept"_s, u"  Сварка "_s},
                       {u"position"_s, u"Сварщик"_s},
                       {u"schedule"_s, u"3/3"_s},
                       {u"vacationLeft"_s, u"12,5"_s},
                       {u"vacationOnStart"_s, 18.25},
                       {u"firstFrom"_s, u"2026-07-01"_s},
                       {u"plannedDays"_s, 21},
                       {u"segments"_s, QJsonArray{QJsonObject{{u"id"_s, 7},
                                                              {u"from"_s, u"2026-07-01"_s},
                                                              {u"to"_s, u"2026-07-14"_s},
                                                              {u"days"_s, 14},
                                                              {u"note"_s, u"море"_s}},
                                                  QJsonObject{{u"id"_s, u"8"_s},
                                                              {u"from"_s, u"2025-13-01"_s},
                                                              {u"to"_s, QJsonValue::Null},
                                                              {u"days"_s, u"abc"_s}}}}};
}

} // namespace

class TestHrVacApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls init() before every data row as well as every plain test, so lastRequest() in
    // one row is not satisfied by a request that an earlier row made.
    void init() { env.server.clearRequests(); }
    void readsRow();
    void rowEditable_data();
    void rowEditable();
    void figures_data();
    void figures();
    void dateReader_data();
    void dateReader();
    void loadReads();
    void loadGivesNothing_data();
    void loadGivesNothing();
    void loadFailures_data();
    void loadFailures();
    void leftOn_data();
    void leftOn();
    void bodiesSent_data();
    void bodiesSent();
    void postAnswers_data();
    void postAnswers();
    void errorTexts_data();
    void errorTexts();

private:
    TestEnv env{400ms};
};

// Parses without a server, once from a full row and once from an empty object, to fix both the
// conversions and the defaults.
void TestHrVacApi::readsRow()
{
    const auto row = VacRow::fromJson(fullRow(), true);
    QVERIFY(row);
    QCOMPARE(row->empId, 41);
    QCOMPARE(row->fio, u"Иванов <Иван> & сын"_s);
    QCOMPARE(row->dept, u"  Сварка "_s); // grouped after trimming, kept as sent
    QCOMPARE(row->position, u"Сварщик"_s);
    QCOMPARE(row->schedule, u"3/3"_s);
    // Sent as the text "12,5": a decimal comma is read as a decimal point.
    QCOMPARE(row->vacationLeft, 12.5);
    QCOMPARE(row->vacationOnStart, std::optional<double>(18.25));
    QCOMPARE(row->firstFrom, u"2026-07-01"_s);
    QCOMPARE(row->plannedDays, 21);
    // The JSON has no canEdit of its own, so this is the second argument of fromJson() coming
    // through.
    QVERIFY(row->canEdit);
    QCOMPARE(row->segments.size(), 2);
    const VacSeg &first = row->segments.at(0);
    QCOMPARE(first.id, 7);
    QCOMPARE(first.from, u"2026-07-01"_s);
    QCOMPARE(first.to, u"2026-07-14"_s);
    QCOMPARE(first.days, 14);
    QCOMPARE(first.note, u"море"_s);
    // A damaged segment is kept as written: it is listed, only its days are not marked.
    const VacSeg &odd = row->segments.at(1);
    // The id was sent as the text "8" and still becomes a number.
    QCOMPARE(odd.id, 8);
    QCOMPARE(odd.from, u"2025-13-01"_s);
    // Sent as JSON null. QString compares null and empty as equal, so this accepts either form.
    QCOMPARE(odd.to, QString());
    // The text "abc" gives 0 days instead of making the whole row fail.
    QCOMPARE(odd.days, 0);
    QCOMPARE(odd.note, QString());

    // An empty object is still a valid row. The two figures differ when absent: vacationLeft falls
    // back to 0.0, while vacationOnStart stays without a value.
    const auto bare = VacRow::fromJson(QJsonObject{}, false);
    QVERIFY(bare);
    QCOMPARE(bare->vacationLeft, 0.0);
    QVERIFY(!bare->vacationOnStart);
    QVERIFY(bare->segments.isEmpty());
}

// The plan's flag is only a default. Once a row has the key, the row decides in both directions,
// and nothing but a JSON true makes it editable.
void TestHrVacApi::rowEditable_data()
{
    QTest::addColumn<bool>("plan");
    QTest::addColumn<QJsonValue>("row"); // undefined: the key is left out
    QTest::addColumn<bool>("editable");
    QTest::newRow("editable plan, no key") << true << QJsonValue(QJsonValue::Undefined) << true;
    QTest::newRow("read-only plan, no key") << false << QJsonValue(QJsonValue::Undefined) << false;
    QTest::newRow("editable plan, row false") << true << QJsonValue(false) << false;
    QTest::newRow("read-only plan, row true") << false << QJsonValue(true) << true;
    // A null counts as a key that is present, so the row does not fall back to the plan's true and
    // ends up read-only.
    QTest::newRow("editable plan, row null") << true << QJsonValue(QJsonValue::Null) << false;
    QTest::newRow("editable plan, row text true") << true << QJsonValue(u"true"_s) << false;
}

void TestHrVacApi::rowEditable()
{
    QFETCH(bool, plan);
    QFETCH(QJsonValue, row);
    QJsonObject json{{u"empId"_s, 1}};
    if (!row.isUndefined())
        json.insert(u"canEdit"_s, row);
    const auto read = VacPlan::fromJson(QJsonObject{{u"canEdit"_s, plan}, {u"rows"_s, QJsonArray{json}}});
    QVERIFY(read);
    // The row's own flag must not leak back into the plan's.
    QCOMPARE(read->canEdit, plan);
    QTEST(read->items.at(0).canEdit, "editable");
}

// Missing and null mean no figure, which must stay distinct from a real zero. Text goes through
// the number reader, so " 12,5 " gives 12.5, and unreadable text gives 0.0, not an empty value.
void TestHrVacApi::figures_data()
{
    QTest::addColumn<QJsonValue>("onStart");
    QTest::addColumn<std::optional<double>>("read");
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << std::optional<double>();
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << std::optional<double>();
    QTest::newRow("zero is a figure") << QJsonValue(0) << std::optional<double>(0.0);
    QTest::newRow("negative") << QJsonValue(-3.5) << std::optional<double>(-3.5);
    QTest::newRow("decimal comma") << QJsonValue(u" 12,5 "_s) << std::optional<double>(12.5);
    QTest::newRow("unreadable text") << QJsonValue(u"abc"_s) << std::optional<double>(0.0);
}

void TestHrVacApi::figures()
{
    QFETCH(QJsonValue, onStart);
    QJsonObject json;
    if (!onStart.isUndefined())
        json.insert(u"vacationOnStart"_s, onStart);
    QTEST(VacRow::fromJson(json, false)->vacationOnStart, "read");
}

// The day is taken as written, after trimming, with no conversion between time zones. The whole
// text must be valid: a wrong calendar day, one-digit parts or a bad time gives no date.
void TestHrVacApi::dateReader_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<QDate>>("day");
    const std::optional<QDate> none;
    const std::optional<QDate> march1 = QDate(2026, 3, 1);
    QTest::newRow("date") << u"2026-03-01"_s << march1;
    QTest::newRow("blanks around") << u"  2026-03-01\t"_s << march1;
    QTest::newRow("date-time") << u"2026-03-01T10:15:00"_s << march1;
    // Converted to a zone three hours ahead of UTC, this moment would already be 2 March; the
    // expected day stays 1 March.
    QTest::newRow("date-time in UTC") << u"2026-03-01T23:59:59Z"_s << march1;
    QTest::newRow("late in its own zone") << u"2026-03-01T23:30:00+03:00"_s << march1;
    QTest::newRow("with milliseconds") << u"2026-03-01T00:00:00.250"_s << march1;
    QTest::newRow("leap day") << u"2028-02-29"_s << std::optional<QDate>(QDate(2028, 2, 29));
    QTest::newRow("month 13") << u"2025-13-01"_s << none;
    QTest::newRow("30 February") << u"2026-02-30"_s << none;
    QTest::newRow("empty") << QString() << none;
    QTest::newRow("blank") << u"   "_s << none;
    QTest::newRow("short parts") << u"2026-3-1"_s << none;
    QTest::newRow("points") << u"01.03.2026"_s << none;
    // The first ten characters are a good date, yet the result is empty, so cutting the text at
    // the T would not be enough.
    QTest::newRow("broken time") << u"2026-03-01Tnoon"_s << none;
}

void TestHrVacApi::dateReader()
{
    QFETCH(QString, text);
    QTEST(vacDate(text), "day");
}

// Follows a plan through the HTTP call: the first answer checks rows and the query, the second
// checks what an almost empty answer turns into.
void TestHrVacApi::loadReads()
{
    // Carries its own canEdit false under an editable plan, while the full row next to it has no
    // key and takes the plan's true.
    const QJsonObject second{{u"empId"_s, 42}, {u"fio"_s, u"Петров"_s}, {u"canEdit"_s, false}};
    env.server.on(
        "GET", u"/hr/vac-plan"_s,
        okAnswer({{u"year"_s, u"2026"_s}, {u"canEdit"_s, true}, {u"rows"_s, QJsonArray{fullRow(), second}}}));
    const auto plan = await(VacApi::load(kActor, 2026));
    QVERIFY(plan);
    QVERIFY(plan->canEdit);
    QCOMPARE(plan->items.size(), 2);
    QCOMPARE(plan->items.at(0).empId, 41);
    QVERIFY(plan->items.at(0).canEdit);
    QCOMPARE(plan->items.at(1).fio, u"Петров"_s);
    QVERIFY(!plan->items.at(1).canEdit);
    const auto request = env.server.lastRequest(u"/hr/vac-plan"_s);
    QVERIFY(request);
    // Query is a list of pairs, so the order of the parameters is compared too: actor first, then
    // year.
    QCOMPARE(request->query, (Query{{u"actor"_s, kActor}, {u"year"_s, u"2026"_s}}));

    // Null rows load as an empty plan, not as an error, and a missing canEdit reads as false.
    env.server.on("GET", u"/hr/vac-plan"_s, okAnswer({{u"rows"_s, QJsonValue::Null}}));
    const auto empty = await(VacApi::load(kActor, 2027));
    QVERIFY(empty);
    QVERIFY(!empty->canEdit);
    QVERIFY(empty->items.isEmpty());
}

// A plan is taken whole or not at all. The ok field must be the JSON value true, and a single row
// or segment of the wrong type fails the load. The ok and refusal cases carry a good row, so the
// failure cannot come from absent rows.
void TestHrVacApi::loadGivesNothing_data()
{
    QTest::addColumn<Answer>("answer");
    const QJsonArray rows{fullRow()};
    QTest::newRow("ok as text") << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}, {u"rows"_s, rows}});
    QTest::newRow("ok as 1") << Answer::json(QJsonObject{{u"ok"_s, 1}, {u"rows"_s, rows}});
    QTest::newRow("no ok") << Answer::json(QJsonObject{{u"rows"_s, rows}});
    QTest::newRow("refusal") << refusal(u"forbidden"_s, {{u"rows"_s, rows}});
    // The good row before the 5 does not save the plan: a bad entry is not skipped.
    QTest::newRow("a row that is a number") << okAnswer({{u"rows"_s, QJsonArray{fullRow(), 5}}});
    QTest::newRow("rows an object") << okAnswer({{u"rows"_s, fullRow()}});
    QJsonObject badSegment = fullRow();
    // insert() replaces the segments that fullRow() put there, leaving the rest of the row valid.
    badSegment.insert(u"segments"_s, QJsonArray{u"2026-07-01"_s});
    QTest::newRow("a segment that is a text") << okAnswer({{u"rows"_s, QJsonArray{fullRow(), badSegment}}});
    QJsonObject segmentsText = fullRow();
    segmentsText.insert(u"segments"_s, u"none"_s);
    QTest::newRow("segments a text") << okAnswer({{u"rows"_s, QJsonArray{segmentsText}}});
    QTest::newRow("json with 500") << Answer::json(QJsonObject{{u"ok"_s, false}}, 500);
}

void TestHrVacApi::loadGivesNothing()
{
    QFETCH(Answer, answer);
    env.server.on("GET", u"/hr/vac-plan"_s, answer);
    const Api::Result<VacPlan> plan = await(VacApi::load(kActor, 2026));
    QVERIFY(!plan);
    // The server did reply in each of these cases, even with status 500, so the error must say so,
    // unlike a refused connection or a silent server.
    QVERIFY(plan.error().answered());
}

void TestHrVacApi::loadFailures_data()
{
    QTest::addColumn<Failure>("failure");
    for (Failure failure : {Failure::Refused, Failure::Silent, Failure::HtmlPage, Failure::JsonArray})
        QTest::newRow(failureName(failure)) << failure;
}

// Each failure must end in an error, and answered() must tell a useless reply from no reply.
void TestHrVacApi::loadFailures()
{
    QFETCH(Failure, failure);
    const FailingServer failing(env.server, "GET", u"/hr/vac-plan"_s, failure);
    const Api::Result<VacPlan> plan = await(VacApi::load(kActor, 2026));
    QVERIFY(!plan);
    // An HTML page or a JSON array counts as answered; Refused and Silent do not.
    QCOMPARE(plan.error().answered(), failure == Failure::HtmlPage || failure == Failure::JsonArray);
    QVERIFY(!await(VacApi::leftOn(kActor, 1, u"2026-07-01"_s)));
}

// Here a null or missing figure is an error, unlike vacationLeft in a row, which falls back to
// 0.0. Zero is a proper answer. The rejected cases with left 3 show that a readable figure is
// ignored unless ok is the JSON value true.
void TestHrVacApi::leftOn_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<std::optional<double>>("left");
    const std::optional<double> none;
    QTest::newRow("a figure") << okAnswer({{u"left"_s, 17.5}}) << std::optional<double>(17.5);
    QTest::newRow("zero") << okAnswer({{u"left"_s, 0}}) << std::optional<double>(0.0);
    QTest::newRow("a text with a comma") << okAnswer({{u"left"_s, u"7,25"_s}}) << std::optional<double>(7.25);
    QTest::newRow("null") << okAnswer({{u"left"_s, QJsonValue::Null}}) << none;
    QTest::newRow("missing") << okAnswer() << none;
    QTest::newRow("ok as text") << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}, {u"left"_s, 3}}) << none;
    QTest::newRow("refusal") << refusal(u"no_employee"_s, {{u"left"_s, 3}}) << none;
    QTest::newRow("html with 502") << Answer::raw("<html>bad gateway</html>", "text/html", 502) << none;
}

void TestHrVacApi::leftOn()
{
    QFETCH(Answer, answer);
    const QString path = u"/hr/vac-plan/left-on"_s;
    env.server.on("GET", path, answer);
    const Api::Result<double> read = await(VacApi::leftOn(kActor, 41, u"2026-07-01"_s));
    // Folds the result into an optional so that one column covers both outcomes: an error becomes
    // nullopt, and a figure of 0 stays different from it.
    QTEST(read ? std::optional(*read) : std::nullopt, "left");
    const auto request = env.server.lastRequest(path);
    QVERIFY(request);
    // Checked for the failing answers as well, since the request has to be right whatever comes
    // back.
    QCOMPARE(request->query,
             (Query{{u"actor"_s, kActor}, {u"empId"_s, u"41"_s}, {u"date"_s, u"2026-07-01"_s}}));
}

// Bodies are compared byte by byte, including key order. QJsonObject writes its keys sorted, which
// would put note before to, so building these bodies through it would break the add rows.
void TestHrVacApi::bodiesSent_data()
{
    using Op = std::function<QCoro::Task<Api::Result<>>()>;
    QTest::addColumn<Op>("op");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("body");
    // The lambdas are stored in the table and run later in bodiesSent(), after this function has
    // returned, so they capture the address by value.
    const QString a = kActor;
    QTest::newRow("add with a note")
        << Op([a] {
               return VacApi::add(testFlight(QStringLiteral("hr.vac.add")), a, 41, u"2026-07-01"_s,
                                  u"2026-07-14"_s, u"море"_s);
           })
        << u"/hr/vac-plan/add"_s
        << QByteArray(R"({"actorEmail":"master@quilmo.local","empId":41,"from":"2026-07-01",)"
                      R"("to":"2026-07-14","note":"море"})");
    // A null QString must go out as an empty string: the note key is neither dropped nor sent as
    // null. The equal dates also cover a one-day vacation.
    QTest::newRow("add without a note keeps the key")
        << Op([a] {
               return VacApi::add(testFlight(QStringLiteral("hr.vac.add")), a, 5, u"2026-08-03"_s,
                                  u"2026-08-03"_s, QString());
           })
        << u"/hr/vac-plan/add"_s
        << QByteArray(R"({"actorEmail":"master@quilmo.local","empId":5,"from":"2026-08-03",)"
                      R"("to":"2026-08-03","note":""})");
    // The id is 2^53 + 1, which a double cannot hold: passing through one would turn
    // 9007199254740993 into 9007199254740992. The id has to stay an integer all the way into the
    // body.
    QTest::newRow("del") << Op([a] {
        return VacApi::del(testFlight(QStringLiteral("hr.vac.del")), a, 9007199254740993LL);
    }) << u"/hr/vac-plan/del"_s
                         << QByteArray(R"({"actorEmail":"master@quilmo.local","id":9007199254740993})");
}

// Runs each stored call against a refusing server, so one pass checks both the request as sent and
// the way the refusal code comes back.
void TestHrVacApi::bodiesSent()
{
    using Op = std::function<QCoro::Task<Api::Result<>>()>;
    QFETCH(Op, op);
    QFETCH(QString, path);
    QFETCH(QByteArray, body);
    env.server.on("POST", path, refusal(u"overlap"_s));
    const Api::Result<> answer = await(op());
    QVERIFY(!answer);
    QCOMPARE(answer.error().code, u"overlap"_s);
    const auto request = env.server.lastRequest(path);
    QVERIFY(request);
    QCOMPARE(request->body, body);
    // In a POST the actor travels in the body as actorEmail, not in the query as it does for the
    // GET calls.
    QVERIFY(request->query.isEmpty());
    QCOMPARE(request->headers.value("content-type"), QByteArray("application/json"));
}

void TestHrVacApi::postAnswers_data()
{
    QTest::addColumn<Failure>("failure");
    for (Failure failure : {Failure::Refused, Failure::Silent, Failure::HtmlPage, Failure::JsonArray})
        QTest::newRow(failureName(failure)) << failure;
}

// Separates a failed exchange from a refusal by the server. A failure has words but no code and is
// not refused(); a JSON object with ok false gives its code.
void TestHrVacApi::postAnswers()
{
    QFETCH(Failure, failure);
    {
        // The inner block ends the life of this object before a normal answer is registered on the
        // same path further down.
        const FailingServer failing(env.server, "POST", u"/hr/vac-plan/del"_s, failure);
        const Api::Result<> answer = await(VacApi::del(testFlight(QStringLiteral("hr.vac.del")), kActor, 3));
        QVERIFY(!answer);
        QVERIFY(!answer.error().refused());
        QVERIFY(answer.error().code.isEmpty());
        // The failure's own words reach the user, not the table's general sentence.
        QVERIFY(!answer.error().words.isEmpty());
        // errorText() with an empty code gives the general sentence, so this fails if the
        // failure's own words were replaced by it.
        QVERIFY(answer.error().words != VacApi::errorText({}));
    }
    // Any status with a JSON object is read as the answer.
    const QJsonObject refused{{u"ok"_s, false}, {u"error"_s, u"no_plan"_s}, {u"extra"_s, 1}};
    // Status 500 does not hide the code, and the unknown extra key does not disturb the reading.
    env.server.on("POST", u"/hr/vac-plan/del"_s, Answer::json(refused, 500));
    const Api::Result<> read = await(VacApi::del(testFlight(QStringLiteral("hr.vac.del")), kActor, 3));
    QVERIFY(!read);
    QCOMPARE(read.error().code, u"no_plan"_s);
}

// Codes are matched exactly, with no trimming or case folding. Anything outside the table, the
// empty code included, gets the general sentence, so a new server code shows that sentence until
// it is given its own text.
void TestHrVacApi::errorTexts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("forbidden") << u"forbidden"_s << u"Нет права менять план отпусков этого участка."_s;
    QTest::newRow("bad dates") << u"bad_dates"_s << u"Даты заданы неверно."_s;
    QTest::newRow("to before from") << u"to_before_from"_s << u"Дата окончания раньше даты начала."_s;
    QTest::newRow("too long") << u"too_long"_s << u"Отпуск длиннее года — проверьте год в дате окончания."_s;
    QTest::newRow("bad year") << u"bad_year"_s << u"План ведётся на текущий и следующий год."_s;
    QTest::newRow("no employee") << u"no_employee"_s << u"Сотрудник не найден."_s;
    QTest::newRow("no plan") << u"no_plan"_s << u"Этот отрезок уже убран."_s;
    QTest::newRow("overlap") << u"overlap"_s
                             << u"Эти даты пересекаются с уже намеченным отпуском этого человека."_s;
    QTest::newRow("past") << u"past"_s
                          << u"Нельзя планировать отпуск на прошедшие даты — только с сегодняшнего дня."_s;
    QTest::newRow("capitals are another code") << u"Overlap"_s << u"Не получилось."_s;
    QTest::newRow("blanks make another code") << u" overlap"_s << u"Не получилось."_s;
    QTest::newRow("a staff code is not ours") << u"not_found"_s << u"Не получилось."_s;
    QTest::newRow("empty") << QString() << u"Не получилось."_s;
}

void TestHrVacApi::errorTexts()
{
    QFETCH(QString, code);
    QTEST(VacApi::errorText(code), "text");
}

// Supplies main() with the application object. The .moc include after it is needed because the
// Q_OBJECT class is defined in a .cpp file, so its generated code has to be compiled in here.
QTEST_MAIN(TestHrVacApi)
#include "tst_hr_vac_api.moc"
