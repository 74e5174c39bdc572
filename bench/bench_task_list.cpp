/*
 * Generates a JSON answer of 10,000 tasks, then times in turn its decoding with the first display
 * in a table, a refilter with three criteria, an HTML registry and a workbook. The tasks decoded
 * in the first stage feed the model and both exports, so the later stages depend on it. The filter
 * stands between model and view and is built on a search state that main edits; an edit counts
 * from the next refilter. Each limit is folded into one flag that becomes the exit code.
 */
#include "core/records/desk_task.h"
#include "core/records/list_answer.h"
#include "shared/export_brand.h"
#include "tasks/task_export.h"
#include "tasks/task_search.h"
#include "tasks/task_search_model.h"

#include "bench_report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTableView>

#include <cstdio>

using namespace Qt::StringLiterals;

// A procurement list of 10,000 supply tasks: decoding, showing through the search filter, one keystroke with
// three criteria filled, and both registry exports.
namespace {

constexpr int kTasks = 10'000;

// The fields cycle with different periods so that their values mix: status repeats every 5 tasks
// and supplier every 4, so a given pair of the two comes back every 20 tasks.
QByteArray listJson()
{
    static const QStringList suppliers{u"ООО «Металлснаб»"_s, u"Сталь-Трейд"_s, u"ИП Ёлкин"_s, u"Профлист"_s};
    static const QStringList statuses{u"new"_s, u"in_work"_s, u"in_plan"_s, u"paid"_s, u"cancelled"_s};
    QJsonArray tasks;
    for (int i = 0; i < kTasks; ++i) {
        tasks.append(QJsonObject{
            {u"id"_s, i + 1},
            {u"quilmoNum"_s, 1000 + i},
            {u"title"_s, u"Лист стальной %1 мм, партия %2"_s.arg(i % 20 + 1).arg(i)},
            {u"taskText"_s, u"Нужно к понедельнику, резка по чертежам участка %1"_s.arg(i % 7)},
            {u"zakazchik"_s, u"Цех %1"_s.arg(i % 12)},
            {u"prioritet"_s, i % 3 ? u"Обычный"_s : u"Срочно"_s},
            {u"status"_s, statuses[i % statuses.size()]},
            {u"supplier"_s, suppliers[i % suppliers.size()]},
            {u"payer"_s, u"ООО «КВИЛМО»"_s},
            {u"authorName"_s, u"Пётр Мастеров"_s},
            {u"authorEmail"_s, u"master@quilmo.local"_s},
            {u"assigneeName"_s, u"Ирина Закупова"_s},
            {u"assigneeEmail"_s, u"buyer@quilmo.local"_s},
            {u"summaScheta"_s, 1000.5 * (i % 97)},
            {u"summaKOplate"_s, 900.25 * (i % 97)},
            {u"paid"_s, 100.0 * (i % 13)},
            {u"deliveryPercent"_s, i % 101},
            {u"docsPercent"_s, (i * 7) % 101},
            {u"docsNums"_s, u"upd %1, schf %1"_s.arg(i)},
            {u"createdAt"_s, 1'760'000'000'000LL + qint64(i) * 60'000},
            {u"deadline"_s, 1'770'000'000'000LL + qint64(i) * 60'000},
            {u"deliveryDate"_s, u"2026-04-%1"_s.arg(i % 28 + 1, 2, 10, QChar(u'0'))},
            {u"proekt"_s, u"24-%1"_s.arg(i % 300)},
            {u"proekty"_s, QJsonArray{u"24-%1"_s.arg(i % 300), u"Клиент Альфа"_s}},
            {u"currency"_s, u"RUB"_s},
        });
    }
    // The compact form has no indentation or line breaks, so the timed reader spends nothing on
    // skipping them.
    return QJsonDocument(QJsonObject{{u"ok"_s, true}, {u"tasks"_s, tasks}}).toJson(QJsonDocument::Compact);
}

// Once false it stays false, since report only ever combines it with &&.
bool allWithin = true;

void report(const char *what, qint64 ms, qint64 limit)
{
    // With the operands swapped, the short circuit would skip benchFigure for the stages after the
    // first one over its limit.
    allWithin = benchFigure(what, double(ms), "ms", double(limit)) && allWithin;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Made before the clock starts, because generating the answer is not part of the figure.
    const QByteArray body = listJson();
    QElapsedTimer timer;

    timer.start();
    // As the task lists read their answer: straight from the bytes.
    const QList<DeskTask> tasks =
        readListAnswer<DeskTask>(body, "tasks"_L1)->payload.value_or(QList<DeskTask>{});
    // The clock runs on after this reading, so the difference printed below is the model and view
    // alone: 60 ms here and 140 ms at the end would leave 80 ms.
    const qint64 decoded = timer.elapsed();
    DeskTaskListModel model;
    model.setTasks(tasks);
    // Declared before the filter built on it, so it is destroyed after the filter.
    TaskSearchState state;
    TaskSearchFilter filter(state);
    filter.setSourceModel(&model);
    QTableView view;
    // With fixed heights the table does not measure the contents of rows to size them.
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.setModel(&filter);
    view.resize(1000, 700);
    view.show();
    app.processEvents();
    report("decode 10,000 tasks, model, filter and table shown", timer.elapsed(), 150);
    std::printf("    tasks read %lld ms, model and view %lld ms\n", static_cast<long long>(decoded),
                static_cast<long long>(timer.elapsed() - decoded));

    state.set(u"supplier"_s, u"металл"_s);
    state.set(u"zakazchik"_s, u"цех"_s);
    // Applies the first two criteria outside the timing, so the timed call starts from a list
    // already narrowed by them.
    filter.refilter();
    state.set(u"summaScheta_from"_s, u"1 000"_s);
    timer.restart();
    filter.refilter(); // the keystroke that filled the third criterion
    app.processEvents();
    report("one keystroke, three criteria (supplier among them)", timer.elapsed(), 30);
    std::printf("    %d of %d tasks pass\n", filter.rowCount(), int(tasks.size()));

    // Loaded before the clock restarts, which keeps the brand's loading out of the HTML figure.
    const ExportBrand brand = ExportBrand::load();
    timer.restart();
    // Both exports take the whole decoded list, not the filter's rows, so the criteria set above
    // do not shrink them.
    const QString html = buildTasksRegistryHtml(brand, tasks, u"buyer@quilmo.local"_s, u"Все задачи"_s);
    report("HTML registry of 10,000 tasks", timer.elapsed(), 300);
    std::printf("    %lld characters\n", static_cast<long long>(html.size()));

    timer.restart();
    const auto bytes = tasksWorkbook(tasks, u"buyer@quilmo.local"_s, u"Все задачи"_s);
    report("XLSX of 10,000 tasks encoded", timer.elapsed(), 3000);
    // When no workbook comes back, the size is printed as 0.
    std::printf("    %lld bytes\n", static_cast<long long>(bytes ? bytes->size() : 0));
    return allWithin ? 0 : 1;
}
