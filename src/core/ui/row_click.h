#pragma once

#include <QPoint>
#include <QStyledItemDelegate>

#include <optional>

class QEvent;

// The point the left button was released at, for a list delegate's editorEvent; none for any other event.
std::optional<QPoint> leftReleaseAt(const QEvent *event);

// What a list delegate's editorEvent takes from an event: a move repaints the view under the delegate (its
// rows follow the pointer) and is left to the view; a release of the left button gives the point it was
// released at, for the delegate to find what was pressed.
std::optional<QPoint> rowClickAt(QEvent *event, const QStyledItemDelegate *delegate);

// A delegate of a list whose rows are painted with buttons of their own: a click on a row (rowClickAt) goes
// to rowClicked with the point and the row's rectangle.
class RowClickDelegate : public QStyledItemDelegate
{
public:
    explicit RowClickDelegate(QObject *parent = nullptr) : QStyledItemDelegate(parent) {}

    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) final;

protected:
    // True when the click hit something of the row that acts on it.
    virtual bool rowClicked(const QPoint &at, const QRect &row, const QModelIndex &index) = 0;
};
