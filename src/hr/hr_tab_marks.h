#pragma once

#include <QList>
#include <QString>

// The day marks a time sheet knows, in the order they are offered.
struct HrTabMark
{
    QString mark;
    QString label;
};

const QList<HrTabMark> &hrTabMarks();
// "Январь" … "Декабрь"; empty outside 1 to 12.
QString hrMonthName(int month);
// "пн" … "вс" for Qt's day of week 1 to 7.
QString hrWeekdayShort(int dayOfWeek);
