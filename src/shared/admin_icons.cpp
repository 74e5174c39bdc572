/*
 * Draws line icons from shapes whose coordinates are fractions of the icon's side, so one
 * description serves any size. paintAdminIcon sets up the painter through a UnitIconFrame, then a
 * switch draws the chosen icon's shapes one after another. Two small helpers hold the figures that
 * several icons share and draw with whatever pen the painter has at that moment. adminIcon runs
 * the same painting on a transparent pixmap and wraps the result in a QIcon; nothing is kept
 * between calls, so each call paints anew.
 */
#include "shared/admin_icons.h"

#include "core/ui/unit_icon_frame.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Being relative, the line keeps its weight against the shape: a side of 18 gives 18 * 0.08 =
// 1.44.
constexpr qreal kStroke = 0.08; // of the icon's side

// `head` is the centre of the head in painter units, already scaled, while s sizes the figure
// alone. A caller may therefore pass an s larger than the icon's side to get a bigger person at
// the same place.
void person(QPainter &p, QPointF head, qreal s)
{
    p.drawEllipse(head, 0.12 * s, 0.12 * s);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so 0 to
    // 180 * 16 is the upper half of the ellipse. The shoulders start 0.18 s below the head's
    // centre, 0.06 s clear of the head, and end at 0.18 + 0.23 = 0.41 s.
    p.drawArc(QRectF(head.x() - 0.22 * s, head.y() + 0.18 * s, 0.44 * s, 0.46 * s), 0, 180 * 16);
}

// The header line at 0.38 and the bottom edge at 0.9 leave the space between them empty for the
// caller's dots or tick.
void calendar(QPainter &p, qreal s)
{
    p.drawRoundedRect(QRectF(0.1 * s, 0.18 * s, 0.8 * s, 0.72 * s), 0.08 * s, 0.08 * s);
    p.drawLine(QPointF(0.1 * s, 0.38 * s), QPointF(0.9 * s, 0.38 * s));
    p.drawLine(QPointF(0.3 * s, 0.08 * s), QPointF(0.3 * s, 0.26 * s));
    p.drawLine(QPointF(0.7 * s, 0.08 * s), QPointF(0.7 * s, 0.26 * s));
}

} // namespace

