/*
 * Decodes a workbook and presents one of its sheets to a table view. DecodedWorkbook::decode reads
 * the sheets and measures each one, keeping sheets and extents in the same order so that one index
 * serves both. ExcelSheetModel then takes its row and column counts from the extent and its texts
 * from the sheet, without copying the cells.
 */
#include "procurement/excel_sheet_model.h"

#include "core/ui/theme.h"

#include <QFont>

namespace {

// About as many characters of 12 px text as fit on one line of a 130 px cell.
constexpr int kCharsPerLine = 18;

int linesOf(const QString &text)
{
    // An estimate by character count, without font metrics: 17 characters give one line, 18 give
    // two, 40 give three. Wrapping and line breaks are not added up; the larger of the two counts
    // wins, capped at kMaxLines.
    const int wrapped = int(text.size() / kCharsPerLine) + 1;
    return std::min(int(SheetExtent::kMaxLines), std::max(wrapped, int(text.count(u'\n')) + 1));
}

} // namespace

SheetExtent SheetExtent::of(const Xlsx::ReadSheet &sheet)
{
    SheetExtent extent;
    for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it) {
        if (it->text.trimmed().isEmpty())
            continue;
        // Keys are zero-based, so a text at row 4, column 1 makes the extent 5 rows by 2 columns.
        extent.rows = std::max(extent.rows, it.key().first + 1);
        extent.columns = std::max(extent.columns, it.key().second + 1);
    }
    for (auto it = sheet.cells.cbegin(); it != sheet.cells.cend(); ++it) {
        // Needs the finished extent, hence the second pass: a blank cell full of line breaks below
        // the last row would otherwise ask for the height of a row that is not shown.
        if (it.key().first >= extent.rows || it.key().second >= extent.columns)
            continue;
        if (const int lines = linesOf(it->text); lines > 1) {
            quint8 &tall = extent.tallRows[it.key().first];
            tall = quint8(std::max(int(tall), lines));
        }
    }
    return extent;
}

DecodedWorkbook DecodedWorkbook::decode(const QByteArray &bytes)
{
    DecodedWorkbook workbook;
    Xlsx::ReadResult read = Xlsx::readWorkbook(bytes);
    if (!read.ok()) {
        workbook.failed = true;
        if (read.tooLarge)
            workbook.refusal = read.error;
        return workbook;
    }
    workbook.sheets = std::move(read.sheets);
    for (const Xlsx::ReadSheet &sheet : std::as_const(workbook.sheets))
        workbook.extents << SheetExtent::of(sheet);
    return workbook;
}

// m_sheet points into the workbook's own list; holding the shared pointer to the const workbook
// keeps it valid for the model's life. The index must exist in both lists.
ExcelSheetModel::ExcelSheetModel(std::shared_ptr<const DecodedWorkbook> workbook, int sheet, QObject *parent)
    : QAbstractTableModel(parent), m_workbook(std::move(workbook)), m_sheet(&m_workbook->sheets.at(sheet)),
      m_extent(m_workbook->extents.at(sheet))
{}

int ExcelSheetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_extent.rows;
}

int ExcelSheetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_extent.columns;
}

QString ExcelSheetModel::text(int row, int column) const
{
    return m_sheet->text(row, column);
}

QVariant ExcelSheetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return text(index.row(), index.column());
    case Qt::FontRole: {
        QFont font;
        font.setPixelSize(12);
        font.setBold(index.row() == 0);
        return font;
    }
    case Qt::BackgroundRole:
        return index.row() == 0 ? QVariant(Theme::kSurfaceHover) : QVariant();
    default:
        return {};
    }
}
