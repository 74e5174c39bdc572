#include "hr/hire_log_rows.h"

#include "core/ui/theme.h"
#include "hr/hr_card_parts.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace {

constexpr qreal kColumnGap = 12;
constexpr qreal kRowGap = 6;
constexpr int kWrap = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// A text holding a line break never fits one line, whatever the width.
qreal oneLineWidth(const QFontMetricsF &metrics, const QString &text)
{
    return text.contains(u'\n') ? -1 : metrics.horizontalAdvance(text);
}

} // namespace

HireLogRows::HireLogRows(QList<Line> lines, QWidget *parent) : PaintedRows(parent), m_lines(std::move(lines))
{
    setObjectName(QStringLiteral("logRows"));
}

void HireLogRows::measure() const
{
    if (m_natural.size() == m_lines.size())
        return;
    const QFontMetricsF metrics(font());
    m_natural.clear();
    m_natural.reserve(m_lines.size());
    for (const Line &line : m_lines)
        m_natural.append({oneLineWidth(metrics, line.who), oneLineWidth(metrics, line.details)});
}

void HireLogRows::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        m_natural.clear();
        rowsChanged();
    }
    PaintedRows::changeEvent(event);
}

qreal HireLogRows::textHeight(const QString &text, qreal natural, qreal width) const
{
    const QFontMetricsF metrics(font());
    if (natural >= 0 && natural <= width)
        return text.isEmpty() ? 0 : metrics.height();
    return metrics.boundingRect(QRectF(0, 0, width, 1e6), kWrap, text).height();
}

qreal HireLogRows::rowHeight(int row, qreal width) const
{
    measure();
    const Line &line = m_lines.at(row);
    const auto [who, details] = m_natural.at(row);
    const qreal valueWidth = std::max<qreal>(1, width - kHrCardCaptionWidth - kColumnGap);
    const qreal height = std::max(textHeight(line.who, who, kHrCardCaptionWidth),
                                  textHeight(line.details, details, valueWidth));
    return std::ceil(height) + (row + 1 < rowCount() ? kRowGap : 0);
}

void HireLogRows::layoutRow(int row, const QRectF &rect, QPainter *painter, QList<Zone> *) const
{
    if (!painter)
        return;
    const Line &line = m_lines.at(row);
    const qreal valueLeft = rect.left() + kHrCardCaptionWidth + kColumnGap;
    painter->setFont(font());
    painter->setPen(Theme::kTextSecondary);
    painter->drawText(QRectF(rect.left(), rect.top(), kHrCardCaptionWidth, rect.height()), kWrap, line.who);
    // An entry without time and author reads as a remark, grey like the one under a card line.
    painter->setPen(line.who.isEmpty() ? Theme::kTextSecondary : Theme::kText);
    painter->drawText(
        QRectF(valueLeft, rect.top(), std::max<qreal>(1, rect.right() - valueLeft), rect.height()), kWrap,
        line.details);
}
