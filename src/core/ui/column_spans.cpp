/*
 * Lays columns side by side in two passes: the first sums the leasts and shares, the second places
 * each span where the last ended.
 */
#include "core/ui/column_spans.h"

#include <algorithm>

QList<std::pair<qreal, qreal>> columnSpans(qreal width, const QList<ColumnRoom> &columns)
{
    qreal leasts = 0;
    qreal shares = 0;
    for (const ColumnRoom &column : columns) {
        leasts += column.least;
        shares += column.share;
    }
    const qreal left = std::max<qreal>(0, width - leasts);
    // Leasts of 60 and 140 in a width of 100 give 0.5, so 30 and 70; nothing is left to share.
    const qreal narrowed = leasts > width && leasts > 0 ? std::max<qreal>(0, width) / leasts : 1;
    QList<std::pair<qreal, qreal>> spans;
    spans.reserve(columns.size());
    qreal x = 0;
    for (const ColumnRoom &column : columns) {
        const qreal w = column.least * narrowed + (shares > 0 ? left * column.share / shares : 0);
        spans.append({x, w});
        x += w;
    }
    return spans;
}
