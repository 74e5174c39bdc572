/*
 * Draws each icon as plain QPainter shapes inside a callback given to linePixmap. The coordinates
 * stay within 3 to 21 on both axes whatever size is asked for, since size goes only to linePixmap.
 */
#include "cutting/cut_calc_icons.h"

#include "shared/line_icon.h"

#include <QPainter>

QIcon cutIcon(CutIcon icon, const QColor &color, int size)
{
    return QIcon(linePixmap(color, size, [icon](QPainter &p) {
        // There is no default branch: a new CutIcon value needs its own case, or its icon stays
        // empty.
        switch (icon) {
        case CutIcon::archive:
            p.drawRect(QRectF(4, 7, 16, 13));
            p.drawRect(QRectF(3, 4, 18, 3));
            p.drawLine(QPointF(10, 11), QPointF(14, 11));
            break;
        case CutIcon::folder:
            p.drawPolygon(QPolygonF({{3, 6}, {9, 6}, {11, 8}, {21, 8}, {21, 19}, {3, 19}}));
            break;
        case CutIcon::calculator:
            p.drawRoundedRect(QRectF(5, 3, 14, 18), 2, 2);
            p.drawRect(QRectF(8, 6, 8, 4));
            // Six key dots in two rows: x is 8.5, 12 and 15.5, y is 14 and 17.5, all inside the
            // body.
            for (int row = 0; row < 2; ++row)
                for (int col = 0; col < 3; ++col)
                    p.drawPoint(QPointF(8.5 + col * 3.5, 14 + row * 3.5));
            break;
        case CutIcon::copy:
            p.drawRect(QRectF(8, 8, 12, 12));
            // The rear sheet is left open where the front one covers it: the line starts and ends
            // on the front sheet's edges.
            p.drawPolyline(QPolygonF({{16, 8}, {16, 4}, {4, 4}, {4, 16}, {8, 16}}));
            break;
        case CutIcon::print:
            p.drawPolyline(QPolygonF({{7, 9}, {7, 3}, {17, 3}, {17, 9}}));
            p.drawRect(QRectF(3, 9, 18, 8));
            p.drawRect(QRectF(7, 14, 10, 7));
            break;
        case CutIcon::pdf:
            p.drawPolygon(QPolygonF({{5, 3}, {14, 3}, {19, 8}, {19, 21}, {5, 21}}));
            // Folds the corner that the outline cuts off between (14, 3) and (19, 8).
            p.drawPolyline(QPolygonF({{14, 3}, {14, 8}, {19, 8}}));
            p.drawLine(QPointF(8, 13), QPointF(16, 13));
            p.drawLine(QPointF(8, 17), QPointF(16, 17));
            break;
        }
    }));
}
