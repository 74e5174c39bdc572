/*
 * Keeps each sheet's cells in a map ordered by row and column, and turns the whole workbook into
 * .xlsx bytes in toBytes. That call replays widths, merges and cells into libxlsxwriter, which
 * writes a file in a temporary folder on close. While replaying, it notes the exact numbers and
 * the empty texts of each sheet; mendSheets then patches them into the sheet XML of the finished
 * file. Cell styles become libxlsxwriter formats on the way, shared by all sheets of one toBytes
 * call.
 */
#include "shared/xlsx/xlsx_writer.h"

#include "shared/xlsx/xlsx_exact_cells.h"
#include "shared/xlsx/xlsxwriter_calls.h"
#include "shared/zip/zip_archive.h"
#include "shared/zip/zip_replace.h"

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace Xlsx {

namespace {

const auto kWriteFailed = u"Не удалось записать файл Excel"_s;
const auto kBadSheetName = u"Недопустимое имя листа Excel: «%1»"_s;

lxw_color_t rgbOf(const QColor &color)
{
    // QColor::rgb() carries alpha in the top byte, which the mask drops: opaque red 0xFFFF0000
    // becomes 0xFF0000.
    return color.rgb() & 0xFFFFFF;
}

// Flags are tested in turn, so the first match wins if several are set. LXW_ALIGN_NONE tells
// Formats::of to leave the alignment unset.
uint8_t horizontalOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignLeft)
        return LXW_ALIGN_LEFT;
    if (alignment & Qt::AlignHCenter)
        return LXW_ALIGN_CENTER;
    if (alignment & Qt::AlignRight)
        return LXW_ALIGN_RIGHT;
    return LXW_ALIGN_NONE;
}

uint8_t verticalOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignTop)
        return LXW_ALIGN_VERTICAL_TOP;
    if (alignment & Qt::AlignVCenter)
        return LXW_ALIGN_VERTICAL_CENTER;
    if (alignment & Qt::AlignBottom)
        return LXW_ALIGN_VERTICAL_BOTTOM;
    return LXW_ALIGN_NONE;
}

// One libxlsxwriter format per distinct style: the workbook's styles part stays as small as the styles used.
class Formats
{
public:
    Formats(const XlsxwriterCalls &lib, lxw_workbook *book) : lib_(lib), book_(book) {}

    // A linear search by CellStyle's operator== finds a format made earlier, so the cost grows
    // with the number of distinct styles. The default style gives a null format, which
    // libxlsxwriter takes as its own default. The formats belong to the workbook and die with it,
    // so none may be used after workbook_close or lxw_workbook_free.
    lxw_format *of(const CellStyle &style)
    {
        if (style == CellStyle{})
            return nullptr;
        const auto known =
            std::find_if(made_.begin(), made_.end(), [&](const auto &entry) { return entry.first == style; });
        if (known != made_.end())
            return known->second;
        auto *format = lib_.workbook_add_format(book_);
        if (style.bold)
            lib_.format_set_bold(format);
        if (style.fontSize > 0)
            lib_.format_set_font_size(format, style.fontSize);
        if (style.fontColor.isValid())
            lib_.format_set_font_color(format, rgbOf(style.fontColor));
        if (style.fill.isValid()) {
            lib_.format_set_pattern(format, LXW_PATTERN_SOLID);
            lib_.format_set_bg_color(format, rgbOf(style.fill));
        }
        if (style.border) {
            lib_.format_set_border(format, LXW_BORDER_THIN);
            if (style.borderColor.isValid())
                lib_.format_set_border_color(format, rgbOf(style.borderColor));
        }
        if (const auto h = horizontalOf(style.alignment); h != LXW_ALIGN_NONE)
            lib_.format_set_align(format, h);
        if (const auto v = verticalOf(style.alignment); v != LXW_ALIGN_NONE)
            lib_.format_set_align(format, v);
        if (style.wrap)
            lib_.format_set_text_wrap(format);
        if (!style.numberFormat.isEmpty())
            lib_.format_set_num_format(format, style.numberFormat.toUtf8().constData());
        made_.emplace_back(style, format);
        return format;
    }

private:
    const XlsxwriterCalls &lib_;
    lxw_workbook *book_;
    std::vector<std::pair<CellStyle, lxw_format *>> made_;
};

// Numbers and empty texts as given, in each sheet of the written file (sheets counted as they were added).
bool mendSheets(const QString &path, const std::vector<ExactCells> &exactCells)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // libzip reads from this buffer without copying it, so it is declared before the archive and
    // outlives it.
    const QByteArray bytes = file.readAll();
    ZipArchive archive;
    if (archive.open(bytes) != ZipArchive::Open::Ok)
        return false;
    std::map<QString, QByteArray> mended;
    for (std::size_t i = 0; i < exactCells.size(); ++i) {
        if (exactCells[i].empty())
            continue;
        // libxlsxwriter numbers the sheet parts from 1 in the order the sheets were added: index 1
        // is sheet2.xml.
        const QString name = u"xl/worksheets/sheet%1.xml"_s.arg(i + 1);
        const std::optional<QByteArray> xml = archive.read(name);
        if (!xml)
            return false;
        mended[name] = withExactCells(*xml, exactCells[i]);
    }
    return mended.empty() || replaceZipEntries(path, mended);
}

} // namespace

