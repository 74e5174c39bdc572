#pragma once

#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>

#include "shared/xlsx/xlsx_writer.h"
#include "shared/zip/zip_archive.h"

// Reading .xlsx workbooks from their bytes: sheets in workbook order, cell values with their bold and fill.
// Rows and columns count from 0, as in the writer.
namespace Xlsx {

struct ReadCell
{
    enum class Kind { Empty, Text, Number, Boolean, Error };

    Kind kind = Kind::Empty;
    // What the cell shows: the text, a number in its shortest form ("1234.5"), "TRUE"/"FALSE", or the error
    // code such as "#DIV/0!". A formula cell holds its cached value.
    QString text;
    double number = 0; // for numbers; 1 or 0 for booleans
    bool bold = false;
    QColor fill;           // invalid when the cell has no solid fill
    bool dateTime = false; // a number cell whose number format shows it as a date or a time
};

struct ReadSheet
{
    QString name;
    QHash<std::pair<int, int>, ReadCell> cells;
    QList<CellRange> merges;
    int rowCount = 0;    // one past the last row holding a cell
    int columnCount = 0; // one past the last column holding a cell

    ReadCell cell(int row, int column) const { return cells.value({row, column}); }
    // By reference, such as "B12"; an empty cell for a malformed reference.
    ReadCell cell(const QString &reference) const;
    QString text(int row, int column) const { return cell(row, column).text; }
};

// What one read may build: cells with a value or a fill, over all sheets, and the characters of the shared
// strings (each string also counted as 16 characters for its place in the list). Empty cells are not kept.
constexpr qint64 kMaxCells = 500'000;
constexpr qint64 kMaxSharedCharacters = 16'000'000;

// Guards against archives that would unpack to far more than any real workbook.
using ReadLimits = ZipReadLimits;
// The unpacked parts a read within the budget above can need: about 160 bytes of sheet XML per kept cell
// and 4 bytes of shared-string XML per character, 144 MB in all.
constexpr ReadLimits kReadLimits{10'000, 144LL << 20};
static_assert(kReadLimits.maxUncompressedBytes >= kMaxCells * 160 + kMaxSharedCharacters * 4);

struct ReadResult
{
    QList<ReadSheet> sheets;
    QString error;         // a Russian sentence for the user; empty on success
    bool tooLarge = false; // refused by one of the limits, which the error names

    bool ok() const { return error.isEmpty(); }
};

// Within the limits the read takes well under a few hundred megabytes; a workbook beyond them is refused as
// soon as a limit is reached.
ReadResult readWorkbook(const QByteArray &bytes, const ReadLimits &limits = kReadLimits);

// "B12" → row 11, column 1; nothing for a malformed reference.
std::optional<std::pair<int, int>> cellPosition(QStringView reference);

} // namespace Xlsx
