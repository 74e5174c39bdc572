#include "core/ui/column_caption.h"

#include "core/ui/cell_paint.h"
#include "core/ui/left_out.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {

// A box made as wide as a caption by a whole-pixel measure may be up to half a pixel narrower than its
// exact advance; that caption fits.
constexpr qreal kRounding = 0.5;

} // namespace

void drawColumnCaption(QPainter &painter, const QRectF &box, int flags, const QString &caption)
{
    if (caption.isEmpty())
        return;
    const QFontMetricsF metrics(painter.font());
    const int lineFlags = flags & ~(Qt::TextWordWrap | Qt::TextWrapAnywhere);
    if (metrics.horizontalAdvance(caption) <= box.width() + kRounding) {
        painter.drawText(box, lineFlags | Qt::TextSingleLine, caption);
        return;
    }
    // Broken between words only: a word wider than the box stands out of it, and the caption is not whole.
    const int wrapFlags = lineFlags | Qt::TextWordWrap;
    const QRectF needed = metrics.boundingRect(box, wrapFlags, caption);
    if (needed.width() <= box.width() + kRounding && needed.height() <= box.height() + kRounding) {
        painter.drawText(box, wrapFlags, caption);
        return;
    }
    drawCellText(painter, box, lineFlags, caption);
    LeftOut::tell(caption, box.width(), LeftOut::Kind::Caption);
}

qreal captionWidth(const QFont &font, const QString &caption)
{
    return std::ceil(QFontMetricsF(font).horizontalAdvance(caption));
}
