/*
 * Builds layouts and summaries with fixed, plausible numbers and runs no nesting; piece() starts
 * from a one-part sheet() and changes only its kind and format.
 */
#pragma once

#include "cutting/nest_records.h"

// Small nesting results made by hand for the screen's texts and the PDFs.
namespace CutFixture {

inline SheetLayout sheet(const QString &metal, double thickness, const QList<QString> &names)
{
    SheetLayout layout;
    layout.metalLabel = metal;
    layout.thickness = thickness;
    layout.format = {1250, 2500};
    for (int i = 0; i < names.size(); ++i) {
        PlacedPart part;
        part.key = names[i];
        part.name = names[i];
        // Rows of ten, 120 apart, so 100 wide parts keep gaps of 20. Part 11 lands at (130, 130);
        // the tenth column ends at 1190, within 1250.
        part.x = 10 + (i % 10) * 120;
        part.y = 10 + (i / 10) * 120;
        part.dx = part.x;
        part.dy = part.y;
        part.width = part.height = 100;
        layout.placed.append(part);
    }
    layout.usedArea = 10000.0 * names.size();
    return layout;
}

inline SheetLayout piece(const QString &metal, double thickness, double length)
{
    SheetLayout layout = sheet(metal, thickness, {QStringLiteral("Кронштейн")});
    layout.isSheet = false;
    layout.format = {1500, length};
    return layout;
}

inline ThicknessSummary summary(const QString &metal, bool known, double thickness, int sheets, int parts)
{
    ThicknessSummary s;
    s.metalLabel = metal;
    s.metalKnown = known;
    s.thickness = thickness;
    s.format = known ? SheetFormat{1250, 2500} : SheetFormat{1500, 432.5};
    s.sheetCount = sheets;
    s.partCount = parts;
    // Half of the sheets' area, so two sheets give 3125000.
    s.usedArea = 0.5 * sheets * 1250 * 2500;
    s.cutLength = 12345;
    s.pierces = 17;
    return s;
}

} // namespace CutFixture
