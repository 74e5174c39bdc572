/*
 * Checks the assembly rules for production items: readiness badges, item state, whose work an item
 * is, load ids, text filters and the parent-child lookup. Table tests build a ProdItem in the
 * _data slot, and the slot of the same name fetches it, calls the rule and compares the answer.
 * Tooltips are mostly compared by their opening words, while codes and labels are compared whole.
 * No test keeps anything between rows, so a row can be added or moved freely.
 */
#include "core/ui/theme.h"
#include "production/prod_asm.h"
#include "production/prod_node_part_rows.h"
#include "production/prod_overview_filter.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Makes ProdItem a type that a QVariant can carry, which is how a data row stores it and QFETCH
// reads it back.
Q_DECLARE_METATYPE(ProdItem)

namespace {

// Fills the fields the rules read most and leaves the rest at their defaults. The kind comes
// second and the done areas third; all three are strings, so swapped arguments still compile.
ProdItem item(const QString &stages, const QString &kind = u"part"_s, const QString &doneAreas = {})
{
    ProdItem i;
    i.stages = stages;
    i.kind = kind;
    i.doneAreas = doneAreas;
    return i;
}

} // namespace

class TestProdAsm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ready_data();
    void ready();
    void state_data();
    void state();
    void mine_data();
    void mine();
    void subWho_data();
    void subWho();
    void loadId();
    void reportFilter_data();
    void reportFilter();
    void machineSearchText();
    void childrenOf_data();
    void childrenOf();
};

void TestProdAsm::ready_data()
{
    QTest::addColumn<qint64>("done");
    QTest::addColumn<bool>("complete");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<bool>("green");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("tooltip");
    // Completion outranks the count: 0 of 5 is still green, and the label is the wording the
    // caller passed in.
    QTest::newRow("complete wins") << qint64(0) << true << qint64(5) << true << u"СТАНОК СОБРАН"_s
                                   << u"Работа закончена"_s;
    // A total of zero is green but silent, with neither label nor tooltip.
    QTest::newRow("nothing to count") << qint64(0) << false << qint64(0) << true << QString() << QString();
    QTest::newRow("all in") << qint64(5) << false << qint64(5) << true << u"ВСЁ ГОТОВО"_s
                            << u"Содержимое собрано полностью"_s;
    // The noun in the label comes from the caller, the numbers from done and total. The row is not
    // green because 2 is below 5.
    QTest::newRow("two of five") << qint64(2) << false << qint64(5) << false << u"ЖДЁМ УЗЛЫ 2 ИЗ 5"_s
                                 << u"Готово 2 из 5. Пока не придёт всё — работу начинать нечем"_s;
}

void TestProdAsm::ready()
{
    QFETCH(qint64, done);
    QFETCH(bool, complete);
    QFETCH(qint64, total);
    QFETCH(bool, green);
    QFETCH(QString, label);
    QFETCH(QString, tooltip);
    const ProdAsmReady result = prodAsmReady(done, complete, u"СТАНОК СОБРАН"_s, total, u"УЗЛЫ"_s);
    // Compared as a yes or no, so the test fixes when the success colour appears but not which
    // colour a waiting badge has.
    QCOMPARE(result.color == Theme::kSuccess, green);
    QCOMPARE(result.label, label);
    QCOMPARE(result.tooltip, tooltip);
}

void TestProdAsm::state_data()
{
    QTest::addColumn<ProdItem>("subject");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("tooltipStart");
    // Finished and still marked as sent to supply, so this subject shows which of the two rules is
    // asked first.
    ProdItem done = item(u"ЛАЗЕР"_s);
    done.state = u"done"_s;
    done.supplyState = u"sent"_s;
    // Carries both the supply mark and the kitting delivery. Supply must win; the next subject has
    // the delivery alone and lands in kitting.
    ProdItem supply = item(u"ЛАЗЕР"_s);
    supply.supplyState = u"sent"_s;
    supply.delivery = u"kompl"_s;
    ProdItem kompl = item(u"ЛАЗЕР"_s);
    kompl.delivery = u"kompl"_s;
    QTest::newRow("done first") << done << u"done"_s << u"ГОТОВО"_s << u"Готово."_s;
    QTest::newRow("supply before kitting")
        << supply << u"work"_s << u"В РАБОТЕ · СНАБЖЕНИЕ"_s << u"Позиция отправлена"_s;
    QTest::newRow("kitting") << kompl << u"kompl"_s << u"НА КОМПЛЕКТАЦИИ"_s << u"Участок сдал"_s;
    // Both route areas are done but the state is not, so the item falls to the assembly area
    // instead of counting as finished.
    QTest::newRow("every area done, not marked: ours")
        << item(u"ЛАЗЕР;СВАРКА"_s, u"part"_s, u"cut;weld"_s) << u"work"_s << u"В РАБОТЕ У НАС"_s
        << u"В работе у нас, на сборочном участке.   Маршрут: ЛАЗЕР;СВАРКА"_s;
    QTest::newRow("bought") << item(u"КУПИТЬ"_s, u"buy"_s) << u"work"_s << u"В РАБОТЕ · СНАБЖЕНИЕ"_s
                            << u"Покупное. В работе у снабжения — ждём поставку."_s;
    // With cut done, the first unfinished stage of the route is welding, and that area goes into
    // the label.
    QTest::newRow("at welding") << item(u"ЛАЗЕР;СВАРКА"_s, u"part"_s, u"cut"_s) << u"work"_s
                                << u"В РАБОТЕ · СВАРКА"_s << u"В работе на участке: СВАРКА.   Маршрут: "_s;
    QTest::newRow("no route: dash in the tooltip") << item(QString()) << u"work"_s << u"В РАБОТЕ У НАС"_s
                                                   << u"В работе у нас, на сборочном участке.   Маршрут: —"_s;
}

