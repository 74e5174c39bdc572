#include "shared/map_line_layer.h"

#include "shared/map_paint.h"

#include <QPainter>

namespace {

// How far beyond the view the picture reaches on each side.
constexpr double kMargin = 256;

} // namespace

void MapLineLayer::paint(QPainter &painter, const QPainterPath &worldPath, int version, int zoom,
                         const QPointF &origin, const QSizeF &size, const QColor &color)
{
    const QRectF view(origin, size);
    if (version != m_version || zoom != m_zoom || color != m_color || !m_world.contains(view)) {
        m_version = version;
        m_zoom = zoom;
        m_color = color;
        m_world = view.adjusted(-kMargin, -kMargin, kMargin, kMargin);
        const qreal ratio = painter.device()->devicePixelRatioF();
        m_picture = QPixmap((m_world.size() * ratio).toSize());
        m_picture.setDevicePixelRatio(ratio);
        m_picture.fill(Qt::transparent);
        QPainter layer(&m_picture);
        MapPaint::routeLine(layer, worldPath, -m_world.topLeft(), color);
    }
    painter.drawPixmap(m_world.topLeft() - origin, m_picture);
}
