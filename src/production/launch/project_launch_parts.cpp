/*
 * Paints the launch screen's big buttons and the dark layer that covers a body while work runs. A
 * button reads the enabled and hover state afresh at each paint. The overlay follows its parent's
 * size through an event filter, and its timer moves a phase that the paint turns into a stripe
 * position. setState, showEvent and hideEvent together keep that timer for a shown overlay with no
 * known fraction.
 */
#include "production/launch/project_launch_parts.h"

#include "core/ui/cell_paint.h"
#include "core/ui/theme.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

using namespace Qt::StringLiterals;

LaunchBigButton::LaunchBigButton(ProdIcon icon, const QString &title, const QString &subtitle, bool secondary,
                                 QWidget *parent)
    : QAbstractButton(parent), m_icon(icon), m_subtitle(subtitle), m_secondary(secondary)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize LaunchBigButton::sizeHint() const
{
    return {280, 72};
}

void LaunchBigButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    QColor fill = m_secondary ? Theme::kSurface : enabled ? Theme::kAccent : Theme::kBorder;
    if (enabled && underMouse())
        fill = Theme::mix(fill, Qt::white, 0.06);
    const QColor ink = m_secondary ? (enabled ? Theme::kText : Theme::kTextSecondary) : QColor(Qt::white);
    p.setPen(m_secondary ? QPen(Theme::kBorder, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    const int left = 20;
    paintProdIcon(p, m_icon, QRectF(left, height() / 2.0 - 14, 28, 28), ink);
    p.setPen(ink);
    p.setFont(Theme::captionFont(17));
    // Text starts 64 px in and ends 12 px before the right edge: at the hinted width of 280 it
    // gets 204 px.
    drawCellText(p, QRect(left + 44, height() / 2 - 22, width() - left - 56, 24),
                 Qt::AlignLeft | Qt::AlignVCenter, text());
    QColor faded = ink;
    faded.setAlphaF(0.75);
    p.setPen(faded);
    p.setFont(Theme::bodyFont(12));
    drawCellText(p, QRect(left + 44, height() / 2 + 2, width() - left - 56, 20),
                 Qt::AlignLeft | Qt::AlignVCenter, m_subtitle);
}

LaunchBusyOverlay::LaunchBusyOverlay(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"busyOverlay"_s);
    setAttribute(Qt::WA_NoSystemBackground);
    m_stripe.setInterval(16);
    connect(&m_stripe, &QTimer::timeout, this, [this] {
        // The phase runs 0, 4 and so on to 516, so one pass takes 130 ticks of 16 ms, about 2.1 s.
        m_phase = (m_phase + 4) % 520;
        update();
    });
    // It covers the whole body whatever size the body takes.
    parent->installEventFilter(this);
    // The parent is dereferenced here, so it must not be null.
    setGeometry(parent->rect());
    hide();
}

void LaunchBusyOverlay::setState(const QString &text, std::optional<double> progress)
{
    m_text = text;
    m_progress = progress;
    // A hidden overlay does not start the timer here; showEvent does it from the stored progress.
    if (isVisible() && !progress)
        m_stripe.start();
    else
        m_stripe.stop();
    update();
}

bool LaunchBusyOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    // False lets the parent still handle its own resize.
    return false;
}

void LaunchBusyOverlay::showEvent(QShowEvent *)
{
    raise();
    if (!m_progress)
        m_stripe.start();
}

void LaunchBusyOverlay::hideEvent(QHideEvent *)
{
    m_stripe.stop();
}

void LaunchBusyOverlay::mousePressEvent(QMouseEvent *event)
{
    // An ignored press would go on to the parent widget.
    event->accept();
}

void LaunchBusyOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, int(0.72 * 255)));
    const QRectF track(width() / 2.0 - 130, height() / 2.0 - 2, 260, 4);
    QColor dim = Theme::kAccent;
    dim.setAlphaF(0.25);
    p.fillRect(track, dim);
    if (m_progress) {
        p.fillRect(QRectF(track.left(), track.top(), track.width() * std::clamp(*m_progress, 0.0, 1.0), 4),
                   Theme::kAccent);
    } else {
        // A stripe a third of the track wide runs across it again and again.
        const qreal start = track.left() - 90 + m_phase / 2.0 * 350.0 / 260.0;
        // Phase 0 puts the 90 px stripe just left of the 260 px track and phase 516 about 257 px
        // into it, so without the clip its ends would show outside.
        p.setClipRect(track);
        p.fillRect(QRectF(start, track.top(), 90, 4), Theme::kAccent);
        p.setClipping(false);
    }
    p.setPen(Theme::kText);
    p.setFont(Theme::bodyFont(14));
    drawCellText(p, QRectF(0, track.bottom() + 14, width(), 24), Qt::AlignHCenter | Qt::AlignTop, m_text);
}
