/*
 * Fades a card's glow between 0 and 1 as the pointer comes and goes, repainting at each new value,
 * and runs the action on a left-button release inside the card.
 */
#include "shell/hover_card.h"

#include <QMouseEvent>
#include <QVariantAnimation>

HoverCard::HoverCard(std::function<void()> action, int hoverMillis, QWidget *parent)
    : QWidget(parent), m_action(std::move(action)), m_animation(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    m_animation->setDuration(hoverMillis);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_glow = value.toReal();
        update();
    });
}

void HoverCard::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    m_hovered = hovered;
    m_animation->stop();
    // Starts from the current glow, so a pointer that leaves at 0.4 fades from 0.4 to 0 without a
    // jump.
    m_animation->setStartValue(m_glow);
    m_animation->setEndValue(hovered ? 1.0 : 0.0);
    m_animation->start();
}

void HoverCard::enterEvent(QEnterEvent *)
{
    setHovered(true);
}

void HoverCard::leaveEvent(QEvent *)
{
    setHovered(false);
}

void HoverCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
        m_action();
}
