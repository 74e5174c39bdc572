/*
 * Turns a payroll workbook into rows of name and amount and ties each row to an employee by a
 * normalised name. The employees are indexed once, then the sheets are tried in order: the first
 * with both headings and at least one readable row gives the whole result, and later sheets are
 * not parsed. If none does, the error tells missing headings from headings with no amounts under
 * them. Rows that fit no single employee are kept with id 0, so the caller can show them apart.
 */
#include "hr/hr_card_pay.h"

#include "shared/xlsx/xlsx_reader.h"

#include <QHash>
#include <QSet>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The header is looked for in this many rows from the top.
constexpr int kHeaderRows = 30;

// The header flag is kept beside the parse because a sheet can have its columns and still yield no
// rows, which is worded differently from having no columns.
struct SheetRead
{
    CardPayParse parse;
    bool hasHeader = false;
};

// The employee for each normal form of a name; nullptr where two employees share the form.
using NameIndex = QHash<QString, const HrEmployee *>;

// The index points into the given list, so that list must stay alive and unchanged while the index
// is in use.
NameIndex indexNames(const QList<HrEmployee> &employees)
{
    NameIndex index;
    for (const HrEmployee &employee : employees) {
        const QString key = cardPayNormal(employee.fio);
        if (key.isEmpty())
            continue;
        const auto found = index.constFind(key);
        if (found == index.cend())
            index.insert(key, &employee);
        else
            index[key] = nullptr;
    }
    return index;
}

bool isTotalLine(const QString &normal)
{
    // Expects the normal form. The space after the word matters: "итого по цеху" is a total, while
    // a surname that merely begins with those letters is kept.
    return normal == u"итого" || normal == u"всего" || normal.startsWith(u"итого ");
}

// Thousands may be parted by any kind of space and the decimals by a comma; an infinite or undefined value
// is as unreadable as text.
std::optional<double> readAmount(const QString &text)
{
    QString cleaned;
    cleaned.reserve(text.size());
    for (const QChar c : text) {
        if (c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F))
            continue;
        // "1 234,50" becomes "1234.50" and reads as 1234.5. With a comma for thousands, "1,234.50"
        // becomes "1.234.50", which is no number and gives nothing.
        cleaned += c == u',' ? u'.' : c;
    }
    bool ok = false;
    const double value = cleaned.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

struct Header
{
    int nameColumn = -1;
    int amountColumn = -1;
    int row = -1;
};

// Takes the first match of each heading from the top. The name heading must match whole, the
// amount heading may have other words around it.
std::optional<Header> findHeader(const Xlsx::ReadSheet &sheet)
{
    Header header;
    int nameRow = -1;
    int amountRow = -1;
    const int rows = std::min(sheet.rowCount, kHeaderRows);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < sheet.columnCount; ++column) {
            const QString text = sheet.text(row, column).trimmed();
            if (text.isEmpty())
                continue;
            const QString normal = cardPayNormal(text);
            if (normal.isEmpty())
                continue;
            if (nameRow < 0 && normal == u"сотрудник") {
                header.nameColumn = column;
                nameRow = row;
            }
            if (amountRow < 0 && normal.contains(u"всего включено в ведомости")) {
                header.amountColumn = column;
                amountRow = row;
            }
        }
    }
    if (nameRow < 0 || amountRow < 0)
        return std::nullopt;
    // The headings may stand on different rows: found on rows 4 and 6, they make the data start at
    // row 7.
    header.row = std::max(nameRow, amountRow);
    return header;
}

