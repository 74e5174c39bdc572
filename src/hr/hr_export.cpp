#include "hr/hr_export.h"

#include "core/platform/file_dialogs.h"
#include "core/platform/whole_file_write.h"
#include "shared/export_brand.h"
#include "shared/money.h"
#include "shared/print/private_document.h"
#include "shared/xlsx/xlsx_writer.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const auto kTitle = u"РЕЕСТР СОТРУДНИКОВ"_s;
// The three pay columns stand at these places of the full row.
constexpr qsizetype kPayFirst = 11;
constexpr qsizetype kPayCount = 3;
constexpr qsizetype kColumns = 17;
constexpr qsizetype kRateColumn =
    12; // "Ставка / оклад, руб.", then the official salary and the days of leave
// The workbook is for counting, and an hourly rate summed with monthly salaries means nothing: there the one
// column of the print stands as two, the hourly rates and the monthly salaries, each a number column.
const QStringList kExcelRateHeaders{u"Ставка за час, руб."_s, u"Оклад за месяц, руб."_s};
// Below the four rows of the branded head.
constexpr int kHeaderRow = 4;

QString orDash(const QString &text)
{
    return text.isEmpty() ? u"—"_s : text;
}

QString positiveMoney(const Api::Read<double> &amount)
{
    return amount && *amount > 0 ? moneyFull(*amount) : u"—"_s;
}

QStringList withoutPay(QStringList row, bool withPay)
{
    if (!withPay)
        row.remove(kPayFirst, kPayCount);
    return row;
}

// The numbers behind the row's figures, where it shows one: the rate and the official salary (amounts) and
// the days of leave left, so that the workbook's columns sum.
struct Figure
{
    double value = 0;
    bool money = false;
};

QList<std::optional<Figure>> rowFigures(const HrEmployee &e, bool withPay)
{
    QList<std::optional<Figure>> figures(kColumns);
    // A figure that did not read stays out of the column's sum, as it stays out of the screen's.
    if (e.rate && *e.rate > 0)
        figures[kRateColumn] = Figure{*e.rate, true};
    if (e.officialSalary && *e.officialSalary > 0)
        figures[kRateColumn + 1] = Figure{*e.officialSalary, true};
    if (!e.hireDate.isEmpty() && e.vacationLeft)
        figures[kRateColumn + 2] = Figure{std::round(*e.vacationLeft * 100) / 100 + 0.0}; // as shown: 12,35
    if (!withPay)
        figures.remove(kPayFirst, kPayCount);
    return figures;
}

// A row of the print as the workbook holds it: with pay, the rate goes to the hourly column for hourly pay
// and to the salary column for any other mode (as the card names it), the other of the two left empty.
template <typename Cell> QList<Cell> excelSplit(QList<Cell> row, const HrEmployee &e, bool withPay)
{
    if (!withPay)
        return row;
    const bool hourly = e.payMode.trimmed() == u"hour";
    row.insert(hourly ? kRateColumn + 1 : kRateColumn, Cell{});
    return row;
}

QStringList excelHeaders(bool withPay)
{
    QStringList headers = hrExportHeaders(withPay);
    if (withPay) {
        headers.replace(kRateColumn, kExcelRateHeaders[0]);
        headers.insert(kRateColumn + 1, kExcelRateHeaders[1]);
    }
    return headers;
}

QString writeFailure(const QString &reason)
{
    return u"Не удалось подготовить список к печати.\n"_s + reason;
}

} // namespace

QStringList hrExportHeaders(bool withPay)
{
    return withoutPay({u"Табельный номер"_s, u"ФИО"_s, u"Дата рождения"_s, u"Должность"_s, u"Разряд"_s,
                       u"Участок"_s, u"График работы"_s, u"Непосредственный руководитель"_s, u"Дата приёма"_s,
                       u"Дата официального приёма"_s, u"Официально"_s, u"Способ оплаты"_s,
                       u"Ставка / оклад, руб."_s, u"Официальная зарплата, руб."_s, u"Остаток отпуска, дней"_s,
                       u"Телефон"_s, u"Статус"_s},
                      withPay);
}

QStringList hrExportRow(const HrEmployee &e, bool withPay)
{
    return withoutPay({orDash(e.tabNum), e.fio, HrEmployee::showDate(e.birthDate), orDash(e.position),
                       orDash(e.razryad), orDash(e.dept), e.scheduleShown(), e.chiefShown(),
                       HrEmployee::showDate(e.hireDate),
                       e.official ? HrEmployee::showDate(e.officialDate) : u"не оформлен"_s,
                       e.official ? u"да"_s : u"нет"_s, hrPayModeText(e.payMode), positiveMoney(e.rate),
                       positiveMoney(e.officialSalary),
                       e.hireDate.isEmpty() ? u"—"_s : HrEmployee::showDays(e.vacationLeft), orDash(e.phone),
                       e.isFired() ? u"уволен"_s : u"работает"_s},
                      withPay);
}

