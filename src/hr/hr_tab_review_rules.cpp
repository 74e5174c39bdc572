/*
 * Works out, from the flat list of waiting sheets, what each stage block shows: its rows, its
 * total and the months its buttons stand for. A sheet belongs to a stage by the exact text of its
 * status. Choosing the sign-all months and counting their sheets share signableNow and monthOf, so
 * a button and its question pick the same sheets.
 */
#include "hr/hr_tab_review_rules.h"

#include "hr/hr_tab_marks.h"
#include "shared/money.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

bool signableNow(const HrTabPendingRow &row)
{
    return row.canSign && row.waitDepts.isEmpty();
}

HrTabYearMonth monthOf(const HrTabPendingRow &row)
{
    return {row.sheet.year, row.sheet.month};
}

// The search through the list keeps the order of first occurrence, which a hash set would lose:
// May, April, May gives May, April.
void addOnce(QList<HrTabYearMonth> &months, HrTabYearMonth when)
{
    if (!months.contains(when))
        months << when;
}

} // namespace

const QStringList &hrReviewStages()
{
    static const QStringList stages{u"check"_s, u"prod"_s, u"dir"_s};
    return stages;
}

QString hrReviewStageName(const QString &stage)
{
    if (stage == u"check")
        return u"Техническая проверка"_s;
    if (stage == u"prod")
        return u"Утверждение начальником производства"_s;
    if (stage == u"dir")
        return u"Утверждение исполнительным директором"_s;
    return {};
}

QString hrReviewStageDestination(const QString &stage)
{
    if (stage == u"check")
        return u"начальнику производства"_s;
    if (stage == u"prod")
        return u"исполнительному директору"_s;
    if (stage == u"dir")
        return u"в кассу на выплату"_s;
    return {};
}

QString hrReviewMonthName(int month)
{
    const QString name = hrMonthName(month);
    return name.isEmpty() ? QString::number(month) : name;
}

QString hrReviewHours(double hours)
{
    // 8.0 equals its floor and gives "8"; 7.5 does not (its floor is 7), so it is printed as "7.5"
    // and the point becomes a comma.
    if (hours == std::floor(hours))
        return QString::number(hours, 'f', 0);
    return QString::number(hours, 'f', 1).replace(u'.', u',');
}

QList<HrTabPendingRow> hrReviewSheetsAt(const QList<HrTabPendingRow> &sheets, const QString &stage)
{
    QList<HrTabPendingRow> at;
    for (const HrTabPendingRow &row : sheets) {
        if (row.sheet.status == stage)
            at << row;
    }
    return at;
}

QString hrReviewStageTotal(const QList<HrTabPendingRow> &sheets, const QString &stage)
{
    qint64 people = 0;
    double sum = 0;
    for (const HrTabPendingRow &row : sheets) {
        if (row.sheet.status != stage)
            continue;
        people += row.payCount;
        sum += row.paySum;
    }
    // Sheets of 12, 0 and 8 people give 20. With nobody in any of them the sum is not shown,
    // whatever it holds.
    if (people == 0)
        return {};
    return u"всего по заводу: "_s + moneyFull(sum) + u" руб. · "_s + QString::number(people) + u" чел."_s;
}

QList<HrTabYearMonth> hrReviewSignAllMonths(const QList<HrTabPendingRow> &sheets, const QString &stage)
{
    QList<HrTabYearMonth> months;
    for (const HrTabPendingRow &row : sheets) {
        if (row.sheet.status == stage && signableNow(row))
            addOnce(months, monthOf(row));
    }
    return months;
}

int hrReviewSignAllCount(const QList<HrTabPendingRow> &sheets, HrTabYearMonth when, const QString &stage)
{
    int count = 0;
    for (const HrTabPendingRow &row : sheets) {
        if (row.sheet.status == stage && monthOf(row) == when && signableNow(row))
            ++count;
    }
    return count;
}

QList<HrTabYearMonth> hrReviewCardPayMonths(const QList<HrTabPendingRow> &sheets)
{
    QList<HrTabYearMonth> months;
    for (const HrTabPendingRow &row : sheets) {
        // Neither canSign nor waitDepts is looked at here.
        if (row.sheet.status == u"check")
            addOnce(months, monthOf(row));
    }
    return months;
}
