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
        const QSize pixels = (m_world.size() * ratio).toSize();
        // The same picture is drawn over again: a fresh one of several megabytes costs more in new memory
        // pages than the drawing itself.
        if (m_picture.size() != pixels || m_picture.devicePixelRatio() != ratio) {
            m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_picture.setDevicePixelRatio(ratio);
        }
        MapPaint::routeLine(m_picture, worldPath, -m_world.topLeft(), color);
    }
    painter.drawImage(m_world.topLeft() - origin, m_picture);
}
