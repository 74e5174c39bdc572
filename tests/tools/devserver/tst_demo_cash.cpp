/*
 * Drives the cash desk of a demo server through the client API: who may read it and post to it,
 * which code each refusal carries, and how a salary sheet is paid and rejected. All tests share
 * one server, and Qt Test runs them in the order they are declared, so postings made by one test
 * are in the balance and the list seen by the next.
 */
#include "core/net/api_base.h"
#include "demo.h"
#include "finance/cash_api.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const auto kCashier = u"finance@quilmo.local"_s;
// The eight signature bytes and a word, with no image chunks. Postings that succeed with it show
// that the desk takes a signature without a complete picture. The explicit length fixes how many
// bytes are copied.
const QByteArray kPng = QByteArray("\x89PNG\r\n\x1a\n", 8) + "demo";

} // namespace

class TestDemoCash : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Demo::installAll(env.server); }
    void rights();
    void postingCodes();
    void everyoneListed();
    void salaryPaths();

private:
    qint64 employeeId();

    TestEnv env;
};

// Asks the staff register for the id of its seventh person. A shorter list would give 0, because a
// missing JSON value converts to 0, and 0 is the id that postingCodes expects to be refused as
// no_employee.
qint64 TestDemoCash::employeeId()
{
    const auto staff = await(Api::get(u"/hr/employees?actor=finance%40quilmo.local"_s, 2s)).object();
    return staff->value(u"items"_s).toArray().at(6).toObject().value(u"id"_s).toInteger();
}

void TestDemoCash::rights()
{
    const auto cashier = await(CashApi::state(kCashier, {}, {}));
    QVERIFY(cashier);
    QVERIFY(cashier->canManage);
    QVERIFY(cashier->ops.size() > 100);
    QCOMPARE(cashier->sheets.size(), 6);
    // The balance is optional, so it is tested for presence before it is read.
    QVERIFY(cashier->balance && *cashier->balance > 0);
    const auto director = await(CashApi::state(u"director@quilmo.local"_s, {}, {}));
    QVERIFY(director);
    QVERIFY(!director->canManage);
    QCOMPARE(await(CashApi::state(u"buyer@quilmo.local"_s, {}, {})).error().code, u"no_permission"_s);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    // The last two arguments bound the dates. With today as both ends the list must be shorter
    // than the unbounded one, so the demo data has to hold operations from other days too.
    QVERIFY(await(CashApi::state(kCashier, today, today))->ops.size() < cashier->ops.size());
}

void TestDemoCash::postingCodes()
{
    const qint64 emp = employeeId();
    // Each refusal here spoils one part of an otherwise acceptable posting, so the code can have
    // only one cause: first no signature, then a one-letter reason, then employee 0, then an
    // amount above the balance.
    QCOMPARE(
        await(CashApi::add(testFlight(u"cash.add"_s), kCashier, u"100"_s, emp, u"out"_s, u"Расходники"_s, {}))
            .error()
            .code,
        u"need_sign"_s);
    QCOMPARE(await(CashApi::add(testFlight(u"cash.add"_s), kCashier, u"100"_s, emp, u"out"_s, u"Р"_s, kPng))
                 .error()
                 .code,
             u"need_reason"_s);
    QCOMPARE(
        await(CashApi::add(testFlight(u"cash.add"_s), kCashier, u"100"_s, 0, u"out"_s, u"Расходники"_s, kPng))
            .error()
            .code,
        u"no_employee"_s);
    const auto broke = await(CashApi::add(testFlight(u"cash.add"_s), kCashier, u"900000000"_s, emp, u"out"_s,
                                          u"Расходники"_s, kPng));
    QCOMPARE(broke.error().code, u"no_money"_s);
    // The balance travels as a money text with its kopecks.
    const Api::JsonBody tooMuch{{u"actorEmail"_s, kCashier},
                                {u"kind"_s, u"out"_s},
                                {u"empId"_s, emp},
                                {u"reason"_s, u"Расходники"_s},
                                {u"amount"_s, u"900000000"_s},
                                {u"opDate"_s, QString()},
                                {u"signPng"_s, QString::fromLatin1(kPng.toBase64())},
                                {u"sheetId"_s, 0},
                                {u"receiverId"_s, 0}};
    // Posted by hand so that the raw JSON can be examined. toString() gives an empty string for a
    // JSON number, so the search for a point fails unless the balance is sent as text.
    const auto raw = await(testSend(Api::ActionRequest::post(u"/cash/add"_s, tooMuch, 2s))).object();
    QVERIFY(raw && raw->value(u"balance"_s).toString().contains(u'.'));
    // One unit paid in cannot run into no_money, which leaves the director's missing right as the
    // reason for refusal.
    QCOMPARE(await(CashApi::add(testFlight(u"cash.add"_s), u"director@quilmo.local"_s, u"1"_s, emp, u"in"_s,
                                u"Возврат"_s, kPng))
                 .error()
                 .code,
             u"no_permission"_s);

    // This arms the loss of one signature and must come right before the posting it is meant for.
    // That posting still succeeds but reports signFailed and has no image to fetch, while the next
    // one keeps its signature. The amount also shows that a space between thousands and a decimal
    // comma are accepted.
    await(testSend(Api::ActionRequest::post(u"/dev/cash-signfail"_s, Api::JsonBody(), 2s)));
    const auto lost = await(CashApi::add(testFlight(u"cash.add"_s), kCashier, u"1 500,50"_s, emp, u"in"_s,
                                         u"Возврат аванса"_s, kPng));
    QVERIFY(lost);
    QVERIFY(lost->signFailed);
    QVERIFY(!await(CashApi::signImage(kCashier, lost->id)));
    const auto kept = await(
        CashApi::add(testFlight(u"cash.add"_s), kCashier, u"10"_s, emp, u"in"_s, u"Возврат аванса"_s, kPng));
    QVERIFY(kept && !kept->signFailed);
    const auto after = await(CashApi::state(kCashier, {}, {}));
    QVERIFY(after);
    // The 10 was posted after the 1 500,50, so the newest operation stands last in the list.
    QCOMPARE(after->ops.last().amount, 10.0);
    QVERIFY(after->ops.last().hasSign);
}

