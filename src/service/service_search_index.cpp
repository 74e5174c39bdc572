#include "service/service_search_index.h"

#include <QStringMatcher>

namespace ServiceSearch {

void Index::build(const QList<Entry> &entries)
{
    m_text.clear();
    m_fields.clear();
    // Both grow to their full size in one step: on a long register every regrowth is fresh memory again.
    qsizetype size = 0;
    size_t fields = 0;
    for (const Entry &entry : entries) {
        size += entry.name.size() + entry.legalName.size() + entry.city.size() + 3;
        for (qsizetype i = 0; i < entry.machineNames.size(); ++i)
            size += entry.machineNames[i].size() + entry.machineSerials[i].size() + 2;
        fields += 3 + 2 * size_t(entry.machineNames.size());
    }
    m_text.reserve(size);
    m_fields.reserve(fields);
    const auto group = [this](qsizetype entry, int machine, std::initializer_list<const QString *> texts) {
        const size_t first = m_fields.size();
        for (const QString *text : texts) {
            m_text += *text;
            m_fields.push_back({m_text.size(), 0, entry, machine});
            m_text += u'\n';
        }
        for (size_t i = first; i < m_fields.size(); ++i)
            m_fields[i].groupEnd = m_fields.back().end;
    };
    for (qsizetype e = 0; e < entries.size(); ++e) {
        const Entry &entry = entries[e];
        group(e, -1, {&entry.name, &entry.legalName, &entry.city});
        for (qsizetype i = 0; i < entry.client.equipment.size(); ++i)
            group(e, int(i), {&entry.machineNames[i], &entry.machineSerials[i]});
    }
}

void Index::find(const QList<Entry> &entries, const QString &q, QList<Row> &rows, QList<int> &machines)
{
    rows.clear();
    machines.clear();
    if (q.isEmpty()) {
        for (qsizetype e = 0; e < entries.size(); ++e)
            rows.append({e, 0, 0});
        return;
    }
    m_ownHit.assign(size_t(entries.size()), 0);
    m_eqHits.clear();
    // No searched text holds a line break, so a query with one finds nothing in them.
    if (!q.contains(u'\n')) {
        const QStringMatcher matcher(q);
        size_t field = 0;
        for (qsizetype at = matcher.indexIn(m_text); at >= 0; at = matcher.indexIn(m_text, at)) {
            // A hit starts on one of the query's characters, never on a line break: the first text ending
            // after it holds all of it.
            while (m_fields[field].end <= at)
                ++field;
            const Field &hit = m_fields[field];
            if (hit.machine < 0)
                m_ownHit[size_t(hit.entry)] = 1;
            else
                m_eqHits.emplace_back(hit.entry, hit.machine);
            at = hit.groupEnd + 1;
        }
    }
    QString digits = q;
    digits.remove(u' ');
    size_t eq = 0;
    for (qsizetype e = 0; e < entries.size(); ++e) {
        const qsizetype first = machines.size();
        for (; eq < m_eqHits.size() && m_eqHits[eq].first == e; ++eq)
            machines.append(m_eqHits[eq].second);
        const qsizetype count = machines.size() - first;
        if (m_ownHit[size_t(e)] || count > 0 || entries[e].client.inn.contains(digits))
            rows.append({e, first, count});
    }
}

} // namespace ServiceSearch
