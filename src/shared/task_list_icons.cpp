/*
 * Paints line icons with fixed QPainter strokes and keeps the finished pixmaps. listPixmap() looks
 * a picture up by colour, icon, size and screen ratio; when none is held, linePixmap() makes one
 * and lends its painter to drawIcon(). The shapes share one coordinate space centred near (12,
 * 12), so drawIcon() never sees the size asked for.
 */
#include "shared/task_list_icons.h"

#include "shared/line_icon.h"

#include <QGuiApplication>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

namespace {

void magnifier(QPainter &p)
{
    p.drawEllipse(QPointF(10, 10), 6, 6);
    p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
}

void sheetLines(QPainter &p)
{
    p.drawRoundedRect(QRectF(5, 3, 14, 18), 2, 2);
    p.drawLine(QPointF(8, 8), QPointF(16, 8));
    p.drawLine(QPointF(8, 12), QPointF(16, 12));
    p.drawLine(QPointF(8, 16), QPointF(13, 16));
}

// There is no default branch, so a ListIcon added without a case draws nothing. Polygons close
// themselves, polylines stay open. Arc angles count in sixteenths of a degree from three o'clock,
// positive ones anticlockwise.
void drawIcon(QPainter &p, ListIcon icon)
{
    switch (icon) {
    case ListIcon::clock:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawPolyline(QPolygonF{{12, 7}, {12, 12}, {16, 14}});
        break;
    case ListIcon::folder:
        p.drawPolygon(QPolygonF{{3, 6}, {9, 6}, {11, 8}, {21, 8}, {21, 19}, {3, 19}});
        break;
    case ListIcon::person:
        p.drawEllipse(QPointF(12, 8), 4, 4);
        // Only the upper half of the ellipse is stroked, from (20, 20) over (12, 14) to (4, 20),
        // so nothing is drawn in the part of the box that reaches down to 26.
        p.drawArc(QRectF(4, 14, 16, 12), 0, 180 * 16);
        break;
    case ListIcon::tag:
        p.drawPolygon(QPolygonF{{3, 3}, {12, 3}, {21, 12}, {12, 21}, {3, 12}});
        p.drawEllipse(QPointF(8, 8), 1.5, 1.5);
        break;
    case ListIcon::receipt:
        p.drawPolygon(QPolygonF{{5, 3}, {19, 3}, {19, 21}, {16, 19}, {12, 21}, {8, 19}, {5, 21}});
        p.drawLine(QPointF(8, 8), QPointF(16, 8));
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        break;
    case ListIcon::payments:
        p.drawRoundedRect(QRectF(2, 6, 20, 12), 2, 2);
        p.drawEllipse(QPointF(12, 12), 3, 3);
        break;
    case ListIcon::block:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(5.6, 5.6), QPointF(18.4, 18.4));
        break;
    case ListIcon::undo:
        p.drawPolyline(QPolygonF{{8, 5}, {4, 9}, {8, 13}});
        // The negative span turns clockwise, from (12, 9) by way of (20, 15) to (12, 21). The line
        // below joins its start to the arrow's tip at (4, 9).
        p.drawArc(QRectF(4, 9, 16, 12), 90 * 16, -180 * 16);
        p.drawLine(QPointF(4, 9), QPointF(12, 9));
        break;
    case ListIcon::flame: {
        // The case has its own braces because later labels may not jump over this local's
        // construction. The last curve ends where the first began, at (12, 21), which closes the
        // outline.
        QPainterPath path;
        path.moveTo(12, 21);
        path.cubicTo(5, 21, 4, 13, 9, 9);
        path.cubicTo(9, 12, 11, 13, 12, 13);
        path.cubicTo(11, 8, 13, 5, 15, 3);
        path.cubicTo(15, 8, 20, 11, 19, 16);
        path.cubicTo(18, 19, 15, 21, 12, 21);
        p.drawPath(path);
        break;
    }
    case ListIcon::tools:
        p.drawLine(QPointF(4, 20), QPointF(14, 10));
        p.drawEllipse(QPointF(16.5, 7.5), 3.5, 3.5);
        p.drawLine(QPointF(20, 20), QPointF(10, 10));
        p.drawRect(QRectF(4, 4, 5, 5));
        break;
    case ListIcon::gear:
        p.drawEllipse(QPointF(12, 12), 3, 3);
        p.drawEllipse(QPointF(12, 12), 7.5, 7.5);
        for (int i = 0; i < 8; ++i) {
            // Translate and rotate add to the painter's transform, so each tooth needs its own
            // save and restore. A tooth runs from radius 7.5, the ring, out to 10: at i = 2 it is
            // turned by 90 degrees and lies from (19.5, 12) to (22, 12).
            p.save();
            p.translate(12, 12);
            p.rotate(45.0 * i);
            p.drawLine(QPointF(0, -7.5), QPointF(0, -10));
            p.restore();
        }
        break;
    case ListIcon::lamp:
        p.drawEllipse(QPointF(12, 9), 6, 6);
        p.drawLine(QPointF(9, 17), QPointF(15, 17));
        p.drawLine(QPointF(10, 20), QPointF(14, 20));
        break;
    case ListIcon::bolt:
        p.drawPolygon(QPolygonF{{13, 2}, {5, 13}, {11, 13}, {10, 22}, {19, 10}, {13, 10}});
        break;
    case ListIcon::building:
        p.drawRect(QRectF(5, 3, 14, 18));
        for (int row = 0; row < 3; ++row) {
            p.drawPoint(QPointF(9, 7 + row * 4));
            p.drawPoint(QPointF(15, 7 + row * 4));
        }
        p.drawRect(QRectF(10, 17, 4, 4));
        break;
    case ListIcon::wrench:
        p.drawLine(QPointF(4, 20), QPointF(13, 11));
        // Starting at -45 degrees and spanning 270, the arc ends at 225. That leaves a quarter
        // open at the bottom, where the handle comes up to (13, 11).
        p.drawArc(QRectF(11, 3, 10, 10), -45 * 16, 270 * 16);
        break;
    case ListIcon::label:
        p.drawPolygon(QPolygonF{{3, 6}, {16, 6}, {21, 12}, {16, 18}, {3, 18}});
        break;
    case ListIcon::box:
        p.drawRect(QRectF(3, 4, 18, 5));
        p.drawRect(QRectF(5, 9, 14, 11));
        p.drawLine(QPointF(10, 13), QPointF(14, 13));
        break;
    case ListIcon::refresh:
        p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 300 * 16);
        p.drawPolyline(QPolygonF{{20, 4}, {20, 9}, {15, 9}});
        break;
    case ListIcon::assignment:
        p.drawRoundedRect(QRectF(5, 4, 14, 17), 2, 2);
        p.drawRect(QRectF(9, 2, 6, 4));
        p.drawPolyline(QPolygonF{{8, 13}, {11, 16}, {16, 10}});
        break;
    case ListIcon::cloudOff: {
        QPainterPath path;
        path.moveTo(7, 18);
        path.cubicTo(2, 18, 2, 11, 7, 11);
        path.cubicTo(8, 5, 16, 5, 17, 10);
        path.cubicTo(22, 10, 22, 18, 17, 18);
        // The last curve stops at (17, 18); closing the path draws the flat base back to (7, 18).
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(3, 3), QPointF(21, 21));
        break;
    }
    case ListIcon::report:
        sheetLines(p);
        break;
    case ListIcon::list:
        for (int row = 0; row < 3; ++row) {
            p.drawPoint(QPointF(5, 7 + row * 5));
            p.drawLine(QPointF(9, 7 + row * 5), QPointF(20, 7 + row * 5));
        }
        break;
    case ListIcon::download:
        p.drawLine(QPointF(12, 3), QPointF(12, 15));
        p.drawPolyline(QPolygonF{{7, 10}, {12, 15}, {17, 10}});
        p.drawLine(QPointF(4, 20), QPointF(20, 20));
        break;
    case ListIcon::hourglass:
        p.drawPolygon(QPolygonF{{6, 3}, {18, 3}, {12, 12}});
        p.drawPolygon(QPolygonF{{12, 12}, {18, 21}, {6, 21}});
        break;
    case ListIcon::turnRight:
        p.drawPolyline(QPolygonF{{5, 20}, {5, 11}, {19, 11}});
        p.drawPolyline(QPolygonF{{15, 7}, {19, 11}, {15, 15}});
        break;
    case ListIcon::searchOff:
        magnifier(p);
        p.drawLine(QPointF(3, 3), QPointF(21, 21));
        break;
    case ListIcon::error:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 7), QPointF(12, 13));
        p.drawPoint(QPointF(12, 16.5));
        break;
    case ListIcon::engineer: // a person under a hard hat
        p.drawEllipse(QPointF(12, 10), 3.5, 3.5);
        p.drawArc(QRectF(4, 15, 16, 12), 0, 180 * 16);
        p.drawArc(QRectF(7, 2, 10, 8), 0, 180 * 16);
        p.drawLine(QPointF(5.5, 6), QPointF(18.5, 6));
        break;
    case ListIcon::calendarNote:
        p.drawRoundedRect(QRectF(3, 5, 18, 16), 2, 2);
        p.drawLine(QPointF(3, 9), QPointF(21, 9));
        p.drawLine(QPointF(8, 3), QPointF(8, 6));
        p.drawLine(QPointF(16, 3), QPointF(16, 6));
        p.drawLine(QPointF(7, 13), QPointF(17, 13));
        p.drawLine(QPointF(7, 17), QPointF(13, 17));
        break;
    case ListIcon::checklist:
        for (int row = 0; row < 3; ++row) {
            // A double, because a braced point refuses a run-time int as a narrowing. The rows lie
            // at 6, 12 and 18, and the first tick goes (3, 6), (4.5, 7.5), (7.5, 4.5).
            const double y = 6 + row * 6;
            p.drawPolyline(QPolygonF{{3, y}, {4.5, y + 1.5}, {7.5, y - 1.5}});
            p.drawLine(QPointF(10, y), QPointF(21, y));
        }
        break;
    }
}

} // namespace

QPixmap listPixmap(ListIcon icon, const QColor &color, int size)
{
    // Every card built asks for the same few icons in the same colours, and stroking an icon's paths is dear
    // beside showing a pixmap; a pixmap kept is shared by every label that shows it.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // Icon and size share one 64-bit number with the icon in the upper half: folder at size 18
    // gives (1 << 32) | 18. The cast to quint32 keeps the sign bits of a negative size off the
    // icon. With the ratio in the key, a change of screen scale draws anew instead of finding a
    // pixmap made for the old one.
    const auto key =
        std::pair(std::pair(quint64(color.rgba64()), (quint64(icon) << 32) | quint32(size)), ratio);
    // Nothing is removed from this table, so it grows by one pixmap for each new combination. It
    // has no lock: calls belong on the GUI thread, as QPixmap does.
    static QHash<decltype(key), QPixmap> drawn;
    auto found = drawn.constFind(key);
    if (found == drawn.cend())
        found = drawn.insert(key, linePixmap(color, size, [icon](QPainter &p) { drawIcon(p, icon); }));
    return *found;
}
