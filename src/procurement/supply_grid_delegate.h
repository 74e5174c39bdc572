#pragma once

#include <QStyledItemDelegate>

class QTableView;

// Draws the cells of the invoice grid: the number with its marker icons, the priority pill, the sums in
// their currency, the currency badge, and the row colours (selection, a sum to pay that differs from the
// invoice).
class SupplyGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit SupplyGridDelegate(QTableView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    // A number with its markers and a priority's pill as wide as they are drawn: their columns widen to them.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

    // The background of a row: selected (or current while there is a selection), a differing sum, or none.
    static QColor rowColor(const QModelIndex &index, bool selected);

private:
    QTableView *m_view;
};

// The marker of a number cell under a point of the cell, 0 when none (for its tooltip).
char16_t markerAt(const QString &num, const QRect &cell, const QPoint &point);
QString markerToolTip(char16_t marker);