void TestProdAsm::state()
{
    QFETCH(ProdItem, subject);
    QFETCH(QString, code);
    QFETCH(QString, label);
    QFETCH(QString, tooltipStart);
    const ProdAsmState result = prodAsmState(subject);
    QCOMPARE(result.code, code);
    QCOMPARE(result.label, label);
    // The tooltip may run on after the expected start; the full text is printed when the check
    // fails.
    QVERIFY2(result.tooltip.startsWith(tooltipStart), qPrintable(result.tooltip));
}

void TestProdAsm::mine_data()
{
    QTest::addColumn<ProdItem>("subject");
    QTest::addColumn<bool>("mine");
    QTest::addColumn<QString>("markedBy");
    // The spaces and lower case around the assembly stage must not matter. The item is ours
    // because assembly is somewhere in the route, although laser is unfinished and the current
    // area is still УТО.
    QTest::newRow("assembly in the route") << item(u"ЛАЗЕР; сборка "_s) << true << u"УТО"_s;
    // A route of separators and blanks holds no stages, so it counts as no route and the item is
    // ours.
    QTest::newRow("no route stages") << item(u" ; "_s) << true << u"У НАС"_s;
    QTest::newRow("not in the route") << item(u"ЛАЗЕР;СВАРКА"_s, u"part"_s, u"cut"_s) << false << u"СВАРКА"_s;
    // The kind decides before the route does: a bought item is not ours even with assembly in its
    // stages. The area label is worked out separately and still reads У НАС.
    QTest::newRow("bought never") << item(u"СБОРКА"_s, u"buy"_s) << false << u"У НАС"_s;
}

void TestProdAsm::mine()
{
    QFETCH(ProdItem, subject);
    QFETCH(bool, mine);
    QFETCH(QString, markedBy);
    QCOMPARE(prodAsmMine(subject), mine);
    QCOMPARE(prodAreaWork(prodCurrentArea(subject)), markedBy);
}

void TestProdAsm::subWho_data()
{
    QTest::addColumn<QString>("stages");
    QTest::addColumn<bool>("own");
    QTest::addColumn<QString>("tooltipStart");
    // The three rows that are not ours all begin with laser and differ in the stage after it, so
    // the finishing stage picks the tooltip. Welding followed by assembly is ours again.
    QTest::newRow("welded") << u"ЛАЗЕР;СВАРКА"_s << false << u"Подузел не собирают, а ВАРЯТ."_s;
    QTest::newRow("machined") << u"ЛАЗЕР;МЕХОБР"_s << false << u"Подузел завершает участок мехобработки."_s;
    QTest::newRow("cut") << u"ЛАЗЕР;ГИБКА"_s << false << u"Подузел завершает участок термической"_s;
    QTest::newRow("assembled") << u"СВАРКА;СБОРКА"_s << true << QString();
    QTest::newRow("no route") << QString() << true << QString();
}

void TestProdAsm::subWho()
{
    QFETCH(QString, stages);
    QFETCH(bool, own);
    QFETCH(QString, tooltipStart);
    const ProdAsmSubWho who = prodAsmSubWho(item(stages, u"node"_s));
    QCOMPARE(who.own, own);
    QVERIFY(who.tooltip.startsWith(tooltipStart));
    // The prefix check above passes for any text when the expected start is empty, so this line is
    // what proves that our own subassemblies get no tooltip.
    QCOMPARE(who.tooltip.isEmpty(), own);
    // The tooltip for another area's work closes with the route exactly as it was written in the
    // item.
    if (!own)
        QVERIFY(who.tooltip.endsWith(u"Стадии: "_s + stages));
}

