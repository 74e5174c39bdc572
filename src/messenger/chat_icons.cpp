/*
 * Draws the messenger's icons as strokes, with no image files. chatPixmap hands linePixmap a
 * callback that picks the shape by the enum value. Shapes use fixed coordinates, roughly 0 to 24
 * on both axes, whatever pixel size is asked for. Shapes that several icons need, such as the
 * sheet, the person and the plus, are helpers that draw with the pen already set on the painter.
 */
#include "messenger/chat_icons.h"

#include "core/ui/cell_paint.h"
#include "shared/line_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace {

// A page from x 6 to 19 and y 2 to 22 with its top right corner cut. The two extra lines draw the
// fold, so content added by a caller should stay below y = 7.
void sheet(QPainter &p)
{
    QPainterPath path;
    path.moveTo(6, 2);
    path.lineTo(14, 2);
    path.lineTo(19, 7);
    path.lineTo(19, 22);
    path.lineTo(6, 22);
    path.closeSubpath();
    p.drawPath(path);
    p.drawLine(QPointF(14, 2), QPointF(14, 7));
    p.drawLine(QPointF(14, 7), QPointF(19, 7));
}

// A head over shoulders, both scaled around the given point. Qt counts arc angles in sixteenths of
// a degree, so 180 * 16 is the upper half of the ellipse. At (9, 11) with scale 1 the head is
// centred on (9, 7) and the shoulders run from x 3 to 15, ending at y 17.
void person(QPainter &p, QPointF at, qreal scale)
{
    p.drawEllipse(at + QPointF(0, -4 * scale), 3.2 * scale, 3.2 * scale);
    p.drawArc(QRectF(at.x() - 6 * scale, at.y() + 1 * scale, 12 * scale, 10 * scale), 0, 180 * 16);
}

// The half is the length of one arm, so the sign is twice that wide.
void plus(QPainter &p, QPointF at, qreal half)
{
    p.drawLine(at - QPointF(half, 0), at + QPointF(half, 0));
    p.drawLine(at - QPointF(0, half), at + QPointF(0, half));
}

// The body stops at x 18 and starts at y 7, which leaves the upper right corner free for a plus.
void camera(QPainter &p)
{
    p.drawRoundedRect(QRectF(2, 7, 16, 12), 2, 2);
    p.drawEllipse(QPointF(10, 13), 3.5, 3.5);
    p.drawLine(QPointF(7, 7), QPointF(8.5, 4.5));
    p.drawLine(QPointF(8.5, 4.5), QPointF(11.5, 4.5));
    p.drawLine(QPointF(11.5, 4.5), QPointF(13, 7));
}

} // namespace

