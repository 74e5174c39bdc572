/*
 * Lays the vacation plan out as one worksheet and saves it as an xlsx file. saveVacExcel fills a
 * workbook through _vacFillSheet, turns it into bytes, asks for a path and writes them. The sheet
 * is built downwards with a running row number: yearGrid draws a calendar from a given row and
 * returns the first row after it, where the next block starts. The same grid serves the overview
 * and each person; only the VacDayCell passed in differs.
 */
#include "hr/hr_vac_excel.h"

#include "core/platform/file_dialogs.h"
#include "core/platform/whole_file_write.h"
#include "hr/hr_tab_marks.h"
#include "hr/hr_vac_export.h"
#include "shared/export_brand.h"
#include "shared/xlsx/xlsx_writer.h"

using namespace Qt::StringLiterals;

namespace {

// Six blocks of 8 columns less the last gap: 6 × 8 - 1 = 47.
constexpr int kColumns = 47; // A to AU: six months of seven days with a narrow gap after each
// Two bands of kBandRows; change the two together, or the blocks below overlap the calendar or
// drift from it.
constexpr int kGridRows = 18;
// The month name, the weekday names, up to six weeks and one blank row: 1 + 1 + 6 + 1.
constexpr int kBandRows = 9;

QColor hex(const char *argb)
{
    // Eight hex digits with alpha first, hence fromRgba: "FFBFE8C6" is opaque.
    return QColor::fromRgba(QString::fromLatin1(argb).toUInt(nullptr, 16));
}

Xlsx::CellStyle text(double size, bool bold = false)
{
    Xlsx::CellStyle style;
    style.fontSize = size;
    style.bold = bold;
    return style;
}

struct DayLook
{
    // Null leaves the cell without a fill.
    const char *bg = nullptr;
    bool bold = false;
    const char *border = "FFDDDDDD";
    const char *font = "FF000000";
};

Xlsx::CellStyle dayStyle(const DayLook &look)
{
    Xlsx::CellStyle style;
    style.fontSize = 8;
    style.bold = look.bold;
    style.fontColor = hex(look.font);
    if (look.bg)
        style.fill = hex(look.bg);
    style.border = true;
    style.borderColor = hex(look.border);
    style.alignment = Qt::AlignCenter;
    return style;
}

const Xlsx::CellStyle &styleOf(const std::optional<VacDayMark> &mark, bool weekend)
{
    // Built once and shared, since a workbook asks for a style for every day of every calendar.
    static const Xlsx::CellStyle plain = dayStyle({});
    static const Xlsx::CellStyle rest = dayStyle({.font = "FF888888"});
    static const Xlsx::CellStyle on = dayStyle({.bg = "FFBFE8C6", .bold = true, .border = "FF2F7D32"});
    static const Xlsx::CellStyle c1 = dayStyle({.bg = "FFD9F0DD", .bold = true, .border = "FF2F7D32"});
    static const Xlsx::CellStyle c2 = dayStyle({.bg = "FFF6D9A8", .bold = true, .border = "FFB86E00"});
    static const Xlsx::CellStyle c3 = dayStyle({.bg = "FFF3B1B3", .bold = true, .border = "FFB3151B"});
    // A mark wins over the weekend look; the grey font is for unmarked weekends only.
    if (!mark)
        return weekend ? rest : plain;
    if (mark->kind == u"on")
        return on;
    if (mark->kind == u"c1")
        return c1;
    // Any other kind takes the c3 look, so a new kind needs its own branch before this.
    return mark->kind == u"c2" ? c2 : c3;
}

// One year calendar from row `top`: two bands of six months; gives the first row after it.
int yearGrid(Xlsx::Sheet &sheet, int year, int top, const VacDayCell &cell)
{
    Xlsx::CellStyle weekdays = text(7);
    weekdays.fontColor = hex("FF777777");
    weekdays.alignment = Qt::AlignCenter;
    for (int m = 1; m <= 12; ++m) {
        // August (m = 8) falls in band 1 at column 8, its name 9 rows below top.
        const int band = (m - 1) / 6;
        const int left = 8 * ((m - 1) % 6);
        const int head = top + kBandRows * band;
        sheet.setText(head, left, hrMonthName(m), text(9, true));
        for (int w = 0; w < 7; ++w)
            sheet.setText(head + 1, left + w, hrWeekdayShort(w + 1), weekdays);
        const QDate first(year, m, 1);
        const int w = first.dayOfWeek();
        for (int d = 1; d <= first.daysInMonth(); ++d) {
            const QDate day(year, m, d);
            const auto mark = cell(day);
            // Zero-based place in the month's grid, Monday first. With the 1st on a Wednesday (w =
            // 3), day 1 has slot 2, and day 6 has slot 7, the Monday of the second week. The
            // largest slot is 7 + 31 - 2 = 36, in the sixth week.
            const int slot = w + d - 2;
            // The mark's number replaces the day number, so the overview shows how many are away.
            // For a person's own days the two are the same.
            sheet.setNumber(head + 2 + slot / 7, left + slot % 7, mark ? mark->number : d,
                            styleOf(mark, day.dayOfWeek() >= 6));
        }
    }
    return top + kGridRows;
}

} // namespace

