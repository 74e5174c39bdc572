#pragma once

#include <QColor>
#include <QString>

class QDate;

// The words and colours every view of the vacation plan shares, so the screen, the year dialog and the
// calendars speak alike.
namespace VacText {

// "1 день", "3 дня", "5 дней", "11 дней", "21 день", "0 дней".
QString _days(int n);
// A day balance with its short unit: 12.5 → "12,5 дн.", 28 → "28 дн.".
QString _days2(double days);
// A calendar day as "dd.mm.yyyy".
QString _humanD(const QDate &day);
// A calendar day as the date text the server reads ("yyyy-mm-dd").
QString _ymd(const QDate &day);
// "label: " in small grey, then the value in bold in its colour; rich text with both parts escaped.
QString _pill(const QString &label, const QString &value, const QColor &colour);

} // namespace VacText

// The colours of the plan: planned days, two people away, three and more, and the dimmest number (a weekend
// of the overview, a past day).
namespace VacColors {
QColor green();
QColor amber();
QColor red();
QColor dim();
} // namespace VacColors
