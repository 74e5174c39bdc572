/*
 * Paints the viewer icons with fixed strokes in one coordinate space centred near (12, 12).
 * viewerPixmap() passes linePixmap() the colour, the size and a lambda that picks the strokes by
 * icon, and both zoom icons build on magnifier(). No pixmap is kept here, so each call asks
 * linePixmap() anew.
 */
#include "shared/viewer_icons.h"

#include "shared/line_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The handle starts just outside the lens: a circle of radius 6 round (10, 10) crosses the
// diagonal at about 14.24, and the line begins at 14.5.
void magnifier(QPainter &p)
{
    p.drawEllipse(QPointF(10, 10), 6, 6);
    p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
}

} // namespace

QPixmap viewerPixmap(ViewerIcon icon, const QColor &color, int size)
{
    // The lambda captures by reference, so it may run only during this call. An icon without a
    // case would draw nothing.
    return linePixmap(color, size, [&](QPainter &p) {
        switch (icon) {
        case ViewerIcon::drawing:
            p.drawRect(QRectF(3, 3, 18, 18));
            p.drawLine(QPointF(3, 15), QPointF(11, 7));
            p.drawEllipse(QPointF(15, 15), 3, 3);
            break;
        case ViewerIcon::zoomIn:
            magnifier(p);
            p.drawLine(QPointF(7, 10), QPointF(13, 10));
            p.drawLine(QPointF(10, 7), QPointF(10, 13));
            break;
        case ViewerIcon::zoomOut:
            magnifier(p);
            p.drawLine(QPointF(7, 10), QPointF(13, 10));
            break;
        case ViewerIcon::fit:
            // Each entry is a corner and the directions that lead inwards from it. For {21, 3, -1,
            // 1} the two strokes run from (21, 3) to (15, 3) and to (21, 9). The first entry names
            // the tuple type for the rest.
            for (const auto &[x, y, dx, dy] :
                 {std::tuple{3, 3, 1, 1}, {21, 3, -1, 1}, {3, 21, 1, -1}, {21, 21, -1, -1}}) {
                p.drawLine(QPointF(x, y), QPointF(x + 6 * dx, y));
                p.drawLine(QPointF(x, y), QPointF(x, y + 6 * dy));
            }
            break;
        case ViewerIcon::print:
            p.drawRect(QRectF(7, 3, 10, 6));
            p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
            p.drawRect(QRectF(7, 14, 10, 7));
            break;
        case ViewerIcon::info:
            p.drawEllipse(QPointF(12, 12), 9, 9);
            p.drawLine(QPointF(12, 11), QPointF(12, 17));
            p.drawPoint(QPointF(12, 7.5));
            break;
        case ViewerIcon::external:
            // An open polyline, not a rectangle: the top right corner stays free for the arrow
            // that leaves through it.
            p.drawPolyline(
                QPolygonF{QPointF(10, 5), QPointF(5, 5), QPointF(5, 19), QPointF(19, 19), QPointF(19, 14)});
            p.drawLine(QPointF(12, 12), QPointF(20, 4));
            p.drawPolyline(QPolygonF{QPointF(14, 4), QPointF(20, 4), QPointF(20, 10)});
            break;
        case ViewerIcon::close:
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
        case ViewerIcon::lock:
            p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
            // The half arc ends at height 10, at x = 8 and x = 16; the two short lines carry it
            // down to the body, which starts at 11.
            p.drawArc(QRectF(8, 4, 8, 12), 0, 180 * 16);
            p.drawLine(QPointF(8, 10), QPointF(8, 11));
            p.drawLine(QPointF(16, 10), QPointF(16, 11));
            break;
        case ViewerIcon::error:
            p.drawEllipse(QPointF(12, 12), 9, 9);
            p.drawLine(QPointF(12, 7), QPointF(12, 13));
            p.drawPoint(QPointF(12, 16.5));
            break;
        case ViewerIcon::tick:
            p.drawEllipse(QPointF(12, 12), 9, 9);
            p.drawPolyline(QPolygonF{QPointF(8, 12.5), QPointF(11, 15.5), QPointF(16.5, 9)});
            break;
        case ViewerIcon::pageStrip:
            p.drawRect(QRectF(6, 2, 12, 9));
            p.drawRect(QRectF(6, 13, 12, 9));
            break;
        case ViewerIcon::singlePage:
            p.drawRect(QRectF(5, 3, 14, 18));
            p.drawLine(QPointF(8, 8), QPointF(16, 8));
            p.drawLine(QPointF(8, 12), QPointF(16, 12));
            break;
        case ViewerIcon::previous:
            p.drawPolyline(QPolygonF{QPointF(15, 5), QPointF(8, 12), QPointF(15, 19)});
            break;
        case ViewerIcon::next:
            p.drawPolyline(QPolygonF{QPointF(9, 5), QPointF(16, 12), QPointF(9, 19)});
            break;
        case ViewerIcon::download:
            p.drawLine(QPointF(12, 3), QPointF(12, 15));
            p.drawPolyline(QPolygonF{QPointF(7, 10), QPointF(12, 15), QPointF(17, 10)});
            p.drawLine(QPointF(4, 20), QPointF(20, 20));
            break;
        }
    });
}
