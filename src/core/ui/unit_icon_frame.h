#pragma once

#include <QColor>
#include <QRectF>

class QPainter;

// The frame of a line icon drawn on a unit square inside box: while it lives the painter is antialiased, its
// origin at the box's corner, its pen round-capped in color and stroke × the side wide, and it has no brush;
// the painter is restored when the frame ends.
class UnitIconFrame
{
public:
    UnitIconFrame(QPainter &painter, const QRectF &box, const QColor &color, qreal stroke);
    ~UnitIconFrame();
    UnitIconFrame(const UnitIconFrame &) = delete;
    UnitIconFrame &operator=(const UnitIconFrame &) = delete;

    // The side of the square, what the icon's shares are taken of.
    qreal side() const { return m_side; }

private:
    QPainter &m_painter;
    qreal m_side;
};
