#pragma once

#include <QByteArray>
#include <QColor>
#include <QString>

#include <deque>
#include <map>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// Writing .xlsx workbooks: the workbook is built in memory, then written in one go by libxlsxwriter, its
// numbers and empty texts mended to be stored as given (xlsx_exact_cells.h), and handed back as the file's
// bytes. Rows and columns count from 0.
namespace Xlsx {

struct CellStyle
{
    bool bold = false;
    double fontSize = 0; // 0 keeps the workbook's default size
    QColor fontColor;    // invalid: automatic
    QColor fill;         // invalid: no fill
    bool border = false; // a thin line on all four sides
    QColor borderColor;  // invalid: automatic
    Qt::Alignment alignment;
    bool wrap = false;
    QString numberFormat; // such as "#,##0.00"; empty: general

    bool operator==(const CellStyle &) const = default;
};

// An amount as a number shown to the kopeck with its thousands grouped, as the reader's spreadsheet program
// writes numbers ("86 400,00" in a Russian one): the column still sums.
inline const CellStyle kMoneyCell{.numberFormat = QStringLiteral("#,##0.00")};

struct CellRange
{
    int firstRow = 0;
    int firstColumn = 0;
    int lastRow = 0;
    int lastColumn = 0;

    bool operator==(const CellRange &) const = default;
};

class Sheet
{
public:
    explicit Sheet(QString name) : name_(std::move(name)) {}

    const QString &name() const { return name_; }

    void setText(int row, int column, const QString &text, const CellStyle &style = {});
    void setNumber(int row, int column, double value, const CellStyle &style = {});
    // A text cell with no text, where setText with an empty text writes no cell: a spreadsheet program counts
    // it as filled in, and a reader finds a text there.
    void setEmptyText(int row, int column);
    // Restyles a cell and keeps its value; a cell never written becomes an empty styled one.
    void setStyle(int row, int column, const CellStyle &style);
    CellStyle style(int row, int column) const;
    // One past the last row that holds a cell.
    int rowCount() const;

    // The first cell of the range keeps its value and style; the others are covered.
    void merge(const CellRange &range);
    void setColumnWidth(int column, double width);

private:
    friend class Workbook;
    struct EmptyText
    {
    };
    using Value = std::variant<std::monostate, QString, double, EmptyText>;
    struct Cell
    {
        Value value;
        CellStyle style;
    };

    QString name_;
    std::map<std::pair<int, int>, Cell> cells_;
    std::map<int, double> widths_;
    std::vector<CellRange> merges_;
};

class Workbook
{
public:
    // Sheet names are at most 31 characters, unique, without []:*?/\ — libxlsxwriter refuses others at write.
    Sheet &addSheet(const QString &name);

    // The bytes of the .xlsx file; nothing when the workbook could not be written (error tells why).
    std::optional<QByteArray> toBytes(QString *error = nullptr) const;

private:
    std::deque<Sheet> sheets_;
};

} // namespace Xlsx
