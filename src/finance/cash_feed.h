#pragma once

#include "core/ui/keys/row_actions.h"
#include "finance/cash_records.h"

#include <QAbstractListModel>

// The desk's feed: every operation keyed by its posting time and every sheet by its latest payout, newest on
// top (stable, so equal keys keep the server's order: operations before sheets).
class CashFeedModel : public QAbstractListModel
{
    Q_OBJECT

public:
    struct Entry
    {
        qint64 key = 0;
        int index = 0; // into the operations or the sheets
        bool sheet = false;
    };

    using QAbstractListModel::QAbstractListModel;

    void setState(const CashState &state);
    int rowCount(const QModelIndex &parent = {}) const override;
    // DisplayRole: the card's texts, one a line, as they are painted.
    QVariant data(const QModelIndex &index, int role) const override;

    const Entry &entry(int row) const { return m_entries.at(row); }
    const CashOp &op(const Entry &entry) const { return m_state.ops.at(entry.index); }
    const CashSheet &sheet(const Entry &entry) const { return m_state.sheets.at(entry.index); }
    QStringList lines(int row) const;

private:
    CashState m_state;
    QList<Entry> m_entries;
};

// Paints the cards and turns clicks into the two actions of the feed: a signature and a sheet.
class CashFeedDelegate : public RowActionsDelegate
{
    Q_OBJECT

public:
    CashFeedDelegate(CashFeedModel *model, QAbstractItemView *view);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where a card lies within the row's rectangle.
    static QRect cardRect(const QRect &row);

    struct TestSeam; // defined by the tests alone

Q_SIGNALS:
    void signClicked(const CashOp &op);
    void sheetClicked(const CashSheet &sheet);

private:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                  const QModelIndex &index) const override;
    // A sheet's card opens the sheet; an operation's "Подпись" shows its signature.
    QList<RowAction> rowActions(const QRect &row, const QModelIndex &index) const override;
    // Where a card's "Подпись" button lies within the row's rectangle.
    static QRect signButtonRect(const QRect &row);
    void paintOp(QPainter *p, const QRect &row, const CashOp &op, const QStringList &lines) const;
    void paintSheet(QPainter *p, const QRect &row, const CashSheet &sheet, const QStringList &lines) const;

    CashFeedModel *m_model;
};
