#pragma once

#include "finance/price_records.h"
#include "shared/xlsx/xlsx_reader.h"
#include "shared/xlsx/xlsx_writer.h"

#include <QList>
#include <QString>

#include <optional>

// The spreadsheet template of the price list: one sheet named by the section with the section's rows, its
// price column filled in outside the program and read back. Pure: no dialogs, files or server.
namespace PriceTemplate {

// "Листовой металл" / "Метизы".
QString sheetName(const QString &section);
// The file name offered when saving the template of the section.
QString fileName(const QString &section);

// The workbook of the section's rows, in their order: a header, then material (and thickness as text) and
// the price as a number when set, else an empty text. No style, number format or width.
Xlsx::Workbook build(const QList<PriceItem> &items, const QString &section);

// The text form of a cell: empty for a missing cell, a number with a decimal point. Not trimmed.
QString _cellText(const Xlsx::ReadSheet &sheet, int row, int column);

// The rows of a filled template, every sheet in order, read by the columns of the section.
struct ReadRows
{
    QList<PriceImportItem> items;
    int nonNumeric = 0; // a price written but reading as 0 or less, or a date or a time
};
ReadRows readRows(const QList<Xlsx::ReadSheet> &sheets, const QString &section);

// The notice after an import: the non-zero counts joined, or "Изменений нет.".
QString resultNotice(const PriceImportCounts &counts, int nonNumeric);

} // namespace PriceTemplate
