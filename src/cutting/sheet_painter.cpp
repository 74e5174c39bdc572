#include "cutting/sheet_painter.h"

#include "cutting/part_color.h"
#include "cutting/sheet_fit.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The sheet and its outlines keep their paper-like greys on the dark screen: the parts' colours read on them.
const QColor kSheet{0xFFC4CAD1};
const QColor kOutline{0xFF1A1E23};
const QColor kSheetEdge{0xFF3A4048};

} // namespace

void _SheetPainter::paint(QPainter &canvas, QSizeF size) const
{
    const SheetLayout &layout = *m_layout;
    const SheetFit fit(layout.format, QRectF(QPointF(0, 0), size));
    canvas.save();
    canvas.setRenderHint(QPainter::Antialiasing);
    canvas.fillRect(fit.sheet, kSheet);
    const QPen outline(kOutline, 0.8);
    for (const PlacedPart &part : layout.placed) {
        const auto found = m_geoms.constFind(part.key);
        if (found == m_geoms.cend())
            continue;
        const DxfGeometry &geometry = *found;
        QPainterPath fill;
        fill.setFillRule(Qt::OddEvenFill);
        QPainterPath open;
        bool anyClosed = false;
        for (qsizetype c = 0; c < geometry.contours.size(); ++c) {
            const QList<Vec2> &contour = geometry.contours[c];
            if (contour.size() < 2)
                continue;
            const bool closed = geometry.closed.value(c, false);
            QPainterPath &target = closed ? fill : open;
            target.moveTo(fit.map(part, contour.first()));
            for (qsizetype i = 1; i < contour.size(); ++i)
                target.lineTo(fit.map(part, contour[i]));
            if (closed) {
                target.closeSubpath();
                anyClosed = true;
            }
        }
        QColor color = SheetScreen::_partColor(part.name);
        canvas.setPen(outline);
        if (anyClosed) {
            color.setAlpha(217);
            canvas.setBrush(color);
            canvas.drawPath(fill);
        } else {
            color.setAlpha(90);
            canvas.setBrush(color);
            canvas.drawRect(fit.box(part));
        }
        canvas.setBrush(Qt::NoBrush);
        canvas.drawPath(open);
    }
    canvas.setBrush(Qt::NoBrush);
    canvas.setPen(QPen(kSheetEdge, 1.5));
    canvas.drawRect(fit.sheet);
    canvas.restore();
}

SheetCanvas::SheetCanvas(SheetLayout layout, QHash<QString, DxfGeometry> geoms, QWidget *parent)
    : QWidget(parent), m_layout(std::move(layout)), m_painter(&m_layout, std::move(geoms))
{}

void SheetCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_painter.paint(painter, size());
}
