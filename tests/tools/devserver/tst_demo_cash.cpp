#include "core/net/api_base.h"
#include "demo.h"
#include "finance/cash_api.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const auto kCashier = u"finance@quilmo.local"_s;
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

qint64 TestDemoCash::employeeId()
{
    const auto staff = await(Api::get(u"/hr/employees?actor=finance%40quilmo.local"_s, 2s)).object();
    return staff->value(u"items"_s).toArray().at(6).toObject().value(u"id"_s).toInteger();
}

void TestDemoCash::rights()
{
    const CashState cashier = await(CashApi::state(kCashier, {}, {}));
    QVERIFY(cashier.ok);
    QVERIFY(cashier.canManage);
    QVERIFY(cashier.ops.size() > 100);
    QCOMPARE(cashier.sheets.size(), 6);
    QVERIFY(cashier.balance > 0);
    const CashState director = await(CashApi::state(u"director@quilmo.local"_s, {}, {}));
    QVERIFY(director.ok);
    QVERIFY(!director.canManage);
    QCOMPARE(await(CashApi::state(u"buyer@quilmo.local"_s, {}, {})).error, u"no_permission"_s);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    QVERIFY(await(CashApi::state(kCashier, today, today)).ops.size() < cashier.ops.size());
}

void TestDemoCash::postingCodes()
{
    const qint64 emp = employeeId();
    QCOMPARE(await(CashApi::add(kCashier, u"100"_s, emp, u"out"_s, u"Расходники"_s, {})).error(),
             u"need_sign"_s);
    QCOMPARE(await(CashApi::add(kCashier, u"100"_s, emp, u"out"_s, u"Р"_s, kPng)).error(), u"need_reason"_s);
    QCOMPARE(await(CashApi::add(kCashier, u"100"_s, 0, u"out"_s, u"Расходники"_s, kPng)).error(),
             u"no_employee"_s);
    const CashReply broke =
        await(CashApi::add(kCashier, u"900000000"_s, emp, u"out"_s, u"Расходники"_s, kPng));
    QCOMPARE(broke.error(), u"no_money"_s);
    QVERIFY(broke.map.value(u"balance"_s).toString().contains(u'.'));
    QCOMPARE(
        await(CashApi::add(u"director@quilmo.local"_s, u"1"_s, emp, u"in"_s, u"Возврат"_s, kPng)).error(),
        u"no_permission"_s);

    await(Api::post(u"/dev/cash-signfail"_s, Api::JsonBody(), 2s));
    const CashReply lost =
        await(CashApi::add(kCashier, u"1 500,50"_s, emp, u"in"_s, u"Возврат аванса"_s, kPng));
    QVERIFY(lost.ok());
    QVERIFY(Api::asFlag(lost.map.value(u"signFailed"_s)));
    QVERIFY(!await(CashApi::signImage(kCashier, Api::asInt(lost.map.value(u"id"_s)))));
    const CashReply kept = await(CashApi::add(kCashier, u"10"_s, emp, u"in"_s, u"Возврат аванса"_s, kPng));
    QVERIFY(!Api::asFlag(kept.map.value(u"signFailed"_s)));
    const CashState after = await(CashApi::state(kCashier, {}, {}));
    QCOMPARE(after.ops.last().amount, 10.0);
    QVERIFY(after.ops.last().hasSign);
}

// Whoever the staff register lists can take money at the desk, the last of the list as well as the first.
void TestDemoCash::everyoneListed()
{
    const auto staff = await(Api::get(u"/hr/employees?actor=finance%40quilmo.local"_s, 2s)).object();
    const QJsonArray people = staff->value(u"items"_s).toArray();
    QVERIFY(people.size() > 41);
    for (const QJsonValue person : people) {
        const qint64 emp = person.toObject().value(u"id"_s).toInteger();
        const CashReply taken = await(CashApi::add(kCashier, u"1"_s, emp, u"out"_s, u"Расходники"_s, kPng));
        QVERIFY2(taken.ok(), qPrintable(person.toObject().value(u"fio"_s).toString()));
    }
}

void TestDemoCash::salaryPaths()
{
    const CashState state = await(CashApi::state(kCashier, {}, {}));
    CashSheet last;
    for (const CashSheet &sheet : state.sheets) {
        if (sheet.isSalary() && sheet.id > last.id)
            last = sheet;
    }
    const CashReply sheet = await(CashApi::salary(kCashier, last.id));
    QVERIFY(sheet.ok());
    const QJsonArray rows = sheet.map.value(u"rows"_s).toArray();
    QCOMPARE(rows.size(), 12);
    const qint64 emp = rows.at(5).toObject().value(u"empId"_s).toInteger();
    const CashReply detail = await(CashApi::salaryDetail(kCashier, last.id, emp));
    QVERIFY(detail.ok());
    QVERIFY(!detail.map.value(u"detail"_s).toObject().value(u"days"_s).toArray().isEmpty());
    QVERIFY(await(CashApi::salaryClose(kCashier, last.id, emp)).ok());
    QCOMPARE(await(CashApi::salaryClose(kCashier, last.id, emp)).error(), u"already"_s);
    QVERIFY(await(CashApi::salaryClose(kCashier, last.id, emp, true)).ok());

    const CashReply ask = await(CashApi::salaryReject(kCashier, int(last.year), int(last.month), u"Часы"_s));
    QCOMPARE(ask.error(), u"confirm_wipe"_s);
    QVERIFY(!ask.map.value(u"rows"_s).toArray().isEmpty());
    const CashReply done =
        await(CashApi::salaryReject(kCashier, int(last.year), int(last.month), u"Часы"_s, true));
    QVERIFY(done.ok());
    QVERIFY(Api::asDouble(done.map.value(u"wiped"_s)) > 0);
    QCOMPARE(await(CashApi::salary(kCashier, last.id)).error(), u"no_sheet"_s);
}

QTEST_MAIN(TestDemoCash)
#include "tst_demo_cash.moc"
