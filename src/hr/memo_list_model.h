#pragma once

#include "hr/memo_api.h"
#include "hr/memo_rules.h"

#include <QAbstractListModel>
#include <QList>
#include <QStringList>

// The memos the search lets through, in the server's order. The search texts of each memo are worked out
// once per answer, when it is first searched, so a keystroke over thousands of memos is one pass of substring
// checks.
class MemoListModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void setMemos(const QList<HrMemo> &memos, const MemoRights &rights);
    void setQuery(const QString &query);

    const HrMemo &memo(int row) const { return m_all.at(m_shown.at(row)); }
    const MemoRights &rights() const { return m_rights; }
    bool hasQuery() const { return !m_needle.isEmpty(); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void refilter();

    QList<HrMemo> m_all;
    QList<QStringList> m_texts;
    QList<int> m_shown;
    MemoRights m_rights;
    QString m_needle;
};
