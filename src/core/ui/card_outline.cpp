#include "core/ui/card_outline.h"

#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cmath>

namespace {

// How far each corner's stroke runs on along its sides, past the pixels kept of it: the ends of an open path
// are capped, and the caps must fall outside the corner.
constexpr qreal kRunOn = 4;
// The rounded rectangle's elements: a start, then for each corner a curve (three elements) and the line to
// the next corner's start, the last closing the path.
constexpr int kElements = 17;

bool whole(qreal value)
{
    return value == std::floor(value);
}

qreal sign(qreal value)
{
    return value > 0 ? 1 : value < 0 ? -1 : 0;
}

QPointF point(const QPainterPath &path, int index)
{
    return path.elementAt(index);
}

} // namespace

bool strokeCardOutline(QPainter &painter, const QPainterPath &outline, const QRectF &rect,
                       const QColor &colour)
{
    // The device's own scale (a high-density screen) counts: only whole-pixel moves keep the pixels.
    const QTransform transform = painter.deviceTransform();
    if (transform.type() > QTransform::TxTranslate || !whole(transform.dx()) || !whole(transform.dy()) ||
        !painter.testRenderHint(QPainter::Antialiasing) || colour.alpha() != 255 || painter.opacity() != 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    if (!whole(rect.left()) || !whole(rect.top()) || !whole(rect.width()) || !whole(rect.height()) ||
        outline.elementCount() != kElements)
        return false;
    const QRect box = rect.toRect();
    // The sides must run exactly along pixel centres; a radius clamped to a small card can leave them a
    // rounding error off, and Qt then shades the neighbouring pixels too.
    const qreal top = box.top() + 0.5;
    const qreal bottom = box.bottom() + 0.5;
    const qreal left = box.left() + 0.5;
    const qreal right = box.right() + 0.5;
    if (point(outline, 0).x() != left || point(outline, 3).y() != top || point(outline, 4).y() != top ||
        point(outline, 7).x() != right || point(outline, 8).x() != right ||
        point(outline, 11).y() != bottom || point(outline, 12).y() != bottom ||
        point(outline, 15).x() != left || point(outline, 16).x() != left)
        return false;
    // Each corner's square reaches a pixel past the end of its curve and a pixel outside the card.
    const int cornerWidth = int(std::ceil(point(outline, 3).x() - box.left())) + 2;
    const int cornerHeight = int(std::ceil(point(outline, 0).y() - box.top())) + 2;
    if (2 * cornerWidth + 1 > box.width() || 2 * cornerHeight + 1 > box.height())
        return false;

    painter.save();
    painter.setPen(QPen(colour, 1));
    painter.setBrush(Qt::NoBrush);
    const std::array<QRect, 4> corners{
        QRect(box.left() - 1, box.top() - 1, cornerWidth + 1, cornerHeight + 1),
        QRect(box.right() - cornerWidth + 1, box.top() - 1, cornerWidth + 1, cornerHeight + 1),
        QRect(box.right() - cornerWidth + 1, box.bottom() - cornerHeight + 1, cornerWidth + 1,
              cornerHeight + 1),
        QRect(box.left() - 1, box.bottom() - cornerHeight + 1, cornerWidth + 1, cornerHeight + 1)};
    for (int i = 0; i < 4; ++i) {
        const int curve = 1 + 4 * i;
        const QPointF from = point(outline, curve - 1);
        const QPointF first = point(outline, curve);
        const QPointF second = point(outline, curve + 1);
        const QPointF to = point(outline, curve + 2);
        QPainterPath corner(from - kRunOn * QPointF(sign(first.x() - from.x()), sign(first.y() - from.y())));
        corner.lineTo(from);
        corner.cubicTo(first, second, to);
        corner.lineTo(to + kRunOn * QPointF(sign(to.x() - second.x()), sign(to.y() - second.y())));
        painter.save();
        painter.setClipRect(corners[size_t(i)], Qt::IntersectClip);
        painter.drawPath(corner);
        painter.restore();
    }
    const int sideWidth = box.width() - 2 * cornerWidth;
    const int sideHeight = box.height() - 2 * cornerHeight;
    painter.fillRect(QRect(box.left() + cornerWidth, box.top(), sideWidth, 1), colour);
    painter.fillRect(QRect(box.left() + cornerWidth, box.bottom(), sideWidth, 1), colour);
    painter.fillRect(QRect(box.left(), box.top() + cornerHeight, 1, sideHeight), colour);
    painter.fillRect(QRect(box.right(), box.top() + cornerHeight, 1, sideHeight), colour);
    painter.restore();
    return true;
}
