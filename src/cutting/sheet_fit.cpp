/*
 * Finds the one scale and centred rectangle that put a sheet inside an area, then uses them to
 * carry part coordinates onto the drawing; also words a sheet's caption.
 */
#include "cutting/sheet_fit.h"

#include <algorithm>

using namespace Qt::StringLiterals;

SheetFit::SheetFit(const SheetFormat &format, const QRectF &area)
{
    // Without positive sides scale stays 0 and the sheet shrinks to the area's centre, with no
    // division by zero. A 1250 × 2500 sheet in a 500 × 300 area gets min(0.2, 0.24) = 0.2, so 500
    // × 250.
    if (format.width > 0 && format.length > 0)
        scale = std::min(area.width() / format.length, area.height() / format.width);
    const QSizeF size(format.length * scale, format.width * scale);
    sheet = QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size);
}

QPointF SheetFit::map(const PlacedPart &part, Vec2 point) const
{
    const Vec2 turned = point.rotatedDeg(part.rotation);
    // The axes swap: a part's y runs right along the length, its x down the width.
    return {sheet.left() + (turned.y + part.dy) * scale, sheet.top() + (turned.x + part.dx) * scale};
}

QRectF SheetFit::box(const PlacedPart &part) const
{
    // The placement's own box is used as it stands; no rotation is applied here.
    return QRectF(
        QPointF(sheet.left() + part.y * scale, sheet.top() + part.x * scale),
        QPointF(sheet.left() + (part.y + part.height) * scale, sheet.top() + (part.x + part.width) * scale));
}

QString sheetCaption(const SheetLayout &layout)
{
    return layout.metalLabel + u" · "_s + fmtThickness(layout.thickness) + u" мм · "_s +
           (layout.isSheet ? u"лист"_s : u"кусок"_s) + u' ' + fmtSize(layout.format);
}
