/*
 * Runs the TabApi calls for timesheets under review against a local server and checks both how
 * answers are parsed and what is sent. A case that talks to the server registers an answer on
 * env.server, runs the call through await, then inspects the Result and the request the server
 * recorded. The order matters: the route has to be in place before the call goes out. One env
 * serves the whole class, and init clears its recorded requests between cases. The table-driven
 * cases take their rows from the _data slot of the same name.
 */
#include "hr/hr_api.h"
#include "hr/hr_tab_api.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Lets QTest::addColumn and QFETCH carry an Answer through QVariant. The macro specialises a
// template, so it has to stand at global scope, outside the anonymous namespace.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

const auto kActor = u"hr@quilmo.local"_s;

} // namespace

class TestHrTabReviewApi : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs init before each test function and before each data row, so lastRequest cannot
    // return a request left by an earlier one.
    void init() { env.server.clearRequests(); }
    void pendingReads();
    void pendingFails_data();
    void pendingFails();
    void payLinesRead();
    void payLineHourly_data();
    void payLineHourly();
    void bodiesSent();

private:
    TestEnv env{400ms};
};

void TestHrTabReviewApi::pendingReads()
{
    // The types are mixed: month and payCount arrive as text and one waiting department as a
    // number. Reading must give 11, 4 and "7". The second sheet has little more than an id, which
    // shows what absent fields turn into.
    const QJsonArray sheets{QJsonObject{{u"id"_s, 41},
                                        {u"dept"_s, u"Сварка"_s},
                                        {u"year"_s, 2026},
                                        {u"month"_s, u"11"_s},
                                        {u"status"_s, u"check"_s},
                                        {u"readyBy"_s, u"Мастер"_s},
                                        {u"payCount"_s, u"4"_s},
                                        {u"paySum"_s, 120500.5},
                                        {u"canSign"_s, true},
                                        {u"waitDepts"_s, QJsonArray{u"УТО"_s, 7}}},
                            QJsonObject{{u"id"_s, 42}, {u"canSign"_s, u"true"_s}}};
    env.server.on("GET", u"/hr/tab/pending"_s, okAnswer({{u"viewOnly"_s, true}, {u"sheets"_s, sheets}}));
    const Api::Result<HrTabPending> read = await(TabApi::pending(kActor));
    // QVERIFY leaves the function on failure, so the dereference below is not reached with an
    // error inside.
    QVERIFY(read);
    const HrTabPending &pending = *read;
    QVERIFY(pending.viewOnly);
    QCOMPARE(pending.items.size(), 2);
    const HrTabPendingRow &first = pending.items.at(0);
    QCOMPARE(first.sheet.id, 41);
    QCOMPARE(first.sheet.dept, u"Сварка"_s);
    QCOMPARE(first.sheet.month, 11);
    QCOMPARE(first.sheet.status, u"check"_s);
    QCOMPARE(first.sheet.readyBy, u"Мастер"_s);
    QCOMPARE(first.payCount, 4);
    QCOMPARE(first.paySum, 120500.5);
    QVERIFY(first.canSign);
    // An entry that is not text is kept as its text instead of being dropped: 7 becomes "7".
    QCOMPARE(first.waitDepts, (QStringList{u"УТО"_s, u"7"_s}));
    // Only the literal true lets a user sign.
    QVERIFY(!pending.items.at(1).canSign);
    QVERIFY(pending.items.at(1).waitDepts.isEmpty());
    // The whole query is compared, so a parameter added beside actor would fail here.
    QCOMPARE(env.server.lastRequest(u"/hr/tab/pending"_s)->query,
             (QList<std::pair<QString, QString>>{{u"actor"_s, kActor}}));

    // An ok answer without viewOnly and sheets is a success with nothing in it. That differs from
    // sheets being present with the wrong type, which pendingFails expects to be an error.
    env.server.on("GET", u"/hr/tab/pending"_s, okAnswer());
    const Api::Result<HrTabPending> empty = await(TabApi::pending(kActor));
    QVERIFY(empty);
    QVERIFY(!empty->viewOnly);
    QVERIFY(empty->items.isEmpty());
}

