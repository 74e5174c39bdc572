/*
 * Builds everything the calendars derive from one list of rows; the row indexes in the result hold
 * only for that list in that order.
 */
#include "hr/hr_vac_calendars_data.h"

#include <algorithm>

VacCalendarsData VacCalendarsData::build(const QList<VacRow> &rows)
{
    VacCalendarsData data;
    data.keys.reserve(rows.size());
    for (const VacRow &row : rows)
        data.keys.append(vacDayKeys(row));
    data.whoByDay = vacWhoByDay(rows);
    for (const QList<int> &who : std::as_const(data.whoByDay))
        data.maxAtOnce = std::max(data.maxAtOnce, int(who.size()));
    data.groups = vacGroups(rows);
    return data;
}
