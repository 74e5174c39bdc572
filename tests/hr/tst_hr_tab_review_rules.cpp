/*
 * Checks the functions that turn pending sheets into the review screen's texts, stage totals and
 * button months, with neither a server nor a window. Sheets are built in memory by row, passed to
 * the hrReview functions, and the results compared with exact texts, counts and month lists.
 */
#include "hr/hr_tab_review_rules.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Sets the fields these cases depend on and leaves the rest at their defaults. With the default
// arguments the sheet waits for no department and has no saved calculation.
HrTabPendingRow row(const QString &status, int year, int month, bool canSign, QStringList waitDepts = {},
                    int payCount = 0, double paySum = 0)
{
    HrTabPendingRow r;
    r.sheet.status = status;
    r.sheet.year = year;
    r.sheet.month = month;
    r.canSign = canSign;
    r.waitDepts = waitDepts;
    r.payCount = payCount;
    r.paySum = paySum;
    return r;
}

using Months = QList<HrTabYearMonth>;

} // namespace

class TestHrTabReviewRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void texts_data();
    void texts();
    void stageTotal();
    void signAll();
    void cardPayMonths();
};

void TestHrTabReviewRules::texts_data()
{
    // The functions under test already run while the table is being built; texts then just
    // compares two strings.
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("expected");
    QTest::newRow("january") << hrReviewMonthName(1) << u"Январь"_s;
    QTest::newRow("december") << hrReviewMonthName(12) << u"Декабрь"_s;
    // A month outside 1 to 12 is shown as its number instead of a name.
    QTest::newRow("month 13") << hrReviewMonthName(13) << u"13"_s;
    QTest::newRow("month 0") << hrReviewMonthName(0) << u"0"_s;
    QTest::newRow("whole hours") << hrReviewHours(8) << u"8"_s;
    QTest::newRow("zero hours") << hrReviewHours(0) << u"0"_s;
    QTest::newRow("half hours") << hrReviewHours(7.5) << u"7,5"_s;
    // Hours keep at most one decimal, and a half is rounded up: 159.25 gives 159,3, not 159,2.
    QTest::newRow("one decimal") << hrReviewHours(159.25) << u"159,3"_s;
    QTest::newRow("unknown stage") << hrReviewStageName(u"draft"_s) << QString();
    QTest::newRow("dir goes to the cash desk")
        << hrReviewStageDestination(u"dir"_s) << u"в кассу на выплату"_s;
}

void TestHrTabReviewRules::texts()
{
    QFETCH(QString, shown);
    QFETCH(QString, expected);
    QCOMPARE(shown, expected);
}

void TestHrTabReviewRules::stageTotal()
{
    // At check the sum is 1000.5 + 0 + 500 = 1500.50 and the people 3 + 0 + 2 = 5. October and
    // November are added together, while the prod sheet with its 99999 stays out.
    const QList<HrTabPendingRow> sheets{
        row(u"check"_s, 2026, 11, true, {}, 3, 1000.5), row(u"check"_s, 2026, 11, false, {}, 0, 0),
        row(u"check"_s, 2026, 10, false, {}, 2, 500), row(u"prod"_s, 2026, 11, true, {}, 9, 99999)};
    QCOMPARE(hrReviewStageTotal(sheets, u"check"_s), u"всего по заводу: 1 500,50 руб. · 5 чел."_s);
    // Sheets without a saved calculation add nothing; a stage of such sheets shows no total.
    QCOMPARE(hrReviewStageTotal({row(u"dir"_s, 2026, 11, true)}, u"dir"_s), QString());
    QCOMPARE(hrReviewSheetsAt(sheets, u"prod"_s).size(), 1);
}

void TestHrTabReviewRules::signAll()
{
    // For November 2025 the first and third sheets count; the fourth lacks the right to sign and
    // the fifth waits for a department. August and October 2026 have no sheet that can be signed,
    // so they get no button, and September belongs to another stage.
    const QList<HrTabPendingRow> sheets{row(u"prod"_s, 2025, 11, true),
                                        row(u"prod"_s, 2026, 11, true),
                                        row(u"prod"_s, 2025, 11, true),
                                        row(u"prod"_s, 2025, 11, false),
                                        row(u"prod"_s, 2025, 11, true, {u"УТО"_s}),
                                        row(u"prod"_s, 2026, 10, false),
                                        row(u"check"_s, 2026, 9, true),
                                        row(u"prod"_s, 2026, 8, true, {u"Сварка"_s})};
    // One November in two years: two buttons of the same text, each for its own year.
    QCOMPARE(hrReviewSignAllMonths(sheets, u"prod"_s), (Months{{2025, 11}, {2026, 11}}));
    // Only the sheets that will be signed are counted in the question.
    QCOMPARE(hrReviewSignAllCount(sheets, {2025, 11}, u"prod"_s), 2);
    QCOMPARE(hrReviewSignAllCount(sheets, {2026, 11}, u"prod"_s), 1);
    QCOMPARE(hrReviewSignAllCount(sheets, {2026, 9}, u"prod"_s), 0);
}

void TestHrTabReviewRules::cardPayMonths()
{
    // Payout months come from the check stage alone, whatever the right to sign or the waiting
    // departments. October is at prod and drops out, November is listed once for its two sheets,
    // and the months keep the order in which they first appear.
    const QList<HrTabPendingRow> sheets{row(u"check"_s, 2026, 11, false), row(u"prod"_s, 2026, 10, true),
                                        row(u"check"_s, 2026, 9, true, {u"УТО"_s}),
                                        row(u"check"_s, 2026, 11, true)};
    QCOMPARE(hrReviewCardPayMonths(sheets), (Months{{2026, 11}, {2026, 9}}));
}

QTEST_GUILESS_MAIN(TestHrTabReviewRules)
#include "tst_hr_tab_review_rules.moc"