QString hrExportSubtitle(int count, const QString &actorEmail, const QString &dept, const QDateTime &at)
{
    const QString deptPart = dept.trimmed().isEmpty() ? QString() : u"Участок: "_s + dept.trimmed();
    return exportSubtitle({deptPart, u"Всего: "_s + QString::number(count),
                           u"Сформировано "_s + exportStampTime(at), actorEmail});
}

QString hrPayModeText(const QString &payMode)
{
    const QString mode = payMode.trimmed();
    if (mode == u"calendar")
        return u"оклад"_s;
    if (mode == u"hour")
        return u"почасовая"_s;
    return u"—"_s;
}

QString buildHrRegistryHtml(const ExportBrand &brand, const QList<HrEmployee> &records,
                            const QString &actorEmail, const HrExportScope &scope, const QDateTime &at)
{
    QString html;
    html.reserve(4096 + records.size() * 600);
    html += u"<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\"><title>"_s;
    html += exportHtmlTitle(kTitle, at);
    html += u"</title><style>@page{size:A4 landscape;margin:10mm;}"
            u"body{font-family:Arial,sans-serif;font-size:9pt;color:#000;}"_s;
    html += exportBrandCss();
    html += u"table.reg{border-collapse:collapse;width:100%;}"
            u"table.reg th,table.reg td{border:1px solid #888;padding:2px 4px;text-align:left;"
            u"vertical-align:top;}"
            u"table.reg th{background:#eee;font-size:8pt;}thead{display:table-header-group;}"
            u"tr{page-break-inside:avoid;}.fired{color:#777;}</style></head><body>"_s;
    html +=
        exportBrandHtml(brand, kTitle, hrExportSubtitle(int(records.size()), actorEmail, scope.dept, at), at);
    html += u"<table class=\"reg\"><thead><tr>"_s;
    for (const QString &header : hrExportHeaders(scope.withPay))
        html += u"<th>"_s + exportEsc(header) + u"</th>"_s;
    html += u"</tr></thead><tbody>"_s;
    for (const HrEmployee &e : records) {
        html += e.isFired() ? u"<tr class=\"fired\">"_s : u"<tr>"_s;
        for (const QString &cell : hrExportRow(e, scope.withPay))
            html += u"<td>"_s + exportEsc(cell) + u"</td>"_s;
        html += u"</tr>"_s;
    }
    html += u"</tbody></table></body></html>"_s;
    return html;
}

QCoro::Task<std::optional<QString>> printHrRegistry(QList<HrEmployee> records, QString actorEmail,
                                                    HrExportScope scope)
{
    if (records.isEmpty())
        co_return u"Список пуст — печатать нечего."_s;
    // The list holds birth dates, phones and pay: it goes where only this user can read it.
    const QString html = buildHrRegistryHtml(ExportBrand::load(), records, actorEmail, scope);
    if (const auto failed =
            co_await openPrivateDocument(u"quilmo_reestr_sotrudnikov_"_s, u".html"_s, html.toUtf8()))
        co_return writeFailure(*failed);
    co_return std::nullopt;
}

std::optional<QString> saveHrExcel(QWidget *context, const QList<HrEmployee> &records,
                                   const QString &actorEmail, const HrExportScope &scope)
{
    if (records.isEmpty())
        return u"Список пуст — выгружать нечего."_s;
    Xlsx::Workbook book;
    Xlsx::Sheet &sheet = book.addSheet(u"Сотрудники"_s);
    exportExcelHead(sheet, kTitle, hrExportSubtitle(int(records.size()), actorEmail, scope.dept));
    const QStringList headers = excelHeaders(scope.withPay);
    const int headerRow = kHeaderRow;
    for (int c = 0; c < headers.size(); ++c)
        sheet.setText(headerRow, c, headers[c]);
    int row = headerRow + 1;
    for (const HrEmployee &e : records) {
        const QStringList cells = excelSplit(hrExportRow(e, scope.withPay), e, scope.withPay);
        const QList<std::optional<Figure>> figures =
            excelSplit(rowFigures(e, scope.withPay), e, scope.withPay);
        for (int c = 0; c < cells.size(); ++c) {
            if (const auto &figure = figures[c])
                sheet.setNumber(row, c, figure->value, figure->money ? Xlsx::kMoneyCell : Xlsx::CellStyle{});
            else
                sheet.setText(row, c, cells[c]);
        }
        ++row;
    }
    exportExcelBold(sheet, headerRow, int(headers.size()));
    const auto bytes = book.toBytes();
    if (!bytes)
        return u"Не удалось собрать файл."_s;
    const QString name = exportSafeName(u"КВИЛМО-2_Реестр_сотрудников_"_s + exportStamp() + u".xlsx"_s);
    const QString path = FileDialogs::current().saveFile(context, u"Сохранить реестр сотрудников"_s, name,
                                                         u"Excel (*.xlsx)"_s);
    if (path.isEmpty())
        return std::nullopt;
    if (const auto failed = writeWholeFile(path, *bytes))
        return u"Не удалось сохранить файл.\n"_s + *failed;
    return u"Выгружено сотрудников: "_s + QString::number(records.size()) + u"."_s;
}
