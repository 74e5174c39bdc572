#include "hr/hr_vac_calendars_data.h"

#include "hr/hr_vac_export.h"

#include <QMap>

#include <algorithm>

using namespace Qt::StringLiterals;

VacCalendarsData VacCalendarsData::build(const QList<VacRow> &rows)
{
    VacCalendarsData data;
    data.keys.reserve(rows.size());
    // QMap orders the names by their UTF-16 units: character by character, letter case counting.
    QMap<QString, QList<int>> byName;
    for (int index = 0; index < rows.size(); ++index) {
        const VacRow &row = rows.at(index);
        data.keys.append(vacDayKeys(row));
        for (const QString &key : std::as_const(data.keys.last()))
            data.whoByDay[key].append(index);
        const QString dept = row.dept.trimmed();
        byName[dept.isEmpty() ? u"Без участка"_s : dept].append(index);
    }
    for (const QList<int> &who : std::as_const(data.whoByDay))
        data.maxAtOnce = std::max(data.maxAtOnce, int(who.size()));
    QList<QString> lowerNames;
    lowerNames.reserve(rows.size());
    for (const VacRow &row : rows)
        lowerNames.append(row.fio.toLower());
    for (auto it = byName.begin(); it != byName.end(); ++it) {
        QList<int> members = it.value();
        std::stable_sort(members.begin(), members.end(),
                         [&](int a, int b) { return lowerNames.at(a) < lowerNames.at(b); });
        data.groups.append({it.key(), members});
    }
    return data;
}
