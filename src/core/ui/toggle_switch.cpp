/*
 * Computes the size of a switch and paints it without a widget, from the rectangle, scale and
 * state passed in. Nothing is kept between calls, and the painter's state is restored at the end.
 */
#include "core/ui/toggle_switch.h"

#include "core/ui/theme.h"

#include <QPainter>

namespace {
constexpr qreal kWidth = 40;
constexpr qreal kHeight = 22;
constexpr qreal kInset = 3;
} // namespace

QSize toggleSwitchSize(qreal scale)
{
    return QSize(qRound(kWidth * scale), qRound(kHeight * scale));
}

void paintToggleSwitch(QPainter &p, const QRect &rect, qreal scale, ToggleLook look)
{
    const auto [on, enabled, focused] = look;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    QColor fill = on ? Theme::kAccent : Theme::kBorder;
    if (!enabled)
        fill = on ? Theme::mix(Theme::kAccent, Theme::kBackground, 0.55) : Theme::kSurface;
    p.setPen(QPen(Theme::kBorder, 1));
    p.setBrush(fill);
    p.drawRoundedRect(track, radius, radius);
    // At scale 1 a 40 × 22 rectangle gives a track of 39 × 21 and a thumb of 21 - 6 = 15; its left
    // edge is then 3.5 px from the rectangle's left when off and 21.5 px when on.
    const qreal thumb = track.height() - 2 * kInset * scale;
    const qreal x = on ? track.right() - kInset * scale - thumb : track.left() + kInset * scale;
    p.setPen(Qt::NoPen);
    p.setBrush(enabled ? QColor(Qt::white) : Theme::kTextSecondary.darker(160));
    p.drawEllipse(QRectF(x, track.top() + kInset * scale, thumb, thumb));
    if (focused) {
        p.setPen(QPen(Theme::kText, 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-1, -1, 1, 1), radius + 1, radius + 1);
    }
    p.restore();
}