SheetRead _parseSheet(const Xlsx::ReadSheet &sheet, const QList<HrEmployee> &employees,
                      const NameIndex &index)
{
    SheetRead read;
    const auto header = findHeader(sheet);
    if (!header)
        return read;
    read.hasHeader = true;
    QSet<qint64> matchedIds;
    for (int row = header->row + 1; row < sheet.rowCount; ++row) {
        const QString name = sheet.text(row, header->nameColumn).trimmed();
        if (name.isEmpty())
            continue;
        const QString normal = cardPayNormal(name);
        if (isTotalLine(normal))
            continue;
        const QString amountText = sheet.text(row, header->amountColumn).trimmed();
        if (amountText.isEmpty())
            continue;
        const auto amount = readAmount(amountText);
        // A row passed over here does not mark its employee as found, so without another row a
        // working employee ends up among the missing.
        if (!amount)
            continue;
        // An unknown name and a name shared by two employees both give null here, so pay is not
        // put down to one of two namesakes by chance.
        const HrEmployee *employee = index.value(normal, nullptr);
        CardPayRow line{name, *amount, employee ? employee->id : 0, employee ? employee->fio : QString()};
        read.parse.rows << line;
        if (employee)
            matchedIds.insert(employee->id);
    }
    if (read.parse.rows.isEmpty())
        return read;
    read.parse.ok = true;
    for (const HrEmployee &employee : employees) {
        // Fired employees are in the index and can be matched, but are not reported as missing.
        // Working namesakes are listed here even when the sheet has their name, since it matched
        // neither.
        if (!employee.isFired() && !matchedIds.contains(employee.id) && !employee.fio.trimmed().isEmpty())
            read.parse.missing << employee.fio;
    }
    return read;
}

CardPayParse failed(const QString &error)
{
    CardPayParse parse;
    parse.error = error;
    return parse;
}

} // namespace

QList<CardPayRow> CardPayParse::matched() const
{
    QList<CardPayRow> lines;
    for (const CardPayRow &row : rows) {
        if (row.empId > 0)
            lines << row;
    }
    return lines;
}

QList<CardPayRow> CardPayParse::unmatched() const
{
    QList<CardPayRow> lines;
    for (const CardPayRow &row : rows) {
        // The opposite of the test for matched rows, so each row falls into exactly one of the two
        // lists.
        if (row.empId < 1)
            lines << row;
    }
    return lines;
}

// Rows are not merged by employee: two rows of 100 and 50 for one person add 150.
double CardPayParse::sumMatched() const
{
    double sum = 0;
    for (const CardPayRow &row : rows) {
        if (row.empId > 0)
            sum += row.amount;
    }
    return sum;
}

// Brings names, headings and total lines to one form, so texts compared with it must be written
// that way: " Всего, включено  в ведомости:" gives "всего включено в ведомости". Text without
// letters or digits gives an empty string.
QString cardPayNormal(const QString &text)
{
    QString normal;
    normal.reserve(text.size());
    bool gap = false;
    for (QChar c : text.toLower()) {
        // This letter lies outside the а–я range in Unicode and would otherwise split the word
        // like a punctuation mark.
        if (c == u'ё')
            c = u'е';
        const bool kept = (c >= u'а' && c <= u'я') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
        if (!kept) {
            gap = true;
            continue;
        }
        // The space is written only when another kept character follows, so a run of signs gives
        // one space and the ends give none.
        if (gap && !normal.isEmpty())
            normal += u' ';
        gap = false;
        normal += c;
    }
    return normal;
}

CardPayParse parseCardPayFile(const QByteArray &bytes, const QList<HrEmployee> &employees)
{
    const Xlsx::ReadResult workbook = Xlsx::readWorkbook(bytes);
    if (!workbook.ok())
        return failed(u"Не удалось прочитать файл: "_s + workbook.error);
    if (workbook.sheets.isEmpty())
        return failed(u"В файле нет ни одного листа."_s);
    const NameIndex index = indexNames(employees);
    bool anyHeader = false;
    for (const Xlsx::ReadSheet &sheet : workbook.sheets) {
        SheetRead read = _parseSheet(sheet, employees, index);
        if (read.parse.ok)
            return read.parse;
        // Remembered across all sheets, as one sheet with the headings is enough to choose the
        // first of the two errors below.
        anyHeader = anyHeader || read.hasHeader;
    }
    return failed(anyHeader
                      ? u"Столбцы нашли, но ни одной строки с суммой в них нет."_s
                      : u"Не нашли столбцы «Сотрудник» и «Всего включено в ведомости». Проверьте, тот ли это "
                        u"файл."_s);
}
