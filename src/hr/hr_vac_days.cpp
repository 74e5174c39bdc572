/*
 * Turns plan rows into what the calendars and documents need: day keys, a lookup from each day to
 * the people away, department groups and lines of text. vacWhoByDay is built on vacDayKeys and
 * _vacSegsLine on vacDatesText, so a change to either base shows in both. Lookups and groups hold
 * row indexes, so they fit only the list they were made from, in the same order.
 */
#include "hr/hr_vac_days.h"

#include "hr/hr_staff_api.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QSet<QString> vacDayKeys(const VacRow &row)
{
    QSet<QString> keys;
    for (const VacSeg &seg : row.segments) {
        const auto from = vacDate(seg.from);
        const auto to = vacDate(seg.to);
        if (!from || !to || *to < *from)
            continue;
        // Both ends count: the 1st to the 3rd gives daysTo 2, so 3 days. A range longer than the
        // cap marks only its first 400 days.
        const qint64 span = std::min<qint64>(from->daysTo(*to) + 1, kVacSegmentDayCap);
        keys.reserve(keys.size() + span);
        for (qint64 i = 0; i < span; ++i)
            keys.insert(HrEmployee::toIso(from->addDays(i)));
    }
    return keys;
}

QHash<QString, QList<int>> vacWhoByDay(const QList<VacRow> &rows)
{
    QHash<QString, QList<int>> who;
    // The keys of one row are a set, so overlapping segments still list a person once per day.
    for (int i = 0; i < rows.size(); ++i)
        for (const QString &key : vacDayKeys(rows.at(i)))
            who[key].append(i);
    return who;
}

QList<VacGroup> vacGroups(const QList<VacRow> &rows)
{
    QList<VacGroup> groups;
    // Positions in groups by name; they hold only until the sort below moves the groups.
    QHash<QString, qsizetype> at;
    for (int i = 0; i < rows.size(); ++i) {
        const QString dept = rows.at(i).dept.trimmed();
        const QString name = dept.isEmpty() ? u"Без участка"_s : dept;
        auto found = at.constFind(name);
        if (found == at.cend()) {
            found = at.insert(name, groups.size());
            groups.append({name, {}});
        }
        groups[*found].rows.append(i);
    }
    std::sort(groups.begin(), groups.end(),
              [](const VacGroup &a, const VacGroup &b) { return a.name < b.name; });
    for (VacGroup &group : groups) {
        // Sorting on keys made once: lower-casing inside the comparison would redo it n·log n times.
        QList<std::pair<QString, int>> keyed;
        keyed.reserve(group.rows.size());
        for (int i : group.rows)
            keyed.append({rows.at(i).fio.toLower(), i});
        // Stable, so people with equal names keep the plan's order.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (qsizetype k = 0; k < keyed.size(); ++k)
            group.rows[k] = keyed.at(k).second;
    }
    return groups;
}

QString vacHuman(const QString &text)
{
    const auto day = vacDate(text);
    return day ? day->toString(u"dd.MM.yyyy"_s) : text;
}

QString vacDatesText(const VacRow &row)
{
    if (row.segments.isEmpty())
        return u"—"_s;
    QStringList parts;
    parts.reserve(row.segments.size());
    for (const VacSeg &seg : row.segments)
        parts << vacHuman(seg.from) + u" — "_s + vacHuman(seg.to) + u" ("_s + QString::number(seg.days) +
                     u")"_s;
    return parts.join(u"  ·  "_s);
}

QString _vacSegsLine(const VacRow &row)
{
    if (row.segments.isEmpty())
        return u"Отпуск не намечен."_s;
    // Adds the days as the segments state them, so a segment with unreadable dates counts too.
    qint64 total = 0;
    for (const VacSeg &seg : row.segments)
        total += seg.days;
    // Puts the unit inside the brackets: "(14)" becomes "(14 дн.)".
    return vacDatesText(row).replace(u")"_s, u" дн.)"_s) + u" · всего "_s + QString::number(total) +
           u" дн."_s;
}
