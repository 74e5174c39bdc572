/*
 * Builds the HTML documents for one person's vacation and for the whole plan, and hands them to
 * the private document opener. Both go the same way: documentHead with the style sheet, the brand
 * block, the content with its year grids, then documentEnd with the closing note. _vacYearGrid and
 * _vacMonthTable know nothing of people; they ask a VacDayCell about each day, and the class word
 * it returns picks a colour in _vacCss. The cell functions and the subtitle also serve the
 * workbook, so a change here shows there too.
 */
#include "hr/hr_vac_export.h"

#include "hr/hr_staff_api.h"
#include "hr/hr_tab_marks.h"
#include "shared/export_brand.h"
#include "shared/print/private_document.h"

using namespace Qt::StringLiterals;

namespace {

const auto kPersonTitle = u"ПЛАН ОТПУСКА"_s;
const auto kPlanTitle = u"ПЛАН ОТПУСКОВ"_s;
const auto kOverviewHeading = u"Сводно: сколько человек в отпуске в каждый день"_s;

// The sizes that differ between one person's sheet and the plan's.
struct CssSizes
{
    const char *cell;
    const char *cellFont;
    const char *monthName;
    const char *weekdays;
    const char *right;
    const char *below;
    const char *heading;
    const char *line;
};
// Values go by position, so their order must match the fields of CssSizes.
constexpr CssSizes kBig{"7mm", "9pt", "9.5pt", "7.5pt", "4mm", "3mm", "11pt", "9.5pt"};
constexpr CssSizes kSmall{"4.1mm", "6.5pt", "7pt", "5.5pt", "2mm", "1.5mm", "9.5pt", "8pt"};

QString div(const QString &cls, const QString &html)
{
    // Neither argument is escaped, as html is often markup already; callers pass record texts
    // through exportEsc first.
    return u"<div class=\""_s + cls + u"\">"_s + html + u"</div>"_s;
}

QString documentHead(const QString &title, bool big, const QDateTime &at)
{
    return u"<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\"><title>"_s +
           exportHtmlTitle(title, at) + u"</title><style>"_s + _vacCss(big) + u"</style></head><body>"_s;
}

QString documentEnd()
{
    return div(u"legend"_s, exportEsc(QString::fromUtf8(kVacClosingNote))) + u"</body></html>"_s;
}

QString segmentsTable(const VacRow &row)
{
    QString html = u"<table class=\"segs\"><tr><th>С</th><th>По</th><th>Дней</th><th>Примечание</th></tr>"_s;
    // Dates that do not read are shown as written, so they are escaped like the note.
    for (const VacSeg &seg : row.segments)
        html += u"<tr><td>"_s + exportEsc(vacHuman(seg.from)) + u"</td><td>"_s + exportEsc(vacHuman(seg.to)) +
                u"</td><td>"_s + QString::number(seg.days) + u"</td><td>"_s + exportEsc(seg.note) +
                u"</td></tr>"_s;
    // The total is the row's own plannedDays, not a sum made here.
    return html + u"<tr><td colspan=\"2\"><b>Всего</b></td><td><b>"_s + QString::number(row.plannedDays) +
           u"</b></td><td></td></tr></table>"_s;
}

// Hands the document to the browser from a folder only this user can read: names, departments and vacation
// dates are nobody else's business on a shared machine.
QCoro::Task<std::optional<QString>> openDocument(QString stem, QString html, QString failureText)
{
    // The parameters are taken by value so that they live in the coroutine while it waits;
    // references could dangle once the caller moves on. A value from the opener is its error text,
    // shown under the caller's own line.
    if (const auto failed = co_await openPrivateDocument(stem, u".html"_s, html.toUtf8()))
        co_return failureText + u"\n"_s + *failed;
    co_return std::nullopt;
}

} // namespace

VacDayCell vacOwnDays(const VacRow &row)
{
    // The keys are worked out once and owned by the closure, so a calendar asks about 365 days
    // without reading the segments again, and the function may outlive the row.
    return [keys = vacDayKeys(row)](const QDate &day) -> std::optional<VacDayMark> {
        if (!keys.contains(HrEmployee::toIso(day)))
            return std::nullopt;
        return VacDayMark{u"on"_s, day.day()};
    };
}

