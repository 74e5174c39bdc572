#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>

class QPainter;

// The frame of a line icon drawn on a unit square inside box: while it lives the painter is antialiased, its
// origin at the box's corner, its pen round-capped in color and stroke × the side wide, and it has no brush;
// the painter is restored when the frame ends. Coordinates are given as shares of the side.
class UnitIconFrame
{
public:
    UnitIconFrame(QPainter &painter, const QRectF &box, const QColor &color, qreal stroke);
    ~UnitIconFrame();
    UnitIconFrame(const UnitIconFrame &) = delete;
    UnitIconFrame &operator=(const UnitIconFrame &) = delete;

    qreal side() const { return m_side; }
    QPointF pt(qreal x, qreal y) const { return QPointF(x * m_side, y * m_side); }
    QRectF rect(qreal x, qreal y, qreal w, qreal h) const
    {
        return QRectF(x * m_side, y * m_side, w * m_side, h * m_side);
    }

private:
    QPainter &m_painter;
    qreal m_side;
};
