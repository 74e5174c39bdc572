/*
 * Draws every icon as a few strokes handed to linePixmap(), which returns the finished pixmap.
 * Each lambda works in fixed coordinates between 2 and 21 on both axes, with y growing downwards,
 * while colour and size are only passed along. A new icon has to keep to the same range to match
 * the others in scale.
 */
#include "finance/cash_icons.h"

#include "shared/line_icon.h"

#include <QPainter>

namespace CashIcons {

QPixmap arrow(bool out, const QColor &color, int size)
{
    return linePixmap(color, size, [out](QPainter &p) {
        if (out) {
            p.drawLine(QPointF(6, 18), QPointF(18, 6));
            p.drawPolyline(QPolygonF{QPointF(9, 6), QPointF(18, 6), QPointF(18, 15)});
        } else {
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            p.drawPolyline(QPolygonF{QPointF(6, 9), QPointF(6, 18), QPointF(15, 18)});
        }
    });
}

QPixmap banknote(const QColor &color, int size)
{
    return linePixmap(color, size, [](QPainter &p) {
        p.drawRoundedRect(QRectF(3, 6, 18, 12), 2, 2);
        p.drawEllipse(QPointF(12, 12), 2.8, 2.8);
        p.drawPoint(QPointF(6.5, 12));
        p.drawPoint(QPointF(17.5, 12));
    });
}

QPixmap receipt(const QColor &color, int size)
{
    return linePixmap(color, size, [](QPainter &p) {
        p.drawPolyline(QPolygonF{QPointF(6, 3), QPointF(6, 21), QPointF(8.5, 19.5), QPointF(11, 21),
                                 QPointF(13.5, 19.5), QPointF(16, 21), QPointF(18, 19.5), QPointF(18, 3),
                                 QPointF(6, 3)});
        p.drawLine(QPointF(9, 8), QPointF(15, 8));
        p.drawLine(QPointF(9, 12), QPointF(15, 12));
    });
}

QPixmap doubleTick(const QColor &color, int size)
{
    return linePixmap(color, size, [](QPainter &p) {
        p.drawPolyline(QPolygonF{QPointF(2, 12.5), QPointF(6.5, 17), QPointF(15, 7)});
        // The second tick starts at (10, 16), to the right of the first one's long stroke, so the
        // two stay apart.
        p.drawPolyline(QPolygonF{QPointF(10, 16), QPointF(11, 17), QPointF(21, 7)});
    });
}

QPixmap undo(const QColor &color, int size)
{
    return linePixmap(color, size, [](QPainter &p) {
        p.drawPolyline(QPolygonF{QPointF(8, 4), QPointF(4, 8), QPointF(8, 12)});
        // drawArc() counts in sixteenths of a degree and a negative span runs clockwise: from the
        // top of the box at (12, 8) round the right side to the bottom at (12, 20). The line below
        // joins that top point to the arrow's tip at (4, 8).
        p.drawArc(QRectF(4, 8, 16, 12), 90 * 16, -180 * 16);
        p.drawLine(QPointF(4, 8), QPointF(12, 8));
    });
}

QPixmap chevron(const QColor &color, int size)
{
    return linePixmap(color, size, [](QPainter &p) {
        p.drawPolyline(QPolygonF{QPointF(9, 5), QPointF(16, 12), QPointF(9, 19)});
    });
}

QPixmap plusMinus(bool plus, const QColor &color, int size)
{
    return linePixmap(color, size, [plus](QPainter &p) {
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        if (plus)
            p.drawLine(QPointF(12, 8), QPointF(12, 16));
    });
}

} // namespace CashIcons
