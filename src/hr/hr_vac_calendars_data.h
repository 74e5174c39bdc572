#pragma once

#include "hr/hr_vac_days.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// What the calendars view derives from the rows it shows, recomputed whole on every build: each row's day
// keys, who is away on each day and the department groups.
struct VacCalendarsData
{
    QList<QSet<QString>> keys;           // per row, as vacDayKeys gives them
    QHash<QString, QList<int>> whoByDay; // day key → rows away that day, in the rows' order
    QList<VacGroup> groups;
    int maxAtOnce = 0;

    static VacCalendarsData build(const QList<VacRow> &rows);

    int countOn(const QString &key) const { return int(whoByDay.value(key).size()); }
};
