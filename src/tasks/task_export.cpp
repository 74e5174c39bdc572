/*
 * Turns a list of supply tasks into a printable HTML table or an XLSX workbook. Both outputs take
 * their cell texts from taskExportRow, so paper and sheet agree; the workbook then swaps the
 * non-empty texts of numeric columns for the raw values behind them. Columns are matched purely by
 * position across the headings, the numeric flags, the row texts and the number lookup. The print
 * and save entry points refuse an empty list first, build the whole output in memory, and only
 * then open the document or ask for a path.
 */
#include "tasks/task_export.h"

#include "core/platform/file_dialogs.h"
#include "core/records/desk_task.h"
#include "shared/export_brand.h"
#include "shared/money.h"
#include "shared/print/private_document.h"
#include "shared/xlsx/xlsx_writer.h"

#include <QDateTime>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cmath>

using namespace Qt::StringLiterals;
using TaskExport::_dmyMs;
using TaskExport::_dmyYmd;
using TaskExport::_money;

namespace {

const auto kTitle = u"РЕЕСТР ЗАДАЧ СНАБЖЕНИЯ"_s;
// Adding, removing or moving a column means changing headings(), kNumeric, taskExportRow, numberOf
// and the money column bounds together; the share columns start right after this count.
constexpr int kColumns = 19;

const QStringList &headings()
{
    static const QStringList list{
        u"№"_s,         u"№ задачи"_s,     u"Создана"_s,       u"Задача"_s,   u"Заказчик"_s,
        u"Проект"_s,    u"Поставщик"_s,    u"Плательщик"_s,    u"Автор"_s,    u"Исполнитель"_s,
        u"Статус"_s,    u"Сумма счёта"_s,  u"К оплате"_s,      u"Оплачено"_s, u"Валюта"_s,
        u"Приход, %"_s, u"Документы, %"_s, u"Дата доставки"_s, u"Дедлайн"_s};
    return list;
}

// Right-aligned, unwrapped cells, and number cells in the workbook: the running number, the task number, the
// three amounts, the two percentages.
constexpr std::array<bool, kColumns> kNumeric{true,  true,  false, false, false, false, false,
                                              false, false, false, false, true,  true,  true,
                                              false, true,  true,  false, false};

const char *const kCss[] = {
    "@page{size:A4 landscape;margin:8mm;}",
    "body{font-family:Arial,sans-serif;font-size:8pt;color:#000;}",
    nullptr, // the brand frame's own rules
    "table.reg{border-collapse:collapse;width:100%;}",
    "table.reg th,table.reg td{border:1px solid #888;padding:2px 3px;text-align:left;vertical-align:top;}",
    "table.reg th{background:#eee;font-size:7.5pt;}",
    "table.reg td.num{text-align:right;white-space:nowrap;}",
    "thead{display:table-header-group;}",
    "tr{page-break-inside:avoid;}",
};

// The null entry in kCss marks where the brand rules go, so the table rules after it can override
// them at equal specificity.
QString registryCss()
{
    QString css;
    for (const char *rule : kCss)
        css += rule ? QString::fromLatin1(rule) : exportBrandCss();
    return css;
}

// The workbook is for counting: the numeric columns go out as numbers, the amounts shown to the kopeck.
constexpr int kFirstMoneyColumn = 11; // "Сумма счёта", "К оплате", "Оплачено"
constexpr int kLastMoneyColumn = 13;

// A report over one project counts each task at its share of it: the workbook then carries the share and the
// shared amounts beside the whole ones, so that the columns sum to the screen's figures.
const QStringList kShareHeadings{u"Доля проекта, %"_s, u"Сумма счёта (доля)"_s, u"Оплачено (доля)"_s};
constexpr double kWholeShare = 99.995; // a share shown as 100 % is the whole task

bool countsShares(const QList<DeskTask> &tasks)
{
    return std::any_of(tasks.begin(), tasks.end(),
                       [](const DeskTask &task) { return task.share < kWholeShare; });
}

// The screen's totals stand in a block of their own right of the rows, past one empty column: under the rows
// they would sit in a column of amounts and add counts to its sum.
constexpr int kTotalsGap = 1;
const auto kTotalsHeading = u"Итоги"_s;

// The number a numeric column holds; asked only where its text is not empty.
double numberOf(const DeskTask &task, int index, int column)
{
    switch (column) {
    case 0:
        return index;
    case 1:
        return double(task.quilmoNum);
    case 11:
        return task.summaScheta;
    case 12:
        return task.summaKOplate;
    case 13:
        return task.paid;
    case 15:
        return task.deliveryPercent;
    // Column 16, the documents percentage, lands here: it is the one numeric column without a case
    // of its own, so a new numeric column needs its own case.
    default:
        return task.docsPercent;
    }
}

void writeRow(Xlsx::Sheet &sheet, int row, const DeskTask &task, int index, bool shares)
{
    const QStringList cells = taskExportRow(task, index);
    for (int column = 0; column < kColumns; ++column) {
        // An empty text in a numeric column marks an absent value, such as a zero amount or a task
        // number below 1, and stays blank instead of becoming a 0. Percentages are never blank, so
        // 0 % goes out as a number.
        if (!kNumeric[column] || cells[column].isEmpty()) {
            sheet.setText(row, column, cells[column]);
            continue;
        }
        const bool money = column >= kFirstMoneyColumn && column <= kLastMoneyColumn;
        sheet.setNumber(row, column, numberOf(task, index, column),
                        money ? Xlsx::kMoneyCell : Xlsx::CellStyle{});
    }
    if (!shares)
        return;
    // The share columns take indices 19, 20 and 21, in the order of kShareHeadings.
    sheet.setNumber(row, kColumns, task.share);
    // A cancelled task adds nothing to the invoices of the project, as on the screen.
    if (!task.isCancelled() && std::isfinite(task.summaSchetaShare))
        sheet.setNumber(row, kColumns + 1, task.summaSchetaShare, Xlsx::kMoneyCell);
    // Unlike the invoice share, the paid share is written for cancelled tasks too. A value that is
    // not finite leaves its cell unset.
    if (std::isfinite(task.paidShare))
        sheet.setNumber(row, kColumns + 2, task.paidShare, Xlsx::kMoneyCell);
}

QString printFailure(const QString &reason)
{
    return u"Не удалось подготовить список к печати.\n"_s + reason;
}

} // namespace

