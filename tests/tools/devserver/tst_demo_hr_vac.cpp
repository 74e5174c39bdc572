/*
 * Checks the demo's vacation plan: which rows an account sees and may edit, the unusual cases in
 * the seed, the growth of days left, and the adding and deleting of segments. Most dates are
 * counted from today, because the server refuses past days and years too far ahead. The slots
 * share one demo and run in the order declared; the one that builds a large staff comes last, so
 * the others work on the ordinary seed.
 */
#include "core/net/api_base.h"
#include "demo.h"
#include "hr/hr_api.h"
#include "hr/hr_staff_api.h"
#include "hr/hr_vac_api.h"
#include "hr/hr_vac_days.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const auto kMaster = u"master@quilmo.local"_s;
const auto kHr = u"hr@quilmo.local"_s;
const auto kAdmin = u"admin@quilmo.local"_s;

int thisYear()
{
    return QDate::currentDate().year();
}

// Gives an ISO date relative to today: day(-1) is yesterday and day(1) tomorrow. The rows built
// from it do not go stale as time passes.
QString day(int fromToday)
{
    return HrEmployee::toIso(QDate::currentDate().addDays(fromToday));
}

template <typename T> QString errorOf(const Api::Result<T> &answer)
{
    return answer ? QString() : answer.error().code;
}

} // namespace

class TestDemoHrVac : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Demo::installAll(env.server); }
    void whoSeesWhat();
    void overlapsAndOddRows();
    void leftGrows();
    void addRefusals_data();
    void addRefusals();
    void addAndDelete();
    void bigStaffPlanned();

private:
    // Takes an employee from the master's own plan, so that the master has the right to edit the
    // row. Returns 0 if the plan does not load or is empty.
    qint64 mastersMan()
    {
        const auto plan = await(VacApi::load(kMaster, thisYear()));
        return plan && !plan->items.isEmpty() ? plan->items.first().empId : 0;
    }

    TestEnv env;
};

void TestDemoHrVac::whoSeesWhat()
{
    const auto master = await(VacApi::load(kMaster, thisYear()));
    QVERIFY(master);
    QVERIFY(master->canEdit);
    QVERIFY(!master->items.isEmpty());
    for (const VacRow &row : master->items) {
        QVERIFY2(row.dept == u"Сварочный участок" || row.dept == u"Сборочный участок", qPrintable(row.dept));
        QVERIFY(row.canEdit);
        QVERIFY(row.schedule == u"5/2" || row.schedule == u"3/3");
    }
    const auto hr = await(VacApi::load(kHr, thisYear()));
    QVERIFY(hr);
    QVERIFY(!hr->canEdit);
    // HR sees more rows than the master but may edit none, so seeing and editing are separate
    // rights.
    QVERIFY(hr->items.size() > master->items.size());
    QVERIFY(std::none_of(hr->items.cbegin(), hr->items.cend(), [](const VacRow &r) { return r.canEdit; }));
    // The plan reaches one year ahead: next year loads, the year after is an error.
    QVERIFY(await(VacApi::load(kHr, thisYear() + 1)));
    QVERIFY(!await(VacApi::load(kHr, thisYear() + 2)));
    QVERIFY(!await(VacApi::load(u"buyer@quilmo.local"_s, thisYear())));
}

void TestDemoHrVac::overlapsAndOddRows()
{
    const auto plan = await(VacApi::load(kAdmin, thisYear()));
    QVERIFY(plan);
    QSet<qsizetype> counts;
    // Counts above 3 are cut to 3, so a day with five people away counts as 3. The set must end up
    // with exactly 1, 2 and 3, which also means that no listed day is empty.
    for (const QList<int> &who : vacWhoByDay(plan->items))
        counts.insert(std::min<qsizetype>(who.size(), 3));
    QCOMPARE(counts, (QSet<qsizetype>{1, 2, 3}));
    // The flags are gathered over the whole plan, since the odd cases may sit in different rows.
    bool blankDept = false, negative = false, advance = false, intoJanuary = false;
    for (const VacRow &row : plan->items) {
        blankDept = blankDept || row.dept.trimmed().isEmpty();
        negative = negative || row.vacationLeft < 0;
        // More days planned than the employee has at the start is an advance: 10 on start against
        // 14 planned sets the flag.
        advance = advance || (row.vacationOnStart && *row.vacationOnStart < row.plannedDays);
        // A segment that crosses New Year is recognised by its end: in the plan for 2026, one
        // ending on "2027-01-08" counts.
        for (const VacSeg &seg : row.segments)
            intoJanuary = intoJanuary || seg.to.startsWith(QString::number(thisYear() + 1) + u"-01-"_s);
    }
    QVERIFY(blankDept && negative && advance && intoJanuary);
}

