/*
 * Draws a three-quarter arc turned by a timer that runs only while the widget is shown; each tick
 * advances the angle and requests a repaint.
 */
#include "core/ui/busy_spinner.h"

#include <QPainter>

namespace {
constexpr int kStepMs = 40;
constexpr int kStepDegrees = 24;
} // namespace

BusySpinner::BusySpinner(int size, const QColor &color, QWidget *parent) : QWidget(parent), m_color(color)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timer.setInterval(kStepMs);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // Wraps at a full turn: 336 + 24 gives 0, so a turn takes 15 steps.
        m_angle = (m_angle + kStepDegrees) % 360;
        update();
    });
}

void BusySpinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal pen = qMax(2.0, width() / 10.0);
    p.setPen(QPen(m_color, pen, Qt::SolidLine, Qt::RoundCap));
    const QRectF arc = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    // Qt counts angles anticlockwise in sixteenths of a degree; the minus makes the arc turn
    // clockwise.
    p.drawArc(arc, -m_angle * 16, 270 * 16);
}

void BusySpinner::showEvent(QShowEvent *)
{
    m_timer.start();
}

void BusySpinner::hideEvent(QHideEvent *)
{
    m_timer.stop();
}