void _vacFillSheet(Xlsx::Sheet &sheet, const QList<VacRow> &rows, const QString &generatedBy,
                   const QString &deptFilter, int year, const QDateTime &at)
{
    int planned = 0;
    for (const VacRow &row : rows)
        planned += row.plannedDays;
    exportExcelHead(sheet, u"ПЛАН ОТПУСКОВ"_s,
                    vacExportSubtitle(int(rows.size()), planned, generatedBy, deptFilter, year, at));
    // Indexes 7, 15, 23, 31 and 39 are the gaps between months; yearGrid steps by the same 8.
    for (int c = 0; c < kColumns; ++c)
        sheet.setColumnWidth(c, (c + 1) % 8 == 0 ? 1.5 : 3.6);
    sheet.setText(4, 0, u"Сводно: сколько человек в отпуске в каждый день"_s, text(12, true));
    // The grid takes rows 5 to 22, so next starts at 23.
    int next = yearGrid(sheet, year, 5, vacOverviewDays(rows));
    for (const VacGroup &group : vacGroups(rows)) {
        sheet.setText(next + 1, 0, group.name + u" — "_s + QString::number(group.rows.size()) + u" чел."_s,
                      text(12, true));
        // Leaves a blank row on both sides of the department line: with next at 23, the line is at
        // 24 and the first person at 26.
        next += 3;
        for (int i : group.rows) {
            const VacRow &row = rows.at(i);
            sheet.setText(next, 0, row.position.isEmpty() ? row.fio : row.fio + u" — "_s + row.position,
                          text(10, true));
            sheet.setText(next + 1, 0, _vacSegsLine(row), text(9));
            // Two text rows, then the calendar: a person at 26 has the grid from 28, and the next
            // person starts at 46. The blank row ending each band separates them.
            next = yearGrid(sheet, year, next + 2, vacOwnDays(row));
        }
    }
    sheet.setText(next + 1, 0, QString::fromUtf8(kVacClosingNote), text(9));
}

QString _vacExcelName(int year, const QString &deptFilter, const QDateTime &at)
{
    QString name = u"КВИЛМО-2_План_отпусков_"_s + QString::number(year);
    if (!deptFilter.isEmpty())
        name += u"_"_s + deptFilter;
    // Cleaned as a whole, because the department is free text and may hold characters a file name
    // cannot.
    return exportSafeName(name + u"_"_s + exportStamp(at) + u".xlsx"_s);
}

std::optional<QString> saveVacExcel(QWidget *context, const QList<VacRow> &rows, const QString &generatedBy,
                                    const QString &deptFilter, int year)
{
    if (rows.isEmpty())
        return u"В плане никого нет — выгружать нечего."_s;
    Xlsx::Workbook book;
    // The sheet must be filled before toBytes. Building comes before the dialog, so a failed build
    // never asks for a path.
    _vacFillSheet(book.addSheet(u"План отпусков"_s), rows, generatedBy, deptFilter, year);
    const auto bytes = book.toBytes();
    if (!bytes)
        return u"Не удалось собрать файл."_s;
    const QString path = FileDialogs::current().saveFile(
        context, u"Сохранить план отпусков"_s, _vacExcelName(year, deptFilter), u"Excel (*.xlsx)"_s);
    // Cancelling is not a failure: no value means there is nothing to tell the user.
    if (path.isEmpty())
        return std::nullopt;
    // Always written whole, and a failed write is said: a plan whose dates moved but not the file's length
    // must not keep the old dates, and a file that was never written must not be reported as saved.
    if (const auto failed = writeWholeFile(path, *bytes))
        return u"Не удалось сохранить файл.\n"_s + *failed;
    return u"Выгружено сотрудников: "_s + QString::number(rows.size()) + u"."_s;
}
