/*
 * Paints a tile by hand and runs its action on a click or a key. The setters store state and ask
 * for a repaint. paintEvent then works down from the top padding with a running y, through icon
 * and badge, title and subtitle, while the caption is placed up from the bottom edge. The shown
 * lines are worked out anew on each paint from the tile's width and its Look. HoverGlow holds the
 * hover state and the blend for the border.
 */
#include "core/ui/hub_tile.h"
#include "core/ui/cell_paint.h"

#include "core/ui/elided_lines.h"
#include "core/ui/hover_glow.h"
#include "core/ui/keys/focus_ring.h"
#include "core/ui/keys/tap_keys.h"
#include "core/ui/plain_text.h"
#include "core/ui/theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal kRadius = 16;
constexpr int kIconSize = 30;
constexpr int kTitlePixels = 16;
constexpr int kSubtitlePixels = 13;
constexpr int kSubtitleGap = 4;
constexpr int kHoverMillis = 160;
constexpr int kCaptionPixels = 12;
constexpr int kBadgePixels = 13;
constexpr qreal kAccentBorder = 1.6;

QFont subtitleFont()
{
    return Theme::bodyFont(kSubtitlePixels);
}

} // namespace

HubTile::HubTile(const Look &look, IconPainter icon, const QString &title, const QString &subtitle,
                 std::function<void()> onTap, QWidget *parent)
    : QWidget(parent), m_look(look), m_icon(std::move(icon)), m_title(title), m_subtitle(subtitle),
      m_onTap(std::move(onTap)), m_glow(new HoverGlow(this, kHoverMillis))
{
    setFixedSize(look.size);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title);
    setFocusRingCorner(this, kRadius);
    tapKeys(this, [this] {
        if (m_onTap)
            m_onTap();
    });
}

// Cutting and drawing share this width, so the cut lines fit the room they are drawn in.
int HubTile::textWidth() const
{
    return width() - 2 * m_look.padding;
}

QFont HubTile::titleFont() const
{
    QFont font = Theme::bodyFont(kTitlePixels, QFont::Bold);
    // A title counts as cut when its last shown line ends in an ellipsis that the title itself
    // lacks, so a title written with one at its end keeps the full size.
    const auto cut = [this, &font] {
        const QStringList lines = elidedLines(m_title, font, textWidth(), m_look.titleLines);
        return !lines.isEmpty() && lines.last().endsWith(u'…') && !m_title.endsWith(u'…');
    };
    // With minTitlePixels at 14, size 16 is measured first, then 15; the loop stops at the first
    // that fits, or leaves 14 in place without measuring it. cut() holds the font by reference, so
    // it sees the size set last. A minimum of 0 skips the measuring altogether.
    for (int pixels = kTitlePixels - 1; m_look.minTitlePixels > 0 && pixels >= m_look.minTitlePixels && cut();
         --pixels)
        font.setPixelSize(pixels);
    return font;
}

QStringList HubTile::shownTitle() const
{
    return elidedLines(m_title, titleFont(), textWidth(), m_look.titleLines);
}

QStringList HubTile::shownSubtitle() const
{
    return elidedLines(m_subtitle, subtitleFont(), textWidth(), m_look.subtitleLines);
}

void HubTile::setCounter(int count, const QString &caption)
{
    m_count = count;
    m_caption = caption;
    update();
}

QString HubTile::shownCaption() const
{
    if (m_count < 0)
        return {};
    return m_count == 0 ? QStringLiteral("пусто") : m_caption;
}

void HubTile::setAccented(bool accented)
{
    m_accented = accented;
    update();
}

bool HubTile::hovered() const
{
    return m_glow->hovered();
}

void HubTile::enterEvent(QEnterEvent *)
{
    m_glow->setHovered(true);
}

void HubTile::leaveEvent(QEvent *)
{
    m_glow->setHovered(false);
}

void HubTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that was pressed even after the pointer has left it, so
    // letting go outside the tile cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onTap)
        m_onTap();
}

void HubTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_accented) {
        Theme::paintCard(p, rect(), kRadius, Qt::transparent);
        // A pen is centred on its path: inset by half its width, 0.8 px, the whole 1.6 px border
        // stays inside the tile.
        const qreal half = kAccentBorder / 2;
        p.setPen(QPen(Theme::kAccent, kAccentBorder));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kRadius, kRadius);
    } else {
        Theme::paintCard(p, rect(), kRadius, Theme::mix(Theme::kBorder, Theme::kAccent, m_glow->value()));
    }

    const int left = m_look.padding;
    qreal y = m_look.padding;
    if (m_icon)
        m_icon(p, QRectF(left, y, kIconSize, kIconSize), Theme::kAccent);
    if (m_count >= 0)
        paintBadge(p, QRectF(left, y, textWidth(), kIconSize));
    y += kIconSize + m_look.iconGap;

    const QFont title = titleFont();
    const QFontMetricsF titleMetrics(title);
    p.setFont(title);
    p.setPen(Theme::kText);
    const QStringList titleLines = shownTitle();
    // The ascent turns the top of each line into its baseline.
    for (int i = 0; i < titleLines.size(); ++i)
        drawCellText(p, QPointF(left, y + i * titleMetrics.lineSpacing() + titleMetrics.ascent()),
                     textWidth(), titleLines[i]);
    // A fixed title box takes the same room for one line or two, so subtitles line up across
    // tiles; with 0 the subtitle moves with the number of title lines.
    y += m_look.titleBoxHeight > 0 ? m_look.titleBoxHeight : titleLines.size() * titleMetrics.lineSpacing();
    y += kSubtitleGap;

    const QFont subtitle = subtitleFont();
    const QFontMetricsF subtitleMetrics(subtitle);
    p.setFont(subtitle);
    p.setPen(Theme::kTextSecondary);
    const QStringList subtitleLines = shownSubtitle();
    for (int i = 0; i < subtitleLines.size(); ++i) {
        drawCellText(p, QPointF(left, y + i * subtitleMetrics.lineSpacing() + subtitleMetrics.ascent()),
                     textWidth(), subtitleLines[i]);
    }

    const QString caption = shownCaption();
    if (!caption.isEmpty()) {
        const QFont font = Theme::bodyFont(kCaptionPixels);
        p.setFont(font);
        p.setPen(Theme::kTextSecondary);
        const QFontMetricsF metrics(font);
        // Measured from the bottom padding and not from y, so the caption keeps its height
        // whatever the text above takes.
        drawCellText(p, QPointF(left, height() - m_look.padding - metrics.descent()), textWidth(), caption);
    }
}

// The count at the right end of the icon row: grey on a grey outline while nothing waits, red on a faint red
// fill once something does.
void HubTile::paintBadge(QPainter &p, const QRectF &row)
{
    const QFont font = Theme::captionFont(kBadgePixels);
    const QFontMetricsF metrics(font);
    const QString text = QString::number(m_count);
    // At least as wide as the row is high: a text of 8 px gives 28 and is widened to 30, one of 25
    // px gives 45.
    const qreal width = std::max<qreal>(row.height(), metrics.horizontalAdvance(text) + 20);
    const QRectF badge(row.right() - width, row.top() + 2, width, row.height() - 4);
    const bool waiting = m_count > 0;
    QColor fill = Theme::kAccent;
    fill.setAlphaF(0.16);
    p.save();
    p.setPen(QPen(waiting ? Theme::kAccent : Theme::kBorder, 1));
    p.setBrush(waiting ? QBrush(fill) : QBrush(Qt::NoBrush));
    p.drawRoundedRect(badge.adjusted(0.5, 0.5, -0.5, -0.5), badge.height() / 2, badge.height() / 2);
    p.setFont(font);
    p.setPen(waiting ? Theme::kAccent : Theme::kTextSecondary);
    drawCellText(p, badge, Qt::AlignCenter, text);
    p.restore();
}
