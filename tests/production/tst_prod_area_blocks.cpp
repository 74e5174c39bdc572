/*
 * Checks how prodBlocks turns tasks and an indexed list of items into the blocks shown on one
 * stage tab, without a server or widgets. The helpers build tasks and items from JSON; a test puts
 * the items into a ProdAreaIndex, passes it on with the tasks and a query made of area, flow, tab
 * and search text, and reads ids, groups and flags off the result. The remaining tests call the
 * smaller functions that work on a finished block, or ask the index directly for a task's items.
 */
#include "production/prod_area_blocks.h"
#include "production/prod_task_card.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The area is fixed to cut, and name and project number are the same for all tasks, so a search
// for either matches them all. The first three arguments share one type, so swapping id, number
// and project would compile unnoticed.
ProdTask task(qint64 id, qint64 num, qint64 projectId, const QString &stage = u"start"_s,
              const QString &subarea = u"main"_s)
{
    return ProdTask::fromJson(QJsonObject{{u"id"_s, id},
                                          {u"quilmoNum"_s, num},
                                          {u"projectId"_s, projectId},
                                          {u"area"_s, u"cut"_s},
                                          {u"subarea"_s, subarea},
                                          {u"stage"_s, stage},
                                          {u"projectName"_s, u"Пресс"_s},
                                          {u"projectNum"_s, u"451.2"_s}});
}

// Stages are one string with semicolons between the steps. The three named values are inserted
// last and so replace the same keys in extra.
ProdItem item(qint64 id, qint64 projectId, const QString &stages, QJsonObject extra = {})
{
    extra.insert(u"id"_s, id);
    extra.insert(u"projectId"_s, projectId);
    extra.insert(u"stages"_s, stages);
    return ProdItem::fromJson(extra);
}

// The tab is a position in prodCutFlow(): 0 is start, 1 tech, 2 cutbend and 3 done.
ProdBlockQuery cut(int tab, const QString &query = {})
{
    return ProdBlockQuery{u"cut"_s, prodCutFlow(), tab, query};
}

// Keeps the order of the view, so comparing the lists checks the order of items as well as their
// presence.
QList<qint64> ids(const ProdItemView &items)
{
    QList<qint64> out;
    for (const ProdItem &i : items)
        out << i.id;
    return out;
}

// The task's area items in load order.
ProdItemView itemsOf(const ProdAreaIndex &index, const ProdTask &task)
{
    QList<qsizetype> positions;
    // Fills the list with positions into index.items(); the view then picks those items out in the
    // same order.
    index.positionsOf(task, positions);
    return ProdItemView(index.items(), std::move(positions));
}

} // namespace

class TestProdAreaBlocks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noAreaItemsNoCard();
    void splitOverStages();
    void supplyOnSupplyTab();
    void search_data();
    void search();
    void searchLowersAsQString_data();
    void searchLowersAsQString();
    void projectsInterleaved();
    void subareas();
    void closedOnlyWhenAccepted();
    void withoutFlowEverythingShows();
    void supplyRefs();
    void stageIx();
    void bigQueueIsFast();
};

void TestProdAreaBlocks::noAreaItemsNoCard()
{
    const ProdAreaIndex index({item(1, 7, u"ЛАЗЕР"_s)});
    // Project 8 has no items, so task 11 gets no block although its name matches the search text
    // just as task 10's does.
    const QList<ProdTask> tasks{task(10, 5, 7), task(11, 6, 8)};
    const auto blocks = prodBlocks(tasks, index, cut(0, u"Пресс"_s));
    QCOMPARE(blocks.size(), 1);
    QCOMPARE(blocks[0].task.id, 10);
    QCOMPARE(blocks[0].groups.size(), 1);
    QCOMPARE(blocks[0].groups[0].title, u"ОБЩИЙ"_s);
}