VacDayCell vacOverviewDays(const QList<VacRow> &rows)
{
    // Holds its own lookup, so the rows need not outlive it. Only the number of people per day is
    // used, not who they are.
    return [who = vacWhoByDay(rows)](const QDate &day) -> std::optional<VacDayMark> {
        const auto found = who.constFind(HrEmployee::toIso(day));
        if (found == who.cend() || found->isEmpty())
            return std::nullopt;
        const int count = int(found->size());
        // The class stops at c3 but the number does not: 5 people give a c3 cell showing 5.
        return VacDayMark{count == 1 ? u"c1"_s : count == 2 ? u"c2"_s : u"c3"_s, count};
    };
}

QString vacExportSubtitle(int people, int plannedDays, const QString &generatedBy, const QString &deptFilter,
                          int year, const QDateTime &at)
{
    // The department and the author are left out when empty, so the line has no label without a
    // value.
    QStringList parts{u"Год: "_s + QString::number(year)};
    if (!deptFilter.isEmpty())
        parts << u"Участок: "_s + deptFilter;
    parts << u"Сотрудников: "_s + QString::number(people)
          << u"Намечено дней: "_s + QString::number(plannedDays);
    if (!generatedBy.isEmpty())
        parts << u"Сформировал: "_s + generatedBy;
    parts << u"Дата: "_s + exportStamp(at);
    return parts.join(u" · "_s);
}

QString _vacMonthTable(int year, int month, const VacDayCell &cell)
{
    const QDate first(year, month, 1);
    QString html = u"<table class=\"mo\"><tr><th class=\"mn\" colspan=\"7\">"_s + hrMonthName(month) +
                   u"</th></tr><tr>"_s;
    for (int w = 1; w <= 7; ++w)
        html += u"<th class=\"wd\">"_s + hrWeekdayShort(w) + u"</th>"_s;
    html += u"</tr><tr>"_s;
    // Counts the cells written, blanks and days alike; both the row breaks and the closing blanks
    // depend on it.
    int filled = 0;
    // A month starting on Wednesday (dayOfWeek 3) gets two blanks, for Monday and Tuesday.
    for (int i = 1; i < first.dayOfWeek(); ++i, ++filled)
        html += u"<td class=\"nd\"></td>"_s;
    for (int d = 1; d <= first.daysInMonth(); ++d, ++filled) {
        // A new row opens just before the day that needs it. After two blanks, day 6 comes with
        // filled at 7 and starts the second week. The check for 0 keeps a month that starts on
        // Monday from getting an empty first row.
        if (filled > 0 && filled % 7 == 0)
            html += u"</tr><tr>"_s;
        const QDate day(year, month, d);
        // Calling an empty std::function throws, so without one each day is plain.
        const auto mark = cell ? cell(day) : std::nullopt;
        QString cls = u"d"_s;
        if (mark)
            cls += u" "_s + exportEsc(mark->kind);
        // Added to marked days too; the style sheet settles which colour wins.
        if (day.dayOfWeek() >= 6)
            cls += u" we"_s;
        html += u"<td class=\""_s + cls + u"\">"_s + QString::number(mark ? mark->number : d) + u"</td>"_s;
    }
    // Completes the last week: two blanks and 31 days make 33 cells, so two more follow. A full
    // last row gets none.
    for (; filled % 7 != 0; ++filled)
        html += u"<td class=\"nd\"></td>"_s;
    return html + u"</tr></table>"_s;
}

QString _vacYearGrid(int year, int monthsPerRow, const VacDayCell &cell)
{
    // Zero would divide by zero in the remainders below; anything under 1 becomes one month per
    // row.
    const int k = std::max(1, monthsPerRow);
    QString html = u"<table class=\"yr\">"_s;
    for (int m = 1; m <= 12; ++m) {
        if ((m - 1) % k == 0)
            html += u"<tr>"_s;
        html += u"<td>"_s + _vacMonthTable(year, m, cell) + u"</td>"_s;
        // December closes its row even when k does not divide 12: with 5 per row the last one
        // holds only two months.
        if (m % k == 0 || m == 12)
            html += u"</tr>"_s;
    }
    return html + u"</table>"_s;
}

