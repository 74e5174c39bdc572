/*
 * Keeps the whole answer in m_all and, in m_shown, the numbers of the memos that pass the search;
 * rows seen by a view are positions in m_shown. A new answer and a changed query both go through
 * refilter() inside a model reset.
 */
#include "hr/memo_list_model.h"

#include "hr/memo_search.h"

#include <numeric>

void MemoListModel::setMemos(const QList<HrMemo> &memos, const MemoRights &rights)
{
    beginResetModel();
    m_all = memos;
    m_rights = rights;
    // m_texts runs parallel to m_all, so texts of the former answer would be matched against the
    // wrong memos. Empty, it makes refilter() build them anew.
    m_texts.clear();
    refilter();
    endResetModel();
}

void MemoListModel::setQuery(const QString &query)
{
    const QString needle = memoSearchNeedle(query);
    // A space typed after a word gives the same needle, and a reset would cost the view its
    // selection for nothing.
    if (needle == m_needle)
        return;
    beginResetModel();
    m_needle = needle;
    refilter();
    endResetModel();
}

void MemoListModel::refilter()
{
    m_shown.clear();
    if (m_needle.isEmpty()) {
        m_shown.resize(m_all.size());
        std::iota(m_shown.begin(), m_shown.end(), 0);
        return;
    }
    // Worked out at the first search over an answer, not before its memos are first shown.
    if (m_texts.isEmpty()) {
        m_texts.reserve(m_all.size());
        MemoSearchTexts texts;
        for (const HrMemo &memo : m_all)
            m_texts << texts.of(memo);
    }
    for (int i = 0; i < m_all.size(); ++i) {
        if (memoMatches(m_texts.at(i), m_needle))
            m_shown << i;
    }
}

int MemoListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

QVariant MemoListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return memo(index.row()).kindTitle() + QStringLiteral(": ") + memo(index.row()).empFio;
    return {};
}
