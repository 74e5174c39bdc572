/*
 * Paints a message's rounded frame as a blend of two paints, m_from and m_to, weighted by
 * m_progress. setLook picks a new target and restarts the animation, whose ticks move m_progress
 * from 0 to 1 and ask for a repaint; paintEvent only reads these three. Both paints start out
 * equal, so a new frame shows its look without a fade.
 */
#include "shared/chat/bubble_frame.h"

#include "core/ui/theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {

constexpr int kFadeMs = 220;
constexpr int kRadius = 12;

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

BubbleFrame::BubbleFrame(Look look, QWidget *parent)
    : QFrame(parent), m_look(look), m_from(paintOf(look)), m_to(paintOf(look))
{
    m_fade = new QVariantAnimation(this);
    m_fade->setDuration(kFadeMs);
    m_fade->setStartValue(0.0);
    m_fade->setEndValue(1.0);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toDouble();
        update();
    });
}

void BubbleFrame::setLook(Look look)
{
    if (look == m_look)
        return;
    const double t = m_progress;
    // A fade cut short goes on from what is on screen: halfway from width 1 to 1.6 the new start
    // is 1.3. This has to be worked out before m_to and m_progress are overwritten.
    m_from = {Theme::mix(m_from.fill, m_to.fill, t), Theme::mix(m_from.border, m_to.border, t),
              m_from.width + (m_to.width - m_from.width) * t};
    m_to = paintOf(look);
    m_look = look;
    m_progress = 0;
    m_fade->stop();
    m_fade->start();
}

BubbleFrame::Paint BubbleFrame::paintOf(Look look)
{
    switch (look) {
    case Look::highlighted:
        return {withAlpha(Theme::kAccent, 0.22), Theme::kAccent, 1.6};
    case Look::own:
        return {withAlpha(Theme::kAccent, 0.14), withAlpha(Theme::kAccent, 0.40), 1};
    case Look::other:
        break;
    }
    return {Theme::kSurface, Theme::kBorder, 1};
}

void BubbleFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double width = m_from.width + (m_to.width - m_from.width) * m_progress;
    p.setPen(QPen(Theme::mix(m_from.border, m_to.border, m_progress), width));
    p.setBrush(Theme::mix(m_from.fill, m_to.fill, m_progress));
    // The pen is centred on the outline, so half its width would be clipped at the widget's edge
    // without this inset.
    const double inset = width / 2;
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), kRadius, kRadius);
}
