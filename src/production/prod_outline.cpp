/*
 * Paints a rounded border, with an optional fill, behind widgets from a small look value. Both
 * widget classes hand their whole rect to one free function, which saves and restores the painter,
 * so a caller gets it back with its pen, brush and hints as they were.
 */
#include "production/prod_outline.h"

#include <QPainter>
#include <QPainterPath>

ProdOutline::ProdOutline(Look look, QWidget *parent) : QFrame(parent), m_look(std::move(look)) {}

void ProdOutline::setLook(const Look &look)
{
    m_look = look;
    update();
}

void ProdOutline::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintProdOutline(painter, rect(), m_look);
}

void paintProdOutline(QPainter &painter, const QRectF &rect, const ProdOutline::Look &look)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A pen straddles its path, so half the width keeps the line inside rect: a width of 1 runs
    // 0.5 px in from each edge.
    const qreal inset = look.width / 2;
    QPainterPath path;
    path.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), look.radius, look.radius);
    if (look.fill.alpha() > 0)
        painter.fillPath(path, look.fill);
    if (look.border.alpha() > 0) {
        // Only the line: a brush left on the painter by what it painted before must not fill the box.
        painter.setPen(QPen(look.border, look.width));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.restore();
}

ProdTagLabel::ProdTagLabel(const QString &text, ProdOutline::Look look, QWidget *parent)
    : QLabel(text, parent), m_look(std::move(look))
{
    setTextFormat(Qt::PlainText);
    setContentsMargins(8, 3, 8, 3);
}

void ProdTagLabel::paintEvent(QPaintEvent *event)
{
    {
        // The inner block ends this painter before QLabel opens its own on the same widget.
        QPainter painter(this);
        paintProdOutline(painter, rect(), m_look);
    }
    QLabel::paintEvent(event);
}
