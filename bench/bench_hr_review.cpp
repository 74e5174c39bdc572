/*
 * Times three independent paths on generated data: parsing a payout workbook against a staff list,
 * exporting a month twice, and painting a pay table. Inputs are built before the clock starts, and
 * one name generator serves them all. Each figure goes through one reporting function that folds
 * its verdict into a shared flag. The exit code needs that flag as well as a successful parse,
 * print and save.
 */
#include "hr/hr_card_pay.h"
#include "hr/hr_tab_export.h"
#include "hr/hr_tab_pay_table.h"
#include "shared/export_brand.h"
#include "shared/print/print_double.h"
#include "shared/xlsx/xlsx_writer.h"
#include "support/recording_file_dialogs.h"

#include "bench_report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QPixmap>
#include <QTemporaryDir>

#include <cstdio>

// The review's heavy paths, in milliseconds: the bank's payout workbook of 3,000 lines matched against 3,000
// employees (budget 100 ms), both exports of a 300-person month (300 ms) and a 300-line pay table painted
// (30 ms).
namespace {

constexpr int kPeople = 3000;
constexpr int kMonthPeople = 300;

// The workbook and the staff list both take their names from here, so line i of one belongs to
// employee i of the other.
QString fioOf(int i)
{
    return QStringLiteral("Сотрудникова%1 Алёна Петровна").arg(i);
}

QByteArray payoutWorkbook()
{
    Xlsx::Workbook book;
    Xlsx::Sheet &sheet = book.addSheet(QStringLiteral("Ведомость"));
    sheet.setText(7, 1, QStringLiteral("Сотрудник"));
    sheet.setText(7, 4, QStringLiteral("Всего включено в ведомости, руб."));
    for (int i = 0; i < kPeople; ++i) {
        // Names go in upper case, unlike the staff list's, so the match has to bridge the
        // difference. Amounts are text with a space between thousands and a decimal comma: i = 123
        // gives "43 223,50".
        sheet.setText(8 + i, 1, fioOf(i).toUpper());
        sheet.setText(8 + i, 4, QStringLiteral("%1 %2,50").arg(10 + i % 90).arg(100 + i % 900));
    }
    // The closing line sits directly under the last person, at row 8 + 3000 = 3008, and names no
    // employee.
    sheet.setText(8 + kPeople, 1, QStringLiteral("Итого"));
    return *book.toBytes();
}

// A month of 31 days with every day of every person filled, some with night hours and marks.
HrTabMonth fullMonth()
{
    QJsonArray employees;
    QJsonArray days;
    for (int i = 0; i < kMonthPeople; ++i) {
        employees << QJsonObject{{QStringLiteral("id"), i + 1},
                                 {QStringLiteral("fio"), fioOf(i)},
                                 {QStringLiteral("tabNum"), QString::number(1000 + i)}};
        for (int d = 1; d <= 31; ++d) {
            QJsonObject day{{QStringLiteral("empId"), i + 1}, {QStringLiteral("ymd"), ymdOf(2026, 1, d)}};
            // Days 7, 14, 21 and 28 carry a mark in place of hours; the other 27 carry 8 hours.
            // Night hours fall on multiples of 5, and no day up to 31 is a multiple of both.
            if (d % 7 == 0)
                day.insert(QStringLiteral("mark"), QStringLiteral("О"));
            else
                day.insert(QStringLiteral("hours"), 8);
            if (d % 5 == 0)
                day.insert(QStringLiteral("nightHours"), 2);
            days << day;
        }
    }
    const QJsonObject answer{{QStringLiteral("ok"), true},
                             {QStringLiteral("sheet"), QJsonObject{{QStringLiteral("id"), 1}}},
                             {QStringLiteral("employees"), employees},
                             {QStringLiteral("days"), days},
                             {QStringLiteral("normHours"), 168}};
    return *HrTabMonth::fromAnswer(answer);
}

bool allWithin = true;

void report(const char *what, qint64 ms, qint64 budget)
{
    // The figure is taken before the flag is consulted. With the operands swapped, one step over
    // budget would short-circuit the later ones and their figures would be lost.
    allWithin = benchFigure(what, double(ms), "ms", double(budget)) && allWithin;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QList<HrEmployee> staff;
    for (int i = 0; i < kPeople; ++i) {
        HrEmployee employee;
        employee.id = i + 1;
        employee.fio = fioOf(i);
        employee.status = i % 10 == 0 ? QStringLiteral("fired") : QStringLiteral("active");
        staff << employee;
    }
    const QByteArray bytes = payoutWorkbook();
    QElapsedTimer clock;
    clock.start();
    const CardPayParse parse = parseCardPayFile(bytes, staff);
    report("payout workbook 3000 x 3000", clock.elapsed(), 100);

    const HrTabMonth month = fullMonth();
    QTemporaryDir dir;
    // Both doubles are in place before the exports run and live until the end of main. The
    // workbook's path lies in the temporary directory, which is removed with its contents on exit.
    PrintDoubleScope print;
    RecordingFileDialogs dialogs;
    dialogs.answer(dir.filePath(QStringLiteral("tab.xlsx")));
    clock.restart();
    // Waits until the printing coroutine has finished, so the time covers the whole job and not
    // just its start.
    const auto printed =
        QCoro::waitFor(printTabMonth(month, QStringLiteral("Участок"), 1, QStringLiteral("a@b"), 2026));
    const qint64 printMs = clock.elapsed();
    clock.restart();
    const auto saved =
        saveTabExcel(nullptr, month, QStringLiteral("Участок"), 1, QStringLiteral("a@b"), 2026);
    const qint64 saveMs = clock.elapsed();
    std::printf("month of 300: print document %lld ms, workbook %lld ms\n", static_cast<long long>(printMs),
                static_cast<long long>(saveMs));
    // The two exports share one budget: 180 ms and 110 ms would count as 290 against 300.
    report("month of 300: print document and workbook", printMs + saveMs, 300);

    QList<HrTabPayLine> lines;
    for (int i = 0; i < kMonthPeople; ++i) {
        HrTabPayLine line;
        line.fio = fioOf(i);
        line.payMode = i % 2 ? QStringLiteral("hour") : QString();
        line.rate = 350 + i;
        line.paidHours = 160 + i % 8;
        line.amount = 50000 + i * 10;
        line.carryIn = i % 3 == 0 ? -100 : 0;
        lines << line;
    }
    HrTabPayTable table(lines);
    table.resize(1200, table.sizeHint().height());
    QPixmap canvas(table.size());
    table.render(&canvas); // the first paint lays the table out and loads the fonts
    clock.restart();
    table.render(&canvas);
    report("pay table of 300 lines painted", clock.elapsed(), 30);
    // The print result counts as success when it is false, the opposite of the parse and save
    // results.
    return parse.ok && !printed && saved && allWithin ? 0 : 1;
}