void TestDemoHrVac::leftGrows()
{
    // The days left are asked for two dates 119 days apart and must be strictly higher on the
    // later one.
    const qint64 id = mastersMan();
    const auto soon = await(VacApi::leftOn(kMaster, id, day(1)));
    const auto later = await(VacApi::leftOn(kMaster, id, day(120)));
    QVERIFY(soon && later);
    QVERIFY(*later > *soon);
    // An unknown employee must give an error, not an answer of zero days.
    QVERIFY(!await(VacApi::leftOn(kMaster, 999999, day(1))));
}

void TestDemoHrVac::addRefusals_data()
{
    QTest::addColumn<QString>("actor");
    QTest::addColumn<bool>("known");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("error");
    const QString y2 = QString::number(thisYear() + 2);
    QTest::newRow("no employee") << kMaster << false << day(40) << day(41) << u"no_employee"_s;
    QTest::newRow("forbidden") << kHr << true << day(40) << day(41) << u"forbidden"_s;
    QTest::newRow("bad dates") << kMaster << true << u"2026-13-01"_s << day(41) << u"bad_dates"_s;
    QTest::newRow("to before from") << kMaster << true << day(41) << day(40) << u"to_before_from"_s;
    // The dates are valid and in order, so the year is the only thing to refuse.
    QTest::newRow("bad year") << kMaster << true << y2 + u"-03-01"_s << y2 + u"-03-02"_s << u"bad_year"_s;
    // The segment ends in the future, but a start of yesterday is enough to refuse it.
    QTest::newRow("past") << kMaster << true << day(-1) << day(3) << u"past"_s;
    // From day 1 to day 370 is 370 days with both ends counted.
    QTest::newRow("too long") << kMaster << true << day(1) << day(370) << u"too_long"_s;
}

void TestDemoHrVac::addRefusals()
{
    QFETCH(QString, actor);
    QFETCH(bool, known);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, error);
    const Api::Result<> answer = await(VacApi::add(testFlight(QStringLiteral("hr.vac.add")), actor,
                                                   known ? mastersMan() : 999999, from, to, QString()));
    QCOMPARE(errorOf(answer), error);
}

void TestDemoHrVac::addAndDelete()
{
    const qint64 id = mastersMan();
    // A week far enough ahead to be free of the seeded segments of this year and the next.
    const QDate start(thisYear() + 1, 11, 2);
    // Adding six days to 2 November gives 8 November. Both ends count, which makes the 7 days
    // expected below.
    const QString from = HrEmployee::toIso(start), to = HrEmployee::toIso(start.addDays(6));
    const Api::Result<> added =
        await(VacApi::add(testFlight(QStringLiteral("hr.vac.add")), kMaster, id, from, to, u"горы"_s));
    QCOMPARE(errorOf(added), QString());
    // A single day placed on the last day of the new segment must already collide, so the end date
    // belongs to the segment.
    QCOMPARE(
        errorOf(await(VacApi::add(testFlight(QStringLiteral("hr.vac.add")), kMaster, id, to, to, QString()))),
        u"overlap"_s);
    // Adding returns no id, so the segment is found in the reloaded plan by employee, dates,
    // length and note.
    const auto plan = await(VacApi::load(kMaster, thisYear() + 1));
    QVERIFY(plan);
    qint64 segId = 0;
    for (const VacRow &row : plan->items)
        for (const VacSeg &seg : row.segments)
            if (row.empId == id && seg.from == from && seg.to == to && seg.days == 7 && seg.note == u"горы")
                segId = seg.id;
    QVERIFY(segId != 0);
    QCOMPARE(errorOf(await(VacApi::del(testFlight(QStringLiteral("hr.vac.del")), kHr, segId))),
             u"forbidden"_s);
    QCOMPARE(errorOf(await(VacApi::del(testFlight(QStringLiteral("hr.vac.del")), kMaster, segId))),
             QString());
    // Deleting again gives "no_plan", which shows that the first deletion removed the segment.
    QCOMPARE(errorOf(await(VacApi::del(testFlight(QStringLiteral("hr.vac.del")), kMaster, segId))),
             u"no_plan"_s);
}

void TestDemoHrVac::bigStaffPlanned()
{
    // Taken before the large staff is built, so that the growth can be measured against the
    // ordinary seed.
    const qsizetype before = await(VacApi::load(kHr, thisYear()))->items.size();
    // Building the large staff takes seconds in a sanitised build.
    await(testSend(Api::ActionRequest::post(u"/dev/hr-big"_s, Api::JsonBody(), 30s)));
    const auto plan = await(VacApi::load(kHr, thisYear()));
    QVERIFY(plan);
    QVERIFY(plan->items.size() > before + 1000);
    QVERIFY(!plan->items.last().segments.isEmpty());
}

QTEST_MAIN(TestDemoHrVac)
#include "tst_demo_hr_vac.moc"
