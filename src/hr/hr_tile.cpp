/*
 * Draws one clickable tile and runs its action on a left click released over it or through the
 * keys that tapKeys handles. Entering and leaving go through setHovered, which animates m_glow
 * between 0 and 1; each step asks for a repaint, and paintEvent mixes the border and fill colours
 * by that value. Nothing about the text is cached: both texts are wrapped again on every paint and
 * centred as one block.
 */
#include "hr/hr_tile.h"

#include "core/ui/cell_paint.h"
#include "core/ui/cell_text.h"
#include "core/ui/keys/focus_ring.h"
#include "core/ui/keys/tap_keys.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

namespace {

constexpr int kHoverMs = 120;
constexpr int kIconSize = 30;
constexpr int kPadding = 18;
constexpr int kGap = 16;
constexpr qreal kRadius = 12;

// Up to maxLines lines of text wrapped to width, the last one cut with an ellipsis.
QStringList wrapped(const QString &text, const QFont &font, qreal width, int maxLines)
{
    QStringList lines;
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // A line has no extent until its width is set, so this comes before its start and length
        // are read and before the next line is created.
        line.setLineWidth(width);
        // With maxLines 2, the first line is stored as wrapped; at the second, lines.size() is 1,
        // so all the remaining text goes to cellText to be cut to the width.
        if (lines.size() == maxLines - 1) {
            lines << cellText(QFontMetricsF(font), text.mid(line.textStart()), int(width));
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

} // namespace

HrTile::HrTile(HrIcon icon, const QString &title, const QString &subtitle, std::function<void()> action,
               QWidget *parent)
    : QWidget(parent), m_icon(icon), m_title(title), m_subtitle(subtitle), m_action(std::move(action))
{
    setFixedSize(kWidth, kHeight);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setFocusRingCorner(this, kRadius);
    tapKeys(this, [this] {
        if (m_action)
            m_action();
    });
    m_animation.setDuration(kHoverMs);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_glow = value.toReal();
        update();
    });
}

void HrTile::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_animation.stop();
    // Starts from the current glow, not from an end value: leaving at 0.4 fades from 0.4 to 0
    // without a jump.
    m_animation.setStartValue(m_glow);
    m_animation.setEndValue(hovered ? 1.0 : 0.0);
    m_animation.start();
}

void HrTile::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    setHovered(true);
}

void HrTile::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    setHovered(false);
}

void HrTile::mouseReleaseEvent(QMouseEvent *event)
{
    // The release also arrives here when the button was pressed on the tile and let go elsewhere,
    // so the position test lets a user drag off to cancel.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
        m_action();
}

void HrTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inward, so the one-pixel outline centred on this edge covers whole pixels and
    // is not clipped.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(Theme::mix(Theme::kBorder, Theme::kAccent, m_glow), 1));
    p.setBrush(Theme::mix(Theme::kSurface, Theme::kSurfaceHover, m_glow));
    p.drawRoundedRect(box, kRadius, kRadius);

    const QRectF icon(kPadding, (height() - kIconSize) / 2.0, kIconSize, kIconSize);
    paintHrIcon(p, m_icon, icon, Theme::kAccent);

    const qreal textLeft = icon.right() + kGap;
    // Text starts at 18 + 30 + 16 = 64, which leaves 330 - 64 - 18 = 248 pixels of width.
    const qreal textWidth = width() - textLeft - kPadding;
    const QFont titleFont = Theme::bodyFont(16, QFont::Bold);
    const QFont subFont = Theme::bodyFont(13);
    const QStringList titleLines = wrapped(m_title, titleFont, textWidth, 2);
    const QStringList subLines = wrapped(m_subtitle, subFont, textWidth, 2);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subMetrics(subFont);
    const qreal total = titleLines.size() * titleMetrics.height() + 4 + subLines.size() * subMetrics.height();
    qreal y = (height() - total) / 2;
    p.setPen(Theme::kText);
    p.setFont(titleFont);
    for (const QString &line : titleLines) {
        drawCellText(p, QPointF(textLeft, y + titleMetrics.ascent()), textWidth, line);
        y += titleMetrics.height();
    }
    y += 4;
    p.setPen(Theme::kTextSecondary);
    p.setFont(subFont);
    for (const QString &line : subLines) {
        drawCellText(p, QPointF(textLeft, y + subMetrics.ascent()), textWidth, line);
        y += subMetrics.height();
    }
}
