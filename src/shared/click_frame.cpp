#include "shared/click_frame.h"

#include "core/ui/keys/tap_keys.h"

#include <QMouseEvent>

ClickFrame::ClickFrame(std::function<void()> onClick, QWidget *parent)
    : QFrame(parent), m_onClick(std::move(onClick))
{
    if (!m_onClick)
        return;
    setCursor(Qt::PointingHandCursor);
    // A card clicked is where one works from next: the click takes the focus too.
    tapKeys(
        this, [this] { m_onClick(); }, Qt::StrongFocus);
}

void ClickFrame::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        QFrame::mouseReleaseEvent(event);
    else if (m_onClick)
        m_onClick();
}
