/*
 * Narrows the staff register to the records that pass the filter and puts them in the chosen
 * order. The passing records are first gathered as light sort keys that point back into the
 * caller's list; only the keys are sorted, and the records are copied out once at the end.
 */
#include "hr/hr_visible.h"

#include <algorithm>
#include <vector>

namespace {

// The keys of one record, lower-cased once: a keystroke on 2,000 people must not lower-case them per compare.
struct Keyed
{
    // Points into the caller's `records`, so a key must not outlive the call that built it.
    const HrEmployee *record;
    QString fio;
    QString dept;
    QString position;
    qint64 tab = 0;
    int level = 0;
};

// Expects `query` already trimmed and lower-cased. The personnel number is matched as text, so
// "12" also finds "0123".
bool matches(const HrEmployee &e, const QString &query)
{
    for (const QString *field : {&e.fio, &e.position, &e.tabNum, &e.dept, &e.phone}) {
        if (field->toLower().contains(query))
            return true;
    }
    return false;
}

} // namespace

QList<HrEmployee> hrVisible(const QList<HrEmployee> &records, const HrRegisterFilter &filter)
{
    const QString query = filter.search.trimmed().toLower();
    std::vector<Keyed> kept;
    kept.reserve(size_t(records.size()));
    for (const HrEmployee &e : records) {
        if (filter.withoutDept && e.hasDept())
            continue;
        // Only the record's side is trimmed, so the filter must carry a trimmed name; case counts
        // here, unlike in the search.
        if (!filter.dept.isEmpty() && e.dept.trimmed() != filter.dept)
            continue;
        if (!query.isEmpty() && !matches(e, query))
            continue;
        // A personnel number that is not a whole number becomes 0 and sorts ahead of the positive
        // ones. Level 0 becomes -1, so in the descending level order 0, 3, 5 comes out as 5, 3, 0.
        kept.push_back({&e, e.fio.toLower(), e.dept.toLower(), e.position.toLower(),
                        e.tabNum.trimmed().toLongLong(), e.positionLevel == 0 ? -1 : e.positionLevel});
    }
    // QString's < compares code units, so "ё" sorts after "я" as the register has always shown it.
    const auto byFio = [](const Keyed &a, const Keyed &b) { return a.fio < b.fio; };
    // A key outside these four sorts nothing and leaves the records in the order they came.
    const QString &key = filter.sortKey;
    if (key == u"fio") {
        std::stable_sort(kept.begin(), kept.end(), byFio);
    } else if (key == u"dept") {
        std::stable_sort(kept.begin(), kept.end(), [](const Keyed &a, const Keyed &b) {
            return a.dept != b.dept ? a.dept < b.dept : a.fio < b.fio;
        });
    } else if (key == u"tab") {
        std::stable_sort(kept.begin(), kept.end(), [](const Keyed &a, const Keyed &b) {
            return a.tab != b.tab ? a.tab < b.tab : a.fio < b.fio;
        });
    } else if (key == u"level") {
        std::stable_sort(kept.begin(), kept.end(), [](const Keyed &a, const Keyed &b) {
            if (a.level != b.level)
                return a.level > b.level;
            return a.position != b.position ? a.position < b.position : a.fio < b.fio;
        });
    }
    QList<HrEmployee> visible;
    visible.reserve(qsizetype(kept.size()));
    for (const Keyed &k : kept)
        visible.append(*k.record);
    return visible;
}
