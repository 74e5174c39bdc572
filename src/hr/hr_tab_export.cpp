/*
 * Turns one HrTabMonth into a printable HTML page or an Excel workbook. Both take their day texts
 * from tabCellText, their formatted totals from totalsOf and their heading from tabExportSubtitle,
 * so a change there shows in both. The column order is fixed: tab number, name, days, then three
 * totals; the headers, the rows and the HTML table must change together. Both entry points turn
 * away a month without employees before building anything, and hand back a text to show or
 * nothing.
 */
#include "hr/hr_tab_export.h"

#include "core/platform/file_dialogs.h"
#include "core/platform/whole_file_write.h"
#include "hr/hr_tab_marks.h"
#include "shared/export_brand.h"
#include "shared/print/private_document.h"
#include "shared/xlsx/xlsx_writer.h"

#include <QDate>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const auto kTitle = u"ТАБЕЛЬ"_s;
// The column headers go on this sheet row and people start on the next one, so the head written by
// exportExcelHead has to stay above it.
constexpr int kHeaderRow = 4;
const auto kLegend = u"В скобках — ночные часы. Буква в клетке — отметка за день (в норму часов не идёт). "
                     u"Звёздочка — работа во "
                     "время больничного или отпуска. Значок ₽ — компенсация "
                     "отпуска "
                     "за "
                     "этот "
                     "день: "
                     "она "
                     "начисляется сверх "
                     "отработанных часов и списывает день из остатка отпуска."_s;

const auto kStyle = u"@page{size:A4 landscape;margin:8mm;}"
                    "body{font-family:Arial,sans-serif;font-size:7pt;color:#000;}"_s;
// The layout is fixed, so the day columns share what the named widths leave: 281 mm of page less
// 11 + 44 + 3 × 13 is 187 mm, about 6 mm a day in a 31-day month. Text that does not fit is
// clipped instead of widening its column. The header group repeats on each printed page, and rows
// are kept from splitting between pages.
const auto kTableStyle =
    u"table.tab{border-collapse:collapse;width:100%;table-layout:fixed;}"
    "table.tab th,table.tab td{border:1px solid #888;padding:1px 2px;text-align:center;vertical-align:middle;"
    "overflow:hidden;}"
    "table.tab th{background:#eee;font-size:6.5pt;}"
    "table.tab td.fio,table.tab th.fio{text-align:left;width:44mm;}"
    "table.tab td.num,table.tab th.num{width:11mm;}"
    "table.tab td.sum,table.tab th.sum{width:13mm;font-weight:bold;}"
    "table.tab th.we,table.tab td.we{background:#f2f2f2;}"
    "thead{display:table-header-group;}"
    "tr{page-break-inside:avoid;}"
    ".legend{margin-top:3mm;font-size:7.5pt;color:#444;}"_s;

QString monthTitle(int month, int year)
{
    return hrMonthName(month) + u" "_s + QString::number(year);
}

QString tabNumOf(const HrEmployee &employee)
{
    return employee.tabNum.isEmpty() ? u"—"_s : employee.tabNum;
}

// The order is that of the last three headers, and saveTabExcel relies on these being the last
// three cells of a row.
QStringList totalsOf(const HrTabMonth &tab, const HrEmployee &employee)
{
    return {HrTabDay::showHours(tab.hoursOf(employee.id)), HrTabDay::showHours(tab.nightHoursOf(employee.id)),
            HrTabDay::showHours(tab.normOf(employee))};
}

bool weekend(int year, int month, int day)
{
    // Qt numbers Monday as 1, so 6 and 7 are Saturday and Sunday; an invalid date gives 0 and does
    // not count as a weekend.
    return QDate(year, month, day).dayOfWeek() >= 6;
}

// Inserts the text as it stands, because the day headers pass a line-break tag through it; callers
// must run names and other data through exportEsc first.
QString cell(const QString &tag, const QString &cls, const QString &text)
{
    const QString open =
        cls.isEmpty() ? u"<"_s + tag + u">"_s : u"<"_s + tag + u" class=\""_s + cls + u"\">"_s;
    return open + text + u"</"_s + tag + u">"_s;
}

QString printFailure(const QString &reason)
{
    return u"Не удалось подготовить табель к печати.\n"_s + reason;
}

} // namespace

