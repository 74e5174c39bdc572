#pragma once

#include <QFrame>
#include <QMouseEvent>

#include <functional>

// A frame whose whole area is one tap target (card headings, node lines): a left click released inside it
// runs the action; without an action it is inert and shows no hand.
class ProdTapFrame : public QFrame
{
public:
    explicit ProdTapFrame(std::function<void()> onTap, QWidget *parent = nullptr)
        : QFrame(parent), m_onTap(std::move(onTap))
    {
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
    }

    void tap()
    {
        if (m_onTap)
            m_onTap();
    }
    bool isTappable() const { return bool(m_onTap); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            tap();
        else
            QFrame::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onTap;
};