QString _vacCss(bool big)
{
    const CssSizes &s = big ? kBig : kSmall;
    const auto q = [](const char *v) { return QString::fromLatin1(v); };
    // The call to arg belongs to the last literal alone, so percent signs in the brand styles are
    // not taken for placeholders. The order of rules matters: on, c1, c2 and c3 come after we with
    // equal weight, so a marked weekend gets the mark's colour. The tbody in the yr selector is
    // added by the browser when it reads the table, and the child steps keep the padding off the
    // cells of the month tables inside. The exact colour adjustment asks the browser to print the
    // backgrounds, which carry the marks.
    return u"@page{size:A4 portrait;margin:9mm;}"
           "*{-webkit-print-color-adjust:exact;print-color-adjust:exact;}"
           "body{font-family:Arial,sans-serif;font-size:9pt;color:#000;}"_s +
           exportBrandCss() +
           u"table.yr{border-collapse:separate;border-spacing:0;}"
           "table.yr>tbody>tr>td{vertical-align:top;padding:0 %1 %2 0;}"
           "table.mo{border-collapse:collapse;}"
           "table.mo th.mn{font-size:%3;font-weight:bold;text-align:left;padding:0 0 0.5mm;}"
           "table.mo th.wd{font-size:%4;font-weight:normal;color:#777;padding:0;}"
           "table.mo td.d{width:%5;height:%5;min-width:%5;text-align:center;vertical-align:middle;"
           "font-size:%6;padding:0;border:0.5pt solid #ddd;}"
           "table.mo td.nd{border:none;}"
           "table.mo td.we{color:#888;}"
           "table.mo td.on{font-weight:bold;color:#000;background:#bfe8c6;border-color:#2f7d32;}"
           "table.mo td.c1{font-weight:bold;color:#000;background:#d9f0dd;border-color:#2f7d32;}"
           "table.mo td.c2{font-weight:bold;color:#000;background:#f6d9a8;border-color:#b86e00;}"
           "table.mo td.c3{font-weight:bold;color:#000;background:#f3b1b3;border-color:#b3151b;}"
           ".dept{font-weight:bold;font-size:10.5pt;background:#eee;padding:1mm 2mm;margin:4mm 0 2mm;}"
           ".emp{page-break-inside:avoid;break-inside:avoid;border-bottom:0.5pt solid #ccc;"
           "padding-bottom:2mm;margin-bottom:2mm;}"
           ".ov{page-break-inside:avoid;break-inside:avoid;}"
           ".eh{font-size:%7;margin:1.5mm 0 1mm;}"
           ".ed{font-size:%8;margin:0 0 1.5mm;}"
           "table.segs{border-collapse:collapse;margin:2mm 0 3mm;}"
           "table.segs th,table.segs td{border:0.5pt solid #999;padding:1mm 2.5mm;text-align:left;}"
           "table.segs th{background:#eee;}"
           ".legend{font-size:8pt;margin-top:3mm;color:#333;}"_s.arg(q(s.right), q(s.below), q(s.monthName),
                                                                     q(s.weekdays), q(s.cell), q(s.cellFont),
                                                                     q(s.heading), q(s.line));
}