// The parts come in a fixed order. With cell() giving "8", nightCell() giving "2" and both flags
// set, the result is "8 (2)* ₽".
QString tabCellText(const HrTabMonth &tab, qint64 empId, const QString &ymd)
{
    const HrTabDay *day = tab.dayAt(empId, ymd);
    if (!day)
        return {};
    const QString hours = day->cell();
    const QString night = day->nightCell();
    // With neither text the star is dropped too: a leave day without work shows at most the
    // compensation sign, here without its leading space.
    if (hours.isEmpty() && night.isEmpty())
        return day->compLeave ? u"₽"_s : QString();
    QString text = hours;
    if (!night.isEmpty())
        text += u" ("_s + night + u")"_s;
    if (day->inLeave)
        text += u"*"_s;
    if (day->compLeave)
        text += u" ₽"_s;
    return text;
}

QString tabExportSubtitle(const HrTabMonth &tab, const QString &dept, int month, const QString &actorEmail,
                          int year, const QDateTime &at)
{
    return exportSubtitle(
        {u"Участок: "_s + dept, monthTitle(month, year),
         u"Человек: "_s + QString::number(tab.employees.size()),
         tab.normHours > 0 ? u"Норма (оклад): "_s + HrTabDay::showHours(tab.normHours) + u" ч"_s : QString(),
         u"Состояние: "_s + tab.sheet.stageName(), u"Сформировано "_s + exportStampTime(at), actorEmail});
}

QStringList tabExportHeaders(int year, int month)
{
    QStringList headers{u"Таб. №"_s, u"ФИО"_s};
    for (int d = 1; d <= daysInMonth(year, month); ++d)
        headers << QString::number(d);
    headers << u"Итого"_s << u"Ночные"_s << u"Норма"_s;
    return headers;
}

// Takes month before year, while tabExportHeaders takes year first; both are ints, so the compiler
// will not catch a swap. The row must be as long as the headers: a 30-day month gives 2 + 30 + 3 =
// 35 cells.
QStringList tabExportRow(const HrTabMonth &tab, const HrEmployee &employee, int month, int year)
{
    QStringList row{tabNumOf(employee), employee.fio};
    for (int d = 1; d <= daysInMonth(year, month); ++d)
        row << tabCellText(tab, employee.id, ymdOf(year, month, d));
    row << totalsOf(tab, employee);
    return row;
}

QString buildTabHtml(const HrTabMonth &tab, const ExportBrand &brand, const QString &dept, int month,
                     const QString &actorEmail, int year, const QDateTime &at)
{
    const int days = daysInMonth(year, month);
    QString html;
    // A size guess that spares reallocations, not a limit: 20 people over 31 days reserve 4096 +
    // 20 × 31 × 24 = 18976 characters.
    html.reserve(4096 + int(tab.employees.size()) * days * 24);
    html += u"<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\"><title>"_s +
            exportHtmlTitle(kTitle, at) + u"</title><style>"_s + kStyle + exportBrandCss() + kTableStyle +
            u"</style></head><body>"_s;
    html += exportBrandHtml(brand, kTitle, tabExportSubtitle(tab, dept, month, actorEmail, year, at), at);
    html += u"<table class=\"tab\"><thead><tr>"_s + cell(u"th"_s, u"num"_s, u"Таб. №"_s) +
            cell(u"th"_s, u"fio"_s, u"ФИО"_s);
    for (int d = 1; d <= days; ++d)
        html += cell(u"th"_s, weekend(year, month, d) ? u"we"_s : QString(),
                     QString::number(d) + u"<br>"_s + hrWeekdayShort(QDate(year, month, d).dayOfWeek()));
    html += cell(u"th"_s, u"sum"_s, u"Итого"_s) + cell(u"th"_s, u"sum"_s, u"Ночные"_s) +
            cell(u"th"_s, u"sum"_s, u"Норма"_s) + u"</tr></thead><tbody>"_s;
    for (const HrEmployee &employee : tab.employees) {
        html += u"<tr>"_s + cell(u"td"_s, u"num"_s, exportEsc(tabNumOf(employee))) +
                cell(u"td"_s, u"fio"_s, exportEsc(employee.fio));
        for (int d = 1; d <= days; ++d)
            html += cell(u"td"_s, weekend(year, month, d) ? u"we"_s : QString(),
                         exportEsc(tabCellText(tab, employee.id, ymdOf(year, month, d))));
        for (const QString &total : totalsOf(tab, employee))
            html += cell(u"td"_s, u"sum"_s, exportEsc(total));
        html += u"</tr>"_s;
    }
    html += u"</tbody></table><div class=\"legend\">"_s + exportEsc(kLegend) + u"</div></body></html>"_s;
    return html;
}

