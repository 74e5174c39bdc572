#include "shared/chat/message_row.h"

#include "core/ui/keys/tap_keys.h"

#include <QContextMenuEvent>
#include <QMouseEvent>

MessageRow::MessageRow(Actions actions, QWidget *parent) : QWidget(parent), m_actions(std::move(actions))
{
    m_press.setSingleShot(true);
    m_press.setInterval(m_actions.holdMs);
    connect(&m_press, &QTimer::timeout, this, [this] {
        if (m_actions.longPress)
            m_actions.longPress();
    });
    // From the keyboard a row that acts is a stop of Tab: Enter or Space does what its tap does, or opens its
    // menu where it has no tap (the menu key opens the menu as well).
    if (m_actions.tap || m_actions.menu)
        tapKeys(this, [this] {
            if (m_actions.tap)
                m_actions.tap();
            else
                m_actions.menu(mapToGlobal(rect().center()));
        });
}

void MessageRow::contextMenuEvent(QContextMenuEvent *event)
{
    if (m_actions.menu)
        m_actions.menu(event->globalPos());
    else
        event->ignore(); // a quote inside a bubble leaves the menu to its message
}

void MessageRow::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressAt = event->position().toPoint();
    if (m_actions.longPress)
        m_press.start();
}

void MessageRow::mouseMoveEvent(QMouseEvent *event)
{
    if ((event->position().toPoint() - m_pressAt).manhattanLength() > 10)
        m_press.stop();
}

void MessageRow::mouseReleaseEvent(QMouseEvent *event)
{
    const bool pressing = m_press.isActive();
    m_press.stop();
    if (event->button() == Qt::LeftButton && m_actions.tap && (pressing || !m_actions.longPress))
        m_actions.tap();
}