void TestProdAreaBlocks::splitOverStages()
{
    // Items 1 and 3 have no stage of their own and follow the task, which stands at start; item 2
    // has its own stage, cutbend.
    const ProdAreaIndex index({item(1, 7, u"ЛАЗЕР"_s),
                               item(2, 7, u"ЛАЗЕР"_s, {{u"areaStage"_s, u"cutbend"_s}}),
                               item(3, 7, u"ЛАЗЕР;МЕХОБР"_s)});
    const QList<ProdTask> tasks{task(10, 5, 7, u"start"_s)};
    const auto first = prodBlocks(tasks, index, cut(0));
    QCOMPARE(first.size(), 1);
    QVERIFY(first[0].partial);
    // The total covers the task's items on all tabs, so it is 3 while this tab lists two of them;
    // that difference is what partial reports.
    QCOMPARE(first[0].total, 3);
    QCOMPARE(ids(first[0].items), (QList<qint64>{1, 3}));
    QCOMPARE(first[0].groups.size(), 2);
    // Item 3 has МЕХОБР in its route and goes into the second group, while item 1 stays in the
    // general one.
    QCOMPARE(first[0].groups[1].title, u"МЕХ"_s);
    const auto third = prodBlocks(tasks, index, cut(2));
    QCOMPARE(ids(third[0].items), (QList<qint64>{2}));
    QVERIFY(third[0].partial);
    // Neither the task nor an item stands at tech, so that tab gets no block at all instead of an
    // empty one.
    QVERIFY(prodBlocks(tasks, index, cut(1)).isEmpty());
    // A search through an item on another stage still finds the task; the tab shows its own items only.
    const auto found = prodBlocks(tasks,
                                  ProdAreaIndex({item(1, 7, u"ЛАЗЕР"_s, {{u"name"_s, u"Вал"_s}}),
                                                 item(2, 7, u"ЛАЗЕР"_s, {{u"areaStage"_s, u"done"_s}})}),
                                  cut(3, u"вал"_s));
    QCOMPARE(found.size(), 1);
    QCOMPARE(ids(found[0].items), (QList<qint64>{2}));
}

void TestProdAreaBlocks::supplyOnSupplyTab()
{
    const QJsonObject sent{{u"supplyState"_s, u"sent"_s}, {u"supplyTaskId"_s, 40}, {u"supplyNum"_s, 9}};
    const ProdAreaIndex index({item(1, 7, u"ЛАЗЕР"_s, sent), item(2, 7, u"ЛАЗЕР"_s)});
    // The task itself is done. Item 1, sent to supply, still appears on tab 2, while item 2
    // follows the task to tab 3.
    const QList<ProdTask> tasks{task(10, 5, 7, u"done"_s)};
    const auto work = prodBlocks(tasks, index, cut(2));
    QCOMPARE(ids(work[0].items), (QList<qint64>{1}));
    QVERIFY(work[0].allSupply);
    const auto done = prodBlocks(tasks, index, cut(3));
    QVERIFY(!done[0].allSupply);
    QVERIFY(!done[0].closed); // an item of the task is still in supply
}

void TestProdAreaBlocks::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<qint64>>("found");
    // A query of blanks counts as no query and lets both tasks through.
    QTest::newRow("empty") << u"  "_s << QList<qint64>{12, 123};
    // A task number has to match as a whole: 12 finds the task numbered 12 but not 123, which
    // merely begins with it.
    QTest::newRow("number exactly") << u"12"_s << QList<qint64>{12};
    QTest::newRow("title") << u"пРЕСС"_s << QList<qint64>{12, 123};
    QTest::newRow("project number") << u"451.2"_s << QList<qint64>{12, 123};
    QTest::newRow("material") << u"09г2с"_s << QList<qint64>{123};
    QTest::newRow("designation part") << u"пг-200"_s << QList<qint64>{123};
    QTest::newRow("position whole") << u"7б"_s << QList<qint64>{123};
    // The item's position is 7б, and part of a position is not enough, unlike part of a
    // designation two rows above.
    QTest::newRow("position part") << u"7"_s << QList<qint64>{};
    QTest::newRow("nothing") << u"рама"_s << QList<qint64>{};
    // The first item's name grows when lower-cased: the texts after it must still line up.
    QTest::newRow("longer lower case") << u"\u0130ZM"_s << QList<qint64>{12};
}

