/*
 * Draws each icon as strokes on the painter that linePixmap supplies. The shapes use fixed
 * coordinates around the centre (12, 12); the requested size goes to linePixmap alone, so a new
 * icon should keep to the same span as its neighbours.
 */
#include "logistics/logi_icons.h"

#include "shared/line_icon.h"

#include <QPainter>
#include <QPainterPath>

QPixmap logiPixmap(LogiIcon icon, const QColor &color, int size)
{
    return linePixmap(color, size, [icon](QPainter &p) {
        switch (icon) {
        case LogiIcon::place: {
            QPainterPath pin;
            pin.moveTo(12, 21);
            pin.cubicTo(6, 14, 5, 11, 5, 9);
            // The arc's box spans 5 to 19 across and 2 to 16 down. It starts at the left end (5,
            // 9), where the curve before it stopped, and sweeps clockwise over the top to (19, 9).
            pin.arcTo(5, 2, 14, 14, 180, -180);
            pin.cubicTo(19, 11, 18, 14, 12, 21);
            p.drawPath(pin);
            p.drawEllipse(QPointF(12, 9), 2.5, 2.5);
            break;
        }
        case LogiIcon::up:
            p.drawLine(QPointF(12, 19), QPointF(12, 5));
            p.drawPolyline(QPolygonF{{6, 11}, {12, 5}, {18, 11}});
            break;
        case LogiIcon::down:
            p.drawLine(QPointF(12, 5), QPointF(12, 19));
            p.drawPolyline(QPolygonF{{6, 13}, {12, 19}, {18, 13}});
            break;
        case LogiIcon::remove:
            p.drawEllipse(QPointF(12, 12), 8, 8);
            p.drawLine(QPointF(8, 12), QPointF(16, 12));
            break;
        case LogiIcon::undo:
            p.drawPolyline(QPolygonF{{9, 5}, {4, 10}, {9, 15}});
            // drawArc counts in sixteenths of a degree: from the top (12, 10) clockwise to the
            // bottom (12, 20).
            p.drawArc(QRectF(4, 10, 16, 10), 90 * 16, -180 * 16);
            p.drawLine(QPointF(4, 10), QPointF(12, 10));
            break;
        case LogiIcon::block:
            p.drawEllipse(QPointF(12, 12), 8, 8);
            p.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
            break;
        case LogiIcon::chevronLeft:
            p.drawPolyline(QPolygonF{{15, 5}, {8, 12}, {15, 19}});
            break;
        case LogiIcon::chevronRight:
            p.drawPolyline(QPolygonF{{9, 5}, {16, 12}, {9, 19}});
            break;
        case LogiIcon::route:
            p.drawEllipse(QPointF(6, 6), 2.5, 2.5);
            p.drawEllipse(QPointF(18, 18), 2.5, 2.5);
            // The path begins and ends on the circles' edges: 6 + 2.5 = 8.5 and 18 - 2.5 = 15.5.
            p.drawPolyline(QPolygonF{{8.5, 6}, {16, 6}, {16, 12}, {8, 12}, {8, 18}, {15.5, 18}});
            break;
        }
    });
}