QPixmap chatPixmap(ChatIcon icon, const QColor &color, int size)
{
    return linePixmap(color, size, [icon, color](QPainter &p) {
        // The font serves the letters on the PDF icon, the only text drawn here. Its size is in
        // the units of the drawing, not in points.
        QFont font = p.font();
        font.setPixelSize(6);
        font.setBold(true);
        p.setFont(font);
        // There is no default branch: a new enum value without a case would give an empty picture.
        switch (icon) {
        case ChatIcon::search:
            p.drawEllipse(QPointF(10, 10), 6, 6);
            p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
            break;
        case ChatIcon::clear:
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
        case ChatIcon::group:
            person(p, QPointF(9, 11), 1.0);
            // The second person is smaller, so its shoulders end at 17 + 4.8 = 21.8; at full size
            // they would reach 23.
            person(p, QPointF(17, 11), 0.8);
            break;
        case ChatIcon::groupAdd:
            person(p, QPointF(9, 11), 1.0);
            // The arms start at x 16, one unit clear of the shoulders that end at 15.
            plus(p, QPointF(19, 9), 3);
            break;
        case ChatIcon::addPhoto:
            camera(p);
            plus(p, QPointF(19.5, 5), 2.5);
            break;
        case ChatIcon::openWindow:
            p.drawRect(QRectF(3, 5, 16, 16));
            p.drawLine(QPointF(11, 13), QPointF(21, 3));
            p.drawLine(QPointF(15, 3), QPointF(21, 3));
            p.drawLine(QPointF(21, 3), QPointF(21, 9));
            break;
        case ChatIcon::chatBubble: {
            QPainterPath path;
            path.addRoundedRect(QRectF(3, 3, 18, 14), 3, 3);
            p.drawPath(path);
            p.drawLine(QPointF(7, 17), QPointF(5, 22));
            p.drawLine(QPointF(5, 22), QPointF(11, 17));
            break;
        }
        case ChatIcon::pdf:
            sheet(p);
            // The mark's box has the sheet's own width, x 6 to 19, so the letters are centred on
            // the page, and it starts below the fold.
            drawMark(p, QRectF(6, 11, 13, 8), Qt::AlignCenter, QStringLiteral("PDF"));
            break;
        case ChatIcon::document:
            sheet(p);
            for (const qreal y : {11.0, 14.0, 17.0})
                p.drawLine(QPointF(9, y), QPointF(16, y));
            break;
        case ChatIcon::table:
            p.drawRect(QRectF(3, 4, 18, 16));
            p.drawLine(QPointF(3, 9), QPointF(21, 9));
            p.drawLine(QPointF(3, 14.5), QPointF(21, 14.5));
            p.drawLine(QPointF(9, 4), QPointF(9, 20));
            break;
        case ChatIcon::slides:
            p.drawRect(QRectF(3, 4, 18, 12));
            p.drawLine(QPointF(12, 16), QPointF(12, 20));
            p.drawLine(QPointF(8, 20), QPointF(16, 20));
            break;
        case ChatIcon::zip:
            p.drawRoundedRect(QRectF(3, 5, 18, 15), 2, 2);
            // Short dashes of 1.2 with gaps of 1.8 between them make the zipper.
            for (const qreal y : {7.0, 10.0, 13.0})
                p.drawLine(QPointF(12, y), QPointF(12, y + 1.2));
            break;
        case ChatIcon::article:
            p.drawRect(QRectF(4, 3, 16, 18));
            for (const qreal y : {8.0, 12.0, 16.0})
                p.drawLine(QPointF(8, y), QPointF(16, y));
            break;
        case ChatIcon::blankFile:
            sheet(p);
            break;
        case ChatIcon::download:
            p.drawLine(QPointF(12, 3), QPointF(12, 15));
            p.drawLine(QPointF(7, 10), QPointF(12, 15));
            p.drawLine(QPointF(17, 10), QPointF(12, 15));
            p.drawLine(QPointF(4, 20), QPointF(20, 20));
            break;
        case ChatIcon::brokenImage:
            p.drawRect(QRectF(3, 3, 18, 18));
            p.drawLine(QPointF(3, 15), QPointF(9, 10));
            p.drawLine(QPointF(9, 10), QPointF(13, 14));
            p.drawLine(QPointF(14, 3), QPointF(10, 21));
            break;
        case ChatIcon::smiley:
            p.drawEllipse(QPointF(12, 12), 9, 9);
            p.drawPoint(QPointF(9, 10));
            p.drawPoint(QPointF(15, 10));
            // Starts at 200 degrees and turns 140 counter-clockwise to 340, an arc even on both
            // sides of the lowest point, 270.
            p.drawArc(QRectF(8, 9, 8, 7), 200 * 16, 140 * 16);
            break;
        case ChatIcon::edit:
            p.drawLine(QPointF(4, 20), QPointF(17, 7));
            p.drawLine(QPointF(17, 7), QPointF(20, 10));
            p.drawLine(QPointF(20, 10), QPointF(7, 23));
            p.drawLine(QPointF(4, 20), QPointF(4, 23));
            p.drawLine(QPointF(4, 23), QPointF(7, 23));
            break;
        case ChatIcon::leave:
            p.drawLine(QPointF(13, 4), QPointF(4, 4));
            p.drawLine(QPointF(4, 4), QPointF(4, 20));
            p.drawLine(QPointF(4, 20), QPointF(13, 20));
            p.drawLine(QPointF(10, 12), QPointF(21, 12));
            p.drawLine(QPointF(17, 8), QPointF(21, 12));
            p.drawLine(QPointF(17, 16), QPointF(21, 12));
            break;
        case ChatIcon::personAdd:
            person(p, QPointF(9, 11), 1.0);
            plus(p, QPointF(19, 10), 3);
            break;
        case ChatIcon::remove:
            p.drawLine(QPointF(4, 6), QPointF(20, 6));
            p.drawRect(QRectF(6, 6, 12, 15));
            p.drawLine(QPointF(10, 3), QPointF(14, 3));
            break;
        case ChatIcon::checked:
            // The fill and the outline use the icon colour, and the pen turns white only after the
            // box is drawn. Setting it earlier would outline the box in white.
            p.setBrush(color);
            p.drawRoundedRect(QRectF(3, 3, 18, 18), 3, 3);
            p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(7, 12), QPointF(10.5, 15.5));
            p.drawLine(QPointF(10.5, 15.5), QPointF(17, 8.5));
            break;
        case ChatIcon::unchecked:
            // The same rectangle as the checked box, so ticking does not shift the outline.
            p.drawRoundedRect(QRectF(3, 3, 18, 18), 3, 3);
            break;
        case ChatIcon::back:
            p.drawLine(QPointF(20, 12), QPointF(4, 12));
            p.drawLine(QPointF(10, 6), QPointF(4, 12));
            p.drawLine(QPointF(10, 18), QPointF(4, 12));
            break;
        case ChatIcon::copy:
            p.drawRoundedRect(QRectF(8, 8, 12, 13), 2, 2);
            // The sheet behind is an open line: it ends at (16, 8) and (8, 17), on the edges of
            // the front sheet, so nothing shows through that one.
            p.drawPolyline(
                QPolygonF({QPointF(16, 8), QPointF(16, 4), QPointF(4, 4), QPointF(4, 17), QPointF(8, 17)}));
            break;
        case ChatIcon::select:
            p.drawEllipse(QPointF(12, 12), 9, 9);
            p.drawPolyline(QPolygonF({QPointF(8, 12), QPointF(11, 15), QPointF(16, 9)}));
            break;
        case ChatIcon::reply:
            p.drawPolyline(QPolygonF({QPointF(10, 5), QPointF(3, 11), QPointF(10, 17)}));
            // A negative span turns clockwise: from the top of the ellipse at (12, 11) to its
            // right end at (21, 19).
            p.drawArc(QRectF(3, 11, 18, 16), 90 * 16, -90 * 16);
            break;
        case ChatIcon::paste:
            p.drawRoundedRect(QRectF(5, 5, 14, 17), 2, 2);
            p.drawRect(QRectF(9, 3, 6, 4));
            p.drawLine(QPointF(9, 12), QPointF(15, 12));
            p.drawLine(QPointF(9, 16), QPointF(15, 16));
            break;
        case ChatIcon::attach: {
            // One continuous wire from the inner end to the outer one. The control points at -0.5
            // and 25 lie outside the grid but only pull the curve: the last bend comes to about x
            // 3 and y 21.4.
            QPainterPath clip;
            clip.moveTo(16, 7);
            clip.lineTo(8.5, 14.5);
            clip.cubicTo(6.5, 16.5, 9.5, 19.5, 11.5, 17.5);
            clip.lineTo(19, 10);
            clip.cubicTo(23, 6, 17, 0, 13, 4);
            clip.lineTo(5, 12);
            clip.cubicTo(-0.5, 17.5, 7, 25, 12.5, 19.5);
            clip.lineTo(18, 14);
            p.drawPath(clip);
            break;
        }
        case ChatIcon::mic:
            p.drawRoundedRect(QRectF(9, 3, 6, 11), 3, 3);
            // The lower half of the ellipse, a cradle under the capsule. Its lowest point is at y
            // = 5 + 13 = 18, where the stem begins.
            p.drawArc(QRectF(5, 5, 14, 13), 180 * 16, 180 * 16);
            p.drawLine(QPointF(12, 18), QPointF(12, 21));
            p.drawLine(QPointF(9, 21), QPointF(15, 21));
            break;
        case ChatIcon::send:
            // The fourth point, (6, 12), lies inside the triangle and makes the notch at the tail.
            p.drawPolygon(QPolygonF({QPointF(3, 4), QPointF(21, 12), QPointF(3, 20), QPointF(6, 12)}));
            p.drawLine(QPointF(6, 12), QPointF(13, 12));
            break;
        case ChatIcon::chevron:
            p.drawPolyline(QPolygonF({QPointF(9, 5), QPointF(16, 12), QPointF(9, 19)}));
            break;
        case ChatIcon::check:
            p.drawPolyline(QPolygonF({QPointF(5, 12), QPointF(10, 17), QPointF(19, 7)}));
            break;
        case ChatIcon::doubleCheck:
            p.drawPolyline(QPolygonF({QPointF(2, 12), QPointF(7, 17), QPointF(16, 7)}));
            // The long stroke is the first tick's moved right by 5. The short one is cut to a stub
            // from (11, 16), since a full one from (7, 12) would cross the first tick.
            p.drawPolyline(QPolygonF({QPointF(11, 16), QPointF(12, 17), QPointF(21, 7)}));
            break;
        case ChatIcon::circleChecked:
            // Filled first, then ticked in white, in the same order as the square box.
            p.setBrush(color);
            p.drawEllipse(QPointF(12, 12), 9, 9);
            p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPolyline(QPolygonF({QPointF(8, 12), QPointF(11, 15), QPointF(16, 9)}));
            break;
        case ChatIcon::circleUnchecked:
            p.drawEllipse(QPointF(12, 12), 9, 9);
            break;
        case ChatIcon::play:
            // The brush fills the triangle; with the pen alone it would be an outline.
            p.setBrush(color);
            p.drawPolygon(QPolygonF({QPointF(8, 5), QPointF(19, 12), QPointF(8, 19)}));
            break;
        case ChatIcon::pause:
            p.setBrush(color);
            // Two bars of width 3 at x 7 to 10 and 14 to 17, even around the middle at 12.
            p.drawRect(QRectF(7, 5, 3, 14));
            p.drawRect(QRectF(14, 5, 3, 14));
            break;
        case ChatIcon::reload:
            // From 60 degrees through 280 to 340, which leaves a gap of 80 degrees on the right.
            // The two lines below put the arrow head at the upper end of the gap.
            p.drawArc(QRectF(4, 4, 16, 16), 60 * 16, 280 * 16);
            p.drawLine(QPointF(16, 3), QPointF(16.5, 7.5));
            p.drawLine(QPointF(16.5, 7.5), QPointF(12, 8));
            break;
        }
    });
}
