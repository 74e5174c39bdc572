#pragma once

#include <QWidget>

#include <functional>

class QVariantAnimation;

// A tile that lights up while the pointer is over it and runs its action on a single click anywhere on it.
// The tiles of the control panel and of the hubs paint themselves from glow(): 0 at rest, 1 fully lit,
// animated between over the given time with a hand pointer.
class HoverCard : public QWidget
{
    Q_OBJECT

public:
    bool hovered() const { return m_hovered; }

protected:
    HoverCard(std::function<void()> action, int hoverMillis, QWidget *parent);

    qreal glow() const { return m_glow; }

    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setHovered(bool hovered);

    std::function<void()> m_action;
    bool m_hovered = false;
    qreal m_glow = 0;
    QVariantAnimation *m_animation;
};
