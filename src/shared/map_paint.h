#pragma once

#include "shared/q_tile_map.h"

#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>

class QImage;
class QPainter;

// The painted parts of the tile map, each drawn straight onto the map's painter.
namespace MapPaint {

// Shown where no tile is drawn.
inline const QColor kBackground{0xFFE9E5DC};

// The marker dot centred at a local point: shadow, fill, ring and its label or icon.
void markerDot(QPainter &painter, const QMapMarker &marker, const QPointF &centre);
// The route line (world pixels) shifted into a picture (at its device pixel ratio), cleared to transparent
// first: a dark outline under the coloured stroke.
void routeLine(QImage &picture, const QPainterPath &worldPath, const QPointF &shift, const QColor &color);
// The "+" (step 1) and "−" (step −1) buttons' squares for a map of this size.
QRectF zoomButtonRect(const QSizeF &size, int step);
void zoomButton(QPainter &painter, const QRectF &rect, int step, bool pressed);
// "© участники OpenStreetMap" in the bottom-right corner.
void attribution(QPainter &painter, const QSizeF &size);

} // namespace MapPaint
