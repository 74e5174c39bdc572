/*
 * Lays out and paints log entries in two wrapped text columns, a fixed one for who and a flexible
 * one for details. Sizing and painting are separate paths: preferredWidth and rowHeight first call
 * measure, which fills a cache when needed, while layoutRow works from the lines alone. A font
 * change empties the cache and announces the rows as changed.
 */
#include "hr/hire_log_rows.h"

#include "core/ui/cell_paint.h"
#include "core/ui/plain_text.h"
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

// The height of a text in a column of the given width, wrapped only when its one-line width does not fit.
qreal textHeight(const QFontMetricsF &metrics, const QString &text, qreal natural, qreal width)
{
    // A natural width of -1 fails the first test, so text with a line break goes on to the wrapped
    // measurement. Empty text has width 0 and takes no height.
    if (natural >= 0 && natural <= width)
        return text.isEmpty() ? 0 : metrics.height();
    return metrics.boundingRect(QRectF(0, 0, width, 1e6), kWrap, text).height();
}

} // namespace

HireLogRows::HireLogRows(QList<Line> lines, QWidget *parent) : PaintedRows(parent), m_lines(std::move(lines))
{
    setObjectName(QStringLiteral("logRows"));
}

void HireLogRows::measure() const
{
    // One measure per line means the cache is current; clearing it is what forces a new pass.
    if (m_measures.size() == m_lines.size())
        return;
    const QFontMetricsF metrics(font());
    m_widest = 0;
    m_measures.clear();
    m_measures.reserve(m_lines.size());
    for (const Line &line : m_lines) {
        const qreal details = oneLineWidth(metrics, line.details);
        m_measures.append(
            {textHeight(metrics, line.who, oneLineWidth(metrics, line.who), kHrCardCaptionWidth), details});
        // A details text that holds a line break contributes -1, which never beats the starting 0,
        // so it has no say in the preferred width.
        m_widest = std::max(m_widest, details);
    }
}

void HireLogRows::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        // Cleared before the rows are announced as changed, so heights asked for from then on use
        // the new font.
        m_measures.clear();
        rowsChanged();
    }
    PaintedRows::changeEvent(event);
}

int HireLogRows::preferredWidth() const
{
    measure();
    // Rounded up because a widest text of 200.4 given 200 would wrap.
    return int(std::ceil(kHrCardCaptionWidth + kColumnGap + m_widest));
}

qreal HireLogRows::rowHeight(int row, qreal width) const
{
    measure();
    const Line &line = m_lines.at(row);
    const Measure &known = m_measures.at(row);
    // At least 1, so a very narrow view still gives a column of positive width; layoutRow applies
    // the same floor.
    const qreal valueWidth = std::max<qreal>(1, width - kHrCardCaptionWidth - kColumnGap);
    const qreal details = textHeight(QFontMetricsF(font()), line.details, known.detailsNatural, valueWidth);
    // With who 16 high and details 31.5, the row takes 32 plus the gap of 6, so 38; the last row
    // has no gap and takes 32.
    return std::ceil(std::max(known.who, details)) + (row + 1 < rowCount() ? kRowGap : 0);
}

void HireLogRows::layoutRow(int row, const QRectF &rect, QPainter *painter, QList<Zone> *) const
{
    // The rows have no zones to report, so a call without a painter has nothing to do.
    if (!painter)
        return;
    const Line &line = m_lines.at(row);
    const qreal valueLeft = rect.left() + kHrCardCaptionWidth + kColumnGap;
    painter->setFont(font());
    painter->setPen(Theme::kTextSecondary);
    drawCellText(*painter, QRectF(rect.left(), rect.top(), kHrCardCaptionWidth, rect.height()), kWrap,
                 isolated(line.who));
    // An entry without time and author reads as a remark, grey like the one under a card line.
    painter->setPen(line.who.isEmpty() ? Theme::kTextSecondary : Theme::kText);
    drawCellText(*painter,
                 QRectF(valueLeft, rect.top(), std::max<qreal>(1, rect.right() - valueLeft), rect.height()),
                 kWrap, isolated(line.details));
}