// Whoever the staff register lists can take money at the desk, the last of the list as well as the first.
void TestDemoCash::everyoneListed()
{
    const auto staff = await(Api::get(u"/hr/employees?actor=finance%40quilmo.local"_s, 2s)).object();
    const QJsonArray people = staff->value(u"items"_s).toArray();
    // Without this check an empty register would skip the loop and the test would pass having
    // tried nobody.
    QVERIFY(people.size() > 41);
    for (const QJsonValue person : people) {
        const qint64 emp = person.toObject().value(u"id"_s).toInteger();
        const auto taken = await(
            CashApi::add(testFlight(u"cash.add"_s), kCashier, u"1"_s, emp, u"out"_s, u"Расходники"_s, kPng));
        // The name goes into the failure message, since the loop would not otherwise show who was
        // refused.
        QVERIFY2(taken, qPrintable(person.toObject().value(u"fio"_s).toString()));
    }
}

void TestDemoCash::salaryPaths()
{
    const auto state = await(CashApi::state(kCashier, {}, {}));
    QVERIFY(state);
    CashSheet last;
    // Picks the salary sheet with the highest id, passing over sheets of other kinds; with salary
    // sheets 3 and 5 it takes 5.
    for (const CashSheet &sheet : state->sheets) {
        if (sheet.isSalary() && sheet.id > last.id)
            last = sheet;
    }
    const auto sheet = await(CashApi::salary(kCashier, last.id));
    QVERIFY(sheet);
    QCOMPARE(sheet->rows.size(), 12);
    const qint64 emp = sheet->rows.at(5).empId;
    const auto detail = await(CashApi::salaryDetail(kCashier, last.id, emp));
    QVERIFY(detail);
    QVERIFY(!detail->days.isEmpty());
    // Closing the same employee's line twice answers already, and the extra true lets the repeated
    // close through.
    QVERIFY(
        await(CashApi::salaryClose(testFlight(QStringLiteral("cash.salary.close")), kCashier, last.id, emp)));
    QCOMPARE(
        await(CashApi::salaryClose(testFlight(QStringLiteral("cash.salary.close")), kCashier, last.id, emp))
            .error()
            .code,
        u"already"_s);
    QVERIFY(await(
        CashApi::salaryClose(testFlight(QStringLiteral("cash.salary.close")), kCashier, last.id, emp, true)));

    // Rejecting takes two calls. Without the final flag the server only asks, listing the lines
    // already paid; with true it wipes them and reports a count or sum above zero.
    const auto ask = await(CashApi::salaryReject(testFlight(QStringLiteral("cash.salary.reject")), kCashier,
                                                 int(last.year), int(last.month), u"Часы"_s));
    QVERIFY(ask && ask->wipeAsked);
    QVERIFY(!ask->paidLines.isEmpty());
    const auto done = await(CashApi::salaryReject(testFlight(QStringLiteral("cash.salary.reject")), kCashier,
                                                  int(last.year), int(last.month), u"Часы"_s, true));
    QVERIFY(done && !done->wipeAsked);
    QVERIFY(done->wiped && *done->wiped > 0);
    // The sheet is gone after the wipe, so any check that needs it has to come before this point.
    QCOMPARE(await(CashApi::salary(kCashier, last.id)).error().code, u"no_sheet"_s);
}

QTEST_MAIN(TestDemoCash)
#include "tst_demo_cash.moc"
