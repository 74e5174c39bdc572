#include "core/ui/theme.h"
#include "production/prod_area_blocks.h"
#include "production/prod_task_card.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QVBoxLayout>

#include <cstdio>
#include <ctime>

// A cutting queue of 300 tasks and 6,000 parts: indexing the items, building the blocks for a search
// keystroke, and laying out and painting every card expanded (the cards past the first screenful get their
// rows as they scroll into view, as on the screen). Prints milliseconds per step.
namespace {

// The machine is shared: the thread's own processor time is printed beside the wall-clock time.
qint64 cpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

qint64 cpuMark = 0;

void report(const char *step, qint64 ms)
{
    const qint64 cpu = cpuMs();
    std::printf("%-44s %6lld ms  (cpu %lld ms)\n", step, static_cast<long long>(ms),
                static_cast<long long>(cpu - cpuMark));
    cpuMark = cpuMs();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Theme::apply(app);
    QList<ProdTask> tasks;
    QList<ProdItem> items;
    for (int t = 0; t < 300; ++t) {
        tasks << ProdTask::fromJson(QJsonObject{{u"id"_qs, t + 1},
                                                {u"quilmoNum"_qs, 2000 + t},
                                                {u"projectId"_qs, t + 1},
                                                {u"stage"_qs, u"start"_qs},
                                                {u"projectName"_qs, QStringLiteral("Изделие %1").arg(t)}});
        for (int p = 0; p < 20; ++p)
            items << ProdItem::fromJson(
                QJsonObject{{u"id"_qs, t * 20 + p},
                            {u"projectId"_qs, t + 1},
                            {u"pp"_qs, QString::number(p + 1)},
                            {u"name"_qs, QStringLiteral("Деталь %1-%2").arg(t).arg(p)},
                            {u"designation"_qs, QStringLiteral("ИЗ-%1.%2").arg(t).arg(p)},
                            {u"material"_qs, p % 7 ? u"Ст3"_qs : u"09Г2С"_qs},
                            {u"qty"_qs, 1 + p % 5},
                            {u"stages"_qs, p % 2 ? u"ЛАЗЕР;ГИБКА"_qs : u"ЛАЗЕР;МЕХОБР"_qs},
                            {u"dxfId"_qs, p % 3 ? 101 : 0}});
    }
    QElapsedTimer timer;
    cpuMark = cpuMs();
    timer.start();
    const ProdAreaIndex index(items);
    report("index 6000 items by project", timer.restart());
    const auto blocks = prodBlocks(tasks, index, ProdBlockQuery{u"cut"_qs, prodCutFlow(), 0, u"деталь"_qs});
    report("blocks for a search keystroke", timer.restart());

    QSet<qint64> selected;
    QWidget list;
    auto *column = new QVBoxLayout(&list);
    for (const ProdTaskBlock &block : blocks) {
        ProdCardInputs in;
        in.expanded = true;
        in.showDxf = true;
        in.flow = prodCutFlow();
        in.area = u"cut"_qs;
        in.stages = {u"ЛАЗЕР"_qs, u"ПЛАЗМА"_qs, u"ГДРБРЗВ"_qs, u"ГИБКА"_qs};
        in.selected = &selected;
        in.onToggle = [] {};
        in.onMove = [](int) {};
        in.onPrint = [] {};
        in.onPick = [](const ProdItem &, bool) {};
        column->addWidget(new ProdTaskCard(block, in, column->count() >= 12, &list));
    }
    report("build 300 expanded cards", timer.restart());
    list.resize(1400, 900);
    list.adjustSize();
    report("lay out", timer.restart());
    list.resize(1400, 900);
    const QPixmap shot = list.grab(QRect(0, 0, 1400, 900));
    report("paint the visible screenful", timer.restart());
    return shot.isNull() ? 1 : 0;
}
