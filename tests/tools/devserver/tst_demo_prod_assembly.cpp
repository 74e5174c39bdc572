/*
 * Compares what the demo server's production reads say about one model: the summary, nodes,
 * projects, tasks and item logs. The tests mostly use lower bounds and agreement between two
 * answers, so the demo data can grow without breaking them. One test sets an item's state, and
 * because the server is shared, that change remains for the tests after it.
 */
#include "core/records/prod_api.h"
#include "demo.h"
#include "support/test_env.h"
#include "support/test_flight.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// The development server's production model answers every read of the hub, the assembly area, the report
// and the passport, and its journal grows with every change.
class TestDemoProdAssembly : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Demo::installTasks(env.server);
        Demo::installProd(env.server);
    }
    void summaryCountsTheModel();
    void machinesNodesAndTables();
    void journalGrowsWithChanges();
    void areaTasksCountTheirParts();

private:
    TestEnv env;
};

void TestDemoProdAssembly::summaryCountsTheModel()
{
    const auto read = await(ApiClient::prodSummary());
    QVERIFY(read);
    const ProdSummary &summary = *read;
    QVERIFY(summary.projects >= 5);
    QVERIFY(summary.stages.value(u"ЛАЗЕР"_s) > 0);
    // Stage names serve as keys, so one stage spelled in two cases would be counted as two. Each
    // key must equal its own upper case form.
    for (auto it = summary.stages.cbegin(); it != summary.stages.cend(); ++it)
        QCOMPARE(it.key(), it.key().toUpper());
}

void TestDemoProdAssembly::machinesNodesAndTables()
{
    const auto nodes = await(ApiClient::prodAllNodes());
    const auto projects = await(ApiClient::prodProjects());
    const auto tasks = await(ApiClient::prodTasks(u"asm"_s, {}));
    QVERIFY(nodes && projects && tasks);
    QVERIFY(!tasks->isEmpty());
    QSet<QString> statuses;
    int withoutTable = 0;
    int tables = 0;
    for (const ProdItem &node : *nodes) {
        if (node.nodeNum.isEmpty())
            continue;
        statuses.insert(node.status);
        // A loadId of zero or less means there is no table to fetch. Such a node is counted, not
        // failed, because at least one is required below.
        if (node.loadId <= 0) {
            ++withoutTable;
            continue;
        }
        const auto tree = await(ApiClient::prodProject(node.loadId));
        QVERIFY(tree && !tree->items.isEmpty());
        ++tables;
    }
    QVERIFY(statuses.contains(u"ready"_s) && statuses.contains(u"work"_s));
    QVERIFY(withoutTable >= 1 && tables >= 2);
    // The same link seen from the other side: a project is a child when it names both a parent
    // project and a node item. The totals must agree, so three nodes with tables call for three
    // child projects.
    int children = 0;
    for (const ProdProject &project : *projects)
        children += project.parentProjectId > 0 && project.nodeItemId > 0 ? 1 : 0;
    QCOMPARE(children, tables);
}

void TestDemoProdAssembly::journalGrowsWithChanges()
{
    const auto nodes = await(ApiClient::prodAllNodes());
    QVERIFY(nodes && !nodes->isEmpty());
    const ProdItem node = nodes->first();
    const auto before = await(ApiClient::prodItemLog(node.id));
    QVERIFY(before && !before->isEmpty());
    QVERIFY(await(ApiClient::prodSetItemState(testFlight(u"prod.item-state"_s), node.id, u"wait"_s,
                                              u"master@quilmo.local"_s)));
    const auto after = await(ApiClient::prodItemLog(node.id));
    QVERIFY(after);
    // One change adds exactly one entry, so a log of 4 becomes 5. The newest entry stands last and
    // carries the email passed with the change.
    QCOMPARE(after->size(), before->size() + 1);
    QCOMPARE(after->last().actorEmail, u"master@quilmo.local"_s);
}

void TestDemoProdAssembly::areaTasksCountTheirParts()
{
    const auto tasks =
        await(ApiClient::prodTasks(u"cut"_s, {u"ЛАЗЕР"_s, u"ПЛАЗМА"_s, u"ГДРБРЗВ"_s, u"ГИБКА"_s}));
    QVERIFY(tasks && !tasks->isEmpty());
    // Part counts by task number. A number that is not listed reads as 0, so a missing task 64
    // fails the comparison below just as a wrong count does.
    QHash<qint64, qint64> parts;
    for (const ProdTask &task : *tasks)
        parts.insert(task.quilmoNum, task.partCount);
    // "Стол — опоры и ролики": two supports and a roller.
    QCOMPARE(parts.value(64), 3);
    for (const ProdTask &task : *tasks)
        QVERIFY2(task.partCount > 0, qPrintable(QString::number(task.quilmoNum)));
}

QTEST_MAIN(TestDemoProdAssembly)
#include "tst_demo_prod_assembly.moc"
