#pragma once

#include "hr/hr_vac_api.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// What the calendars view derives from the rows it shows, recomputed whole on every build: each row's day
// keys, who is away on each day and the department groups.
struct VacCalendarsData
{
    struct Group
    {
        QString name;    // the department trimmed, or "Без участка"
        QList<int> rows; // indexes into the rows, by name in lower case
    };

    QList<QSet<QString>> keys;           // per row, as vacDayKeys gives them
    QHash<QString, QList<int>> whoByDay; // day key → rows away that day, in the rows' order
    QList<Group> groups;                 // by name, character by character
    int maxAtOnce = 0;

    static VacCalendarsData build(const QList<VacRow> &rows);

    int countOn(const QString &key) const { return int(whoByDay.value(key).size()); }
};
