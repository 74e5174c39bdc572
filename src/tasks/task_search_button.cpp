/*
 * Draws the button for a search panel and the magnifier on it. The constructor, setOpen() and
 * setCount() end in restyle(), which sets the colours and keeps room at the right, and
 * paintEvent() draws the badge with the count into that room. A click only runs the callback; the
 * open state changes through setOpen().
 */
#include "tasks/task_search_button.h"

#include "core/ui/cell_paint.h"
#include "core/ui/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

using namespace Qt::StringLiterals;

namespace {

constexpr int kIconSize = 16;
constexpr int kBadgeHeight = 18;

} // namespace

QPixmap taskSearchPixmap(const QColor &color, int size)
{
    const qreal ratio = 2;
    // Twice the pixels for sharp lines on dense screens; with the ratio set, the painter still
    // works in logical units from 0 to size.
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, size / 8.0, Qt::SolidLine, Qt::RoundCap));
    const qreal r = size * 0.3;
    const QPointF centre(size * 0.42, size * 0.42);
    p.drawEllipse(centre, r, r);
    // The start lies about 1.02 r from the centre at 45 degrees, so the handle joins the ring.
    p.drawLine(centre + QPointF(r * 0.72, r * 0.72), QPointF(size * 0.88, size * 0.88));
    return pixmap;
}

TaskSearchButton::TaskSearchButton(bool open, int count, std::function<void()> onTap, QWidget *parent)
    : QPushButton(u"Поиск"_s, parent), m_open(open), m_count(count)
{
    setCursor(Qt::PointingHandCursor);
    setFont(Theme::bodyFont(13, QFont::Medium));
    setFixedHeight(32);
    connect(this, &QPushButton::clicked, this, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
    restyle();
}

void TaskSearchButton::setOpen(bool open)
{
    m_open = open;
    restyle();
}

void TaskSearchButton::setCount(int count)
{
    m_count = count;
    restyle();
}

void TaskSearchButton::restyle()
{
    const bool on = isHighlighted();
    const QColor colour = on ? Theme::kAccent : Theme::kTextSecondary;
    QColor background = Theme::kAccent;
    background.setAlphaF(0.08);
    setIcon(QIcon(taskSearchPixmap(colour, kIconSize)));
    setIconSize(QSize(kIconSize, kIconSize));
    // The 22 covers the badge's 10 of inner space, its 6 from the right edge and a gap of 6 before
    // the caption.
    const int badgeRoom = m_count > 0 ? fontMetrics().horizontalAdvance(badgeText()) + 22 : 12;
    setStyleSheet(u"QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 8px;"
                  " padding: 0 %4px 0 10px; }"_s
                      .arg(Theme::css(colour), on ? Theme::css(background) : u"transparent"_s,
                           Theme::css(on ? Theme::kAccent : Theme::kBorder))
                      .arg(badgeRoom));
    // The badge is painted apart from the style sheet, so a new count needs a repaint even when
    // the sheet stays the same.
    update();
}

void TaskSearchButton::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);
    if (m_count <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont badgeFont = Theme::bodyFont(11, QFont::Bold);
    p.setFont(badgeFont);
    const QString text = badgeText();
    // A digit 7 wide would need 17, so the minimum of 18 applies and the badge is a circle.
    const int width = qMax(kBadgeHeight, QFontMetrics(badgeFont).horizontalAdvance(text) + 10);
    const QRectF badge(this->width() - width - 6, (height() - kBadgeHeight) / 2.0, width, kBadgeHeight);
    p.setPen(Qt::NoPen);
    p.setBrush(Theme::kAccent);
    p.drawRoundedRect(badge, kBadgeHeight / 2.0, kBadgeHeight / 2.0);
    p.setPen(Qt::white);
    drawCellText(p, badge, Qt::AlignCenter, text);
}
