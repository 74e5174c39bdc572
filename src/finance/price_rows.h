#pragma once

#include "finance/price_records.h"
#include "shared/record_rows_model.h"

#include <QStyledItemDelegate>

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
class PriceRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class Button { History, Edit, Delete };

    PriceRowDelegate(const QString &section, bool canEdit, QObject *parent);

    void setSection(const QString &section) { m_section = section; }

    static constexpr int kHeight = 46;
    static QRect buttonRect(const QRect &row, Button button, bool canEdit);
    // The tooltip of the button under a point of a row, empty elsewhere.
    QString toolTipAt(const QRect &row, const QPoint &at) const;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

Q_SIGNALS:
    void historyRequested(const PriceItem &item);
    void editRequested(const PriceItem &item);
    void deleteRequested(const PriceItem &item);

private:
    QString m_section;
    bool m_canEdit;
};
