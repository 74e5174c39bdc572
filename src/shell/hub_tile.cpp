/*
 * Paints a hub's card by hand and builds the notice for a hub without tiles. HubTile takes its
 * click and its glow from HoverCard, blends fill and border by that glow, and draws its contents
 * at fixed offsets.
 */
#include "shell/hub_tile.h"

#include "core/ui/elided_lines.h"
#include "core/ui/theme.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRadius = 16;
constexpr int kPadding = 20;
constexpr int kIconSize = 30;
constexpr int kIconGap = 14;
constexpr int kTitlePixels = 16;
constexpr int kTitleBox = 42;
constexpr int kSubtitlePixels = 13;
constexpr int kMaxLines = 2;
constexpr int kHoverMillis = 160;
constexpr int kPadlockSize = 40;

// Shared by measuring and drawing: with two different fonts the title would be cut at the wrong
// width.
QFont titleFont()
{
    return Theme::bodyFont(kTitlePixels, QFont::Bold);
}

// drawText expects a baseline, so each line is drawn one ascent below its top edge before top
// moves down by a line height.
void drawLines(QPainter &p, const QStringList &lines, const QFont &font, qreal left, qreal top)
{
    const QFontMetricsF metrics(font);
    p.setFont(font);
    for (const QString &line : lines) {
        p.drawText(QPointF(left, top + metrics.ascent()), line);
        top += metrics.height();
    }
}

} // namespace

HubTile::HubTile(HomeIcon icon, const QString &title, const QString &subtitle, std::function<void()> action,
                 QWidget *parent)
    : HoverCard(std::move(action), kHoverMillis, parent), m_icon(icon), m_title(title), m_subtitle(subtitle)
{
    setFixedSize(kSize);
}

// At the fixed width of 248 the text gets 248 - 2 * 20 = 208 pixels.
QStringList HubTile::titleLines() const
{
    return elidedLines(m_title, titleFont(), width() - 2 * kPadding, kMaxLines);
}

void HubTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards puts the 1-pixel border on pixel centres, so its straight edges stay
    // crisp and inside the widget.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(card, kRadius, kRadius);
    p.fillPath(shape, Theme::mix(Theme::kSurface, Theme::kSurfaceHover, glow()));
    p.setPen(QPen(Theme::mix(Theme::kBorder, Theme::kAccent, glow()), 1));
    p.drawPath(shape);

    paintHomeIcon(p, m_icon, QRectF(kPadding, kPadding, kIconSize, kIconSize), Theme::kAccent);
    const qreal titleTop = kPadding + kIconSize + kIconGap;
    const qreal textWidth = width() - 2 * kPadding;
    p.setPen(Theme::kText);
    drawLines(p, titleLines(), titleFont(), kPadding, titleTop);
    p.setPen(Theme::kTextSecondary);
    const QFont subtitleFont = Theme::bodyFont(kSubtitlePixels);
    // Starts at a fixed height, 64 + 42 = 106, whether the title took one line or two, so
    // subtitles line up across neighbouring tiles.
    drawLines(p, elidedLines(m_subtitle, subtitleFont, textWidth, kMaxLines), subtitleFont, kPadding,
              titleTop + kTitleBox);
}

EmptyHub::EmptyHub(QWidget *parent) : QWidget(parent)
{
    setObjectName(u"emptyHub"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addStretch(1);
    QPixmap padlock(kPadlockSize * 2, kPadlockSize * 2);
    padlock.setDevicePixelRatio(2);
    padlock.fill(Qt::transparent);
    {
        // The block ends the painter before the label is given the pixmap.
        QPainter p(&padlock);
        paintHomeIcon(p, HomeIcon::Padlock, QRectF(0, 0, kPadlockSize, kPadlockSize), Theme::kBorder);
    }
    auto *icon = new QLabel(this);
    icon->setPixmap(padlock);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    auto *caption = new QLabel(u"Здесь пока пусто"_s, this);
    caption->setFont(Theme::bodyFont(16, QFont::DemiBold));
    layout->addWidget(caption, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    auto *note = new QLabel(u"Нет доступа ни к одному подразделу.\nОбратитесь к администратору."_s, this);
    note->setObjectName(u"note"_s);
    note->setFont(Theme::bodyFont(13));
    note->setAlignment(Qt::AlignCenter);
    note->setStyleSheet(u"color:%1;"_s.arg(Theme::css(Theme::kTextSecondary)));
    layout->addWidget(note, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}
