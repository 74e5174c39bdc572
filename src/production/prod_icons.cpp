/*
 * Draws the production icons as vector strokes on a grid of 24 by 24 units, so one set of
 * coordinates serves every size. Both public functions end in the same draw routine: one renders
 * into a pixmap through linePixmap, the other paints straight into a rectangle of an existing
 * painter. The routine expects scale, pen and brush to be set up before it runs.
 */
#include "production/prod_icons.h"

#include "shared/line_icon.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace {

// Coordinates run from 0 to 24 with y growing downwards. Most shapes use the pen and brush they
// are given, but the filled ones change them and do not put them back, so the caller has to
// restore the painter. There is no default branch: an icon without a case draws nothing.
void draw(QPainter &p, ProdIcon icon, const QColor &color)
{
    switch (icon) {
    case ProdIcon::ChevronDown:
        // The middle point has the larger y, 15 against 9, so the chevron points down.
        p.drawPolyline(QPolygonF{{6, 9}, {12, 15}, {18, 9}});
        break;
    case ProdIcon::ChevronRight:
        p.drawPolyline(QPolygonF{{9, 6}, {15, 12}, {9, 18}});
        break;
    case ProdIcon::Cart:
        p.drawPolyline(QPolygonF{{2, 4}, {5, 4}, {8, 15}, {18, 15}, {21, 7}, {6, 7}});
        p.drawEllipse(QPointF(9, 19), 1.5, 1.5);
        p.drawEllipse(QPointF(17, 19), 1.5, 1.5);
        break;
    case ProdIcon::Check:
        p.drawPolyline(QPolygonF{{5, 12}, {10, 17}, {19, 7}});
        break;
    case ProdIcon::CheckCircle:
        // The disc is filled and outlined in the icon's colour first; only then does the pen turn
        // black, so the tick lies on top and stands out. In the other order the disc would cover
        // the tick.
        p.setBrush(color);
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.setPen(QPen(Qt::black, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{{8, 12}, {11, 15}, {16, 9}});
        break;
    case ProdIcon::Circle:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        break;
    case ProdIcon::CheckboxOn:
        // Same order as for the filled circle: the box first, then the tick with its own white
        // pen.
        p.setBrush(color);
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 3, 3);
        p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF{{7, 12}, {10.5, 15.5}, {17, 8.5}});
        break;
    case ProdIcon::CheckboxOff:
        p.drawRoundedRect(QRectF(3, 3, 18, 18), 3, 3);
        break;
    case ProdIcon::Box:
        p.drawPolygon(QPolygonF{{3, 7}, {12, 3}, {21, 7}, {21, 17}, {12, 21}, {3, 17}});
        p.drawPolyline(QPolygonF{{3, 7}, {12, 11}, {21, 7}});
        p.drawLine(QPointF(12, 11), QPointF(12, 21));
        break;
    case ProdIcon::Truck:
        p.drawRect(QRectF(2, 6, 12, 10));
        p.drawPolyline(QPolygonF{{14, 9}, {18, 9}, {22, 13}, {22, 16}, {14, 16}});
        p.drawEllipse(QPointF(7, 18), 2, 2);
        p.drawEllipse(QPointF(18, 18), 2, 2);
        break;
    case ProdIcon::Hourglass:
        p.drawPolygon(QPolygonF{{6, 3}, {18, 3}, {12, 12}});
        p.drawPolygon(QPolygonF{{6, 21}, {18, 21}, {12, 12}});
        break;
    case ProdIcon::Flame: {
        // The second curve ends where the path began, at (12, 2), which closes the outline.
        QPainterPath path(QPointF(12, 2));
        path.cubicTo(QPointF(18, 9), QPointF(20, 14), QPointF(12, 22));
        path.cubicTo(QPointF(4, 14), QPointF(7, 10), QPointF(12, 2));
        p.drawPath(path);
        break;
    }
    case ProdIcon::Warning:
        p.drawPolygon(QPolygonF{{12, 3}, {22, 20}, {2, 20}});
        p.drawLine(QPointF(12, 9), QPointF(12, 14));
        // A point drawn with a round-capped pen comes out as a dot as wide as the pen.
        p.drawPoint(QPointF(12, 17));
        break;
    case ProdIcon::Pdf:
        p.drawPolygon(QPolygonF{{5, 2}, {14, 2}, {19, 7}, {19, 22}, {5, 22}});
        p.drawPolyline(QPolygonF{{14, 2}, {14, 7}, {19, 7}});
        p.drawLine(QPointF(8, 13), QPointF(16, 13));
        p.drawLine(QPointF(8, 17), QPointF(14, 17));
        break;
    case ProdIcon::Download:
        p.drawLine(QPointF(12, 3), QPointF(12, 15));
        p.drawPolyline(QPolygonF{{7, 10}, {12, 15}, {17, 10}});
        p.drawPolyline(QPolygonF{{4, 17}, {4, 21}, {20, 21}, {20, 17}});
        break;
    case ProdIcon::Forum:
        p.drawRoundedRect(QRectF(2, 3, 14, 10), 2, 2);
        // The second bubble is left open: its line starts below the first bubble and ends to the
        // right of it, so it seems to lie behind.
        p.drawPolyline(QPolygonF{{9, 16}, {9, 18}, {19, 18}, {22, 21}, {22, 8}, {19, 8}});
        break;
    case ProdIcon::Print:
        p.drawRect(QRectF(6, 2, 12, 6));
        p.drawRect(QRectF(2, 8, 20, 9));
        p.drawRect(QRectF(6, 14, 12, 8));
        break;
    case ProdIcon::Bin:
        p.drawLine(QPointF(3, 6), QPointF(21, 6));
        p.drawPolyline(QPolygonF{{9, 6}, {9, 3}, {15, 3}, {15, 6}});
        p.drawPolyline(QPolygonF{{5, 6}, {6, 21}, {18, 21}, {19, 6}});
        break;
    case ProdIcon::Undo:
        p.drawPolyline(QPolygonF{{8, 5}, {3, 10}, {8, 15}});
        p.drawArc(QRectF(3, 10 - 9, 18, 18), 90 * 16, -180 * 16);
        p.drawLine(QPointF(3, 10), QPointF(12, 10));
        break;
    case ProdIcon::Arrow:
        p.drawLine(QPointF(4, 12), QPointF(20, 12));
        p.drawPolyline(QPolygonF{{14, 6}, {20, 12}, {14, 18}});
        break;
    case ProdIcon::Refresh:
        // Arc angles are in sixteenths of a degree, counted anticlockwise from three o'clock. The
        // arc starts at 30 degrees and sweeps 300, which leaves a gap of 60 degrees on the right,
        // with the arrowhead at its upper end.
        p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 300 * 16);
        p.drawPolyline(QPolygonF{{20, 3}, {19.5, 8.5}, {14, 8}});
        break;
    case ProdIcon::Search:
        p.drawEllipse(QPointF(10, 10), 6, 6);
        p.drawLine(QPointF(15, 15), QPointF(21, 21));
        break;
    case ProdIcon::ExpandAll:
        p.drawPolyline(QPolygonF{{6, 5}, {12, 11}, {18, 5}});
        p.drawPolyline(QPolygonF{{6, 13}, {12, 19}, {18, 13}});
        break;
    case ProdIcon::CollapseAll:
        p.drawPolyline(QPolygonF{{6, 11}, {12, 5}, {18, 11}});
        p.drawPolyline(QPolygonF{{6, 19}, {12, 13}, {18, 19}});
        break;
    case ProdIcon::Checklist:
        p.drawPolyline(QPolygonF{{3, 6}, {5, 8}, {8, 4}});
        p.drawPolyline(QPolygonF{{3, 15}, {5, 17}, {8, 13}});
        p.drawLine(QPointF(11, 6), QPointF(21, 6));
        p.drawLine(QPointF(11, 15), QPointF(21, 15));
        break;
    case ProdIcon::Highlight:
        p.drawPolygon(QPolygonF{{9, 3}, {15, 3}, {15, 11}, {12, 14}, {9, 11}});
        p.drawLine(QPointF(12, 14), QPointF(12, 18));
        p.drawLine(QPointF(5, 21), QPointF(19, 21));
        p.drawLine(QPointF(7, 17), QPointF(9, 19));
        p.drawLine(QPointF(17, 17), QPointF(15, 19));
        break;
    case ProdIcon::Gear:
        p.drawEllipse(QPointF(12, 12), 3, 3);
        for (int i = 0; i < 8; ++i) {
            // Eight teeth, 45 degrees apart, run from radius 6, the ring drawn after the loop, out
            // to 9.5. For i = 0 the tooth goes from (18, 12) to (21.5, 12).
            const qreal a = i * M_PI / 4;
            p.drawLine(QPointF(12 + 6 * std::cos(a), 12 + 6 * std::sin(a)),
                       QPointF(12 + 9.5 * std::cos(a), 12 + 9.5 * std::sin(a)));
        }
        p.drawEllipse(QPointF(12, 12), 6, 6);
        break;
    case ProdIcon::Rocket: {
        QPainterPath body(QPointF(12, 2));
        // The two curves mirror each other about x = 12, as do the fins below; a change on one
        // side needs its counterpart at 24 - x.
        body.cubicTo(QPointF(17, 6), QPointF(17, 12), QPointF(15, 17));
        body.lineTo(QPointF(9, 17));
        body.cubicTo(QPointF(7, 12), QPointF(7, 6), QPointF(12, 2));
        p.drawPath(body);
        p.drawEllipse(QPointF(12, 9), 1.6, 1.6);
        p.drawPolyline(QPolygonF{{8, 13}, {5, 16}, {5, 19}, {9, 17}});
        p.drawPolyline(QPolygonF{{16, 13}, {19, 16}, {19, 19}, {15, 17}});
        p.drawLine(QPointF(12, 19), QPointF(12, 22));
        break;
    }
    case ProdIcon::Wrench:
        // The two lines share their end points (14, 3) and (21, 10) and only together close the
        // outline.
        p.drawPolyline(QPolygonF{{14, 3}, {11, 6}, {12, 10}, {3, 19}, {5, 21}, {14, 12}, {18, 13}, {21, 10}});
        p.drawPolyline(QPolygonF{{14, 3}, {16, 7}, {17, 8}, {21, 10}});
        break;
    case ProdIcon::Bolt:
        p.drawPolygon(QPolygonF{{13, 2}, {5, 14}, {11, 14}, {10, 22}, {19, 9}, {13, 9}});
        break;
    case ProdIcon::Calculator:
        p.drawRoundedRect(QRectF(5, 2, 14, 20), 2, 2);
        p.drawRect(QRectF(8, 5, 8, 4));
        // The keys are nine dots: columns at x = 8.5, 12 and 15.5, rows at y = 12.5, 15.5 and
        // 18.5.
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                p.drawPoint(QPointF(8.5 + col * 3.5, 12.5 + row * 3));
        break;
    case ProdIcon::Construction:
        p.drawRect(QRectF(2, 8, 20, 7));
        p.drawLine(QPointF(6, 8), QPointF(10, 15));
        p.drawLine(QPointF(12, 8), QPointF(16, 15));
        p.drawLine(QPointF(5, 15), QPointF(5, 21));
        p.drawLine(QPointF(19, 15), QPointF(19, 21));
        p.drawLine(QPointF(5, 8), QPointF(5, 4));
        p.drawLine(QPointF(19, 8), QPointF(19, 4));
        break;
    case ProdIcon::Tree:
        p.drawRect(QRectF(3, 3, 7, 5));
        p.drawRect(QRectF(14, 10, 7, 5));
        p.drawRect(QRectF(14, 17, 7, 5));
        // The trunk drops from the middle of the parent's lower edge and turns at 19.5, half the
        // height of the lower child; the next line branches at 12.5, half the height of the upper
        // one.
        p.drawPolyline(QPolygonF{{6.5, 8}, {6.5, 19.5}, {14, 19.5}});
        p.drawLine(QPointF(6.5, 12.5), QPointF(14, 12.5));
        break;
    case ProdIcon::Document:
        p.drawPolygon(QPolygonF{{5, 2}, {14, 2}, {19, 7}, {19, 22}, {5, 22}});
        p.drawPolyline(QPolygonF{{14, 2}, {14, 7}, {19, 7}});
        break;
    case ProdIcon::Info:
        p.drawEllipse(QPointF(12, 12), 9, 9);
        p.drawLine(QPointF(12, 11), QPointF(12, 17));
        p.drawPoint(QPointF(12, 7.5));
        break;
    case ProdIcon::Close:
        p.drawLine(QPointF(6, 6), QPointF(18, 18));
        p.drawLine(QPointF(18, 6), QPointF(6, 18));
        break;
    case ProdIcon::Lock:
        p.drawRoundedRect(QRectF(5, 11, 14, 10), 2, 2);
        p.drawPolyline(QPolygonF{{8, 11}, {8, 8}});
        // The upper half of a circle around (12, 8): it ends at (16, 8) and (8, 8), exactly where
        // the two short legs down to the body begin.
        p.drawArc(QRectF(8, 4, 8, 8), 0, 180 * 16);
        p.drawPolyline(QPolygonF{{16, 8}, {16, 11}});
        p.drawLine(QPointF(12, 15), QPointF(12, 17));
        break;
    case ProdIcon::AddBox:
        p.drawRoundedRect(QRectF(4, 4, 16, 16), 3, 3);
        p.drawLine(QPointF(12, 8), QPointF(12, 16));
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        break;
    case ProdIcon::Folder:
        p.drawPolygon(QPolygonF{{3, 6}, {9, 6}, {11, 8}, {21, 8}, {21, 19}, {3, 19}});
        break;
    case ProdIcon::Pencil:
        p.drawPolygon(QPolygonF{{4, 20}, {5, 15}, {16, 4}, {20, 8}, {9, 19}});
        p.drawLine(QPointF(13, 7), QPointF(17, 11));
        break;
    case ProdIcon::Inbox:
        p.drawPolyline(QPolygonF{{3, 13}, {8, 13}, {9.5, 16}, {14.5, 16}, {16, 13}, {21, 13}});
        p.drawPolygon(QPolygonF{{6, 4}, {18, 4}, {21, 13}, {21, 20}, {3, 20}, {3, 13}});
        break;
    }
}

} // namespace

QPixmap prodIcon(ProdIcon icon, const QColor &color, int size)
{
    // The colour is also captured for draw, because the filled icons need it as a brush.
    return linePixmap(color, size, [icon, color](QPainter &p) { draw(p, icon, color); });
}

void paintProdIcon(QPainter &painter, ProdIcon icon, const QRectF &rect, const QColor &color)
{
    // The transform, the pen and the brush all change below, so the caller's state is saved here
    // and restored at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving comes before scaling; the other way round the offset would be scaled too.
    painter.translate(rect.topLeft());
    // Width and height scale separately, so a rectangle that is not square stretches the icon. At
    // 48 by 48 the factor is 2: the centre (12, 12) lands 24 units in, and the 1.8 pen becomes 3.6
    // wide.
    painter.scale(rect.width() / 24.0, rect.height() / 24.0);
    painter.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A brush left over from the caller would fill the closed shapes, which are meant as outlines.
    painter.setBrush(Qt::NoBrush);
    draw(painter, icon, color);
    painter.restore();
}
