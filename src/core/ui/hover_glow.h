#pragma once

#include <QEasingCurve>
#include <QObject>

class QVariantAnimation;
class QWidget;

// The hover highlight of a clickable card: whether the pointer is over it, and a glow that runs from 0 (at
// rest) to 1 (hovered) over the given time, repainting the card as it goes.
class HoverGlow : public QObject
{
public:
    HoverGlow(QWidget *card, int millis, QEasingCurve curve = QEasingCurve::Linear);

    bool hovered() const { return m_hovered; }
    qreal value() const { return m_value; }
    void setHovered(bool hovered);

private:
    bool m_hovered = false;
    qreal m_value = 0;
    QVariantAnimation *m_animation;
};
