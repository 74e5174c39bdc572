/*
 * Implements a clickable tile with icon, title, subtitle and an arrow or another mark at its end.
 * A click or the keys bound by tapKeys() run the same action. Enter and leave events switch the
 * HoverGlow, whose value paintEvent() uses to blend colours, widen the strip and slide the arrow.
 * Subclasses change the look through setSubtitle(), pillText() and paintEndMark().
 */
#include "shell/home_panel.h"

#include "core/ui/cell_paint.h"
#include "core/ui/cell_text.h"
#include "core/ui/hover_glow.h"
#include "core/ui/keys/focus_ring.h"
#include "core/ui/keys/tap_keys.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRadius = 14;
constexpr qreal kStripRest = 4;
constexpr qreal kStripHovered = 6;
constexpr int kIconSize = 30;
constexpr int kTitlePixels = 20;
constexpr int kSubtitlePixels = 13;
constexpr int kPadding = 24;
constexpr int kArrowSize = 22;
constexpr qreal kArrowSlide = 0.15; // of the arrow's width
constexpr int kHoverMillis = 180;
constexpr int kPillHeight = 20;
constexpr int kPillPadding = 7;
constexpr int kMinimumHeight = 110;

// The head is two arms meeting at the tip, each reaching 0.32 of the box width back, about 7
// pixels for a 22-pixel box. A chevron is the head without the shaft.
void paintArrow(QPainter &p, const QRectF &box, bool chevron, const QColor &color)
{
    p.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF tip(box.right() - 3, box.center().y());
    const qreal arm = box.width() * 0.32;
    if (!chevron)
        p.drawLine(QPointF(box.left() + 3, tip.y()), tip);
    p.drawPolyline(
        QPolygonF{QPointF(tip.x() - arm, tip.y() - arm), tip, QPointF(tip.x() - arm, tip.y() + arm)});
}

} // namespace

HomePanel::HomePanel(HomeIcon icon, const QString &title, const QString &subtitle,
                     std::function<void()> action, QWidget *parent)
    : QWidget(parent), m_icon(icon), m_title(title), m_subtitle(subtitle), m_action(std::move(action)),
      m_subtitleColor(Theme::kTextSecondary), m_titlePixelSize(kTitlePixels),
      m_glow(new HoverGlow(this, kHoverMillis, QEasingCurve::OutCubic))
{
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(kMinimumHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_Hover);
    setFocusRingCorner(this, kRadius);
    // The action may be empty, so it is checked here and on mouse release: calling an empty
    // std::function throws.
    tapKeys(this, [this] {
        if (m_action)
            m_action();
    });
}

// Colour and weight are replaced along with the text, so a caller going back to the normal
// subtitle must pass the normal look too.
void HomePanel::setSubtitle(const QString &subtitle, const QColor &color, bool semiBold)
{
    m_subtitle = subtitle;
    m_subtitleColor = color;
    m_subtitleSemiBold = semiBold;
    update();
}

bool HomePanel::hovered() const
{
    return m_glow->hovered();
}

void HomePanel::enterEvent(QEnterEvent *)
{
    m_glow->setHovered(true);
}
void HomePanel::leaveEvent(QEvent *)
{
    m_glow->setHovered(false);
}

// Qt sends the release to the widget that was pressed even if the pointer has left it. The
// position check lets the user cancel a click by dragging off the tile.
void HomePanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_action)
        m_action();
}

void HomePanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const qreal glow = m_glow->value(); // 0 at rest, 1 fully hovered
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the one-pixel border on whole pixels and keeps it from being cut
    // off at the widget's edge.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    p.fillPath(shape, Theme::mix(Theme::kSurface, Theme::kSurfaceHover, glow));

    p.save();
    // The clip rounds the strip's corners along with the card. It is lifted before the border is
    // drawn, because it would cut off the outer half of that line.
    p.setClipPath(shape);
    const qreal strip = kStripRest + (kStripHovered - kStripRest) * glow;
    p.fillRect(QRectF(card.left(), card.top(), strip, card.height()), Theme::kAccent);
    p.restore();
    p.setPen(QPen(Theme::mix(Theme::kBorder, Theme::kAccent, glow), 1));
    p.drawPath(shape);

    const qreal middle = card.center().y();
    // The offset uses the strip's hovered width even at rest, so the icon and the text after it
    // stay still while the strip grows.
    const QRectF iconBox(kPadding + kStripHovered, middle - kIconSize / 2.0, kIconSize, kIconSize);
    paintHomeIcon(p, m_icon, iconBox, Theme::mix(Theme::kText, Theme::kAccent, glow));

    // At full glow the arrow has moved 22 × 0.15 = 3.3 pixels to the right. The box for a
    // subclass's mark does not move.
    const qreal arrowLeft = card.right() - kPadding - kArrowSize + kArrowSize * kArrowSlide * glow;
    const QRectF endBox(card.right() - kPadding - kArrowSize, middle - kArrowSize / 2.0, kArrowSize,
                        kArrowSize);
    // A subclass that returns true has drawn its own mark, as AboutPanel does for an update, and
    // the arrow is left out.
    if (!paintEndMark(p, endBox))
        paintArrow(p, QRectF(arrowLeft, middle - kArrowSize / 2.0, kArrowSize, kArrowSize), m_chevron,
                   Theme::mix(Theme::kTextSecondary, Theme::kAccent, glow));

    const qreal textLeft = iconBox.right() + 18;
    // Keeps the text 12 pixels clear of the arrow's resting place. In a tile 400 wide it starts at
    // 78 and gets 399.5 - 24 - 22 - 12 - 78 = 263.5 pixels.
    const qreal textWidth = card.right() - kPadding - kArrowSize - 12 - textLeft;
    const QFont titleFont = Theme::captionFont(m_titlePixelSize, QFont::DemiBold);
    const QFont subtitleFont =
        Theme::bodyFont(kSubtitlePixels, m_subtitleSemiBold ? QFont::DemiBold : QFont::Normal);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subtitleMetrics(subtitleFont);
    const qreal blockHeight = titleMetrics.height() + 4 + subtitleMetrics.height();
    const qreal titleTop = middle - blockHeight / 2;

    p.setFont(titleFont);
    p.setPen(Theme::kText);
    drawCellText(p, QPointF(textLeft, titleTop + titleMetrics.ascent()), textWidth, m_title);
    // The pill follows the title as shown, so a shortened title is measured in its cut form.
    const QString title = cutCell(titleMetrics, m_title, textWidth).shown;

    const QString pill = pillText();
    if (!pill.isEmpty()) {
        QFont pillFont = Theme::bodyFont(11, QFont::Bold);
        // The pill is at least as wide as it is high, so short text gives a circle: text 5 wide
        // needs 19 and gets 20, while text 12 wide gets 26.
        const qreal pillWidth =
            qMax<qreal>(kPillHeight, QFontMetricsF(pillFont).horizontalAdvance(pill) + 2 * kPillPadding);
        const QRectF pillBox(textLeft + titleMetrics.horizontalAdvance(title) + 10,
                             titleTop + (titleMetrics.height() - kPillHeight) / 2, pillWidth, kPillHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::kAccent);
        p.drawRoundedRect(pillBox, kPillHeight / 2.0, kPillHeight / 2.0);
        p.setFont(pillFont);
        p.setPen(Qt::white);
        drawCellText(p, pillBox, Qt::AlignCenter, pill);
    }

    p.setFont(subtitleFont);
    p.setPen(m_subtitleColor);
    // Text is placed by its baseline, so the ascent is added to the top of the subtitle's line, 4
    // pixels below the title.
    drawCellText(p, QPointF(textLeft, titleTop + titleMetrics.height() + 4 + subtitleMetrics.ascent()),
                 textWidth, m_subtitle);
}