QString TaskExport::_dmyMs(qint64 ms)
{
    // The day depends on the machine's time zone: the same instant near midnight can print as two
    // different dates on two machines.
    return ms < 1 ? QString() : QDateTime::fromMSecsSinceEpoch(ms).date().toString(u"dd.MM.yyyy"_s);
}

QString TaskExport::_money(double amount)
{
    return amount == 0 ? QString() : moneyFull(amount);
}

QString TaskExport::_dmyYmd(const QString &text)
{
    const QStringList parts = text.trimmed().split(u'-');
    // "2024-03-05" splits into three parts and comes back as "05.03.2024"; an empty date gives a
    // single part and returns empty.
    if (parts.size() != 3)
        return text;
    return parts[2] + u'.' + parts[1] + u'.' + parts[0];
}

// The order here must follow headings(). Amounts go through _money, so an unpaid task shows an
// empty cell, while the percentages print "0".
QStringList taskExportRow(const DeskTask &task, int index)
{
    return {QString::number(index),
            task.quilmoNum >= 1 ? QString::number(task.quilmoNum) : QString(),
            _dmyMs(task.createdAt),
            task.title,
            task.zakazchik,
            task.proekt,
            task.supplier,
            task.payer,
            task.authorName,
            task.assigneeName,
            task.statusLabel(),
            _money(task.summaScheta),
            _money(task.summaKOplate),
            _money(task.paid),
            task.currency,
            QString::number(task.deliveryPercent),
            QString::number(task.docsPercent),
            _dmyYmd(task.deliveryDate),
            _dmyMs(task.deadline)};
}

QString taskExportSubtitle(int count, const QString &actorEmail, const QString &selection)
{
    return exportSubtitle({selection.trimmed(), u"Задач: "_s + QString::number(count),
                           u"Сформировано "_s + exportStampTime(), actorEmail});
}

QString buildTasksRegistryHtml(const ExportBrand &brand, const QList<DeskTask> &tasks,
                               const QString &actorEmail, const QString &selection)
{
    QString html;
    // Only an allocation estimate, about 1024 characters a task: 100 tasks reserve 104448. Longer
    // texts still fit, as the string grows.
    html.reserve(2048 + tasks.size() * 1024);
    html += u"<!DOCTYPE html><html lang=\"ru\"><head><meta charset=\"utf-8\"><title>"_s +
            exportHtmlTitle(kTitle) + u"</title><style>"_s + registryCss() + u"</style></head><body>"_s;
    html += exportBrandHtml(brand, kTitle, taskExportSubtitle(int(tasks.size()), actorEmail, selection));
    html += u"<table class=\"reg\"><thead><tr>"_s;
    for (const QString &heading : headings())
        html += u"<th>"_s + exportEsc(heading) + u"</th>"_s;
    html += u"</tr></thead><tbody>"_s;
    for (qsizetype i = 0; i < tasks.size(); ++i) {
        const QStringList cells = taskExportRow(tasks[i], int(i) + 1);
        html += u"<tr>"_s;
        for (int column = 0; column < kColumns; ++column) {
            html += kNumeric[column] ? u"<td class=\"num\">"_s : u"<td>"_s;
            // Task texts are typed by people, so each cell is escaped before it joins the markup.
            html += exportEsc(cells[column]) + u"</td>"_s;
        }
        html += u"</tr>"_s;
    }
    html += u"</tbody></table></body></html>"_s;
    return html;
}

