#pragma once

#include "cutting/nest_records.h"

#include <QHash>
#include <QRectF>

class PdfPage;

// The 100 mm grid of a printed sheet, strictly inside it: the distances across its width of the lines that
// run along it, and along its length of the lines that run across.
struct SheetGrid
{
    QList<double> across;
    QList<double> along;
};
SheetGrid sheetGrid(const SheetFormat &format);

// One layout on a PDF page, in points: the sheet with a 100 mm grid, every part filled with its paper colour
// (holes open), a part with no closed contour as its box, open contours as lines.
void _drawSheet(PdfPage &page, const QRectF &rect, const SheetLayout &layout,
                const QHash<QString, DxfGeometry> &geoms);
