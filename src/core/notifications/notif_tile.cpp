#include "core/notifications/notif_tile.h"

#include "core/notifications/notif_time_ago.h"
#include "core/ui/cell_paint.h"
#include "core/ui/elided_lines.h"
#include "core/ui/keys/tap_keys.h"
#include "core/ui/theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr int kPaddingX = 14;
constexpr int kPaddingY = 12;
constexpr int kDot = 7;
constexpr int kDotGap = 10;
constexpr int kLineGap = 4;
constexpr int kMaxLines = 2;
constexpr int kTitlePixels = 13;
constexpr int kBodyPixels = 12;
constexpr int kTimePixels = 11;
constexpr int kUnreadAlpha = 0x14; // the accent at about 8 %
constexpr qreal kTimeOpacity = 0.7;

QFont titleFont(bool unread)
{
    return Theme::bodyFont(kTitlePixels, unread ? QFont::DemiBold : QFont::Normal);
}

} // namespace

struct NotifTile::Lines
{
    QStringList title;
    QStringList body;
    int height = 0;
};

NotifTile::NotifTile(const AppNotification &item, QWidget *parent)
    : QWidget(parent), m_item(item), m_when(notifTimeAgo(item.createdAt, QDateTime::currentDateTime()))
{
    setCursor(Qt::PointingHandCursor);
    tapKeys(this, [this] { Q_EMIT chosen(); });
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

NotifTile::Lines NotifTile::linesFor(int width) const
{
    Lines lines;
    const qreal textWidth = width - 2 * kPaddingX - kDot - kDotGap;
    lines.title = elidedLines(m_item.title, titleFont(!m_item.isRead), textWidth, kMaxLines);
    lines.body = elidedLines(m_item.body, Theme::bodyFont(kBodyPixels), textWidth, kMaxLines);
    const QFontMetrics title(titleFont(!m_item.isRead));
    const QFontMetrics body(Theme::bodyFont(kBodyPixels));
    const QFontMetrics time(Theme::bodyFont(kTimePixels));
    lines.height = 2 * kPaddingY + qMax<int>(1, lines.title.size()) * title.height();
    if (!lines.body.isEmpty())
        lines.height += kLineGap + lines.body.size() * body.height();
    if (!m_when.isEmpty())
        lines.height += kLineGap + time.height();
    return lines;
}

int NotifTile::heightForWidth(int width) const
{
    return linesFor(width).height;
}

QSize NotifTile::sizeHint() const
{
    const int width = qMax(200, this->width());
    return QSize(width, heightForWidth(width));
}

void NotifTile::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Q_EMIT chosen();
}

void NotifTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool unread = !m_item.isRead;
    if (unread) {
        QColor tint = Theme::kAccent;
        tint.setAlpha(kUnreadAlpha);
        p.fillRect(rect(), tint);
    }
    const Lines lines = linesFor(width());
    const QFont title = titleFont(unread);
    const QFontMetricsF titleMetrics(title);
    p.setPen(Qt::NoPen);
    p.setBrush(unread ? Theme::kAccent : Theme::kBorder);
    p.drawEllipse(QRectF(kPaddingX, kPaddingY + (titleMetrics.height() - kDot) / 2, kDot, kDot));

    const qreal left = kPaddingX + kDot + kDotGap;
    qreal y = kPaddingY;
    const auto drawLines = [&](const QStringList &texts, const QFont &font, const QColor &color) {
        const QFontMetricsF metrics(font);
        p.setFont(font);
        p.setPen(color);
        for (const QString &text : texts) {
            drawCellText(p, QPointF(left, y + metrics.ascent()), width() - left - kPaddingX, text);
            y += metrics.height();
        }
    };
    drawLines(lines.title, title, Theme::kText);
    if (lines.title.isEmpty())
        y += titleMetrics.height();
    if (!lines.body.isEmpty()) {
        y += kLineGap;
        drawLines(lines.body, Theme::bodyFont(kBodyPixels), Theme::kTextSecondary);
    }
    if (!m_when.isEmpty()) {
        y += kLineGap;
        QColor dim = Theme::kTextSecondary;
        dim.setAlphaF(kTimeOpacity);
        drawLines({m_when}, Theme::bodyFont(kTimePixels), dim);
    }
}
