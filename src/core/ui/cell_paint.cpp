#include "core/ui/cell_paint.h"

#include "core/ui/cell_text.h"
#include "core/ui/elided_lines.h"
#include "core/ui/plain_text.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHorizontal = Qt::AlignLeft | Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify;
constexpr int kVertical = Qt::AlignTop | Qt::AlignBottom | Qt::AlignVCenter | Qt::AlignBaseline;
// A box made as wide as a text by the whole-pixel font measure (QFontMetrics rounds) may be up to half a
// pixel narrower than the text's exact advance; that text fits.
constexpr qreal kRounding = 0.5;

// A wrapped text the box cannot hold: the lines it holds, the last one cut by the rule.
void drawWrapped(QPainter &painter, const QRectF &box, int flags, const QString &text)
{
    const QFontMetricsF metrics(painter.font());
    const QRectF needed = painter.boundingRect(box, flags, text);
    if (needed.height() <= box.height() + kRounding && needed.width() <= box.width() + kRounding) {
        painter.drawText(box, flags, text);
        return;
    }
    const int room = std::max(1, int(std::floor((box.height() + kRounding) / metrics.lineSpacing())));
    const QStringList lines = elidedLines(text, painter.font(), box.width(), room);
    const qreal height = lines.size() * metrics.lineSpacing();
    qreal top = box.top();
    if (flags & Qt::AlignBottom)
        top = box.bottom() - height;
    else if (flags & Qt::AlignVCenter)
        top = box.top() + (box.height() - height) / 2;
    const int lineFlags = (flags & kHorizontal) | Qt::AlignTop | Qt::TextSingleLine;
    for (const QString &line : lines) {
        painter.drawText(QRectF(box.left(), top, box.width(), metrics.lineSpacing()), lineFlags, line);
        top += metrics.lineSpacing();
    }
}

} // namespace

void drawCellText(QPainter &painter, const QRectF &box, int flags, const QString &text)
{
    if (text.isEmpty())
        return;
    if (flags & Qt::TextWordWrap) {
        drawWrapped(painter, box, flags, isolated(text));
        return;
    }
    const QFontMetricsF metrics(painter.font());
    const int lineFlags = (flags & (kHorizontal | kVertical)) | Qt::TextSingleLine;
    painter.drawText(box, lineFlags,
                     isolatedCellText(metrics, text, std::max<qreal>(0, box.width() + kRounding)));
}

void drawCellText(QPainter &painter, const QPointF &baseline, qreal width, const QString &text)
{
    if (text.isEmpty())
        return;
    painter.drawText(baseline, isolatedCellText(QFontMetricsF(painter.font()), text,
                                                std::max<qreal>(0, width + kRounding)));
}

void drawMark(QPainter &painter, const QRectF &box, int flags, const QString &mark)
{
    painter.drawText(box, flags, mark);
}
