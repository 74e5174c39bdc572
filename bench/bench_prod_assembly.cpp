/*
 * Builds machines, their nodes and one large node table in memory, then drives a real card list
 * through a series of searches and one table opening. Each step changes the list or the open sets,
 * lets the event loop run and reports the time since the previous report. The steps depend on
 * their order: the first showing creates the cards, and the later ones look them up by key. The
 * cards get a pointer to one shared context, which in turn points to the maps in main.
 */
#include "core/ui/theme.h"
#include "production/assembly_project_card.h"
#include "production/prod_card_list.h"
#include "production/prod_overview_filter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QScrollArea>

#include <cstdio>
#include <ctime>

// A plant of 60 machines with 1,500 numbered nodes and a node table of 1,000 rows: a search keystroke over
// every machine with all cards open, and the opening of the big table. Prints milliseconds per step.
namespace {

// The machine is shared: the thread's own processor time is printed beside the wall-clock time.
qint64 cpuMs()
{
    // Counts the calling thread only, so work done on other threads is missing from it. 2 s and
    // 345,678,901 ns give 2345.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

qint64 cpuMark = 0;

void report(const char *step, qint64 ms)
{
    const qint64 cpu = cpuMs();
    std::printf("%-52s %6lld ms  (cpu %lld ms)\n", step, static_cast<long long>(ms),
                static_cast<long long>(cpu - cpuMark));
    // Read again after printing, so that the output's processor time isn't charged to the next
    // step.
    cpuMark = cpuMs();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    Theme::apply(app);
    QList<ProdProject> machines;
    QHash<qint64, QList<ProdItem>> nodes;
    // Shared by nodes and table rows: the nodes take 100,000 to 101,499 and the rows 101,500 to
    // 102,499, clear of the table's key 9999.
    qint64 nextId = 100'000;
    for (int m = 0; m < 60; ++m) {
        machines << ProdProject::fromJson(
            QJsonObject{{u"id"_qs, m + 1},
                        {u"num"_qs, QString::number(500 + m)},
                        {u"name"_qs, QStringLiteral("Станок %1").arg(m)},
                        {u"customer"_qs, QStringLiteral("Заказчик %1").arg(m % 7)}});
        // Only the first node of machine 1 gets loadId 9999, the key under which the big table is
        // stored below.
        for (int n = 0; n < 25; ++n)
            nodes[m + 1] << ProdItem::fromJson(QJsonObject{{u"id"_qs, nextId++},
                                                           {u"projectId"_qs, m + 1},
                                                           {u"kind"_qs, u"node"_qs},
                                                           {u"nodeNum"_qs, QString::number(n + 1)},
                                                           {u"name"_qs, QStringLiteral("Узел %1").arg(n)},
                                                           {u"loadId"_qs, n == 0 && m == 0 ? 9999 : 0},
                                                           {u"subCount"_qs, 4}});
    }
    QHash<qint64, QList<ProdItem>> trees;
    // A reference into the hash: inserting another table while it is in use could leave it
    // dangling.
    QList<ProdItem> &big = trees[9999];
    for (int r = 0; r < 1000; ++r)
        big << ProdItem::fromJson(QJsonObject{{u"id"_qs, nextId++},
                                              {u"projectId"_qs, 9999},
                                              {u"pp"_qs, QString::number(r + 1)},
                                              {u"kind"_qs, u"part"_qs},
                                              {u"name"_qs, QStringLiteral("Деталь %1").arg(r)},
                                              {u"stages"_qs, r % 3 ? u"ЛАЗЕР;СБОРКА"_qs : u"ЛАЗЕР;СВАРКА"_qs},
                                              {u"qty"_qs, 1 + r % 4}});
    const QHash<qint64, ReadStatus> noReads; // every table is in `trees`
    QHash<qint64, QSet<qint64>> openNodes;
    QHash<qint64, QSet<qint64>> openSubs;
    AssemblyCardContext context;
    context.trees = &trees;
    context.tableReads = &noReads;
    context.openNodes = &openNodes;
    context.openSubs = &openSubs;
    context.fetchTree = [](qint64) {};
    context.mark = [](const ProdItem &, bool) {};
    context.openPdf = [](const ProdItem &) {};

    // Declared after the maps and the context, so it is destroyed before the data its cards were
    // given pointers to.
    ProdCardList list;
    list.resize(1400, 900);
    list.show();
    // Ignores the id it is given and rebuilds the body of machine 1 alone, the one whose table is
    // opened at the end.
    context.changed = [&list](qint64) {
        for (ProdLazyCard *card : list.cards())
            if (auto *machine = qobject_cast<AssemblyProjectCard *>(card);
                machine && machine->project().id == 1)
                machine->refreshBody();
    };
    const auto build = [&](const QString &typed) {
        const QString query = prodQueryOf(typed);
        QList<ProdLazyCard *> cards;
        // As the screen does: a keystroke over the same data shows the cards already built.
        for (const ProdProject &machine : machines) {
            // Every text contains the empty string, so an empty query keeps all machines.
            if (!prodAsmSearchText(machine, nullptr, nodes.value(machine.id)).contains(query))
                continue;
            // Null when the list has no card under this key; a new one is then created. The flag
            // in the key matches the one passed to the constructor.
            ProdLazyCard *card = list.reusable(AssemblyProjectCard::reuseKeyOf(machine.id, true));
            cards << (card ? card
                           : new AssemblyProjectCard(machine, nodes.value(machine.id), std::nullopt, &context,
                                                     true, [] {}));
        }
        list.setCards(cards, nullptr);
        // Runs the events queued by the new set of cards inside the measured step.
        app.processEvents();
    };
    QElapsedTimer timer;
    cpuMark = cpuMs();
    timer.start();
    build(QString());
    report("first showing, 60 open machines, 1500 nodes", timer.restart());
    // Each customer's name contains this letter, so the search narrows nothing and measures a
    // keystroke over the full list.
    build(u"з"_qs);
    report("search keystroke, 60 open machines, 1500 nodes", timer.restart());
    int built = 0;
    for (ProdLazyCard *card : list.cards())
        built += card->bodyPending() ? 0 : 1;
    std::printf("cards with their nodes built: %d of %d\n", built, int(list.cards().size()));
    // Customers are numbered m % 7, so 3 fits m = 3, 10, 17 and so on up to 59: nine machines.
    build(u"заказчик 3"_qs);
    report("search keystroke narrowing to 9 machines", timer.restart());
    build(QString());
    report("search cleared, 60 machines again", timer.restart());
    // The node must be in the open set before changed() is called, since the refresh is what makes
    // the card show it.
    openNodes[1].insert(nodes[1].first().id);
    context.changed(1);
    app.processEvents();
    report("open a node table of 1000 rows", timer.restart());
    return 0;
}
