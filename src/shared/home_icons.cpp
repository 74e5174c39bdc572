/*
 * Paints each tile icon as strokes in one painter, with shapes given as fractions of the icon's
 * side, so the same numbers serve for a box of any size. paintHomeIcon sets up the frame, takes
 * the side from it and switches on the icon; gear and person draw the motifs that several icons
 * share. Those two helpers expect lengths already multiplied by the side, and they draw with
 * whatever pen the painter holds at that moment.
 */
#include "shared/home_icons.h"

#include "core/ui/unit_icon_frame.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {

constexpr qreal kStroke = 0.08; // of the icon's side

// The centre and radius are in painter units. Teeth reach 1.35 radii from the centre, so the room
// needed is wider than the radius: 0.3 of the side takes 0.405 each way.
void gear(QPainter &p, QPointF centre, qreal radius)
{
    constexpr int kTeeth = 8;
    for (int i = 0; i < kTeeth; ++i) {
        // Saved and restored for each tooth, so every turn starts from the caller's transform:
        // tooth 1 stands at 45°, tooth 2 at 90°. Without it the shifts and turns would add up.
        p.save();
        p.translate(centre);
        p.rotate(i * 360.0 / kTeeth);
        p.drawLine(QPointF(0, -radius), QPointF(0, -radius * 1.35));
        p.restore();
    }
    p.drawEllipse(centre, radius, radius);
    p.drawEllipse(centre, radius * 0.4, radius * 0.4);
}

// The head point is already scaled, while scale is the icon's side, times a factor for a larger
// figure. The shoulders end 0.45 × scale below the head's centre, which limits how low a head can
// be placed.
void person(QPainter &p, QPointF head, qreal scale)
{
    p.drawEllipse(head, 0.13 * scale, 0.13 * scale);
    // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so this is
    // the upper half of the ellipse only.
    p.drawArc(QRectF(head.x() - 0.24 * scale, head.y() + 0.2 * scale, 0.48 * scale, 0.5 * scale), 0,
              180 * 16);
}

} // namespace

