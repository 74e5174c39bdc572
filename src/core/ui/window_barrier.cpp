/*
 * Covers the parent widget and follows its size through an event filter on it. Presses end here
 * and come out as pressed(), while painting lays the shade over what is below.
 */
#include "core/ui/window_barrier.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

WindowBarrier::WindowBarrier(QWidget *window, const QColor &shade, qreal radius)
    : QWidget(window), m_shade(shade), m_radius(radius)
{
    setGeometry(window->rect());
    window->installEventFilter(this);
    // A child added to a window already on screen stays hidden until shown; raise() then puts it
    // above the siblings present so far.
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
    QPainter p(this);
    if (m_radius <= 0) {
        p.fillRect(rect(), m_shade);
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_shade);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}