// The switch has no default: an enumerator added without a case here would paint nothing.
void paintAdminIcon(QPainter &p, AdminIcon icon, const QRectF &box, const QColor &color)
{
    // The shapes below run from 0 to s and never add the box's position, and the colour is used
    // nowhere else here: both reach the drawing through this frame alone.
    const UnitIconFrame frame(p, box, color, kStroke);
    const qreal s = frame.side();
    // These two scale fractions to painter units. Radii and the size given to person() bypass them
    // and need their own `* s`.
    const auto pt = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };
    const auto rect = [s](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * s, y * s, w * s, h * s); };

    switch (icon) {
    case AdminIcon::PersonPlus:
        // At 1.2 the shoulders span 0.38 ± 0.264, about 0.12 to 0.64, which leaves the upper right
        // for the plus.
        person(p, pt(0.38, 0.3), s * 1.2);
        p.drawLine(pt(0.78, 0.3), pt(0.78, 0.58));
        p.drawLine(pt(0.64, 0.44), pt(0.92, 0.44));
        break;
    case AdminIcon::Shield: {
        // Runs clockwise from the top: right edge, curve to the tip at 0.94, curve up the left
        // side. closeSubpath adds the last slanted edge, the mirror of the first one.
        QPainterPath path(pt(0.5, 0.06));
        path.lineTo(pt(0.86, 0.2));
        path.cubicTo(pt(0.86, 0.6), pt(0.7, 0.82), pt(0.5, 0.94));
        path.cubicTo(pt(0.3, 0.82), pt(0.14, 0.6), pt(0.14, 0.2));
        path.closeSubpath();
        p.drawPath(path);
        p.drawPolyline(QPolygonF{pt(0.34, 0.5), pt(0.46, 0.62), pt(0.68, 0.38)});
        break;
    }
    case AdminIcon::Book:
        p.drawPolygon(QPolygonF{pt(0.5, 0.26), pt(0.06, 0.16), pt(0.06, 0.8), pt(0.5, 0.9)});
        p.drawPolygon(QPolygonF{pt(0.5, 0.26), pt(0.94, 0.16), pt(0.94, 0.8), pt(0.5, 0.9)});
        break;
    case AdminIcon::History:
        // A negative span runs clockwise: from 200° by 310° to 250°, leaving a gap of 50° at the
        // lower left. The arrow head below sits at the 200° end.
        p.drawArc(rect(0.12, 0.12, 0.76, 0.76), 200 * 16, -310 * 16);
        p.drawPolyline(QPolygonF{pt(0.06, 0.42), pt(0.15, 0.58), pt(0.3, 0.46)});
        p.drawPolyline(QPolygonF{pt(0.5, 0.3), pt(0.5, 0.52), pt(0.66, 0.62)});
        break;
    case AdminIcon::Drives:
        // Boxes 0.22 tall at a step of 0.28 leave gaps of 0.06; y + 0.11 is the middle of each
        // box.
        for (const qreal y : {0.12, 0.4, 0.68}) {
            p.drawRoundedRect(rect(0.1, y, 0.8, 0.22), 0.05 * s, 0.05 * s);
            p.drawPoint(pt(0.76, y + 0.11));
        }
        break;
    case AdminIcon::CloudUp: {
        // The path stays open: its ends at x 0.28 and 0.74 leave the cloud's base free for the
        // arrow's shaft to pass through.
        QPainterPath path(pt(0.28, 0.76));
        path.cubicTo(pt(0.02, 0.76), pt(0.04, 0.42), pt(0.28, 0.44));
        path.cubicTo(pt(0.3, 0.14), pt(0.7, 0.12), pt(0.74, 0.4));
        path.cubicTo(pt(0.98, 0.4), pt(0.98, 0.76), pt(0.74, 0.76));
        p.drawPath(path);
        p.drawLine(pt(0.5, 0.9), pt(0.5, 0.5));
        p.drawPolyline(QPolygonF{pt(0.38, 0.62), pt(0.5, 0.5), pt(0.62, 0.62)});
        break;
    }
    case AdminIcon::Phone:
        p.drawRoundedRect(rect(0.26, 0.06, 0.48, 0.88), 0.08 * s, 0.08 * s);
        p.drawLine(pt(0.44, 0.82), pt(0.56, 0.82));
        break;
    case AdminIcon::Factory:
        // One outline: the left wall, two saw-tooth roofs, then the chimney from x 0.7 to 0.86.
        // drawPolygon closes it along the ground.
        p.drawPolygon(QPolygonF{pt(0.06, 0.9), pt(0.06, 0.5), pt(0.3, 0.36), pt(0.3, 0.5), pt(0.54, 0.36),
                                pt(0.54, 0.5), pt(0.7, 0.42), pt(0.7, 0.08), pt(0.86, 0.08), pt(0.86, 0.9)});
        p.drawLine(pt(0.2, 0.7), pt(0.3, 0.7));
        p.drawLine(pt(0.44, 0.7), pt(0.54, 0.7));
        break;
    case AdminIcon::Bank:
        p.drawPolygon(QPolygonF{pt(0.08, 0.34), pt(0.5, 0.08), pt(0.92, 0.34)});
        for (const qreal x : {0.2, 0.4, 0.6, 0.8})
            p.drawLine(pt(x, 0.42), pt(x, 0.76));
        p.drawLine(pt(0.06, 0.88), pt(0.94, 0.88));
        break;
    case AdminIcon::People:
        person(p, pt(0.3, 0.28), s);
        person(p, pt(0.7, 0.28), s);
        person(p, pt(0.5, 0.44), s);
        break;
    case AdminIcon::Flag:
        p.drawLine(pt(0.18, 0.06), pt(0.18, 0.94));
        // The point at x 0.7 lies inside the free edge at 0.84 and cuts the notch.
        p.drawPolygon(QPolygonF{pt(0.18, 0.1), pt(0.84, 0.1), pt(0.7, 0.3), pt(0.84, 0.5), pt(0.18, 0.5)});
        break;
    case AdminIcon::Hash:
        p.drawLine(pt(0.38, 0.1), pt(0.3, 0.9));
        p.drawLine(pt(0.7, 0.1), pt(0.62, 0.9));
        p.drawLine(pt(0.12, 0.36), pt(0.9, 0.36));
        p.drawLine(pt(0.1, 0.64), pt(0.88, 0.64));
        break;
    case AdminIcon::NameBadge:
        p.drawRoundedRect(rect(0.06, 0.2, 0.88, 0.64), 0.08 * s, 0.08 * s);
        p.drawEllipse(pt(0.3, 0.46), 0.09 * s, 0.09 * s);
        p.drawLine(pt(0.18, 0.68), pt(0.42, 0.68));
        p.drawLine(pt(0.54, 0.42), pt(0.82, 0.42));
        p.drawLine(pt(0.54, 0.6), pt(0.76, 0.6));
        break;
    case AdminIcon::Calendar:
        calendar(p, s);
        for (const qreal y : {0.52, 0.72})
            for (const qreal x : {0.3, 0.5, 0.7})
                p.drawPoint(pt(x, y));
        break;
    case AdminIcon::BoxTree:
        p.drawRect(rect(0.36, 0.06, 0.28, 0.22));
        p.drawRect(rect(0.06, 0.7, 0.28, 0.22));
        p.drawRect(rect(0.66, 0.7, 0.28, 0.22));
        // The stem starts at the upper box's bottom, 0.06 + 0.22 = 0.28. The line after it ends at
        // the top centres of the lower boxes, 0.06 + 0.14 = 0.2 and 0.66 + 0.14 = 0.8, so moving a
        // box means moving these too.
        p.drawPolyline(QPolygonF{pt(0.5, 0.28), pt(0.5, 0.5)});
        p.drawPolyline(QPolygonF{pt(0.2, 0.7), pt(0.2, 0.5), pt(0.8, 0.5), pt(0.8, 0.7)});
        break;
    case AdminIcon::CalendarTick:
        calendar(p, s);
        p.drawPolyline(QPolygonF{pt(0.32, 0.62), pt(0.45, 0.75), pt(0.68, 0.5)});
        break;
    case AdminIcon::PriceTag:
        p.drawPolygon(QPolygonF{pt(0.08, 0.5), pt(0.5, 0.08), pt(0.9, 0.1), pt(0.92, 0.5), pt(0.5, 0.92)});
        p.drawEllipse(pt(0.7, 0.3), 0.07 * s, 0.07 * s);
        break;
    case AdminIcon::Pencil:
        p.drawPolygon(
            QPolygonF{pt(0.14, 0.86), pt(0.2, 0.64), pt(0.68, 0.16), pt(0.84, 0.32), pt(0.36, 0.8)});
        p.drawLine(pt(0.58, 0.26), pt(0.74, 0.42));
        break;
    case AdminIcon::Bin:
        p.drawLine(pt(0.12, 0.24), pt(0.88, 0.24));
        p.drawPolyline(QPolygonF{pt(0.36, 0.24), pt(0.4, 0.1), pt(0.6, 0.1), pt(0.64, 0.24)});
        p.drawPolyline(QPolygonF{pt(0.2, 0.24), pt(0.26, 0.9), pt(0.74, 0.9), pt(0.8, 0.24)});
        p.drawLine(pt(0.42, 0.4), pt(0.42, 0.74));
        p.drawLine(pt(0.58, 0.4), pt(0.58, 0.74));
        break;
    case AdminIcon::Search:
        p.drawEllipse(pt(0.42, 0.42), 0.28 * s, 0.28 * s);
        p.drawLine(pt(0.62, 0.62), pt(0.9, 0.9));
        break;
    case AdminIcon::Plus:
        p.drawLine(pt(0.5, 0.16), pt(0.5, 0.84));
        p.drawLine(pt(0.16, 0.5), pt(0.84, 0.5));
        break;
    case AdminIcon::BrokenLink:
        // A radius of 0.14 is half the height of 0.28, which makes the ends fully round.
        p.drawRoundedRect(rect(0.04, 0.36, 0.38, 0.28), 0.14 * s, 0.14 * s);
        p.drawRoundedRect(rect(0.58, 0.36, 0.38, 0.28), 0.14 * s, 0.14 * s);
        p.drawLine(pt(0.46, 0.2), pt(0.42, 0.08));
        p.drawLine(pt(0.54, 0.8), pt(0.58, 0.92));
        break;
    case AdminIcon::ArrowRight:
        p.drawLine(pt(0.12, 0.5), pt(0.86, 0.5));
        p.drawPolyline(QPolygonF{pt(0.6, 0.26), pt(0.86, 0.5), pt(0.6, 0.74)});
        break;
    case AdminIcon::Lock:
        p.drawRoundedRect(rect(0.2, 0.44, 0.6, 0.46), 0.08 * s, 0.08 * s);
        // Only the upper half of the ellipse is drawn, so it ends at mid-height, 0.12 + 0.25 =
        // 0.37; the two short lines carry it down to the body at 0.44.
        p.drawArc(rect(0.32, 0.12, 0.36, 0.5), 0, 180 * 16);
        p.drawLine(pt(0.32, 0.37), pt(0.32, 0.44));
        p.drawLine(pt(0.68, 0.37), pt(0.68, 0.44));
        break;
    case AdminIcon::Folder:
        p.drawPolygon(QPolygonF{pt(0.08, 0.22), pt(0.38, 0.22), pt(0.48, 0.32), pt(0.92, 0.32),
                                pt(0.92, 0.82), pt(0.08, 0.82)});
        break;
    case AdminIcon::Chevron:
        p.drawPolyline(QPolygonF{pt(0.38, 0.2), pt(0.66, 0.5), pt(0.38, 0.8)});
        break;
    case AdminIcon::Cross:
        p.drawLine(pt(0.22, 0.22), pt(0.78, 0.78));
        p.drawLine(pt(0.78, 0.22), pt(0.22, 0.78));
        break;
    case AdminIcon::Refresh:
        // Anticlockwise from 60° by 280° to 340°, which leaves 80° open at the right. The arrow
        // head sits at the 60° end.
        p.drawArc(rect(0.16, 0.16, 0.68, 0.68), 60 * 16, 280 * 16);
        p.drawPolyline(QPolygonF{pt(0.62, 0.1), pt(0.68, 0.22), pt(0.56, 0.3)});
        break;
    case AdminIcon::Copy:
        p.drawRoundedRect(rect(0.34, 0.3, 0.54, 0.6), 0.08 * s, 0.08 * s);
        // The rear sheet is left open where the front one lies over it.
        p.drawPolyline(QPolygonF{pt(0.22, 0.7), pt(0.12, 0.7), pt(0.12, 0.1), pt(0.62, 0.1), pt(0.62, 0.2)});
        break;
    case AdminIcon::Check:
        p.drawEllipse(pt(0.5, 0.5), 0.4 * s, 0.4 * s);
        p.drawPolyline(QPolygonF{pt(0.32, 0.5), pt(0.45, 0.63), pt(0.68, 0.38)});
        break;
    case AdminIcon::Hourglass:
        p.drawLine(pt(0.22, 0.1), pt(0.78, 0.1));
        p.drawLine(pt(0.22, 0.9), pt(0.78, 0.9));
        // The order of the points matters: going from top right to bottom left makes the sides
        // cross in the middle. Swapping the last two would give a plain box shape.
        p.drawPolygon(QPolygonF{pt(0.28, 0.1), pt(0.72, 0.1), pt(0.28, 0.9), pt(0.72, 0.9)});
        break;
    case AdminIcon::SubArrow:
        p.drawPolyline(QPolygonF{pt(0.2, 0.14), pt(0.2, 0.6), pt(0.84, 0.6)});
        p.drawPolyline(QPolygonF{pt(0.64, 0.4), pt(0.84, 0.6), pt(0.64, 0.8)});
        break;
    case AdminIcon::Eye:
    case AdminIcon::EyeCrossed: {
        // A quadratic curve goes only halfway to its control point: with 0.08 and 0.92 the lids
        // reach 0.29 and 0.71.
        QPainterPath eye(pt(0.06, 0.5));
        eye.quadTo(pt(0.5, 0.08), pt(0.94, 0.5));
        eye.quadTo(pt(0.5, 0.92), pt(0.06, 0.5));
        p.drawPath(eye);
        p.drawEllipse(pt(0.5, 0.5), 0.12 * s, 0.12 * s);
        if (icon == AdminIcon::EyeCrossed)
            p.drawLine(pt(0.14, 0.14), pt(0.86, 0.86));
        break;
    }
    }
}

// Painted at double density: size 18 gives a pixmap of 36 by 36 pixels that still measures 18 by
// 18 in painter units.
QIcon adminIcon(AdminIcon icon, const QColor &color, int size)
{
    constexpr int kScale = 2;
    QPixmap pixmap(size * kScale, size * kScale);
    // Set before the painter opens, so that the box of `size` units below fills the whole pixmap.
    pixmap.setDevicePixelRatio(kScale);
    // A new pixmap's content is undefined until filled.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    paintAdminIcon(p, icon, QRectF(0, 0, size, size), color);
    return QIcon(pixmap);
}
