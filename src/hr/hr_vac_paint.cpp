/*
 * Painting helpers shared by the vacation views: coloured runs of text on one baseline, the label
 * and value runs of a figure, and the tinted square of a day.
 */
#include "hr/hr_vac_paint.h"

#include "core/ui/cell_paint.h"
#include "core/ui/cell_text.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QFontMetricsF>
#include <QPainter>

using namespace Qt::StringLiterals;

namespace {

constexpr qreal kPillLabelPx = 12;
constexpr qreal kPillValuePx = 13;
constexpr qreal kTintRadius = 4;

} // namespace

qreal paintVacRuns(QPainter &painter, const QList<VacRun> &runs, qreal left, qreal baseline, qreal right)
{
    qreal x = left;
    for (const VacRun &run : runs) {
        if (x >= right)
            break;
        const QFontMetricsF metrics(run.font);
        painter.setFont(run.font);
        painter.setPen(run.colour);
        drawCellText(painter, QPointF(x, baseline), right - x, run.text);
        // Advances by the width of the text as cut, not of the whole run: from 100 to 300, a first
        // run 120 wide leaves the second 80 from x 220, and once x reaches the right edge the loop
        // stops.
        x += metrics.horizontalAdvance(cutCell(metrics, isolated(run.text), right - x).shown);
    }
    return x;
}

QList<VacRun> vacPillRuns(const QString &label, const QString &value, const QColor &colour)
{
    return {{label + u": "_s, Theme::bodyFont(kPillLabelPx), Theme::kTextSecondary},
            {value, Theme::bodyFont(kPillValuePx, QFont::Bold), colour}};
}

void paintVacTint(QPainter &painter, const QRectF &cell, const QColor &colour, qreal alpha, qreal frame)
{
    QColor fill = colour;
    fill.setAlphaF(alpha);
    const QRectF box = cell.adjusted(1, 1, -1, -1);
    painter.setPen(frame > 0 ? QPen(colour, frame) : Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(box, kTintRadius, kTintRadius);
    // Left set, the tint would also fill the next shape, such as the frame that paintVacDayCell()
    // draws around today.
    painter.setBrush(Qt::NoBrush);
}
