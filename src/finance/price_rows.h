#pragma once

#include "core/ui/keys/row_actions.h"
#include "finance/price_records.h"
#include "shared/record_rows_model.h"

// The rows shown of a section (`_visible`): positions into items, in their order; only rows without a price
// when onlyMissing is set, then only rows whose material or thickness contains the trimmed query, case
// ignored.
QList<int> priceVisible(const QList<PriceItem> &items, bool onlyMissing, const QString &query);
// The row's title: "Ст20, 16 мм" in the sheet section, the name alone for fasteners.
QString priceTitle(const PriceItem &item, const QString &section);
// "кг" / "шт".
QString priceUnit(const QString &section);

using PriceRowsModel = RecordRowsModel<PriceItem, &PriceItem::material>;

// Paints a price row in shares of the width; the history, edit and delete buttons at the right are
// hit-tested here, and with the edit flag a click anywhere else edits the price.
class PriceRowDelegate : public RowActionsDelegate
{
    Q_OBJECT

public:
    enum class Button { History, Edit, Delete };

    PriceRowDelegate(const QString &section, bool canEdit, QAbstractItemView *view);

    void setSection(const QString &section) { m_section = section; }

    static constexpr int kHeight = 46;
    static QRect buttonRect(const QRect &row, Button button, bool canEdit);
    // The tooltip of the button under a point of a row, empty elsewhere.
    QString toolTipAt(const QRect &row, const QPoint &at) const;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

Q_SIGNALS:
    void historyRequested(const PriceItem &item);
    void editRequested(const PriceItem &item);
    void deleteRequested(const PriceItem &item);

private:
    void paintRow(QPainter *painter, const QStyleOptionViewItem &option,
                  const QModelIndex &index) const override;
    // The history, and where prices may be set the pencil and the bin; a click elsewhere on the row edits it.
    QList<RowAction> rowActions(const QRect &row, const QModelIndex &index) const override;

    QString m_section;
    bool m_canEdit;
};
