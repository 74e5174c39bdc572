/*
 * Puts one generated month through the decoder and then through the day view, the month grid and
 * the plan dialog, all fed from the same decoded month. Painting is forced by grabbing the
 * viewport inside each timed stretch, so a step's figure includes its drawing. For the grid reload
 * a second month is made, differing in a single cell. Two figures decide the exit code; the rest
 * are only printed.
 */
#include "hr/hr_tab_day_view.h"
#include "hr/hr_tab_grid_model.h"
#include "hr/hr_tab_grid_view.h"
#include "hr/hr_tab_plan_dialog.h"
#include "hr/hr_tab_records.h"

#include "bench_report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QTableView>

#include <cstdio>

using namespace Qt::StringLiterals;

// A 300-person month with every day filled: reading the answer, the day view shown and repainted after a
// silent reload, a day switch, the month grid opened and reloaded, and the shift plan opened. Prints
// milliseconds per step; the month read and the day view's silent reload against their limits.
namespace {

constexpr int kPeople = 300;
constexpr int kYear = 2026;
constexpr int kMonth = 3;

QJsonObject answer()
{
    QJsonArray employees;
    QJsonArray days;
    QJsonArray plan;
    QJsonObject skud;
    for (int i = 0; i < kPeople; ++i) {
        employees << QJsonObject{{u"id"_s, i},
                                 {u"fio"_s, u"Сотрудник%1 Имя Отчество"_s.arg(i)},
                                 {u"tabNum"_s, QString::number(1000 + i)},
                                 {u"schedule"_s, i % 3 ? u"5/2"_s : u"3/3"_s},
                                 {u"payMode"_s, u"hour"_s}};
        // With 31 days in the month this makes 9,300 day records, and the plan below as many
        // again. Night hours are 3 on days 4, 8, 12 and so on to 28, otherwise 0.
        for (int d = 1; d <= daysInMonth(kYear, kMonth); ++d)
            days << QJsonObject{{u"empId"_s, i},
                                {u"ymd"_s, ymdOf(kYear, kMonth, d)},
                                {u"hours"_s, 8},
                                {u"nightHours"_s, d % 4 ? 0 : 3}};
        QJsonObject terminal;
        for (int d = 1; d <= daysInMonth(kYear, kMonth); ++d) {
            // Three days on, three off, counted from the 1st: days 1–3 are worked, 4–6 are off, 7
            // starts the next round. The same pattern goes to everybody, whatever their schedule
            // text says.
            const bool work = (d - 1) % 6 < 3;
            plan << QJsonObject{{u"empId"_s, i},
                                {u"ymd"_s, ymdOf(kYear, kMonth, d)},
                                {u"hours"_s, work ? 11 : 0},
                                {u"dayOff"_s, !work}};
            terminal.insert(ymdOf(kYear, kMonth, d), QJsonObject{{u"in"_s, u"07:55"_s}, {u"day"_s, 8.1}});
        }
        // Terminal times are nested objects, keyed first by the employee's id as text and then by
        // date, unlike the flat arrays of days and plan.
        skud.insert(QString::number(i), terminal);
    }
    return QJsonObject{{u"ok"_s, true},      {u"employees"_s, employees}, {u"days"_s, days},
                       {u"plan"_s, plan},    {u"skud"_s, skud},           {u"canEdit"_s, true},
                       {u"normHours"_s, 168}};
}

double ms(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QByteArray bytes = QJsonDocument(answer()).toJson(QJsonDocument::Compact);

    QElapsedTimer timer;
    timer.start();
    const auto month = readHrTabMonth(bytes)->payload; // as the time sheet reads its answer
    bool ok = benchFigure("month read (decode + records)", ms(timer), "ms", 30);

    HrTabDayView view;
    view.resize(1300, 900);
    view.show();
    timer.restart();
    view.showMonth(*month, kYear, kMonth, 10, false);
    view.list()->viewport()->grab();
    std::printf("day view shown and painted: %.1f ms\n", ms(timer));

    timer.restart();
    // The arguments are those of the first showing, so this times a reload that brings nothing
    // new.
    view.showMonth(*month, kYear, kMonth, 10, false);
    view.list()->viewport()->grab();
    // The new figure stands left of the earlier verdict, so it is still taken when the month read
    // was over its limit.
    ok = benchFigure("day view silent reload applied and painted", ms(timer), "ms", 30) && ok;

    timer.restart();
    view.showMonth(*month, kYear, kMonth, 11, false);
    view.list()->viewport()->grab();
    std::printf("day switch: %.1f ms\n", ms(timer));

    HrTabGridView grid;
    grid.resize(1300, 900);
    grid.show();
    timer.restart();
    grid.showMonth(*month, kYear, kMonth);
    grid.table()->viewport()->grab();
    std::printf("month grid opened and painted: %.1f ms\n", ms(timer));

    // A cell write answered: the same people, one changed day.
    QJsonObject changed = answer();
    QJsonArray days = changed.value(u"days"_s).toArray();
    // Element 0 is the first person's 1st of the month, whose hours go from 8 to 11. Qt's JSON
    // containers hand out copies, so the edited day must be put back into the array and the array
    // back into the answer, or the change would be lost.
    QJsonObject first = days.at(0).toObject();
    first.insert(u"hours"_s, 11);
    days.replace(0, first);
    changed.insert(u"days"_s, days);
    const auto written = HrTabMonth::fromAnswer(changed);
    int resets = 0;
    // Connected after the grid was first filled, so the count covers the reload alone and shows
    // whether it reset the model.
    QObject::connect(grid.model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    timer.restart();
    grid.showMonth(*written, kYear, kMonth);
    grid.table()->viewport()->grab();
    std::printf("grid silent reload applied and painted: %.1f ms (model resets: %lld)\n", ms(timer),
                static_cast<long long>(resets));

    timer.restart();
    // The clock is already running here, so building the dialog counts as part of opening it.
    HrTabPlanDialog plan(u"bench@quilmo.local"_s, u"Большой участок"_s, kYear, kMonth, month->employees,
                         month->plan);
    plan.show();
    plan.table()->viewport()->grab();
    std::printf("plan dialog opened and painted: %.1f ms\n", ms(timer));
    return ok ? 0 : 1;
}
