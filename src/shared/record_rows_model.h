#pragma once

#include "core/ui/plain_text.h"

#include <QAbstractListModel>
#include <QList>

// The rows a list shows of a whole set of records: positions into it, in the set's order. The field given
// stands for a row where a text is asked for (accessibility); the delegates paint the rest.
template <typename Record, QString Record::*Text> class RecordRowsModel : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    void setRows(const QList<Record> &entries, const QList<int> &rows)
    {
        beginResetModel();
        m_entries = entries;
        m_rows = rows;
        endResetModel();
    }
    const Record &entry(int row) const { return m_entries.at(m_rows.at(row)); }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        if (role == Qt::DisplayRole)
            return isolated(entry(index.row()).*Text);
        if (role == Qt::AccessibleTextRole)
            return entry(index.row()).*Text;
        return {};
    }

private:
    QList<Record> m_entries;
    QList<int> m_rows;
};