void TestHrTabReviewApi::pendingFails_data()
{
    QTest::addColumn<Answer>("answer");
    // True for the rows whose error code has to be no_permission; the other rows must fail with
    // some other code or none.
    QTest::addColumn<bool>("closed");
    // A 403 is a refusal of the section whatever the body claims.
    QTest::newRow("403 saying ok") << Answer::json(QJsonObject{{u"ok"_s, true}}, 403) << true;
    QTest::newRow("403 html") << Answer::raw("<html/>", "text/html", 403) << true;
    QTest::newRow("refusal") << refusal(u"no_permission"_s) << true;
    // A refusal with a different code is still an error, but does not mean that the section is
    // closed.
    QTest::newRow("another refusal") << refusal(u"bad_actor"_s) << false;
    QTest::newRow("not ok, no error") << Answer::json(QJsonObject{{u"ok"_s, false}}) << false;
    // The text "true" does not count as ok, just as it does not count for canSign in pendingReads.
    QTest::newRow("ok as text") << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}}) << false;
    QTest::newRow("500 html") << Answer::raw("<html>oops</html>", "text/html", 500) << false;
    QTest::newRow("sheets an object") << okAnswer({{u"sheets"_s, QJsonObject{}}}) << false;
    // One entry that is not an object fails the whole answer; it is not skipped to return a
    // shorter list.
    QTest::newRow("a number among sheets")
        << okAnswer({{u"sheets"_s, QJsonArray{QJsonObject{}, 3}}}) << false;
    QTest::newRow("time-out") << Answer::none() << false;
}

void TestHrTabReviewApi::pendingFails()
{
    QFETCH(Answer, answer);
    QFETCH(bool, closed);
    env.server.on("GET", u"/hr/tab/pending"_s, answer);
    const Api::Result<HrTabPending> pending = await(TabApi::pending(kActor));
    // Every row must end in an error, which also makes it valid to read error() below.
    QVERIFY(!pending);
    // The section closed to the user is told by the refusal's code.
    QCOMPARE(pending.error().code == u"no_permission", closed);
}

void TestHrTabReviewApi::payLinesRead()
{
    // normHours comes as text with a decimal comma, "159,5", and has to be read as 159.5. The
    // other figures are plain numbers, among them a negative carryIn whose sign must survive.
    const QJsonObject line{{u"fio"_s, u"Иванов Иван"_s},
                           {u"payMode"_s, u"hour"_s},
                           {u"rate"_s, 350},
                           {u"normHours"_s, u"159,5"_s},
                           {u"nightHours"_s, 8},
                           {u"nightLeaveHours"_s, 2},
                           {u"paidHours"_s, 160},
                           {u"amount"_s, 56000},
                           {u"premium"_s, 1000},
                           {u"deduction"_s, 200},
                           {u"advance"_s, 15000},
                           {u"cardPaid"_s, 20000},
                           {u"vacDays"_s, 3},
                           {u"tripHours"_s, 16},
                           {u"compDays"_s, 1.5},
                           {u"carryIn"_s, -1200.25}};
    // The unknown field extra must not make the reading fail.
    const QJsonObject answer{{u"ok"_s, true}, {u"rows"_s, QJsonArray{line}}, {u"extra"_s, 1}};
    env.server.on("GET", u"/hr/tab/pay/77"_s, Answer::json(answer));
    const Api::Result<QList<HrTabPayLine>> lines = await(TabApi::payLines(kActor, 77));
    QVERIFY(lines);
    QCOMPARE(lines->size(), 1);
    // The call and a direct fromJson have to agree on the line; the remaining fields are then
    // checked on the directly parsed one.
    QCOMPARE(lines->first().fio, HrTabPayLine::fromJson(line).fio);
    QCOMPARE(env.server.lastRequest(u"/hr/tab/pay/77"_s)->query,
             (QList<std::pair<QString, QString>>{{u"actor"_s, kActor}}));

    const HrTabPayLine read = HrTabPayLine::fromJson(line);
    QCOMPARE(read.fio, u"Иванов Иван"_s);
    QVERIFY(read.isHourly());
    QCOMPARE(read.rate, 350.0);
    QCOMPARE(read.normHours, 159.5);
    QCOMPARE(read.nightHours + read.nightLeaveHours, 10.0);
    QCOMPARE(read.paidHours, 160.0);
    QCOMPARE(read.amount, 56000.0);
    QCOMPARE(read.premium, 1000.0);
    QCOMPARE(read.deduction, 200.0);
    QCOMPARE(read.advance, 15000.0);
    QCOMPARE(read.cardPaid, 20000.0);
    QCOMPARE(read.vacDays, 3.0);
    QCOMPARE(read.tripHours, 16.0);
    QCOMPARE(read.compDays, 1.5);
    QCOMPARE(read.carryIn, -1200.25);

    // The route that has just worked now returns a page of HTML. That has to come back as an
    // error, not as an empty list of lines, which would look like a sheet without pay.
    FailingServer failing(env.server, "GET", u"/hr/tab/pay/77"_s, Failure::HtmlPage);
    const Api::Result<QList<HrTabPayLine>> failed = await(TabApi::payLines(kActor, 77));
    QVERIFY(!failed);
}