void TestProdAreaBlocks::search()
{
    QFETCH(QString, query);
    QFETCH(QList<qint64>, found);
    const ProdAreaIndex index(
        {item(1, 7, u"ЛАЗЕР"_s, {{u"name"_s, u"\u0130zmir"_s}}),
         item(2, 8, u"ЛАЗЕР"_s,
              {{u"material"_s, u"09Г2С"_s}, {u"designation"_s, u"ПГ-200.01"_s}, {u"pp"_s, u"7б"_s}})});
    // The numbers 12 and 123 share a beginning on purpose of the exact-number row, and the
    // expected lists name these numbers, not the task ids.
    const QList<ProdTask> tasks{task(10, 12, 7), task(11, 123, 8)};
    QList<qint64> nums;
    for (const ProdTaskBlock &block : prodBlocks(tasks, index, cut(0, query)))
        nums << block.task.quilmoNum;
    QCOMPARE(nums, found);
}

// The rows carry no expected result: the test works it out with prodMatches, so a row can pin down
// a miss as well as a hit.
void TestProdAreaBlocks::searchLowersAsQString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("query");
    QTest::newRow("latin") << u"Bolt M12 DIN"_s << u"m12 din"_s;
    QTest::newRow("cyrillic") << u"ПЛАСТИНА ОПОРНАЯ"_s << u"пластина"_s;
    QTest::newRow("yo and serbian") << u"ЁЛКА ЂЅЏ"_s << u"ёлка ђѕџ"_s;
    QTest::newRow("yo not e") << u"ЁЛКА"_s << u"елка"_s;
    QTest::newRow("diameter") << u"Труба Ø57×3,5"_s << u"ø57×3,5"_s;
    // The query ends in the ordinary small sigma and not in the form used at the end of a word, so
    // the row shows whether both sides lower that letter alike.
    QTest::newRow("greek") << u"ΣΤΑΘΜΟΣ"_s << u"σταθμοσ"_s;
    QTest::newRow("sharp s") << u"STRAßE"_s << u"straße"_s;
    QTest::newRow("dotted capital I, then more") << u"\u0130ZMIR ВАЛ"_s << u"вал"_s;
    QTest::newRow("query lowered too") << u"Вал"_s << u"В"_s;
    // The text runs from the end of one field into the next, so both ways of searching have to
    // treat the border between fields in the same manner.
    QTest::newRow("across fields") << u"Вал"_s << u"вал ст3"_s;
}

void TestProdAreaBlocks::searchLowersAsQString()
{
    // The index lowers the usual letters itself: it must find exactly what QString::toLower would.
    QFETCH(QString, text);
    QFETCH(QString, query);
    // The text under test sits in the middle project with other items before and after it. If
    // lower-casing changed its length and shifted the borders, a neighbouring task would be found
    // or the right one missed.
    const QList<ProdItem> items{
        item(1, 7, u"ЛАЗЕР"_s, {{u"name"_s, u"Ось"_s}}),
        item(2, 8, u"ЛАЗЕР"_s, {{u"name"_s, text}, {u"designation"_s, text}, {u"material"_s, u"Ст3"_s}}),
        item(3, 9, u"ЛАЗЕР"_s, {{u"designation"_s, u"Ось"_s}})};
    const QList<ProdTask> tasks{task(10, 5, 7), task(11, 6, 8), task(12, 7, 9)};
    // Takes the slow way as the yardstick: each task's items are gathered by project and given to
    // prodMatches, without the index.
    QList<qint64> expected;
    for (const ProdTask &t : tasks) {
        QList<ProdItem> own;
        for (const ProdItem &i : items)
            if (i.projectId == t.projectId)
                own << i;
        if (prodMatches(t, own, query))
            expected << t.id;
    }
    const ProdAreaIndex index(items);
    QList<qint64> found;
    for (const ProdTaskBlock &block : prodBlocks(tasks, index, cut(0, query)))
        found << block.task.id;
    QCOMPARE(found, expected);
    // The search text is made once and serves the next keystroke, and a copy of the index, alike.
    const ProdAreaIndex copy = index;
    QCOMPARE(prodBlocks(tasks, copy, cut(0, query)).size(), found.size());
    QCOMPARE(prodBlocks(tasks, index, cut(0, query)).size(), found.size());
}

