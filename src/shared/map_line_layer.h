#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

class QPainter;

// The route line drawn once into a picture a little larger than the view: a pan only moves the picture,
// and the wide antialiased strokes are drawn again only for another zoom, line or colour, or once the view
// leaves the drawn area.
class MapLineLayer
{
public:
    // The line (a path in world pixels at zoom, its version telling one projection from the next) for the
    // view whose top-left world pixel is origin.
    void paint(QPainter &painter, const QPainterPath &worldPath, int version, int zoom, const QPointF &origin,
               const QSizeF &size, const QColor &color);

private:
    QImage m_picture;
    QRectF m_world; // the world pixels the picture covers
    int m_version = -1;
    int m_zoom = -1;
    QColor m_color;
};