void TestHrTabReviewApi::payLineHourly_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("hourly");
    QTest::newRow("hour") << u"hour"_s << true;
    QTest::newRow("calendar") << u"calendar"_s << false;
    // A line with an empty mode counts as not hourly.
    QTest::newRow("empty") << QString() << false;
    // The comparison is case-sensitive: "hour" is hourly, "HOUR" is not.
    QTest::newRow("capitals") << u"HOUR"_s << false;
}

void TestHrTabReviewApi::payLineHourly()
{
    QFETCH(QString, mode);
    QFETCH(bool, hourly);
    QCOMPARE(HrTabPayLine::fromJson(QJsonObject{{u"payMode"_s, mode}}).isHourly(), hourly);
}

void TestHrTabReviewApi::bodiesSent()
{
    env.server.on("POST", u"/hr/tab/sign-all"_s, okAnswer({{u"count"_s, 3}}));
    const Api::Result<HrTabCount> signedAll =
        await(TabApi::signAll(testFlight(QStringLiteral("hr.tab.sign-all")), kActor, 2026, 11, u"prod"_s));
    QVERIFY(signedAll);
    QCOMPARE(signedAll->count, 3);
    // The body is compared byte for byte, so the order of the keys and the absence of spaces are
    // part of what is checked.
    QCOMPARE(env.server.lastRequest(u"/hr/tab/sign-all"_s)->body,
             QByteArray(R"({"actorEmail":"hr@quilmo.local","year":2026,"month":11,"stage":"prod"})"));

    env.server.on("POST", u"/hr/card-pay/load"_s, okAnswer({{u"count"_s, 2}, {u"sheets"_s, 5}}));
    // The fields of a row are the name as the sheet spells it, the amount, the employee id and the
    // name from the staff record. The first row thus goes out as empId 3, "Иванов Иван", 1234.56.
    // The negative amount in the second row is sent as it stands.
    const QList<CardPayRow> rows{{u"ИВАНОВ  Иван"_s, 1234.56, 3, u"Иванов Иван"_s},
                                 {u"Пётр Петров"_s, -10, 9, u"Петров Пётр"_s}};
    const Api::Result<HrTabCount> loaded = await(TabApi::cardPayLoad(
        testFlight(QStringLiteral("hr.card-pay.load")), kActor, 2026, 11, u"bank.xlsx"_s, rows));
    QVERIFY(loaded);
    // The staff record's name goes out, not the sheet's spelling; lines keep their sheet order.
    QCOMPARE(env.server.lastRequest(u"/hr/card-pay/load"_s)->body,
             QByteArray(R"({"actorEmail":"hr@quilmo.local","year":2026,"month":11,"fileName":"bank.xlsx",)"
                        R"("rows":[{"empId":3,"fio":"Иванов Иван","amount":1234.56},)"
                        R"({"empId":9,"fio":"Петров Пётр","amount":-10}]})"));

    FailingServer failing(env.server, "POST", u"/hr/card-pay/load"_s, Failure::Silent);
    const Api::Result<HrTabCount> failed = await(TabApi::cardPayLoad(
        testFlight(QStringLiteral("hr.card-pay.load")), kActor, 2026, 11, u"bank.xlsx"_s, rows));
    QVERIFY(!failed);
    // No answer came: no code, and the failure's own words to show.
    QVERIFY(!failed.error().answered());
    QVERIFY(failed.error().code.isEmpty());
    QVERIFY(!failed.error().words.isEmpty());
}

// No widgets are used, so an application object without a GUI is enough. The moc include after it
// is needed because the Q_OBJECT class is defined in this .cpp.
QTEST_GUILESS_MAIN(TestHrTabReviewApi)
#include "tst_hr_tab_review_api.moc"