QString buildVacPersonHtml(const ExportBrand &brand, const QString &generatedBy, const VacRow &row, int year,
                           const QDateTime &at)
{
    // Made once, so the subtitle and the balance line give the same moment.
    const QString today = exportStamp(at);
    QStringList subtitle{row.fio};
    if (!row.position.isEmpty())
        subtitle << row.position;
    // A blank department is no department: the plan lists such people "Без участка" too.
    if (const QString dept = row.dept.trimmed(); !dept.isEmpty())
        subtitle << u"Участок: "_s + dept;
    subtitle << u"Год: "_s + QString::number(year);
    if (!generatedBy.isEmpty())
        subtitle << u"Сформировал: "_s + generatedBy;
    subtitle << u"Дата: "_s + today;

    QString html = documentHead(kPersonTitle + u" — "_s + row.fio, true, at);
    html += exportBrandHtml(brand, u"ПЛАН ОТПУСКА СОТРУДНИКА"_s, subtitle.join(u" · "_s), at);
    QString left = u"<b>"_s +
                   exportEsc(u"Остаток отпуска на "_s + today + u": "_s +
                             HrEmployee::showDays(row.vacationLeft) + u" дн."_s) +
                   u"</b>"_s;
    // The second balance is shown only when the row has one, next to the date of firstFrom.
    if (row.vacationOnStart)
        left += exportEsc(u" · к "_s + vacHuman(row.firstFrom) + u" накопится "_s +
                          HrEmployee::showDays(*row.vacationOnStart) + u" дн."_s);
    html += div(u"eh"_s, left);
    html += row.segments.isEmpty()
                ? div(u"ed"_s, u"Отпуск на "_s + QString::number(year) + u" год не намечен."_s)
                : segmentsTable(row);
    // Four months in a row, so three rows, at the larger sizes chosen by the true given to
    // documentHead.
    html += _vacYearGrid(year, 4, vacOwnDays(row));
    return html + documentEnd();
}

QString buildVacPlanHtml(const ExportBrand &brand, const QString &generatedBy, const QList<VacRow> &rows,
                         const QString &deptFilter, int year, const QDateTime &at)
{
    int planned = 0;
    for (const VacRow &row : rows)
        planned += row.plannedDays;
    QString html = documentHead(kPlanTitle, false, at);
    // A rough size, about 24000 characters per person and 60000 for the rest, to avoid repeated
    // growing. A longer document still fits, as the string grows when needed.
    html.reserve(int(rows.size()) * 24000 + 60000);
    html +=
        exportBrandHtml(brand, kPlanTitle,
                        vacExportSubtitle(int(rows.size()), planned, generatedBy, deptFilter, year, at), at);
    // The ov block keeps the heading and its calendar on one page where the browser can.
    html += div(u"ov"_s, div(u"dept"_s, kOverviewHeading) + _vacYearGrid(year, 6, vacOverviewDays(rows)));
    for (const VacGroup &group : vacGroups(rows)) {
        html += div(u"dept"_s,
                    exportEsc(group.name) + u" — "_s + QString::number(group.rows.size()) + u" чел."_s);
        // The group holds indexes into this same list, so rows must not be reordered between
        // grouping and reading.
        for (int i : group.rows) {
            const VacRow &row = rows.at(i);
            QString heading = u"<b>"_s + exportEsc(row.fio) + u"</b>"_s;
            if (!row.position.isEmpty())
                heading += u" — "_s + exportEsc(row.position);
            // The emp block asks the browser not to split a person between two pages, so the name
            // stays with the calendar.
            html += u"<div class=\"emp\">"_s + div(u"eh"_s, heading) +
                    div(u"ed"_s, exportEsc(_vacSegsLine(row))) + _vacYearGrid(year, 6, vacOwnDays(row)) +
                    u"</div>"_s;
        }
    }
    return html + documentEnd();
}

QCoro::Task<std::optional<QString>> printVacPerson(VacRow row, QString generatedBy, int year)
{
    // The page is complete before the first wait, so later changes to the plan cannot reach it.
    const QString html = buildVacPersonHtml(ExportBrand::load(), generatedBy, row, year);
    co_return co_await openDocument(u"quilmo_otpusk_"_s, html, u"Не удалось подготовить отпуск к печати."_s);
}

QCoro::Task<std::optional<QString>> printVacPlan(QList<VacRow> rows, QString generatedBy, QString deptFilter,
                                                 int year)
{
    // Refused before the brand is loaded or anything is written; the text goes back to the caller
    // to show.
    if (rows.isEmpty())
        co_return u"В плане никого нет — печатать нечего."_s;
    const QString html = buildVacPlanHtml(ExportBrand::load(), generatedBy, rows, deptFilter, year);
    co_return co_await openDocument(u"quilmo_plan_otpuskov_"_s, html,
                                    u"Не удалось подготовить план к печати."_s);
}
