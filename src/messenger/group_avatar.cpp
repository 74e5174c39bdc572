/*
 * Draws a group's picture as a circle, for any painter or as a widget of its own. The widget keeps
 * only the link and asks QAvatar for the picture at each paint, so a repaint on picturesArrived()
 * is enough to replace the icon.
 */
#include "messenger/group_avatar.h"

#include "core/realtime/observable_int.h"
#include "core/ui/q_avatar.h"
#include "core/ui/theme.h"
#include "messenger/chat_icons.h"

#include <QPainter>
#include <QPainterPath>

void paintGroupAvatar(QPainter &p, const QRectF &circle, const QString &url)
{
    const QPixmap picture = url.isEmpty() ? QPixmap() : QAvatar::picture(url);
    if (!picture.isNull()) {
        QPainterPath clip;
        clip.addEllipse(circle);
        p.save();
        p.setClipPath(clip);
        // Scaled to cover the circle: in a 40 × 40 circle a 200 × 100 picture becomes 80 × 40, is
        // centred, and loses 20 on each side to the clip.
        const QSizeF scaled = QSizeF(picture.size()).scaled(circle.size(), Qt::KeepAspectRatioByExpanding);
        p.drawPixmap(QRectF(circle.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled),
                     picture, QRectF(picture.rect()));
        p.restore();
        return;
    }
    p.setPen(QPen(Theme::kBorder, 1));
    p.setBrush(Theme::kBackground);
    p.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    const int icon = 20;
    p.drawPixmap(circle.center() - QPointF(icon / 2.0, icon / 2.0),
                 chatPixmap(ChatIcon::group, Theme::kTextSecondary, icon));
}

GroupAvatar::GroupAvatar(const QString &url, int size, QWidget *parent) : QWidget(parent), m_url(url)
{
    setFixedSize(size, size);
    connect(&QAvatar::picturesArrived(), &ObservableInt::changed, this, qOverload<>(&QWidget::update));
}

void GroupAvatar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintGroupAvatar(p, QRectF(rect()), m_url);
}
