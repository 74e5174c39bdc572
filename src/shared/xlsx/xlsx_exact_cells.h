#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>

// What libxlsxwriter does not write as given, mended in a worksheet's XML after it is written: a number
// stored with 16 digits ("97.15000000000001" for 97.15) and an empty text, which it leaves out. The writer
// stores a placeholder number for each empty text, so that every cell listed here is a number cell in the
// XML.
namespace Xlsx {

// "C5" for row 4, column 2 (both from 0).
QString cellReference(int row, int column);

// Cells by reference: a number, stored as the shortest text that reads back as the same double, or nothing
// for an empty text cell. Each keeps its style; every cell not listed stays as it is.
using ExactCells = std::map<QString, std::optional<double>>;

QByteArray withExactCells(const QByteArray &sheetXml, const ExactCells &cells);

} // namespace Xlsx
