/*
 * Hands a drawing callback a prepared painter on a transparent pixmap.
 */
#include "shared/line_icon.h"

#include <QGuiApplication>
#include <QPainter>

namespace {
constexpr double kUnit = 24;
} // namespace

QPixmap linePixmap(const QColor &color, int size, const std::function<void(QPainter &)> &draw)
{
    // Without an application object the ratio falls back to 1.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen scales too: at size 48 its 1.8 becomes 3.6.
    p.scale(size / kUnit, size / kUnit);
    p.setPen(QPen(color, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    draw(p);
    return pixmap;
}
