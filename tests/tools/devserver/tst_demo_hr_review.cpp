#include "core/net/api_json.h"
#include "demo.h"
#include "hr/hr_api.h"
#include "hr/hr_calendar_api.h"
#include "hr/hr_card_pay.h"
#include "hr/hr_employee.h"
#include "hr/hr_tab_api.h"
#include "support/test_env.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const auto kHr = u"hr@quilmo.local"_s;
const auto kDirector = u"director@quilmo.local"_s;

} // namespace

// The review demo as the client sees it: who may look, the pay, signing a month, the bank's workbook and the
// plan marks that the time sheet follows.
class TestDemoHrReview : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Demo::installAll(env.server); }
    void pendingByRights();
    void bankWorkbookLoads();
    void signAllCodes();
    void planMarkChangesTheSheet();

private:
    TestEnv env;
};

void TestDemoHrReview::pendingByRights()
{
    const HrTabPending hr = await(TabApi::pending(kHr));
    QVERIFY(!hr.failed);
    QVERIFY(!hr.viewOnly);
    const QDate last = QDate::currentDate().addMonths(-1);
    int lastMonth = 0;
    for (const HrTabPendingRow &row : hr.items) {
        if (row.sheet.year == last.year() && row.sheet.month == last.month()) {
            ++lastMonth;
            QVERIFY(row.waitDepts.isEmpty());
        } else {
            QVERIFY(!row.waitDepts.isEmpty());
        }
        QCOMPARE(row.canSign, row.sheet.status == u"check");
    }
    QVERIFY(lastMonth >= 5);
    QVERIFY(await(TabApi::pending(u"buyer@quilmo.local"_s)).closed);
    const HrTabPendingRow &first = hr.items.first();
    const ListRead<HrTabPayLine> pay = await(TabApi::payLines(kHr, first.sheet.id));
    QCOMPARE(pay.items.size(), first.payCount);
}

void TestDemoHrReview::bankWorkbookLoads()
{
    QFile file(Demo::writeBankPayout(env.server.port()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const HrListResult staff = await(HrApi::employees(kHr, true));
    const CardPayParse parse = parseCardPayFile(file.readAll(), staff.items);
    QVERIFY2(parse.ok, qPrintable(parse.error));
    QCOMPARE(parse.unmatched().size(), 1);
    QVERIFY(parse.matched().size() >= 3);
    const QDate last = QDate::currentDate().addMonths(-1);
    const HrTabCount answer =
        await(TabApi::cardPayLoad(kHr, last.year(), last.month(), u"bank.xlsx"_s, parse.matched()));
    QVERIFY(answer.ok);
    QCOMPARE(answer.count, parse.matched().size());
    QVERIFY(answer.sheets >= 1);
}

void TestDemoHrReview::signAllCodes()
{
    const QDate today = QDate::currentDate();
    const QDate last = today.addMonths(-1);
    // This month's directors' sheet still waits for the drafts.
    QCOMPARE(await(TabApi::signAll(kDirector, today.year(), today.month(), u"dir"_s)).code, u"wait_depts"_s);
    QCOMPARE(await(TabApi::signAll(kHr, last.year(), last.month(), u"dir"_s)).code, u"no_permission"_s);
    const HrTabCount signedAll = await(TabApi::signAll(kDirector, last.year(), last.month(), u"dir"_s));
    QVERIFY(signedAll.ok);
    QCOMPARE(signedAll.count, 1);
    QCOMPARE(await(TabApi::signAll(kDirector, last.year(), last.month(), u"dir"_s)).code, u"nothing"_s);
}

void TestDemoHrReview::planMarkChangesTheSheet()
{
    const auto admin = u"admin@quilmo.local"_s;
    const QDate today = QDate::currentDate();
    const auto dept = u"Сварочный участок"_s;
    const HrTabMonth before = await(TabApi::month(admin, dept, today.year(), today.month()));
    QVERIFY2(before.ok, qPrintable(before.error));
    QVERIFY(!before.planRequired);
    const HrTabPlanDepts on = await(TabApi::planDeptSet(admin, dept, true));
    QVERIFY(on.on.contains(dept));
    QVERIFY(await(TabApi::month(admin, dept, today.year(), today.month())).planRequired);
    QCOMPARE(await(TabApi::planDeptSet(u"buyer@quilmo.local"_s, dept, false)).code, u"no_permission"_s);
    QVERIFY(await(TabApi::planDeptSet(admin, dept, false)).ok);

    const HrCalendarYear year = await(HrApi::calendar(admin, today.year() + 1));
    QVERIFY(!year.failed);
    QCOMPARE(year.items.size(), 12);
    QVERIFY(!year.items.first().isFilled());
    QVERIFY(await(HrApi::calendarSet(admin, today.year() + 1, 1, 17, 136)).ok);
    QCOMPARE(await(HrApi::calendar(admin, today.year() + 1)).items.first().normHours, 136.0);
}

QTEST_MAIN(TestDemoHrReview)
#include "tst_demo_hr_review.moc"
