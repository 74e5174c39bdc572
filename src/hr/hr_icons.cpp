/*
 * Paints the icons as strokes on a 24-unit grid, either straight into a caller's painter or into a
 * pixmap wrapped as a QIcon. hrIcon() prepares the pixmap and calls paintHrIcon(), which maps the
 * grid onto the target box, sets the pen and leaves the shape to draw(). The shapes work in grid
 * units and set no pen, brush or transform themselves, so they depend on that preparation. Shapes
 * used by several icons have helpers: calendar(), tick() and person().
 */
#include "hr/hr_icons.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr qreal kUnit = 24;

void calendar(QPainter &p)
{
    p.drawRoundedRect(QRectF(3.5, 5, 17, 15.5), 2, 2);
    p.drawLine(QPointF(3.5, 9.5), QPointF(20.5, 9.5));
    p.drawLine(QPointF(8, 3), QPointF(8, 6.5));
    p.drawLine(QPointF(16, 3), QPointF(16, 6.5));
}

// `at` is the left end and `s` the width; the low point and the right end follow from them. At
// (8.5, 13) with s = 7 the stroke runs through (10.95, 15.45) up to (15.5, 9.85).
void tick(QPainter &p, QPointF at, qreal s)
{
    p.drawPolyline(QPolygonF{at, at + QPointF(s * 0.35, s * 0.35), at + QPointF(s, -s * 0.45)});
}

// `head` is the centre of the head, and the shoulders hang from it. QPainter counts arc angles in
// sixteenths of a degree, counter-clockwise from three o'clock, so 0 to 180 * 16 is the upper half
// of the ellipse.
void person(QPainter &p, QPointF head)
{
    p.drawEllipse(head, 3.5, 3.5);
    p.drawArc(QRectF(head.x() - 6.5, head.y() + 5, 13, 12), 0, 180 * 16);
}

