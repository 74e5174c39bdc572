#include "shared/click_frame.h"

#include <QMouseEvent>

ClickFrame::ClickFrame(std::function<void()> onClick, QWidget *parent)
    : QFrame(parent), m_onClick(std::move(onClick))
{
    if (m_onClick)
        setCursor(Qt::PointingHandCursor);
}

void ClickFrame::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        QFrame::mouseReleaseEvent(event);
    else if (m_onClick)
        m_onClick();
}
