#include "core/ui/theme.h"
#include "production/prod_area_blocks.h"
#include "production/prod_card_list.h"
#include "production/prod_task_card.h"

#include "bench_report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>

#include <cstdio>
#include <ctime>

// A cutting queue of 300 tasks and 6,000 parts: indexing the items, building the blocks for a search
// keystroke, and showing every card expanded, then search keystrokes over them (the cards past the first
// screenful get their rows as they scroll into view, as on the screen). Prints milliseconds per step; the
// index against its limit.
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
    const bool ok = benchFigure("index 6000 items by project", timer.nsecsElapsed() / 1e6, "ms", 5);
    report("index 6000 items by project", timer.restart());
    const auto blocks = prodBlocks(tasks, index, ProdBlockQuery{u"cut"_qs, prodCutFlow(), 0, u"деталь"_qs});
    Q_UNUSED(blocks);
    // One search over the queue stays well inside a keystroke.
    const bool blocksOk =
        benchFigure("blocks over 6000 parts for a search", timer.nsecsElapsed() / 1e6, "ms", 500);
    report("blocks for a search keystroke", timer.restart());

    // The screen's list: cards keyed by data, tab, task and fold; a keystroke shows the cards already built
    // and builds the rest, the bodies of those near the view only.
    QSet<qint64> selected;
    ProdCardList list;
    list.resize(1400, 900);
    list.show();
    const auto show = [&](const QString &typed) {
        QList<ProdLazyCard *> cards;
        for (const ProdTaskBlock &block :
             prodBlocks(tasks, index, ProdBlockQuery{u"cut"_qs, prodCutFlow(), 0, typed})) {
            const QString key = QStringLiteral("1:0:%1:1").arg(block.task.id);
            ProdLazyCard *card = list.reusable(key);
            if (!card) {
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
                card = new ProdTaskCard(block, in, true);
                card->setReuseKey(key);
            }
            cards << card;
        }
        list.setCards(cards, nullptr);
        app.processEvents(); // lays out and paints
    };
    show(QString());
    report("first showing of 300 expanded cards", timer.restart());
    show(u"деталь 1"_qs);
    report("search keystroke narrowing the cards", timer.restart());
    show(u"деталь"_qs);
    report("search keystroke back to every card", timer.restart());
    const QPixmap shot = list.grab(QRect(0, 0, 1400, 900));
    report("paint the visible screenful", timer.restart());
    return shot.isNull() || !ok || !blocksOk ? 1 : 0;
}
