#include "core/ui/flow_layout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget *parent, int spacing) : QLayout(parent)
{
    setSpacing(spacing);
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

void FlowLayout::addFillingWidget(QWidget *widget)
{
    addWidget(widget);
    m_filling.insert(m_items.constLast());
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    m_filling.remove(item);
    return item;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::arrange(const QRect &rect, bool place) const
{
    struct Placed
    {
        QLayoutItem *item;
        QPoint at;
        QSize size;
    };
    const QRect area = rect.marginsRemoved(contentsMargins());
    QList<Placed> row;
    int rowHeight = 0;
    // A row is placed once it is complete, as its height centres the items that ask for it.
    const auto finishRow = [&](int top) {
        for (const Placed &placed : std::as_const(row)) {
            const int down =
                placed.item->alignment() & Qt::AlignVCenter ? (rowHeight - placed.size.height()) / 2 : 0;
            placed.item->setGeometry(QRect(placed.at + QPoint(0, top + down), placed.size));
        }
        row.clear();
    };
    int x = area.x();
    int y = area.y();
    for (QLayoutItem *item : m_items) {
        // A hidden widget that keeps its room while hidden keeps its place in the flow as well.
        if (item->isEmpty())
            continue;
        QSize size = item->sizeHint();
        const int least = item->minimumSize().width();
        const bool fills = m_filling.contains(item);
        // An item that fills its row makes do with the rest of it, down to its minimum, before it wraps.
        if (fills && x > area.x() && least <= area.right() + 1 - x)
            size.setWidth(std::min(size.width(), area.right() + 1 - x));
        if (x > area.x() && x + size.width() > area.right() + 1) {
            if (place)
                finishRow(y);
            x = area.x();
            y += rowHeight + spacing();
            rowHeight = 0;
        }
        // An item wider than a whole row is given the row, as far as it can shrink.
        if (size.width() > area.width())
            size.setWidth(std::max(area.width(), least));
        if (fills)
            size.setWidth(std::max(size.width(), area.right() + 1 - x));
        const int left =
            item->alignment() & Qt::AlignRight ? std::max(x, area.right() + 1 - size.width()) : x;
        row.append({item, QPoint(left, 0), size});
        x = left + size.width() + spacing();
        rowHeight = qMax(rowHeight, size.height());
    }
    if (place)
        finishRow(y);
    return y + rowHeight - rect.y() + contentsMargins().bottom();
}
