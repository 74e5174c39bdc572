#pragma once

#include "core/records/dict_records.h"
#include "core/ui/keys/row_actions.h"
#include "shared/record_rows_model.h"

// The visible entries, in the server's order.
using DictEntryModel = RecordRowsModel<DictItem, &DictItem::name>;

// Paints an entry as a card: the name, for suppliers the INN line (or an amber note without one), for payers
// the full name when there is one; the pencil and the bin at the right, which the delegate hit-tests.
class DictEntryDelegate : public RowActionsDelegate
{
    Q_OBJECT

public:
    enum class Button { Edit, Delete };

    DictEntryDelegate(const QString &kind, QAbstractItemView *view);

    // While busy the buttons look disabled and do nothing.
    void setBusy(bool busy) { m_busy = busy; }
    // Where a button sits in a row's rectangle.
    static QRect buttonRect(const QRect &row, Button button);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

Q_SIGNALS:
    void editRequested(const DictItem &entry);
    void deleteRequested(const DictItem &entry);

private:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                  const QModelIndex &index) const override;
    QList<RowAction> rowActions(const QRect &row, const QModelIndex &index) const override;
    QString secondLine(const DictItem &entry) const;

    bool m_supplier;
    bool m_payer;
    bool m_busy = false;
};
