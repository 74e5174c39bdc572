#include "core/ui/framed_chip.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The ground: the rounded outline traced along the middle of the 1 px frame.
QPainterPath groundPath(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
    return path;
}

// The frame: each straight side filled, each corner stroked as two eighths of a circle, in the order the
// sides overlap (bottom, right, left, top), so a see-through frame colour blends where they meet.
void paintFrame(QPainter &painter, const QRectF &rect, qreal radius, const QColor &colour)
{
    const qreal arc = 2 * radius - 1;
    const qreal x = rect.x();
    const qreal y = rect.y();
    const qreal right = x + rect.width();
    const qreal bottom = y + rect.height();
    QPen pen(colour, 1, Qt::SolidLine, Qt::SquareCap);
    auto side = [&](const QRectF &fill) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawRect(fill);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
    };
    auto corner = [&](qreal left, qreal top, int start, int span) {
        painter.drawArc(QRectF(left + 0.5, top + 0.5, arc, arc), start * 16, span * 16);
    };
    side(QRectF(x + radius, bottom - 1, rect.width() - 2 * radius, 1));
    corner(x, bottom - 2 * radius, -90, -45);
    corner(right - 2 * radius, bottom - 2 * radius, -90, 45);
    side(QRectF(right - 1, y + radius, 1, rect.height() - 2 * radius));
    corner(right - 2 * radius, y, 45, -45);
    corner(right - 2 * radius, bottom - 2 * radius, 315, 45);
    side(QRectF(x, y + radius, 1, rect.height() - 2 * radius));
    corner(x, y, 135, 45);
    corner(x, bottom - 2 * radius, 180, 45);
    side(QRectF(x + radius, y, rect.width() - 2 * radius, 1));
    corner(x, y, 135, -45);
    corner(right - 2 * radius, y, 45, 45);
}

} // namespace

FramedChip::FramedChip(const QString &text, const QFont &font, const ChipLook &look, QWidget *parent)
    : QLabel(text, parent), m_look(look)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    setContentsMargins(m_look.padding + QMargins(1, 1, 1, 1));
    // As Qt's own framed labels do, the text is set in by half an "x" and room is asked for a whole one.
    setIndent(fontMetrics().horizontalAdvance(u'x') / 2);
}

QSize FramedChip::sizeHint() const
{
    return QLabel::sizeHint() + QSize(fontMetrics().horizontalAdvance(u'x') - indent(), 0);
}

QSize FramedChip::minimumSizeHint() const
{
    return QLabel::minimumSizeHint() + QSize(fontMetrics().horizontalAdvance(u'x') - indent(), 0);
}

void FramedChip::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        painter.fillPath(groundPath(box, m_look.radius), m_look.ground);
        paintFrame(painter, box, m_look.radius, m_look.frame);
    }
    QLabel::paintEvent(event);
}
