#pragma once

#include <QColor>
#include <QRect>

class QPainter;
class QPainterPath;

// Strokes the 1 px outline of a rounded card, `outline` being the rounded rectangle of `rect` laid half a
// pixel inside it. Qt's antialiased stroke blends every outline pixel alone, which makes the outline the
// dearest part of painting a wide card; its straight sides come out as whole pixels of the colour, so only
// the corners are stroked and the sides filled. Gives false, having painted nothing, when the pixels might
// differ from Qt's own stroke (a scaled painter, a see-through colour, sides off the pixel centres, a card
// too small for straight sides); the caller then strokes the path itself.
bool strokeCardOutline(QPainter &painter, const QPainterPath &outline, const QRectF &rect,
                       const QColor &colour);