// Each HrIcon value has its case and there is no default, so a compiler that checks switches can
// report a value added without a shape.
void draw(QPainter &p, HrIcon icon)
{
    switch (icon) {
    case HrIcon::Badge:
        p.drawRoundedRect(QRectF(4, 3, 16, 18), 2, 2);
        p.drawLine(QPointF(9.5, 3), QPointF(14.5, 3));
        p.drawEllipse(QPointF(12, 9.5), 2.6, 2.6);
        p.drawArc(QRectF(7.5, 13, 9, 7), 0, 180 * 16);
        break;
    case HrIcon::ClipboardTick:
        p.drawRoundedRect(QRectF(5, 4.5, 14, 16.5), 2, 2);
        p.drawRoundedRect(QRectF(9, 2.5, 6, 3.5), 1, 1);
        tick(p, QPointF(8.5, 13), 7);
        break;
    case HrIcon::CalendarPage:
        calendar(p);
        // Six dots at x = 8, 12, 16 and y = 13, 17; the pen's width and round cap give each point
        // its size.
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawPoint(QPointF(8 + col * 4, 13 + row * 4));
        break;
    case HrIcon::Document:
        p.drawPolygon(
            QPolygonF{QPointF(6, 3), QPointF(14, 3), QPointF(18.5, 7.5), QPointF(18.5, 21), QPointF(6, 21)});
        p.drawPolyline(QPolygonF{QPointF(14, 3), QPointF(14, 7.5), QPointF(18.5, 7.5)});
        p.drawLine(QPointF(9, 12), QPointF(15.5, 12));
        p.drawLine(QPointF(9, 15.5), QPointF(15.5, 15.5));
        break;
    case HrIcon::Umbrella:
        // The pie closes through its centre (12, 11), which gives the canopy its flat lower edge.
        p.drawPie(QRectF(3, 4, 18, 14), 0, 180 * 16);
        p.drawLine(QPointF(12, 4), QPointF(12, 20));
        p.drawLine(QPointF(5, 21), QPointF(19, 21));
        break;
    case HrIcon::ListTick:
        for (int row = 0; row < 3; ++row) {
            const qreal y = 6 + row * 6;
            tick(p, QPointF(3, y), 4.5);
            p.drawLine(QPointF(10.5, y), QPointF(21, y));
        }
        break;
    case HrIcon::Search:
        // The handle starts about 6.4 units from the lens's centre, just outside its radius of 6.
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
        break;
    case HrIcon::Download:
        p.drawLine(QPointF(12, 3), QPointF(12, 15));
        p.drawPolyline(QPolygonF{QPointF(7, 10), QPointF(12, 15), QPointF(17, 10)});
        p.drawPolyline(QPolygonF{QPointF(4, 16), QPointF(4, 20), QPointF(20, 20), QPointF(20, 16)});
        break;
    case HrIcon::Hourglass:
        p.drawLine(QPointF(6, 3), QPointF(18, 3));
        p.drawLine(QPointF(6, 21), QPointF(18, 21));
        p.drawPolyline(QPolygonF{QPointF(7, 3), QPointF(7, 6), QPointF(17, 18), QPointF(17, 21)});
        p.drawPolyline(QPolygonF{QPointF(17, 3), QPointF(17, 6), QPointF(7, 18), QPointF(7, 21)});
        break;
    case HrIcon::PersonAdd:
        person(p, QPointF(10, 7.5));
        p.drawLine(QPointF(19, 8), QPointF(19, 14));
        p.drawLine(QPointF(16, 11), QPointF(22, 11));
        break;
    case HrIcon::Cake:
        p.drawRoundedRect(QRectF(4, 12, 16, 8.5), 1.5, 1.5);
        p.drawLine(QPointF(4, 15.5), QPointF(20, 15.5));
        p.drawLine(QPointF(12, 7.5), QPointF(12, 12));
        p.drawEllipse(QPointF(12, 5), 1.2, 1.8);
        break;
    case HrIcon::Clock:
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        p.drawPolyline(QPolygonF{QPointF(12, 7), QPointF(12, 12), QPointF(15.5, 14)});
        break;
    case HrIcon::Calendar:
        calendar(p);
        break;
    case HrIcon::Lock:
        p.drawRoundedRect(QRectF(5, 11, 14, 10), 1.5, 1.5);
        // The half ellipse ends at y = 10, and the two short lines carry it down to the body's top
        // edge at 11.
        p.drawArc(QRectF(8, 4, 8, 12), 0, 180 * 16);
        p.drawLine(QPointF(8, 10), QPointF(8, 11));
        p.drawLine(QPointF(16, 10), QPointF(16, 11));
        break;
    case HrIcon::Pencil:
        p.drawPolygon(QPolygonF{QPointF(4, 20), QPointF(5, 15.5), QPointF(16, 4.5), QPointF(19.5, 8),
                                QPointF(8.5, 19)});
        p.drawLine(QPointF(13.5, 7), QPointF(17, 10.5));
        break;
    case HrIcon::DocumentTick:
        p.drawPolygon(
            QPolygonF{QPointF(6, 3), QPointF(14, 3), QPointF(18.5, 7.5), QPointF(18.5, 21), QPointF(6, 21)});
        p.drawPolyline(QPolygonF{QPointF(14, 3), QPointF(14, 7.5), QPointF(18.5, 7.5)});
        tick(p, QPointF(9, 14), 6.5);
        break;
    case HrIcon::Undo:
        p.drawPolyline(QPolygonF{QPointF(8, 4.5), QPointF(4, 8.5), QPointF(8, 12.5)});
        // A negative span runs clockwise: from the top (12, 8.5) round the right side to the
        // bottom (12, 19.5), where the two straight lines join on.
        p.drawArc(QRectF(4, 8.5, 16, 11), 90 * 16, -180 * 16);
        p.drawLine(QPointF(4, 8.5), QPointF(12, 8.5));
        p.drawLine(QPointF(12, 19.5), QPointF(7, 19.5));
        break;
    case HrIcon::PersonRemove:
        person(p, QPointF(10, 7.5));
        p.drawLine(QPointF(16, 11), QPointF(22, 11));
        break;
    case HrIcon::Bin:
        p.drawLine(QPointF(4, 6.5), QPointF(20, 6.5));
        p.drawPolyline(
            QPolygonF{QPointF(9.5, 6.5), QPointF(9.5, 3.5), QPointF(14.5, 3.5), QPointF(14.5, 6.5)});
        p.drawPolyline(QPolygonF{QPointF(6, 6.5), QPointF(7, 21), QPointF(17, 21), QPointF(18, 6.5)});
        p.drawLine(QPointF(10, 10), QPointF(10, 17.5));
        p.drawLine(QPointF(14, 10), QPointF(14, 17.5));
        break;
    case HrIcon::Block:
        p.drawEllipse(QPointF(12, 12), 8.5, 8.5);
        // The slash reaches about 8.49 units from the centre, so it ends on the circle of radius
        // 8.5.
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        break;
    case HrIcon::Chevron:
        p.drawPolyline(QPolygonF{QPointF(9, 5), QPointF(16, 12), QPointF(9, 19)});
        break;
    case HrIcon::ChevronDown:
        p.drawPolyline(QPolygonF{QPointF(5, 9), QPointF(12, 16), QPointF(19, 9)});
        break;
    case HrIcon::ChevronUp:
        p.drawPolyline(QPolygonF{QPointF(5, 15), QPointF(12, 8), QPointF(19, 15)});
        break;
    case HrIcon::Refresh:
        // The arc starts at 60 degrees, beside the arrowhead, and turns 280 degrees
        // counter-clockwise, leaving a gap of 80 on the right.
        p.drawArc(QRectF(4.5, 4.5, 15, 15), 60 * 16, 280 * 16);
        p.drawPolyline(QPolygonF{QPointF(15, 3), QPointF(16, 6.5), QPointF(12.5, 7.5)});
        break;
    case HrIcon::DoubleTick:
        tick(p, QPointF(2.5, 12.5), 11);
        tick(p, QPointF(9.5, 12.5), 11);
        break;
    case HrIcon::Upload:
        p.drawLine(QPointF(12, 15), QPointF(12, 3));
        p.drawPolyline(QPolygonF{QPointF(7, 8), QPointF(12, 3), QPointF(17, 8)});
        p.drawPolyline(QPolygonF{QPointF(4, 16), QPointF(4, 20), QPointF(20, 20), QPointF(20, 16)});
        break;
    case HrIcon::Eye:
        // A polyline does not close itself, so the first point is repeated at the end.
        p.drawPolyline(QPolygonF{QPointF(2.5, 12), QPointF(7, 7), QPointF(12, 5.5), QPointF(17, 7),
                                 QPointF(21.5, 12), QPointF(17, 17), QPointF(12, 18.5), QPointF(7, 17),
                                 QPointF(2.5, 12)});
        p.drawEllipse(QPointF(12, 12), 3, 3);
        break;
    case HrIcon::Plus:
        p.drawLine(QPointF(12, 5), QPointF(12, 19));
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        break;
    case HrIcon::Printer:
        p.drawPolyline(QPolygonF{QPointF(7, 9), QPointF(7, 3.5), QPointF(17, 3.5), QPointF(17, 9)});
        p.drawRoundedRect(QRectF(3.5, 9, 17, 8), 1.5, 1.5);
        p.drawRect(QRectF(7, 14, 10, 6.5));
        break;
    case HrIcon::Cross:
        p.drawLine(QPointF(6.5, 6.5), QPointF(17.5, 17.5));
        p.drawLine(QPointF(17.5, 6.5), QPointF(6.5, 17.5));
        break;
    }
}

} // namespace

void paintHrIcon(QPainter &painter, HrIcon icon, const QRectF &box, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.topLeft());
    // Translation comes before scaling, or the box's offset would be scaled too. The pen width is
    // in grid units as well: an 18-pixel box scales by 0.75 and draws 1.35-pixel strokes. A box
    // that is not square stretches the icon.
    painter.scale(box.width() / kUnit, box.height() / kUnit);
    painter.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    draw(painter, icon);
    painter.restore();
}

QIcon hrIcon(HrIcon icon, const QColor &color, int size)
{
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // `size` is in logical pixels: at a ratio of 2, size 18 gives a 36 × 36 pixmap that is still
    // painted as 18 × 18. The ratio must be set before the painter opens.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap's contents are undefined, so it is cleared before the strokes go on.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    paintHrIcon(painter, icon, QRectF(0, 0, size, size), color);
    painter.end();
    return QIcon(pixmap);
}