void Sheet::setText(int row, int column, const QString &text, const CellStyle &style)
{
    cells_[{row, column}] = Cell{text, style};
}

void Sheet::setNumber(int row, int column, double value, const CellStyle &style)
{
    cells_[{row, column}] = Cell{value, style};
}

void Sheet::setEmptyText(int row, int column)
{
    cells_[{row, column}] = Cell{EmptyText{}, {}};
}

void Sheet::setStyle(int row, int column, const CellStyle &style)
{
    // operator[] creates a missing cell without a value, and that cell then counts in rowCount
    // too.
    cells_[{row, column}].style = style;
}

CellStyle Sheet::style(int row, int column) const
{
    const auto it = cells_.find({row, column});
    return it == cells_.end() ? CellStyle{} : it->second.style;
}

int Sheet::rowCount() const
{
    // Keys sort by row first, so the last key holds the highest row: a last key of {4, 2} gives 5.
    return cells_.empty() ? 0 : cells_.rbegin()->first.first + 1;
}

void Sheet::merge(const CellRange &range)
{
    merges_.push_back(range);
}

void Sheet::setColumnWidth(int column, double width)
{
    widths_[column] = width;
}

Sheet &Workbook::addSheet(const QString &name)
{
    // A deque keeps references to its elements valid when it grows at the end, so sheets returned
    // earlier can still be filled.
    return sheets_.emplace_back(name);
}

std::optional<QByteArray> Workbook::toBytes(QString *error) const
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return std::nullopt;
    };
    // libxlsxwriter writes only to a named file: a private folder keeps it out of other users' reach.
    QTemporaryDir dir;
    if (!dir.isValid())
        return fail(kWriteFailed);
    const XlsxwriterCalls *lib = xlsxwriterCalls();
    if (!lib)
        return fail(kWriteFailed);
    const QString path = dir.filePath(u"book.xlsx"_s);
    auto *book = lib->workbook_new(QFile::encodeName(path).constData());
    if (!book)
        return fail(kWriteFailed);

    Formats formats(*lib, book);
    std::vector<ExactCells> exactCells;
    for (const auto &sheet : sheets_) {
        auto *ws = lib->workbook_add_worksheet(book, sheet.name().toUtf8().constData());
        if (!ws) {
            // workbook_close is not reached on this path, so the book is freed here.
            lib->lxw_workbook_free(book);
            return fail(kBadSheetName.arg(sheet.name()));
        }
        for (const auto &[column, width] : sheet.widths_)
            lib->worksheet_set_column(ws, column, column, width, nullptr);
        // Merging writes blanks over the range; the cells below then put the first cell's value back.
        for (const auto &m : sheet.merges_) {
            lib->worksheet_merge_range(ws, m.firstRow, m.firstColumn, m.lastRow, m.lastColumn, "",
                                       formats.of(sheet.style(m.firstRow, m.firstColumn)));
        }
        // Added even for a sheet without numbers, because mendSheets derives the sheet's part name
        // from the index.
        ExactCells &exact = exactCells.emplace_back();
        for (const auto &[at, cell] : sheet.cells_) {
            const auto [row, column] = at;
            auto *format = formats.of(cell.style);
            // An empty QString fails this test and the next two, so it ends as a blank if styled
            // and as no cell otherwise.
            if (const auto *text = std::get_if<QString>(&cell.value); text && !text->isEmpty()) {
                lib->worksheet_write_string(ws, row, column, text->toUtf8().constData(), format);
            } else if (const auto *number = std::get_if<double>(&cell.value)) {
                lib->worksheet_write_number(ws, row, column, *number, format);
                // The value is also noted under the cell's reference, for mendSheets to put it
                // into the sheet XML once the file exists.
                exact[cellReference(row, column)] = *number;
            } else if (std::holds_alternative<Sheet::EmptyText>(cell.value)) {
                // libxlsxwriter writes no empty text: a number stands in for it until the sheet is mended.
                lib->worksheet_write_number(ws, row, column, 0, format);
                exact[cellReference(row, column)] = std::nullopt;
            } else if (format) {
                lib->worksheet_write_blank(ws, row, column, format);
            }
        }
    }
    // Closing writes the file and frees the book even when it fails, so this failure path must not
    // free it again. The mending has to wait until after this call.
    if (const auto closed = lib->workbook_close(book); closed != LXW_NO_ERROR)
        return fail(kWriteFailed + u": "_s + QString::fromUtf8(lib->lxw_strerror(closed)));
    if (!mendSheets(path, exactCells))
        return fail(kWriteFailed);

    // Read while dir still exists: its destructor deletes the folder with the file in it.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(kWriteFailed);
    return file.readAll();
}

} // namespace Xlsx
