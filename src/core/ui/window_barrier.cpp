#include "core/ui/window_barrier.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

WindowBarrier::WindowBarrier(QWidget *window, const QColor &shade) : QWidget(window), m_shade(shade)
{
    setGeometry(window->rect());
    window->installEventFilter(this);
    show();
    raise();
}

bool WindowBarrier::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return false;
}

void WindowBarrier::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    Q_EMIT pressed();
}

void WindowBarrier::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), m_shade);
}
