#pragma once

#include "hr/hr_vac_api.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// The days of a vacation plan as the calendars, the overview and the exports see them. A day key is the
// plan's date text (yyyy-mm-dd); a segment whose dates do not read, or that ends before it starts, marks no
// day but is still listed as written.

// A segment marks at most this many days, so a damaged range cannot make a calendar loop long.
inline constexpr int kVacSegmentDayCap = 400;

// Every day of every readable segment, each once.
QSet<QString> vacDayKeys(const VacRow &row);
// For each day key, the indexes of the rows away that day, in row order.
QHash<QString, QList<int>> vacWhoByDay(const QList<VacRow> &rows);

// People of one department, as the plan documents and the calendars list them.
struct VacGroup
{
    QString name;    // the trimmed department, or "Без участка"
    QList<int> rows; // indexes into the rows given, by lower-case name
};
// Groups in ascending order of their names, compared character by character.
QList<VacGroup> vacGroups(const QList<VacRow> &rows);

// A plan date text as the reader sees it: dd.mm.yyyy when it reads as a date, otherwise the text as written.
QString vacHuman(const QString &text);
// "dd.mm.yyyy — dd.mm.yyyy (N)" per segment, joined by "  ·  "; "—" without segments.
QString vacDatesText(const VacRow &row);
// The segment line of a person in the plan documents, with the total.
QString _vacSegsLine(const VacRow &row);