void TestProdAreaBlocks::projectsInterleaved()
{
    // The server need not send a project's items together: each task still gets its own, in load order.
    const ProdAreaIndex index({item(1, 8, u"ЛАЗЕР"_s), item(2, 7, u"ЛАЗЕР;МЕХОБР"_s), item(3, 8, u"ЛАЗЕР"_s),
                               item(4, 7, u"ЛАЗЕР"_s), item(5, 9, u"ГДРБРЗВ"_s), item(6, 8, u"ЛАЗЕР"_s)});
    QCOMPARE(ids(itemsOf(index, task(10, 5, 8))), (QList<qint64>{1, 3, 6}));
    QCOMPARE(ids(itemsOf(index, task(11, 6, 7))), (QList<qint64>{2, 4}));
    // Item 5 has ГДРБРЗВ in its route and so belongs to the hydro subarea; the mech task of the
    // same project gets nothing, and project 42 has no items at all.
    QCOMPARE(ids(itemsOf(index, task(12, 7, 9, u"start"_s, u"hydro"_s))), (QList<qint64>{5}));
    QVERIFY(itemsOf(index, task(13, 8, 9, u"start"_s, u"mech"_s)).isEmpty());
    QVERIFY(itemsOf(index, task(14, 9, 42)).isEmpty());
    // The blocks follow the order of the tasks given, not that of the items: project 7 comes first
    // although item 1 belongs to project 8.
    const auto blocks = prodBlocks({task(11, 6, 7), task(10, 5, 8)}, index, cut(0));
    QCOMPARE(blocks.size(), 2);
    // The general group precedes the МЕХ group, so item 4 stands before item 2 although it was
    // loaded later.
    QCOMPARE(ids(blocks[0].groups[0].items), (QList<qint64>{4}));
    QCOMPARE(ids(blocks[0].groups[1].items), (QList<qint64>{2}));
    QCOMPARE(ids(blocks[1].items), (QList<qint64>{1, 3, 6}));
}

void TestProdAreaBlocks::subareas()
{
    const ProdAreaIndex index(
        {item(1, 7, u"ГДРБРЗВ;МЕХОБР"_s), item(2, 7, u"ЛАЗЕР;МЕХОБР"_s), item(3, 7, u"ЛАЗЕР"_s)});
    const auto hydro = prodBlocks({task(10, 5, 7, u"start"_s, u"hydro"_s)}, index, cut(0));
    // Item 1 also has МЕХОБР in its route, but ГДРБРЗВ puts it under hydro. That subarea is not
    // split into groups: it has a single one with the key all and no title.
    QCOMPARE(ids(hydro[0].items), (QList<qint64>{1}));
    QCOMPARE(hydro[0].groups.size(), 1);
    QCOMPARE(hydro[0].groups[0].key, u"all"_s);
    QVERIFY(hydro[0].groups[0].title.isEmpty());
    const ProdAreaIndex onlyMech({item(2, 7, u"ЛАЗЕР;МЕХОБР"_s)});
    const auto main = prodBlocks({task(10, 5, 7)}, onlyMech, cut(0));
    // Item 2 is the only item and goes to the МЕХ group; the general group would be empty and is
    // left out.
    QCOMPARE(main[0].groups.size(), 1);
    QCOMPARE(main[0].groups[0].title, u"МЕХ"_s);
}

void TestProdAreaBlocks::closedOnlyWhenAccepted()
{
    const ProdAreaIndex index({item(1, 7, u"ЛАЗЕР"_s)});
    ProdTask accepted = task(10, 5, 7, u"done"_s);
    accepted.komplState = u"accepted"_s;
    // Closed takes more than the done stage: komplState has to be accepted too, and sent, tried
    // next, is not enough.
    QVERIFY(prodBlocks({accepted}, index, cut(3))[0].closed);
    accepted.komplState = u"sent"_s;
    QVERIFY(!prodBlocks({accepted}, index, cut(3))[0].closed);
}

