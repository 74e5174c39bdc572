/*
 * Builds one synthetic JSON answer in memory, decodes it once into records, and runs filtering,
 * painting and both exports over those same records. A single clock is restarted before each step,
 * so building the answer and setting up the view stay out of the figures. The times are printed
 * without being held to a limit; the exit code tells only whether the steps produced something.
 */
#include "hr/hr_employees_table.h"
#include "hr/hr_export.h"
#include "hr/hr_staff_api.h"
#include "hr/hr_visible.h"
#include "shared/export_brand.h"
#include "shared/xlsx/xlsx_writer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>

#include <cstdio>

// The staff register with 2,000 people: decoding the answer, filtering and sorting, a keystroke refiltered
// and repainted, and both export forms. Prints milliseconds per step.
namespace {

constexpr int kPeople = 2000;

QByteArray answer()
{
    QJsonArray items;
    for (int i = 0; i < kPeople; ++i) {
        // The pieces of the birth date stay within real dates: years 1960 to 1999, months 01 to
        // 09, days 10 to 19. For i = 45 they give 1965-01-15.
        items << QJsonObject{
            {u"id"_qs, i},
            {u"tabNum"_qs, QString::number(1000 + i)},
            {u"fio"_qs, QStringLiteral("Сотрудник%1 Имя Отчество").arg(i)},
            {u"birthDate"_qs, QStringLiteral("19%1-0%2-1%3").arg(60 + i % 40).arg(1 + i % 9).arg(i % 10)},
            {u"position"_qs, QStringLiteral("Должность %1").arg(i % 30)},
            {u"phone"_qs, QStringLiteral("+7 913 %1").arg(i * 7)},
            {u"dept"_qs, QStringLiteral("Участок %1").arg(i % 12)},
            {u"positionLevel"_qs, i % 6},
            {u"payMode"_qs, i % 2 ? u"hour"_qs : u"calendar"_qs},
            {u"rate"_qs, 300 + i},
            {u"hireDate"_qs, u"2020-01-10"_qs},
            {u"schedule"_qs, u"5/2"_qs}};
    }
    return QJsonDocument(QJsonObject{{u"ok"_qs, true}, {u"items"_qs, items}}).toJson(QJsonDocument::Compact);
}

void report(const char *step, qint64 ms)
{
    std::printf("%-40s %6lld ms\n", step, static_cast<long long>(ms));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QByteArray bytes = answer();
    QElapsedTimer clock;

    clock.start();
    QList<HrEmployee> records;
    const QJsonArray items = QJsonDocument::fromJson(bytes).object().value(u"items").toArray();
    for (const QJsonValue item : items)
        records << HrEmployee::fromJson(item.toObject());
    report("decode", clock.elapsed());
    clock.restart();
    // The query is in lower case while the names start with a capital. The digit 1 follows the
    // word in 1,111 of the 2,000 names: 1, 10–19, 100–199 and 1000–1999.
    const QList<HrEmployee> visible =
        hrVisible(records, HrRegisterFilter{u"сотрудник1"_qs, false, {}, u"level"_qs});
    report("visible by level with a query", clock.elapsed());

    // A keystroke on the register: the visible records anew, the model reset, the list repainted.
    QListView view;
    auto *model = new HrEmployeesModel(&view);
    view.setModel(model);
    view.setItemDelegate(new HrEmployeeDelegate(&view));
    view.setUniformItemSizes(true);
    view.resize(1400, 900);
    // The full list is set, shown and given its events before the clock restarts, so the keystroke
    // is timed on a view already on screen.
    model->setRecords(hrVisible(records, HrRegisterFilter{}), true, QDate::currentDate());
    view.show();
    QApplication::processEvents();
    clock.restart();
    model->setRecords(hrVisible(records, HrRegisterFilter{u"сотрудник1"_qs, false, {}, u"level"_qs}), true,
                      QDate::currentDate());
    view.repaint();
    report("keystroke refilter + repaint", clock.elapsed());

    clock.restart();
    const QString html = buildHrRegistryHtml(ExportBrand::load(), records, u"bench@q"_qs, {{}, true});
    report("HTML of 2,000", clock.elapsed());

    clock.restart();
    Xlsx::Workbook book;
    Xlsx::Sheet &sheet = book.addSheet(u"Сотрудники"_qs);
    int row = 4;
    for (const HrEmployee &e : records) {
        const QStringList cells = hrExportRow(e, true);
        for (int c = 0; c < cells.size(); ++c)
            sheet.setText(row, c, cells[c]);
        ++row;
    }
    const auto encoded = book.toBytes();
    report("XLSX of 2,000", clock.elapsed());
    // Fails on an empty HTML text, a workbook that did not encode or a query that found nobody,
    // however fast the steps were.
    return html.isEmpty() || !encoded || visible.isEmpty() ? 1 : 0;
}
