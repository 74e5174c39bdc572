#include "shared/chat/message_row.h"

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
