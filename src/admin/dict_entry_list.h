#pragma once

#include "core/records/dict_records.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

// The visible entries of a dictionary, in the server's order.
class DictEntryModel : public QAbstractListModel
{
    Q_OBJECT

public:
    using QAbstractListModel::QAbstractListModel;

    // entries: the whole dictionary; rows: the positions in it to show.
    void setRows(const QList<DictItem> &entries, const QList<int> &rows);
    const DictItem &entry(int row) const { return m_entries.at(m_rows.at(row)); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QList<DictItem> m_entries;
    QList<int> m_rows;
};

// Paints an entry as a card: the name, for suppliers the INN line (or an amber note without one), for payers
// the full name when there is one; the pencil and the bin at the right, which the delegate hit-tests.
class DictEntryDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class Button { Edit, Delete };

    DictEntryDelegate(const QString &kind, QObject *parent);

    // While busy the buttons look disabled and do nothing.
    void setBusy(bool busy) { m_busy = busy; }
    // Where a button sits in a row's rectangle.
    static QRect buttonRect(const QRect &row, Button button);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;

Q_SIGNALS:
    void editRequested(const DictItem &entry);
    void deleteRequested(const DictItem &entry);

private:
    QString secondLine(const DictItem &entry) const;

    bool m_supplier;
    bool m_payer;
    bool m_busy = false;
};
