/*
 * Paints and drives the two controls of a voice note. The button holds a look and, while that look
 * is loading, an endless animation that turns a ring; the strip holds a fraction from 0 to 1 and
 * paints it as a filled bar. Neither knows the player: the owner sets look and fraction, and a
 * left press on the strip goes out through the callback without moving the bar itself, so the
 * owner has to answer with setFraction.
 */
#include "messenger/voice_player_parts.h"

#include "core/ui/theme.h"
#include "messenger/chat_icons.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>

namespace voice_player_detail {

namespace {

constexpr int kButtonSize = 38;
constexpr int kStripHeight = 18;
constexpr int kBarHeight = 4;

} // namespace

PlayButton::PlayButton(QWidget *parent) : QAbstractButton(parent), m_turn(new QVariantAnimation(this))
{
    setFixedSize(kButtonSize, kButtonSize);
    setCursor(Qt::PointingHandCursor);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    m_turn->setDuration(900);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toReal();
        update();
    });
}

void PlayButton::setLook(Look look)
{
    m_look = look;
    if (look == Look::loading)
        m_turn->start();
    else
        m_turn->stop();
    update();
}

void PlayButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A faint white rim keeps the red button apart from the user's own bubble, which is red too.
    painter.setPen(QPen(QColor(255, 255, 255, 150), 1.5));
    painter.setBrush(Theme::kAccent);
    painter.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
    if (m_look == Look::loading) {
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        painter.setBrush(Qt::NoBrush);
        const QRectF ring = QRectF(rect()).adjusted(12, 12, -12, -12);
        // drawArc counts in sixteenths of a degree, counter-clockwise when positive, so the minus
        // turns the ring clockwise: at 90 degrees the start is -1440. The span of 270 * 16 leaves
        // a quarter open, which makes the turning visible.
        painter.drawArc(ring, int(-m_angle * 16), 270 * 16);
        return;
    }
    const int icon = 20;
    const QPixmap pixmap =
        chatPixmap(m_look == Look::pause ? ChatIcon::pause : ChatIcon::play, Qt::white, icon);
    painter.drawPixmap((width() - icon) / 2, (height() - icon) / 2, pixmap);
}

SeekStrip::SeekStrip(std::function<void(double)> onSeek, QWidget *parent)
    : QWidget(parent), m_onSeek(std::move(onSeek))
{
    setFixedHeight(kStripHeight);
    setCursor(Qt::PointingHandCursor);
}

void SeekStrip::setFraction(double fraction)
{
    m_fraction = std::clamp(fraction, 0.0, 1.0);
    update();
}

void SeekStrip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF bar(0, (height() - kBarHeight) / 2.0, width(), kBarHeight);
    painter.setBrush(Theme::kBorder);
    painter.drawRoundedRect(bar, kBarHeight / 2.0, kBarHeight / 2.0);
    if (m_fraction > 0) {
        painter.setBrush(Theme::kAccent);
        painter.drawRoundedRect(QRectF(bar.topLeft(), QSizeF(bar.width() * m_fraction, kBarHeight)),
                                kBarHeight / 2.0, kBarHeight / 2.0);
    }
}

void SeekStrip::mousePressEvent(QMouseEvent *event)
{
    // The position becomes a share of the width: x 50 on a 200 px strip gives 0.25. The width
    // check keeps the division off zero.
    if (event->button() == Qt::LeftButton && width() > 0 && m_onSeek)
        m_onSeek(event->position().x() / width());
}

} // namespace voice_player_detail
