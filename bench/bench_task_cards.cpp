/*
 * Builds 10,000 synthetic tasks, hands them to one column widget and times three stages in turn:
 * the first fill, a refilter after a search change, and a stepped scroll to the bottom. The search
 * state is edited from outside the column, so a change shows only after refilter is called. A
 * callback makes the cards and counts them as it goes, while the scroll samples how many cards the
 * list holds after each step. The outcomes held to a limit are folded into one flag that sets the
 * exit code.
 */
#include "core/records/desk_task.h"
#include "core/ui/theme.h"
#include "procurement/task_card.h"
#include "procurement/task_card_list.h"
#include "procurement/task_column.h"
#include "tasks/task_search.h"

#include "bench_report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <cstdio>

using namespace Qt::StringLiterals;

// The accounting list of 10,000 supply tasks as task cards: the list shown, one search keystroke, and a
// scroll from top to bottom that must never hold more cards than the view shows. The scroll stops after 60 s
// on a slow machine: by then the cards alive at once have long been counted.
namespace {

constexpr int kTasks = 10'000;

// Fields follow from the index alone, so each run measures the same list. Index 12, for example,
// gets thickness 13, the first status, an urgent priority and no supplier.
QList<DeskTask> tasks()
{
    static const QStringList statuses{u"new"_s,  u"in_work"_s,   u"in_plan"_s,
                                      u"paid"_s, u"cancelled"_s, u"supply_done"_s};
    QList<DeskTask> list;
    list.reserve(kTasks);
    for (int i = 0; i < kTasks; ++i) {
        DeskTask task;
        task.id = i + 1;
        task.quilmoNum = 1000 + i;
        task.title = u"Лист стальной %1 мм, партия %2"_s.arg(i % 20 + 1).arg(i);
        task.status = statuses.at(i % statuses.size());
        task.zakazchik = i % 2 ? u"СварУ"_s : u"Офис"_s;
        task.prioritet = i % 3 ? u"Плановый"_s : u"Срочно"_s;
        task.assigneeName = u"Олег Петров"_s;
        task.assigneeEmail = u"buyer@quilmo.local"_s;
        task.proekt = u"490.%1"_s.arg(i % 40);
        task.supplier = i % 4 ? u"ООО «Металлснаб»"_s : QString();
        // Zero when the index divides by 5 or by 97: index 12 gives 12,000, index 10 gives 0.
        task.summaScheta = i % 5 ? 1000.0 * (i % 97) : 0;
        task.summaKOplate = task.summaScheta;
        task.paid = 100.0 * (i % 13);
        task.deliveryPercent = i % 101;
        task.docsPercent = (i * 7) % 101;
        task.nomerScheta = i % 3 ? u"СЧ-%1"_s.arg(i) : QString();
        task.createdAt = 1'760'000'000'000LL + qint64(i) * 60'000;
        task.deadline = 1'770'000'000'000LL + qint64(i) * 60'000;
        list.append(task);
    }
    return list;
}

bool allWithin = true;

void report(const char *what, qint64 ms, qint64 limit)
{
    // The call stands left of && so that a figure is still reported after an earlier one has
    // failed.
    allWithin = benchFigure(what, double(ms), "ms", double(limit)) && allWithin;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Theme::apply(app);
    const QList<DeskTask> list = tasks();
    TaskSearchState search;
    int built = 0;
    TaskColumn column({u"ВСЕ ЗАДАЧИ"_s, {}, false, [](int) { return QString(); }}, search, {},
                      [&built](const DeskTask &task) {
                          ++built;
                          return new TaskCard(task, {.dimmed = task.isArchived()}, {});
                      });
    column.resize(1100, 800);
    column.show();
    // Shows the empty window before the clock starts, so the first figure covers the fill alone.
    app.processEvents();

    QElapsedTimer timer;
    timer.start();
    column.setTasks(list);
    app.processEvents();
    report("10,000 tasks shown as cards", timer.elapsed(), 150);
    std::printf("    %d cards built\n", built);

    search.set(u"title"_s, u"партия 12"_s);
    timer.restart();
    column.refilter();
    app.processEvents();
    report("one search keystroke over 10,000 tasks", timer.elapsed(), 30);
    std::printf("    %d of %d tasks pass\n", column.shownCount(), kTasks);

    search.clear();
    column.refilter();
    app.processEvents();
    QScrollBar *bar = column.list()->verticalScrollBar();
    int most = 0;
    // Reset here so that the count printed after the scroll leaves out the cards built by the
    // earlier stages.
    built = 0;
    timer.restart();
    int steps = 0;
    while (bar->value() < bar->maximum() && steps < 100'000 && timer.elapsed() < 60'000) {
        // Half a page per step makes neighbouring views overlap: a page of 800 moves by 400.
        bar->setValue(bar->value() + bar->pageStep() / 2);
        app.processEvents();
        // Sampled once the step's events are served; cards that come and go within a step are not
        // seen.
        most = std::max(most, int(column.list()->cards().size()));
        ++steps;
    }
    std::printf("%-58s %6lld ms\n", "scroll through 10,000 cards, half a view per step",
                static_cast<long long>(timer.elapsed()));
    std::printf("    %d steps, %d cards built, at most %d alive at once\n", steps, built, most);
    allWithin = benchFigure("cards alive at once while scrolling", most, "cards", 12) && allWithin;
    return allWithin ? 0 : 1;
}
