#pragma once

#include "hr/hr_tab_review_records.h"

#include <QList>
#include <QString>

// What the review screen works out from the list before it draws anything.

// One month of one year, as the stage buttons stand for it.
struct HrTabYearMonth
{
    int year = 0;
    int month = 0;

    bool operator==(const HrTabYearMonth &) const = default;
};

// The stages of the signing route in the order the list shows them.
const QStringList &hrReviewStages();
// The stage header ("Техническая проверка" …) and where a sign-all sends the sheets; empty for another
// status.
QString hrReviewStageName(const QString &stage);
QString hrReviewStageDestination(const QString &stage);

// "Январь" … "Декабрь"; a month outside 1 to 12 as its number.
QString hrReviewMonthName(int month);
// Hours with no decimals when whole, else one, after a comma: "8", "7,5".
QString hrReviewHours(double hours);

QList<HrTabPendingRow> hrReviewSheetsAt(const QList<HrTabPendingRow> &sheets, const QString &stage);
// "всего по заводу: …" over the stage's saved calculations; empty when none holds a person.
QString hrReviewStageTotal(const QList<HrTabPendingRow> &sheets, const QString &stage);
// The months a sign-all button stands for: sheets the user may sign that wait for nobody, in the order each
// month first occurs.
QList<HrTabYearMonth> hrReviewSignAllMonths(const QList<HrTabPendingRow> &sheets, const QString &stage);
// The sheets one sign-all button will sign: the ones the months above were taken from. Sheets the user may
// not sign or that still wait for other departments get no signature, so the question must not count them.
int hrReviewSignAllCount(const QList<HrTabPendingRow> &sheets, HrTabYearMonth when, const QString &stage);
// The months of all sheets at technical check, in order of first occurrence.
QList<HrTabYearMonth> hrReviewCardPayMonths(const QList<HrTabPendingRow> &sheets);