QString tasksExcelName(const QString &selection)
{
    const QString chosen = selection.isEmpty() ? QString() : selection + u'_';
    // The name is cleaned after joining, so the selection text passes through exportSafeName as
    // well.
    return exportSafeName(u"КВИЛМО-2_Реестр_задач_"_s + chosen + exportStamp() + u".xlsx"_s);
}

// The list and strings come by value because a coroutine may outlive the caller's own copies while
// it is suspended.
QCoro::Task<std::optional<QString>> printTasksRegistry(QList<DeskTask> tasks, QString actorEmail,
                                                       QString selection)
{
    if (tasks.isEmpty())
        co_return u"Список пуст — печатать нечего."_s;
    const QByteArray html =
        buildTasksRegistryHtml(ExportBrand::load(), tasks, actorEmail, selection).toUtf8();
    // A returned value is the reason of a failure; an empty optional means the document was
    // opened.
    if (const auto failed = co_await openPrivateDocument(u"quilmo_reestr_zadach_"_s, u".html"_s, html))
        co_return printFailure(*failed);
    co_return std::nullopt;
}

std::optional<QByteArray> tasksWorkbook(const QList<DeskTask> &tasks, const QString &actorEmail,
                                        const QString &selection, const QList<TaskExportTotal> &totals)
{
    Xlsx::Workbook workbook;
    Xlsx::Sheet &sheet = workbook.addSheet(u"Задачи"_s);
    exportExcelHead(sheet, kTitle, taskExportSubtitle(int(tasks.size()), actorEmail, selection));
    // Rows count from 0, so the head fills 0 to 3, the headings stand in 4 and the first task in
    // 5.
    const int headRow = 4; // below the four rows of the brand head
    const bool shares = countsShares(tasks);
    const QStringList heads = shares ? headings() + kShareHeadings : headings();
    for (int column = 0; column < heads.size(); ++column)
        sheet.setText(headRow, column, heads[column]);
    exportExcelBold(sheet, headRow, int(heads.size()));
    for (qsizetype i = 0; i < tasks.size(); ++i)
        writeRow(sheet, headRow + 1 + int(i), tasks[i], int(i) + 1, shares);
    if (!totals.isEmpty()) {
        // With 19 headings the captions go to column 20 and the values to 21; with the three share
        // columns they move to 23 and 24.
        const int caption = int(heads.size()) + kTotalsGap;
        sheet.setText(headRow, caption, kTotalsHeading, {.bold = true});
        int row = headRow + 1;
        for (const TaskExportTotal &total : totals) {
            sheet.setText(row, caption, total.caption, {.bold = true});
            sheet.setNumber(row, caption + 1, total.value,
                            total.money ? Xlsx::kMoneyCell : Xlsx::CellStyle{});
            ++row;
        }
    }
    std::optional<QByteArray> bytes = workbook.toBytes();
    // Empty output counts as a failure too, so callers need to check only the optional.
    return bytes && !bytes->isEmpty() ? bytes : std::nullopt;
}

std::optional<TaskExportOutcome> saveTasksExcel(QWidget *context, const QList<DeskTask> &tasks,
                                                const QString &actorEmail, const QString &selection,
                                                const QList<TaskExportTotal> &totals)
{
    if (tasks.isEmpty())
        return TaskExportOutcome{false, u"Список пуст — выгружать нечего."_s};
    // Encoding comes before the dialog, so nobody picks a path for a workbook that could not be
    // built.
    const std::optional<QByteArray> bytes = tasksWorkbook(tasks, actorEmail, selection, totals);
    if (!bytes)
        return TaskExportOutcome{false, u"Не удалось собрать файл."_s};

    const QString path = FileDialogs::current().saveFile(context, u"Сохранить реестр задач"_s,
                                                         tasksExcelName(selection), u"Excel (*.xlsx)"_s);
    if (path.isEmpty())
        return std::nullopt;
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed or
    // short write leaves an existing registry as it was. The checks run in this order and stop at
    // the first failure, whose text errorString() then gives.
    if (!file.open(QIODevice::WriteOnly) || file.write(*bytes) != bytes->size() || !file.commit())
        return TaskExportOutcome{false, u"Не удалось сохранить файл.\n"_s + file.errorString()};
    return TaskExportOutcome{true, u"Выгружено задач: "_s + QString::number(tasks.size()) + u'.'};
}