// The parameters are copies because the coroutine can outlive the call that started it; references
// could dangle once it is suspended at co_await.
QCoro::Task<std::optional<QString>> printTabMonth(HrTabMonth tab, QString dept, int month, QString actorEmail,
                                                  int year)
{
    if (tab.employees.isEmpty())
        co_return u"В табеле нет людей — печатать нечего."_s;
    // Names and hours of a whole department: only this user may read the copy handed to the browser.
    const QString html = buildTabHtml(tab, ExportBrand::load(), dept, month, actorEmail, year);
    if (const auto failed = co_await openPrivateDocument(u"quilmo_tabel_"_s, u".html"_s, html.toUtf8()))
        co_return printFailure(*failed);
    co_return std::nullopt;
}

// The workbook is built before the dialog opens, so a failed build is reported without asking for
// a path. A returned text is not always an error: success returns one too, with the number of
// people.
std::optional<QString> saveTabExcel(QWidget *context, const HrTabMonth &tab, const QString &dept, int month,
                                    const QString &actorEmail, int year)
{
    if (tab.employees.isEmpty())
        return u"В табеле нет людей — выгружать нечего."_s;
    Xlsx::Workbook book;
    Xlsx::Sheet &sheet = book.addSheet(u"Табель"_s);
    exportExcelHead(sheet, kTitle, tabExportSubtitle(tab, dept, month, actorEmail, year));
    const QStringList headers = tabExportHeaders(year, month);
    for (int c = 0; c < headers.size(); ++c)
        sheet.setText(kHeaderRow, c, headers[c]);
    int row = kHeaderRow + 1;
    for (const HrEmployee &employee : tab.employees) {
        const QStringList cells = tabExportRow(tab, employee, month, year);
        for (int c = 0; c < cells.size(); ++c)
            sheet.setText(row, c, cells[c]);
        // The three totals are numbers, so that the columns sum; a day keeps its marks and stays text.
        const double totals[] = {tab.hoursOf(employee.id), tab.nightHoursOf(employee.id),
                                 tab.normOf(employee)};
        // With 31 days a row has 36 cells, so the totals start at index 33.
        const int firstTotal = int(cells.size()) - 3;
        // A total whose text is empty gets no number, so its cell stays blank. Rounding keeps one
        // decimal: 15.46 becomes 155 / 10 = 15.5.
        for (int t = 0; t < 3; ++t)
            if (!cells[firstTotal + t].isEmpty())
                sheet.setNumber(row, firstTotal + t, std::round(totals[t] * 10) / 10); // as shown: 15,5
        ++row;
    }
    // After the loop, row points just below the last person and is left blank before the legend:
    // 20 people fill rows 5 to 24, 25 is empty and the legend goes into 26.
    sheet.setText(row, 0, QString());
    sheet.setText(row + 1, 0, kLegend);
    exportExcelBold(sheet, kHeaderRow, int(headers.size()));
    const auto bytes = book.toBytes();
    if (!bytes)
        return u"Не удалось собрать файл."_s;
    const QString path = FileDialogs::current().saveFile(
        context, u"Сохранить табель"_s, HrTabExport::_fileBase(dept, year, month) + u".xlsx"_s,
        u"Excel (*.xlsx)"_s);
    if (path.isEmpty())
        return std::nullopt;
    // Always written whole: an export whose hours changed but not their length must not keep the old figures.
    if (const auto failed = writeWholeFile(path, *bytes))
        return u"Не удалось сохранить файл.\n"_s + *failed;
    return u"Табель выгружен: "_s + QString::number(tab.employees.size()) + u" чел."_s;
}

// exportSafeName runs over the whole assembled name, department included; the caller appends the
// extension afterwards.
QString HrTabExport::_fileBase(const QString &dept, int year, int month)
{
    return exportSafeName(u"КВИЛМО-2_Табель_"_s + dept + u"_"_s + hrMonthName(month) + u"_"_s +
                          QString::number(year));
}
