/*
 * Folds the entries' texts once, when a search object is built, and then answers each query by
 * scanning those prepared keys. The results are positions in the list passed to the constructor,
 * so the object must be rebuilt whenever that list changes.
 */
#include "admin/dict_search.h"

#include <algorithm>

QString searchFold(const QString &text)
{
    QString folded = text.toLower();
    // Lowering first turns "Ё" into "ё", so one replacement covers both: "Берёза" becomes
    // "береза".
    folded.replace(u'ё', u'е');
    return folded;
}

DictSearch::DictSearch(const QList<DictItem> &entries)
{
    m_keys.reserve(entries.size());
    for (const DictItem &entry : entries)
        m_keys.append({searchFold(entry.name), searchFold(entry.fullName), entry.inn});
}

QList<int> DictSearch::visible(const QString &search) const
{
    QList<int> rows;
    rows.reserve(m_keys.size());
    if (search.trimmed().isEmpty()) {
        for (int i = 0; i < m_keys.size(); ++i)
            rows.append(i);
        return rows;
    }
    const QString query = searchFold(search);
    QString digits;
    std::copy_if(query.cbegin(), query.cend(), std::back_inserter(digits),
                 [](QChar c) { return c >= u'0' && c <= u'9'; });
    for (int i = 0; i < m_keys.size(); ++i) {
        const Key &key = m_keys.at(i);
        // Every string contains the empty one, so without the digits test a query such as "ооо"
        // would match every entry. "77-01" is compared with the INN as "7701".
        if (key.name.contains(query) || key.fullName.contains(query) ||
            (!digits.isEmpty() && key.inn.contains(digits)))
            rows.append(i);
    }
    return rows;
}

ProektSearch::ProektSearch(const QList<ProektItem> &entries)
{
    m_labels.reserve(entries.size());
    m_clients.reserve(entries.size());
    for (const ProektItem &entry : entries) {
        // Both lists grow together, so one index serves the label and its tab.
        m_labels.append(searchFold(entry.label));
        m_clients.append(entry.isClient());
    }
}

QList<int> ProektSearch::visible(bool clients, const QString &search) const
{
    const bool filtered = !search.trimmed().isEmpty();
    const QString query = searchFold(search);
    QList<int> rows;
    for (int i = 0; i < m_labels.size(); ++i) {
        if (m_clients.at(i) == clients && (!filtered || m_labels.at(i).contains(query)))
            rows.append(i);
    }
    return rows;
}
