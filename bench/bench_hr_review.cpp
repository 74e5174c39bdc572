#include "hr/hr_card_pay.h"
#include "shared/xlsx/xlsx_writer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

// The bank's payout workbook of 3,000 lines matched against 3,000 employees (budget 100 ms). Prints
// milliseconds per step.
namespace {

constexpr int kPeople = 3000;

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
        sheet.setText(8 + i, 1, fioOf(i).toUpper());
        sheet.setText(8 + i, 4, QStringLiteral("%1 %2,50").arg(10 + i % 90).arg(100 + i % 900));
    }
    sheet.setText(8 + kPeople, 1, QStringLiteral("Итого"));
    return *book.toBytes();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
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
    const qint64 ms = clock.elapsed();
    std::printf("%-40s %6lld ms (%lld matched)\n", "payout workbook 3000 x 3000", static_cast<long long>(ms),
                static_cast<long long>(parse.matched().size()));
    return parse.ok ? 0 : 1;
}
