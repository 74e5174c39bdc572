#pragma once

#include "core/records/dict_records.h"
#include "core/ui/keys/row_actions.h"
#include "shared/record_rows_model.h"

// The visible entries, in the server's order.
using ProektRowModel = RecordRowsModel<ProektItem, &ProektItem::num>;

// Where the parts of one row sit. A revision without a live base gets the link chip, a linked one the line
// naming its base; the bin only where the entry may be deleted here.
struct ProektRowLayout
{
    QRect num;
    QRect badge;
    QRect chip;   // the link chip; empty when none
    QRect parent; // the "основа …" line; empty when none
    QRect bin;    // empty when the entry may not be deleted here

    static ProektRowLayout of(const QRect &row, const ProektItem &entry, bool superAdmin);
    static bool needsLink(const ProektItem &entry);
    static QString chipText(const ProektItem &entry);
    static bool deletable(const ProektItem &entry, bool superAdmin);
};

// Paints a row (the number, the type badge, the link chip or the base line, the bin) and hit-tests the chip
// and the bin. While busy the chip looks disabled and does nothing; the bin stays active.
class ProektRowDelegate : public RowActionsDelegate
{
    Q_OBJECT

public:
    using RowActionsDelegate::RowActionsDelegate;

    void setBusy(bool busy) { m_busy = busy; }
    void setSuperAdmin(bool superAdmin) { m_superAdmin = superAdmin; }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

Q_SIGNALS:
    void linkRequested(const ProektItem &entry);
    void deleteRequested(const ProektItem &entry);

private:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                  const QModelIndex &index) const override;
    QList<RowAction> rowActions(const QRect &row, const QModelIndex &index) const override;

    bool m_busy = false;
    bool m_superAdmin = false;
};
