/*
 * Draws a layout onto a PDF page in layers: the sheet's fill and border, the grid, then the parts
 * in the order they were placed. One SheetFit, made from the format and the target rectangle,
 * gives every layer the same scale and origin. Grid distances stay in sheet units until drawGrid
 * scales them.
 */
#include "cutting/sheet_pdf_drawing.h"

#include "cutting/part_color.h"
#include "cutting/sheet_fit.h"
#include "shared/pdf/pdf_document.h"
#include "shared/pdf/pdf_kit.h"

#include <QPainterPath>

using PdfColors::_ink;

namespace {

const QColor kSheetFill{236, 238, 241};
const QColor kGrid{214, 218, 223};

void drawGrid(PdfPage &page, const SheetFit &fit, const SheetFormat &format)
{
    const SheetGrid grid = sheetGrid(format);
    for (double across : grid.across) {
        // A distance across the width runs down the page, so it sets the height of a horizontal
        // line.
        const double row = fit.sheet.top() + across * fit.scale;
        page.line(QPointF(fit.sheet.left(), row), QPointF(fit.sheet.right(), row), kGrid, 0.3);
    }
    for (double along : grid.along) {
        const double column = fit.sheet.left() + along * fit.scale;
        page.line(QPointF(column, fit.sheet.top()), QPointF(column, fit.sheet.bottom()), kGrid, 0.3);
    }
}

} // namespace

SheetGrid sheetGrid(const SheetFormat &format)
{
    // A 1250 × 2500 sheet gets 12 distances across, 100 to 1200, and 24 along, 100 to 2400. A side
    // of 100 or less gets none.
    SheetGrid grid;
    // Strictly inside: no line on the sheet's own edges.
    for (double across = 100; across < format.width; across += 100)
        grid.across.append(across);
    for (double along = 100; along < format.length; along += 100)
        grid.along.append(along);
    return grid;
}

void _drawSheet(PdfPage &page, const QRectF &rect, const SheetLayout &layout,
                const QHash<QString, DxfGeometry> &geoms)
{
    const SheetFit fit(layout.format, rect);
    page.rect(fit.sheet, kSheetFill, _ink, 1.2);
    drawGrid(page, fit, layout.format);
    for (const PlacedPart &part : layout.placed) {
        // A part whose key has no geometry is left out whole, without even its box.
        const auto found = geoms.constFind(part.key);
        if (found == geoms.cend())
            continue;
        QPainterPath polygons;
        // Odd-even filling leaves a contour nested in another one unfilled, whichever way its
        // points run.
        polygons.setFillRule(Qt::OddEvenFill);
        QList<QPolygonF> lines;
        // The closed flags are matched to contours by index; a contour without a flag counts as
        // open.
        for (qsizetype c = 0; c < found->contours.size(); ++c) {
            const QList<Vec2> &contour = found->contours[c];
            if (contour.size() < 2)
                continue;
            QPolygonF mapped;
            mapped.reserve(contour.size());
            for (const Vec2 &point : contour)
                mapped.append(fit.map(part, point));
            // A closed contour of two points has no area: it is a line on paper.
            if (found->closed.value(c, false) && contour.size() >= 3)
                polygons.addPolygon(mapped), polygons.closeSubpath();
            else
                lines.append(mapped);
        }
        const QColor paper = SheetPaper::_partColor(part.name);
        if (!polygons.isEmpty())
            page.path(polygons, paper, _ink, 0.5);
        else
            page.rect(fit.box(part), paper, _ink, 0.5);
        // Lines come after the fill, which would otherwise cover them.
        for (const QPolygonF &line : std::as_const(lines))
            page.polyline(line, _ink, 0.5);
    }
}
