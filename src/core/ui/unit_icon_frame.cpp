/*
 * Moves the painter's origin to the box's corner for as long as the frame lives. Because save()
 * and restore() nest, frames on one painter must end in reverse order.
 */
#include "core/ui/unit_icon_frame.h"

#include <QPainter>
#include <QPen>

UnitIconFrame::UnitIconFrame(QPainter &painter, const QRectF &box, const QColor &color, qreal stroke)
    : m_painter(painter), m_side(box.width())
{
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing);
    m_painter.translate(box.topLeft());
    m_painter.setPen(QPen(color, m_side * stroke, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    m_painter.setBrush(Qt::NoBrush);
}

UnitIconFrame::~UnitIconFrame()
{
    m_painter.restore();
}
