/*
 * Draws the program's small line icons, one switch case for each TaskIcon value. The shapes use
 * fixed coordinates between 2 and 22 on both axes, whatever size is asked for, so fitting them to
 * the pixmap is left to linePixmap, as is the pen. sheet and pencil hold outlines that the switch
 * calls by name; the other icons are drawn in place.
 */
#include "shared/task_icons.h"

#include "shared/line_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QTransform>

namespace {

// A page with its upper right corner cut from (14, 3) to (19, 8). It is a closed path drawn with
// the painter's current brush, so the caller decides whether it is filled.
void sheet(QPainter &p)
{
    QPainterPath path;
    path.moveTo(6, 3);
    path.lineTo(14, 3);
    path.lineTo(19, 8);
    path.lineTo(19, 21);
    path.lineTo(6, 21);
    path.closeSubpath();
    p.drawPath(path);
}

void pencil(QPainter &p)
{
    p.drawLine(QPointF(5, 19), QPointF(17, 7));
    p.drawLine(QPointF(15, 5), QPointF(19, 9));
    p.drawLine(QPointF(4, 20), QPointF(7, 19.5));
}

} // namespace

// The lambda captures by reference and must therefore run before this function returns. The switch
// has no default: a value without a case draws nothing, so a new TaskIcon needs its case here.
QPixmap taskPixmap(TaskIcon icon, const QColor &color, int size)
{
    return linePixmap(color, size, [&](QPainter &p) {
        switch (icon) {
        case TaskIcon::document:
            sheet(p);
            p.drawLine(QPointF(9, 12), QPointF(16, 12));
            p.drawLine(QPointF(9, 16), QPointF(16, 16));
            break;
        case TaskIcon::documentFilled:
            // Must come before sheet(), whose drawPath fills with the brush set at that moment.
            p.setBrush(color);
            sheet(p);
            break;
        case TaskIcon::pencil:
            pencil(p);
            break;
        case TaskIcon::truck:
            p.drawRect(QRectF(2, 6, 12, 10));
            p.drawPolyline(QPolygonF{{14, 9}, {19, 9}, {22, 13}, {22, 16}, {14, 16}});
            // This overload takes a centre and two radii: the wheel spans y 16 to 20 and touches
            // the body's lower edge at 16.
            p.drawEllipse(QPointF(6, 18), 2, 2);
            p.drawEllipse(QPointF(18, 18), 2, 2);
            break;
        case TaskIcon::warning:
            p.drawPolygon(QPolygonF{{12, 3}, {22, 20}, {2, 20}});
            p.drawLine(QPointF(12, 9), QPointF(12, 14));
            p.drawPoint(QPointF(12, 17));
            break;
        case TaskIcon::wallet:
            p.drawRoundedRect(QRectF(3, 6, 18, 14), 2, 2);
            p.drawRect(QRectF(14, 11, 7, 4));
            break;
        case TaskIcon::piggyBank:
            p.drawEllipse(QRectF(4, 7, 15, 11));
            p.drawLine(QPointF(8, 18), QPointF(8, 21));
            p.drawLine(QPointF(15, 18), QPointF(15, 21));
            p.drawLine(QPointF(10, 7), QPointF(13, 7));
            p.drawLine(QPointF(19, 11), QPointF(21, 10));
            break;
        case TaskIcon::factory:
            // drawPolyline does not close the shape, so the first point is repeated at the end.
            p.drawPolyline(
                QPolygonF{{2, 21}, {2, 11}, {8, 14}, {8, 11}, {14, 14}, {14, 4}, {18, 4}, {18, 21}, {2, 21}});
            break;
        case TaskIcon::bank:
            p.drawPolygon(QPolygonF{{12, 3}, {21, 8}, {3, 8}});
            // Four columns 4 units apart, kept clear of the roof at y = 8 and the base at y = 21.
            for (const double x : {6.0, 10.0, 14.0, 18.0})
                p.drawLine(QPointF(x, 10), QPointF(x, 18));
            p.drawLine(QPointF(3, 21), QPointF(21, 21));
            break;
        case TaskIcon::search:
            p.drawEllipse(QPointF(10, 10), 6, 6);
            // The circle's edge at 45° is at about 14.24 (10 + 6 × 0.707), so the handle starts
            // just outside it.
            p.drawLine(QPointF(14.5, 14.5), QPointF(20, 20));
            break;
        case TaskIcon::chevronDown:
            p.drawPolyline(QPolygonF{{6, 9}, {12, 15}, {18, 9}});
            break;
        case TaskIcon::close:
            p.drawLine(QPointF(6, 6), QPointF(18, 18));
            p.drawLine(QPointF(18, 6), QPointF(6, 18));
            break;
        case TaskIcon::plus:
            p.drawLine(QPointF(12, 5), QPointF(12, 19));
            p.drawLine(QPointF(5, 12), QPointF(19, 12));
            break;
        case TaskIcon::balance:
            p.drawLine(QPointF(12, 4), QPointF(12, 20));
            p.drawLine(QPointF(4, 7), QPointF(20, 7));
            p.drawLine(QPointF(8, 20), QPointF(16, 20));
            // Angles are in sixteenths of a degree, counter-clockwise: from nine o'clock through
            // the bottom to three o'clock, which gives a pan open at the top. The lower half of
            // this box spans y 11 to 14.
            p.drawArc(QRectF(2, 8, 6, 6), 180 * 16, 180 * 16);
            p.drawArc(QRectF(16, 8, 6, 6), 180 * 16, 180 * 16);
            break;
        // The braces end the scope of tilt; without them the later case labels would jump past its
        // initialisation, which does not compile.
        case TaskIcon::paperClip: {
            // Upright the clip is a sliver 6 units wide; tilted and enlarged it reads as a clip at 18 px too.
            QTransform tilt;
            // The calls take effect on a point in reverse order: the clip's middle (13, 11.5)
            // moves to the origin, the clip is enlarged and turned clockwise, then centred on (12,
            // 12). The lowest point (13, 20) becomes (0, 8.5), (0, 9.775), (−6.9, 6.9) and ends
            // near (5.1, 18.9).
            tilt.translate(12, 12);
            tilt.rotate(45);
            tilt.scale(1.15, 1.15);
            tilt.translate(-13, -11.5);
            p.drawPolyline(tilt.map(
                QPolygonF{{16, 7}, {16, 17}, {13, 20}, {10, 17}, {10, 5}, {12, 3}, {14, 5}, {14, 15}}));
            break;
        }
        case TaskIcon::file:
            sheet(p);
            break;
        case TaskIcon::calendar:
            p.drawRoundedRect(QRectF(3, 5, 18, 16), 2, 2);
            p.drawLine(QPointF(3, 10), QPointF(21, 10));
            p.drawLine(QPointF(8, 3), QPointF(8, 7));
            p.drawLine(QPointF(16, 3), QPointF(16, 7));
            break;
        case TaskIcon::send:
            p.drawPolygon(QPolygonF{{3, 4}, {21, 12}, {3, 20}, {6, 12}});
            p.drawLine(QPointF(6, 12), QPointF(13, 12));
            break;
        case TaskIcon::bin:
            p.drawLine(QPointF(4, 6), QPointF(20, 6));
            p.drawPolyline(QPolygonF{{6, 6}, {7, 21}, {17, 21}, {18, 6}});
            p.drawPolyline(QPolygonF{{9, 6}, {9, 3}, {15, 3}, {15, 6}});
            break;
        case TaskIcon::chat:
            // The points (10, 16), (5, 20) and (6, 16) interrupt the bottom edge to form the tail.
            p.drawPolygon(QPolygonF{{3, 4}, {21, 4}, {21, 16}, {10, 16}, {5, 20}, {6, 16}, {3, 16}});
            break;
        case TaskIcon::history:
            p.drawEllipse(QPointF(12, 12), 8, 8);
            p.drawPolyline(QPolygonF{{12, 7}, {12, 12}, {16, 14}});
            break;
        case TaskIcon::eye:
            p.drawEllipse(QRectF(2, 7, 20, 10));
            p.drawEllipse(QPointF(12, 12), 2.5, 2.5);
            break;
        case TaskIcon::play:
            p.drawPolygon(QPolygonF{{7, 4}, {19, 12}, {7, 20}});
            break;
        case TaskIcon::print:
            p.drawRect(QRectF(7, 3, 10, 6));
            p.drawRoundedRect(QRectF(3, 9, 18, 8), 2, 2);
            p.drawRect(QRectF(7, 14, 10, 7));
            break;
        case TaskIcon::expand:
            p.drawPolyline(QPolygonF{{14, 4}, {20, 4}, {20, 10}});
            p.drawLine(QPointF(20, 4), QPointF(12, 12));
            // The frame is left open at the upper right, where the arrow passes out of it.
            p.drawPolyline(QPolygonF{{10, 4}, {4, 4}, {4, 20}, {20, 20}, {20, 14}});
            break;
        case TaskIcon::check:
            p.drawPolyline(QPolygonF{{5, 12}, {10, 17}, {19, 7}});
            break;
        case TaskIcon::reply:
            p.drawPolyline(QPolygonF{{9, 5}, {3, 11}, {9, 17}});
            // Starts at the arrowhead's tip (3, 11), so head and shaft meet without a gap.
            p.drawPolyline(QPolygonF{{3, 11}, {15, 11}, {20, 16}, {20, 20}});
            break;
        case TaskIcon::copy:
            p.drawRoundedRect(QRectF(8, 8, 12, 13), 2, 2);
            // Only the visible part of the rear page: both ends stop 3 units short of the front
            // page, which begins at x = 8 and y = 8.
            p.drawPolyline(QPolygonF{{5, 16}, {4, 16}, {4, 3}, {16, 3}, {16, 5}});
            break;
        case TaskIcon::image:
            p.drawRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
            p.drawEllipse(QPointF(9, 10), 2, 2);
            // The ridge starts and ends on the frame's sides, x = 3 and x = 21.
            p.drawPolyline(QPolygonF{{3, 18}, {10, 13}, {14, 16}, {21, 11}});
            break;
        }
    });
}
