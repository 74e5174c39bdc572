/*
 * Animates one number between 0 and 1 as hovering changes, storing each step and asking the card
 * to repaint.
 */
#include "core/ui/hover_glow.h"

#include <QVariantAnimation>
#include <QWidget>

HoverGlow::HoverGlow(QWidget *card, int millis, QEasingCurve curve)
    : QObject(card), m_animation(new QVariantAnimation(this))
{
    m_animation->setDuration(millis);
    m_animation->setEasingCurve(curve);
    connect(m_animation, &QVariantAnimation::valueChanged, card, [this, card](const QVariant &value) {
        m_value = value.toReal();
        card->update();
    });
}

void HoverGlow::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_animation->stop();
    // Starting from the current value, a glow interrupted at 0.4 fades back from 0.4, without a
    // jump.
    m_animation->setStartValue(m_value);
    m_animation->setEndValue(hovered ? 1.0 : 0.0);
    m_animation->start();
}