void paintHomeIcon(QPainter &p, HomeIcon icon, const QRectF &box, const QColor &color)
{
    const UnitIconFrame frame(p, box, color, kStroke);
    const qreal s = frame.side();
    // At a side of 40, pt(0.5, 0.25) gives (20, 10). Plain lengths such as corner radii do not
    // pass through these helpers and must be multiplied by s by hand.
    const auto pt = [s](qreal x, qreal y) { return QPointF(x * s, y * s); };
    const auto rect = [s](qreal x, qreal y, qreal w, qreal h) { return QRectF(x * s, y * s, w * s, h * s); };

    // There is no default branch: a new HomeIcon needs its own case here, or nothing is drawn for
    // it.
    switch (icon) {
    case HomeIcon::Chat:
        p.drawRoundedRect(rect(0.05, 0.12, 0.6, 0.42), 0.1 * s, 0.1 * s);
        p.drawLine(pt(0.18, 0.54), pt(0.14, 0.68));
        p.drawRoundedRect(rect(0.38, 0.42, 0.56, 0.38), 0.1 * s, 0.1 * s);
        p.drawLine(pt(0.8, 0.8), pt(0.85, 0.93));
        break;
    case HomeIcon::Lorry:
        p.drawRect(rect(0.04, 0.25, 0.56, 0.45));
        // Left open on purpose of shape: the load box's right edge, at 0.04 + 0.56 = 0.6, closes
        // the cab.
        p.drawPolyline(QPolygonF{pt(0.6, 0.38), pt(0.8, 0.38), pt(0.95, 0.55), pt(0.95, 0.7), pt(0.6, 0.7)});
        p.drawEllipse(pt(0.24, 0.76), 0.08 * s, 0.08 * s);
        p.drawEllipse(pt(0.78, 0.76), 0.08 * s, 0.08 * s);
        break;
    case HomeIcon::Factory:
        p.drawPolygon(QPolygonF{pt(0.05, 0.9), pt(0.05, 0.45), pt(0.3, 0.6), pt(0.3, 0.45), pt(0.55, 0.6),
                                pt(0.55, 0.45), pt(0.72, 0.55), pt(0.72, 0.1), pt(0.88, 0.1), pt(0.88, 0.9)});
        p.drawLine(pt(0.2, 0.75), pt(0.3, 0.75));
        p.drawLine(pt(0.45, 0.75), pt(0.55, 0.75));
        break;
    case HomeIcon::People:
        person(p, pt(0.32, 0.3), s);
        person(p, pt(0.68, 0.3), s);
        break;
    case HomeIcon::Engineer:
        person(p, pt(0.5, 0.34), s * 1.3);
        // The arc's box is centred on y = 0.08 + 0.15 = 0.23, so the helmet's half ellipse ends
        // exactly on the brim line drawn next.
        p.drawArc(rect(0.3, 0.08, 0.4, 0.3), 0, 180 * 16);
        p.drawLine(pt(0.26, 0.23), pt(0.74, 0.23));
        break;
    case HomeIcon::Route: {
        QPainterPath path(pt(0.5, 0.92));
        path.lineTo(pt(0.5, 0.55));
        path.cubicTo(pt(0.5, 0.4), pt(0.2, 0.4), pt(0.2, 0.18));
        // Back to the fork before the right branch; otherwise its curve would start at the tip of
        // the left one.
        path.moveTo(pt(0.5, 0.55));
        path.cubicTo(pt(0.5, 0.4), pt(0.8, 0.4), pt(0.8, 0.18));
        p.drawPath(path);
        p.drawPolyline(QPolygonF{pt(0.1, 0.26), pt(0.2, 0.1), pt(0.3, 0.26)});
        p.drawPolyline(QPolygonF{pt(0.7, 0.26), pt(0.8, 0.1), pt(0.9, 0.26)});
        break;
    }
    case HomeIcon::Bank:
        p.drawPolygon(QPolygonF{pt(0.08, 0.35), pt(0.5, 0.1), pt(0.92, 0.35)});
        for (const qreal x : {0.22, 0.41, 0.59, 0.78})
            p.drawLine(pt(x, 0.45), pt(x, 0.75));
        p.drawLine(pt(0.08, 0.88), pt(0.92, 0.88));
        break;
    case HomeIcon::Gear:
        gear(p, pt(0.5, 0.5), 0.3 * s);
        break;
    case HomeIcon::AccountGear: {
        // The figure comes first, while the frame's pen is still at full width; the pen set below
        // stays on the painter afterwards.
        person(p, pt(0.38, 0.3), s * 1.2);
        QPen pen = p.pen();
        // The small gear gets a pen of 0.08 × 0.8 = 0.064 of the side, to keep its teeth and hub
        // apart. Changing a copy of the current pen keeps its colour and other settings.
        pen.setWidthF(s * kStroke * 0.8);
        p.setPen(pen);
        gear(p, pt(0.78, 0.74), 0.12 * s);
        break;
    }
    case HomeIcon::Info:
        p.drawEllipse(rect(0.08, 0.08, 0.84, 0.84));
        p.drawLine(pt(0.5, 0.45), pt(0.5, 0.72));
        // A point takes its size from the pen, so the dot grows with the stroke.
        p.drawPoint(pt(0.5, 0.3));
        break;
    case HomeIcon::ArchiveBox:
        p.drawRect(rect(0.08, 0.14, 0.84, 0.2));
        p.drawPolyline(QPolygonF{pt(0.14, 0.34), pt(0.14, 0.86), pt(0.86, 0.86), pt(0.86, 0.34)});
        p.drawLine(pt(0.4, 0.5), pt(0.6, 0.5));
        break;
    case HomeIcon::Wallet:
        p.drawRoundedRect(rect(0.08, 0.22, 0.84, 0.62), 0.08 * s, 0.08 * s);
        p.drawRoundedRect(rect(0.6, 0.42, 0.32, 0.22), 0.05 * s, 0.05 * s);
        p.drawLine(pt(0.18, 0.22), pt(0.7, 0.1));
        break;
    case HomeIcon::BarChart:
        p.drawLine(pt(0.1, 0.9), pt(0.9, 0.9));
        // For each bar y + height is 0.9, which stands it on the base line; keep that sum when
        // changing a height.
        p.drawRect(rect(0.16, 0.55, 0.16, 0.35));
        p.drawRect(rect(0.42, 0.3, 0.16, 0.6));
        p.drawRect(rect(0.68, 0.12, 0.16, 0.78));
        break;
    case HomeIcon::CalendarNote:
        p.drawRoundedRect(rect(0.1, 0.16, 0.8, 0.74), 0.08 * s, 0.08 * s);
        p.drawLine(pt(0.1, 0.36), pt(0.9, 0.36));
        p.drawLine(pt(0.3, 0.08), pt(0.3, 0.22));
        p.drawLine(pt(0.7, 0.08), pt(0.7, 0.22));
        p.drawLine(pt(0.26, 0.54), pt(0.74, 0.54));
        p.drawLine(pt(0.26, 0.72), pt(0.56, 0.72));
        break;
    case HomeIcon::Receipt:
        p.drawPolygon(QPolygonF{pt(0.2, 0.06), pt(0.8, 0.06), pt(0.8, 0.94), pt(0.7, 0.87), pt(0.6, 0.94),
                                pt(0.5, 0.87), pt(0.4, 0.94), pt(0.3, 0.87), pt(0.2, 0.94)});
        for (const qreal y : {0.26, 0.42, 0.58})
            p.drawLine(pt(0.32, y), pt(0.68, y));
        break;
    case HomeIcon::CashRegister:
        p.drawRect(rect(0.08, 0.5, 0.84, 0.38));
        p.drawRect(rect(0.2, 0.12, 0.6, 0.24));
        p.drawLine(pt(0.5, 0.36), pt(0.5, 0.5));
        p.drawLine(pt(0.3, 0.69), pt(0.7, 0.69));
        break;
    case HomeIcon::Checklist:
        for (const qreal y : {0.22, 0.5, 0.78}) {
            // Here y is the middle of the row: for 0.22 the tick dips to 0.29 and rises to 0.14.
            p.drawPolyline(QPolygonF{pt(0.08, y), pt(0.15, y + 0.07), pt(0.28, y - 0.08)});
            p.drawLine(pt(0.4, y), pt(0.92, y));
        }
        break;
    case HomeIcon::Banknotes:
        p.drawRect(rect(0.06, 0.3, 0.74, 0.46));
        // Only the top and right edges of the rear note are drawn, as the front one covers the
        // rest.
        p.drawPolyline(QPolygonF{pt(0.2, 0.2), pt(0.94, 0.2), pt(0.94, 0.64)});
        p.drawEllipse(pt(0.43, 0.53), 0.1 * s, 0.1 * s);
        break;
    case HomeIcon::Calculator:
        p.drawRoundedRect(rect(0.18, 0.06, 0.64, 0.88), 0.08 * s, 0.08 * s);
        p.drawRect(rect(0.3, 0.16, 0.4, 0.18));
        for (const qreal y : {0.5, 0.64, 0.78})
            for (const qreal x : {0.34, 0.5, 0.66})
                p.drawPoint(pt(x, y));
        break;
    case HomeIcon::Office:
        p.drawRect(rect(0.18, 0.08, 0.64, 0.84));
        for (const qreal y : {0.22, 0.38, 0.54})
            for (const qreal x : {0.34, 0.66})
                p.drawPoint(pt(x, y));
        p.drawRect(rect(0.42, 0.72, 0.16, 0.2));
        break;
    case HomeIcon::Padlock:
        p.drawRoundedRect(rect(0.16, 0.44, 0.68, 0.48), 0.08 * s, 0.08 * s);
        // The box runs from y = 0.1 to 0.78, so the half ellipse ends at 0.44, on the top edge of
        // the body.
        p.drawArc(rect(0.3, 0.1, 0.4, 0.68), 0, 180 * 16);
        p.drawLine(pt(0.3, 0.44), pt(0.3, 0.34));
        p.drawLine(pt(0.7, 0.44), pt(0.7, 0.34));
        break;
    }
}
