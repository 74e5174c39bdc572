/*
 * Checks the demo's time sheet review with dates worked out from today: last month is ready to be
 * signed, while the current one still waits for departments. The slots read the pending list and
 * its pay lines, load a bank workbook, sign the directors' sheet and switch the plan mark of a
 * department. They share one demo in the order declared, so the pending rows of last month are
 * counted before the signing changes them.
 */
#include "core/net/api_json.h"
#include "demo.h"
#include "hr/hr_api.h"
#include "hr/hr_calendar_api.h"
#include "hr/hr_card_pay.h"
#include "hr/hr_staff_api.h"
#include "hr/hr_tab_api.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

const auto kHr = u"hr@quilmo.local"_s;
const auto kDirector = u"director@quilmo.local"_s;

// The refusal's code, "" when the request went through.
template <typename T> QString errorOf(const Api::Result<T> &answer)
{
    return answer ? QString() : answer.error().code;
}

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
    const Api::Result<HrTabPending> hr = await(TabApi::pending(kHr));
    QVERIFY(hr);
    QVERIFY(!hr->viewOnly);
    // QDate cuts the day down to the length of the target month, so 31 March gives the end of
    // February and the result stays in the previous month.
    const QDate last = QDate::currentDate().addMonths(-1);
    int lastMonth = 0;
    for (const HrTabPendingRow &row : hr->items) {
        // Sheets of last month must wait for no department, and sheets of any other month must
        // name at least one that they wait for.
        if (row.sheet.year == last.year() && row.sheet.month == last.month()) {
            ++lastMonth;
            QVERIFY(row.waitDepts.isEmpty());
        } else {
            QVERIFY(!row.waitDepts.isEmpty());
        }
        // The right to sign has to follow the status of the sheet in both branches, whatever its
        // month.
        QCOMPARE(row.canSign, row.sheet.status == u"check");
    }
    // Without this count the loop would also pass on an empty list. It also guarantees a first row
    // for the checks below.
    QVERIFY(lastMonth >= 5);
    QCOMPARE(await(TabApi::pending(u"buyer@quilmo.local"_s)).error().code, u"no_permission"_s);
    const HrTabPendingRow &first = hr->items.first();
    const Api::Result<QList<HrTabPayLine>> pay = await(TabApi::payLines(kHr, first.sheet.id));
    QVERIFY(pay);
    // The list row carries only a count of pay lines. The lines come from a separate request, and
    // the two must agree.
    QCOMPARE(pay->size(), first.payCount);
}

void TestDemoHrReview::bankWorkbookLoads()
{
    QFile file(Demo::writeBankPayout(env.server.port()));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const Api::Result<HrStaff> staff = await(HrApi::employees(kHr, true));
    QVERIFY(staff);
    // Rows are matched to employees on the client, before anything is sent. Exactly one row of the
    // workbook belongs to nobody in the staff list, and it is left out of the upload.
    const CardPayParse parse = parseCardPayFile(file.readAll(), staff->items);
    QVERIFY2(parse.ok, qPrintable(parse.error));
    QCOMPARE(parse.unmatched().size(), 1);
    QVERIFY(parse.matched().size() >= 3);
    const QDate last = QDate::currentDate().addMonths(-1);
    const Api::Result<HrTabCount> answer =
        await(TabApi::cardPayLoad(testFlight(QStringLiteral("hr.card-pay.load")), kHr, last.year(),
                                  last.month(), u"bank.xlsx"_s, parse.matched()));
    QVERIFY(answer);
    // The server must count every row it was sent; a smaller number would mean that a matched
    // payment was lost on the way.
    QCOMPARE(answer->count, parse.matched().size());
    QVERIFY(answer->sheets >= 1);
}

void TestDemoHrReview::signAllCodes()
{
    const QDate today = QDate::currentDate();
    const QDate last = today.addMonths(-1);
    // This month's directors' sheet still waits for the drafts.
    QCOMPARE(errorOf(await(TabApi::signAll(testFlight(QStringLiteral("hr.tab.sign-all")), kDirector,
                                           today.year(), today.month(), u"dir"_s))),
             u"wait_depts"_s);
    // HR is refused for the same month and group that the director signs next, so the account is
    // the reason and not the state of the sheets.
    QCOMPARE(errorOf(await(TabApi::signAll(testFlight(QStringLiteral("hr.tab.sign-all")), kHr, last.year(),
                                           last.month(), u"dir"_s))),
             u"no_permission"_s);
    const Api::Result<HrTabCount> signedAll = await(TabApi::signAll(
        testFlight(QStringLiteral("hr.tab.sign-all")), kDirector, last.year(), last.month(), u"dir"_s));
    QVERIFY(signedAll);
    // There is one directors' sheet for last month. Once it is signed, a repeat is answered with
    // the code "nothing" and not with a count of 0.
    QCOMPARE(signedAll->count, 1);
    QCOMPARE(errorOf(await(TabApi::signAll(testFlight(QStringLiteral("hr.tab.sign-all")), kDirector,
                                           last.year(), last.month(), u"dir"_s))),
             u"nothing"_s);
}

void TestDemoHrReview::planMarkChangesTheSheet()
{
    const auto admin = u"admin@quilmo.local"_s;
    const QDate today = QDate::currentDate();
    const auto dept = u"Сварочный участок"_s;
    // The mark must be off at the start, or switching it on would prove nothing about the sheet.
    const Api::Result<HrTabMonth> before = await(TabApi::month(admin, dept, today.year(), today.month()));
    QVERIFY2(before, qPrintable(errorOf(before)));
    QVERIFY(!before->planRequired);
    const Api::Result<HrTabPlanDepts> on =
        await(TabApi::planDeptSet(testFlight(QStringLiteral("hr.tab.plan-dept")), admin, dept, true));
    QVERIFY(on && on->on.contains(dept));
    QVERIFY(await(TabApi::month(admin, dept, today.year(), today.month()))->planRequired);
    // The buyer's attempt comes while the mark is on, so the request asks for a real change and is
    // refused all the same.
    QCOMPARE(errorOf(await(TabApi::planDeptSet(testFlight(QStringLiteral("hr.tab.plan-dept")),
                                               u"buyer@quilmo.local"_s, dept, false))),
             u"no_permission"_s);
    // Puts the department back as it was found, since the demo is shared.
    QVERIFY(await(TabApi::planDeptSet(testFlight(QStringLiteral("hr.tab.plan-dept")), admin, dept, false)));

    // Next year's calendar is used because its January is still empty. The server returns all
    // twelve months even so.
    const Api::Result<QList<HrMonth>> year = await(HrApi::calendar(admin, today.year() + 1));
    QVERIFY(year);
    QCOMPARE(year->size(), 12);
    QVERIFY(!year->first().isFilled());
    QVERIFY(await(HrApi::calendarSet(testFlight(QStringLiteral("hr.calendar.set")), admin, today.year() + 1,
                                     1, 17, 136)));
    // The month number 1 is the first entry of the list, and the last argument of the call, 136,
    // comes back as normHours.
    QCOMPARE(await(HrApi::calendar(admin, today.year() + 1))->first().normHours, 136.0);
}

QTEST_MAIN(TestDemoHrReview)
#include "tst_demo_hr_review.moc"
