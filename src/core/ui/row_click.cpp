/*
 * Turns the raw events of a list delegate into clicks on rows. Each event goes through rowClickAt,
 * which repaints on a move and leaves the rest to leftReleaseAt; only a point that comes back
 * reaches rowClicked.
 */
#include "core/ui/row_click.h"

#include <QAbstractItemView>
#include <QMouseEvent>
#include <QStyledItemDelegate>

std::optional<QPoint> leftReleaseAt(const QEvent *event)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return std::nullopt;
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    if (mouse->button() != Qt::LeftButton)
        return std::nullopt;
    return mouse->position().toPoint();
}

std::optional<QPoint> rowClickAt(QEvent *event, const QStyledItemDelegate *delegate)
{
    if (event->type() == QEvent::MouseMove) {
        // The view is found as the delegate's QObject parent, so a delegate with another parent or
        // none gets no repaint.
        if (auto *view = qobject_cast<QAbstractItemView *>(delegate->parent()))
            view->viewport()->update();
        return std::nullopt;
    }
    return leftReleaseAt(event);
}

bool RowClickDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                   const QModelIndex &index)
{
    const std::optional<QPoint> at = rowClickAt(event, this);
    // The point and option.rect are both in viewport coordinates, so rowClicked can compare them
    // directly.
    return at && rowClicked(*at, option.rect, index);
}