void TestProdAsm::loadId()
{
    ProdItem node;
    node.id = 7;
    // Maps node id 7 to load id 40, the fallback used while the node has no load id of its own.
    const QHash<qint64, qint64> tables{{7, 40}};
    QCOMPARE(prodAsmLoadId(node, tables), 40);
    // A positive id on the node beats the table: 12 is returned, not 40.
    node.loadId = 12;
    QCOMPARE(prodAsmLoadId(node, tables), 12);
    // A negative id is not handed back. With an empty table there is nothing to fall back on
    // either, and the result is 0.
    node.loadId = -3;
    QCOMPARE(prodAsmLoadId(node, {}), 0);
}

void TestProdAsm::reportFilter_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("matches");
    // An empty query lets every project through, so clearing the filter brings the whole list
    // back.
    QTest::newRow("empty matches all") << QString() << true;
    QTest::newRow("customer") << u"агромаш"_s << true;
    QTest::newRow("city") << u"курск"_s << true;
    QTest::newRow("node number") << u"n-17"_s << true;
    // The query is a lower-case piece of СТ-1.01.100, so matching ignores case and accepts part of
    // a designation.
    QTest::newRow("node designation") << u"ст-1.01"_s << true;
    QTest::newRow("part names are not searched") << u"болт"_s << false;
    QTest::newRow("nothing") << u"zzz"_s << false;
}

void TestProdAsm::reportFilter()
{
    QFETCH(QString, query);
    QFETCH(bool, matches);
    ProdProject project;
    project.num = u"470"_s;
    project.customer = u"ООО «Агромаш»"_s;
    project.city = u"Курск"_s;
    ProdItem node;
    node.nodeNum = u"N-17"_s;
    node.designation = u"СТ-1.01.100"_s;
    node.name = u"Станина"_s;
    QCOMPARE(prodReportMatches(project, {node}, prodQueryOf(query)), matches);
}

void TestProdAsm::machineSearchText()
{
    ProdProject project;
    project.num = u"470"_s;
    project.name = u"Листогиб"_s;
    project.customer = u"Агромаш"_s;
    ProdTask task;
    task.title = u"Сборка кантователя"_s;
    task.quilmoNum = 78;
    ProdItem node;
    node.designation = u"СТ-1.01"_s;
    node.name = u"Станина"_s;
    // The search text comes out in lower case, which is why the checks below look for lower-case
    // words although the fields are capitalised.
    const QString text = prodAsmSearchText(project, &task, {node});
    QVERIFY(text.contains(u"агромаш"_s));
    QVERIFY(text.contains(u"сборка кантователя"_s));
    QVERIFY(text.contains(u"78"_s));
    // Designation and name stand side by side with one space between, so a query spanning both can
    // match.
    QVERIFY(text.contains(u"ст-1.01 станина"_s));
    // A null task is allowed, and then its number is absent from the text.
    QVERIFY(!prodAsmSearchText(project, nullptr, {}).contains(u"78"_s));
}

void TestProdAsm::childrenOf_data()
{
    QTest::addColumn<qint64>("parentId");
    QTest::addColumn<QList<qint64>>("ids");
    // Parent id 0 stands for the top level.
    QTest::newRow("top level") << qint64(0) << QList<qint64>{1, 6};
    // Row 3 precedes row 2 in the table and must stay first, so the result is not sorted by id.
    // Row 4 hangs under 3 and is left out.
    QTest::newRow("in table order, not the grandchildren") << qint64(1) << QList<qint64>{3, 2};
    QTest::newRow("none") << qint64(6) << QList<qint64>{};
    // Row 5 names itself as parent. Were it returned as its own child, a walk down the tree would
    // enter the same row without end.
    QTest::newRow("a row under itself is not its child") << qint64(5) << QList<qint64>{};
}

void TestProdAsm::childrenOf()
{
    QFETCH(qint64, parentId);
    QFETCH(QList<qint64>, ids);
    QList<ProdItem> table;
    // Pairs of row id and parent id, in table order.
    for (const auto &[id, parent] :
         QList<std::pair<qint64, qint64>>{{1, 0}, {3, 1}, {2, 1}, {4, 3}, {5, 5}, {6, 0}}) {
        ProdItem row;
        row.id = id;
        row.parentId = parent;
        table << row;
    }
    QList<qint64> got;
    for (const ProdItem &row : prodChildrenOf(table, parentId))
        got << row.id;
    QCOMPARE(got, ids);
}

// The class lives in a .cpp file, so the moc output has to be included after it for the Q_OBJECT
// code to be built.
QTEST_MAIN(TestProdAsm)
#include "tst_prod_asm.moc"
