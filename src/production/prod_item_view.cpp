/*
 * Turns a view into a plain list, sharing the source when the view is whole.
 */
#include "production/prod_item_view.h"

QList<ProdItem> ProdItemView::toList() const
{
    if (m_whole)
        return m_source;
    QList<ProdItem> items;
    items.reserve(m_positions.size());
    for (qsizetype at : m_positions)
        items << m_source[at];
    return items;
}
