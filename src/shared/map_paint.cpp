#include "shared/map_paint.h"

#include "core/ui/theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QRadialGradient>

using namespace Qt::StringLiterals;

namespace MapPaint {
namespace {

const QColor kShadow{0x55000000};
const QColor kLineOutline{0x99000000};
const QColor kButtonFill{0xFF17181B};
const QColor kButtonPressed{0xFF2A2C31};
const QColor kButtonIcon{0xFFE8E9EC};
const QColor kAttributionText{0xFF333333};
const QColor kAttributionBack{0xCCFFFFFF};

} // namespace

void markerDot(QPainter &painter, const QMapMarker &marker, const QPointF &centre)
{
    const double r = marker.size / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A soft shadow one pixel below the dot, fading over 3 pixels.
    const QPointF shadowCentre = centre + QPointF(0, 1);
    QRadialGradient shadow(shadowCentre, r + 3);
    QColor clear = kShadow;
    clear.setAlpha(0);
    shadow.setColorAt(0, kShadow);
    shadow.setColorAt(r / (r + 3), kShadow);
    shadow.setColorAt(1, clear);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(shadowCentre, r + 3, r + 3);

    const QColor fill = marker.hollow ? QColor(Qt::white) : marker.color;
    const QColor content = marker.hollow ? marker.color : QColor(Qt::white);
    const double ring = marker.hollow ? 2.5 : 2;
    painter.setBrush(fill);
    painter.setPen(QPen(marker.hollow ? marker.color : QColor(Qt::white), ring));
    painter.drawEllipse(centre, r - ring / 2, r - ring / 2);

    if (!marker.label.isEmpty()) {
        painter.setFont(Theme::bodyFont(0.46 * marker.size, QFont::ExtraBold));
        painter.setPen(content);
        painter.drawText(QRectF(centre.x() - r, centre.y() - r, marker.size, marker.size), Qt::AlignCenter,
                         marker.label);
    } else if (marker.icon) {
        const int side = qRound(0.6 * marker.size);
        const QPixmap icon = marker.icon(content, side);
        painter.drawPixmap(QRectF(centre.x() - side / 2.0, centre.y() - side / 2.0, side, side), icon,
                           QRectF(icon.rect()));
    }
    painter.restore();
}

void routeLine(QPainter &painter, const QPainterPath &worldPath, const QPointF &shift, const QColor &color)
{
    if (worldPath.elementCount() < 2)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(shift);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kLineOutline, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(worldPath);
    painter.setPen(QPen(color, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(worldPath);
    painter.restore();
}

QRectF zoomButtonRect(const QSizeF &size, int step)
{
    const double left = size.width() - 10 - 34;
    const double minusTop = size.height() - 28 - 34;
    return QRectF(left, step > 0 ? minusTop - 6 - 34 : minusTop, 34, 34);
}

void zoomButton(QPainter &painter, const QRectF &rect, int step, bool pressed)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pressed ? kButtonPressed : kButtonFill);
    painter.drawRoundedRect(rect, 8, 8);
    // The add and minus signs at icon size 20: strokes 14 long, 2 wide.
    painter.setPen(QPen(kButtonIcon, 2, Qt::SolidLine, Qt::RoundCap));
    const QPointF c = rect.center();
    painter.drawLine(c - QPointF(7, 0), c + QPointF(7, 0));
    if (step > 0)
        painter.drawLine(c - QPointF(0, 7), c + QPointF(0, 7));
    painter.restore();
}

void attribution(QPainter &painter, const QSizeF &size)
{
    static const QString text = u"© участники OpenStreetMap"_s;
    painter.save();
    const QFont font = Theme::bodyFont(10.5);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    const QSizeF box(metrics.horizontalAdvance(text) + 12, metrics.height() + 4);
    const QRectF rect(QPointF(size.width() - box.width(), size.height() - box.height()), box);
    painter.fillRect(rect, kAttributionBack);
    painter.setPen(kAttributionText);
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.restore();
}

} // namespace MapPaint