void TestProdAreaBlocks::withoutFlowEverythingShows()
{
    const ProdAreaIndex index({item(1, 7, u"СВАРКА"_s, {{u"areaStage"_s, u"x"_s}}), item(2, 7, u"ПИЛА"_s)});
    ProdTask weld = task(10, 5, 7);
    weld.area = u"weld"_s;
    // Without a flow the tab and the item's unknown stage x play no part: both items show, and the
    // block has no stage key.
    const auto blocks = prodBlocks({weld}, index, ProdBlockQuery{u"weld"_s, {}, 0, {}});
    QCOMPARE(blocks[0].items.size(), 2);
    QVERIFY(!blocks[0].partial);
    QVERIFY(blocks[0].stageKey.isEmpty());
    QVERIFY(!prodIsMech({u"ЛАЗЕР"_s}));
    // Blanks around the step and its letter case do not matter, so this counts as ПИЛА.
    QVERIFY(prodIsMech({u" пила "_s}));
}

void TestProdAreaBlocks::supplyRefs()
{
    ProdTaskBlock block;
    const QJsonObject a{{u"supplyState"_s, u"sent"_s}, {u"supplyTaskId"_s, 40}, {u"supplyNum"_s, 9}};
    const QJsonObject b{{u"supplyState"_s, u"sent"_s}, {u"supplyTaskId"_s, 41}, {u"supplyNum"_s, 10}};
    const QJsonObject noTask{{u"supplyState"_s, u"sent"_s}};
    const QJsonObject closed{{u"supplyState"_s, u"closed"_s}, {u"supplyTaskId"_s, 42}};
    block.items = {item(1, 7, {}, b), item(2, 7, {}, a), item(3, 7, {}, b), item(4, 7, {}, noTask),
                   item(5, 7, {}, closed)};
    // References come in the order first met, without repeats: item 1 gives 41, item 2 gives 40,
    // and item 3 repeats 41. Item 4 names no supply task and item 5 is closed, so neither adds
    // one.
    QCOMPARE(prodSupplyRefs(block), (QList<ProdSupplyRef>{{41, 10}, {40, 9}}));
}

void TestProdAreaBlocks::stageIx()
{
    ProdTaskBlock block;
    block.task = task(10, 5, 7, u"tech"_s);
    // The block has no stage key yet, so the task's own stage, tech, decides; once set, the key
    // takes precedence.
    QCOMPARE(prodBlockStageIx(block, prodCutFlow()), 1);
    block.stageKey = u"done"_s;
    QCOMPARE(prodBlockStageIx(block, prodCutFlow()), 3);
    QCOMPARE(prodBlockStageIx(block, {}), -1);
    block.stageKey = u"__supply__"_s;
    // The supply key is not a stage of the flow, so there is no position and the result is -1, the
    // same as with an empty flow.
    QCOMPARE(prodBlockStageIx(block, prodCutFlow()), -1);
}

void TestProdAreaBlocks::bigQueueIsFast()
{
    // A cutting queue of 300 tasks and 6,000 parts: one search finds every task. How long it takes is
    // bench_prod_area's figure.
    QList<ProdTask> tasks;
    QList<ProdItem> items;
    for (int t = 0; t < 300; ++t) {
        tasks << task(t + 1, 1000 + t, t + 1, u"start"_s);
        // Item ids run from 0 to 5999 without repeats: task t takes the twenty that start at t *
        // 20.
        for (int p = 0; p < 20; ++p)
            items << item(t * 20 + p, t + 1, p % 2 ? u"ЛАЗЕР;ГИБКА"_s : u"ЛАЗЕР;МЕХОБР"_s,
                          {{u"name"_s, u"Деталь %1"_s.arg(p)}, {u"material"_s, u"Ст3"_s}});
    }
    const ProdAreaIndex index(items);
    // In each task the text matches part 1 and parts 10 to 19, eleven of the twenty, yet the task
    // yields one block.
    const auto blocks = prodBlocks(tasks, index, cut(0, u"деталь 1"_s));
    QCOMPARE(blocks.size(), 300);
}

// Nothing here draws, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestProdAreaBlocks)
#include "tst_prod_area_blocks.moc"
