/*
 * Generates a plan, decodes it, and hands the same rows to the day calculations, both exports, the
 * calendars and the year dialog. A helper times each step as a callback, which leaves its result
 * in variables captured from main for later steps to use. Scrolling is timed by hand instead,
 * because only its slowest page is judged. Sizes and counts are printed between steps, outside the
 * timing, and a shared flag gathers the verdicts for the exit code.
 */
#include "core/ui/theme.h"
#include "hr/hr_vac_api.h"
#include "hr/hr_vac_calendars_view.h"
#include "hr/hr_vac_days.h"
#include "hr/hr_vac_excel.h"
#include "hr/hr_vac_export.h"
#include "hr/hr_vac_year_dialog.h"
#include "shared/export_brand.h"
#include "shared/xlsx/xlsx_writer.h"

#include "bench_report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// A year's vacation plan of 300 people with several segments each, over eight departments: the answer read,
// the day keys, who is away each day, the groups, the plan document and the workbook. Prints milliseconds per
// step beside its limit.
namespace {

constexpr int kPeople = 300;
constexpr int kYear = 2026;

QJsonObject answer()
{
    QJsonArray rows;
    for (int i = 0; i < kPeople; ++i) {
        QJsonArray segments;
        const QDate base(kYear, 1, 1 + i % 28);
        for (int s = 0; s < 4; ++s) {
            // Segments start 90 days apart, shifted per person by up to 39 days. For i = 10 and s
            // = 1 the base is 11 January, the offset 90 + 30 = 120 days, and the segment runs from
            // 11 to 19 May: 9 days, as its day count says. The longest lasts 13 days, so a
            // person's segments never overlap, and the latest still ends within the year.
            const QDate from = base.addDays(s * 90 + (i * 7) % 40);
            segments << QJsonObject{{u"id"_s, i * 10 + s},
                                    {u"from"_s, from.toString(Qt::ISODate)},
                                    {u"to"_s, from.addDays(6 + s * 2).toString(Qt::ISODate)},
                                    {u"days"_s, 7 + s * 2},
                                    {u"note"_s, s == 1 ? u"дача"_s : QString()}};
        }
        // The balance runs from 14.5 down to -4.5, so some people are overdrawn. The 40 planned
        // days are the sum of the four segments: 7 + 9 + 11 + 13.
        rows << QJsonObject{{u"empId"_s, i},
                            {u"fio"_s, u"Сотрудник%1 Имя Отчество"_s.arg(i)},
                            {u"dept"_s, u"Участок %1"_s.arg(i % 8)},
                            {u"position"_s, u"Слесарь-сборщик"_s},
                            {u"schedule"_s, i % 3 ? u"5/2"_s : u"3/3"_s},
                            {u"vacationLeft"_s, 14.5 - i % 20},
                            {u"vacationOnStart"_s, 20.25},
                            {u"firstFrom"_s, base.toString(Qt::ISODate)},
                            {u"plannedDays"_s, 40},
                            {u"segments"_s, segments}};
    }
    return QJsonObject{{u"ok"_s, true}, {u"year"_s, kYear}, {u"canEdit"_s, true}, {u"rows"_s, rows}};
}

// This and the next coroutine stand in for the dialog's change and removal calls: they finish at
// once with a default result and send no request.
QCoro::Task<Api::Result<>> noChange(VacRow, QString, QString, QString)
{
    co_return Api::Result<>{};
}

QCoro::Task<Api::Result<>> noRemoval(VacRow, VacSeg)
{
    co_return Api::Result<>{};
}

bool allWithin = true;

// Runs the step once and prints its time against its limit.
void step(const char *name, double limitMs, const std::function<void()> &run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    // Evaluated before the flag, so a step over its limit does not silence those after it.
    allWithin = benchFigure(name, timer.nsecsElapsed() / 1e6, "ms", limitMs) && allWithin;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Theme::apply(app);
    const QByteArray bytes = QJsonDocument(answer()).toJson(QJsonDocument::Compact);

    std::optional<VacPlan> plan;
    step("plan read (decode + records)", 100,
         [&] { plan = VacPlan::fromJson(QJsonDocument::fromJson(bytes).object()); });
    // A reference into the plan, so the plan must stay alive and unassigned for as long as the
    // steps below use the rows.
    const QList<VacRow> &rows = plan->items;

    qsizetype keys = 0;
    QHash<QString, QList<int>> who;
    QList<VacGroup> groups;
    step("day keys, who-by-day and groups", 20, [&] {
        for (const VacRow &row : rows)
            keys += vacDayKeys(row).size();
        who = vacWhoByDay(rows);
        groups = vacGroups(rows);
    });
    std::printf("  %lld person-days, %lld days with someone away, %lld groups\n", qlonglong(keys),
                qlonglong(who.size()), qlonglong(groups.size()));

    QString html;
    // A default-constructed brand is passed, so loading one is no part of this figure.
    step("plan document built", 2000,
         [&] { html = buildVacPlanHtml(ExportBrand{}, u"bench@quilmo.local"_s, rows, QString(), kYear); });
    std::printf("  %.1f MB of HTML\n", html.toUtf8().size() / 1e6);

    std::optional<QByteArray> workbook;
    step("workbook encoded", 2000, [&] {
        // The workbook object lives inside the step, so creating and destroying it are timed along
        // with filling and encoding.
        Xlsx::Workbook book;
        _vacFillSheet(book.addSheet(u"План отпусков"_s), rows, u"bench@quilmo.local"_s, QString(), kYear);
        workbook = book.toBytes();
    });
    std::printf("  %.1f MB of XLSX\n", workbook ? workbook->size() / 1e6 : 0.0);

    // The calendars and the year dialog as the user meets them: built, laid out and painted in a 1500 × 950
    // window; then twenty pages of scrolling, each painted.
    const auto noAction = [](const VacRow &) {};
    std::unique_ptr<VacCalendarsView> view;
    step("calendars view opened and painted", 150, [&] {
        view = std::make_unique<VacCalendarsView>(kYear, rows, noAction, noAction);
        view->resize(1500, 950);
        view->show();
        QApplication::processEvents();
        view->grab();
    });
    double worstScroll = 0;
    const int pages = 20;
    for (int page = 0; page < pages; ++page) {
        QElapsedTimer timer;
        timer.start();
        QScrollBar *bar = view->verticalScrollBar();
        // Moves on by one viewport height. The scroll bar stops at its maximum, so any pages
        // beyond the end repaint the bottom; the line printed after the loop shows how far it got.
        bar->setValue(bar->value() + view->viewport()->height());
        view->grab();
        worstScroll = std::max(worstScroll, timer.nsecsElapsed() / 1e6);
    }
    allWithin = benchFigure("calendars page scroll (worst of 20)", worstScroll, "ms", 30) && allWithin;
    std::printf("  %d rows, scrolled to %d of %d px\n", view->model()->rowCount(),
                view->verticalScrollBar()->value(), view->verticalScrollBar()->maximum());
    // The calendars are destroyed here, so they are neither alive nor being torn down while the
    // year dialog is timed.
    view.reset();

    step("year dialog opened and painted", 100, [&] {
        // The lookup callback returns the first row whatever id it is given, which suits a dialog
        // opened on that very row. The dialog is local to the step, so its destruction is timed
        // too.
        VacYearDialog dialog(
            rows.first(), kYear, u"bench@quilmo.local"_s, noChange, noRemoval,
            [&](qint64) { return std::optional<VacRow>(rows.first()); }, [](VacRow) {});
        dialog.resize(1240, 900);
        dialog.show();
        QApplication::processEvents();
        dialog.grab();
    });
    return allWithin ? 0 : 1;
}
