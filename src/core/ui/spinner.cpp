/*
 * Paints an open arc whose starting angle is driven by an endless animation. Every new animation
 * value is stored in m_angle and asks for a repaint, and paintEvent draws from that stored angle.
 * Showing the widget starts the animation and hiding it stops it, so a hidden spinner causes no
 * repaints.
 */
#include "core/ui/spinner.h"

#include "core/ui/theme.h"

#include <QPainter>
#include <QVariantAnimation>

namespace {
constexpr int kTurnMillis = 900;
constexpr int kArcSpan = 270;   // degrees of the circle drawn
constexpr qreal kStroke = 0.12; // of the side
} // namespace

Spinner::Spinner(int size, QWidget *parent) : Spinner(size, Theme::kAccent, parent) {}

Spinner::Spinner(int size, const QColor &color, QWidget *parent)
    : QWidget(parent), m_color(color), m_turn(new QVariantAnimation(this))
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(kTurnMillis);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_turn->start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_turn->stop();
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = width() * kStroke;
    p.setPen(QPen(m_color, stroke, Qt::SolidLine, Qt::RoundCap));
    const QRectF box = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    // drawArc counts in sixteenths of a degree and goes counter-clockwise for positive values, so
    // the minus turns the arc clockwise: at m_angle 90 it starts at -1440.
    p.drawArc(box, static_cast<int>(-m_angle * 16), kArcSpan * 16);
}
