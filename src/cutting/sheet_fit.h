#pragma once

#include "cutting/nest_records.h"

#include <QPointF>
#include <QRectF>

// Where a layout lands in a box: the sheet's length runs left to right, its width top to bottom, scaled to
// fit whole and centred. A part's point is first turned by the placement, then shifted by it.
struct SheetFit
{
    SheetFit(const SheetFormat &format, const QRectF &area);

    double scale = 0;
    QRectF sheet;

    QPointF map(const PlacedPart &part, Vec2 point) const;
    // The placed part's bounding box.
    QRectF box(const PlacedPart &part) const;
};

// "Ст3 · 4 мм · лист 1250 × 2500".
QString sheetCaption(const SheetLayout &layout);
