/*
 * Checks which production tiles a user's rights open, who may edit, how many items wait for an
 * area, and the table of area definitions. Rights flags and the super administrator switch first
 * go through ProdHubRights::derive, and the tile and area functions work from its result. The
 * counting rule stands apart and needs just a map of waiting items and a list of stage words.
 */
#include "production/prod_hub_rules.h"

#include <QtTest>

using namespace Qt::StringLiterals;

using Waiting = QMap<QString, qint64>;

// Both types travel through test data columns, so QVariant must be able to hold them.
Q_DECLARE_METATYPE(ProdHubRights)
Q_DECLARE_METATYPE(QList<ProdHubTile>)

class TestProdHubRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tilesFollowRights_data();
    void tilesFollowRights();
    void editRight();
    void count_data();
    void count();
    void areaTable();
};

void TestProdHubRules::tilesFollowRights_data()
{
    QTest::addColumn<ProdHubRights>("rights");
    QTest::addColumn<QList<ProdHubTile>>("tiles");
    using T = ProdHubTile;
    // Turns short words into the rights structure so that a row stays readable. A word that
    // matches no flag is ignored, so a misspelt one quietly yields fewer rights. The named
    // initialisers must keep the order of the structure's fields.
    const auto derive = [](QStringList on) {
        const auto has = [&on](const char *n) { return on.contains(QString::fromLatin1(n)); };
        return ProdHubRights::derive({.canManageProd = has("manage"),
                                      .canProdReport = has("report"),
                                      .canProdCut = has("cut"),
                                      .canProdMech = has("mech"),
                                      .canProdWeld = has("weld"),
                                      .canProdAsm = has("asm"),
                                      .canProdAsup = has("asup"),
                                      .canProdEdit = has("edit")},
                                     has("super"));
    };
    QTest::newRow("nothing") << derive({}) << QList<T>{};
    // The switch opens every tile without a single flag being set.
    QTest::newRow("super administrator alone: all seven in order")
        << derive({u"super"_s})
        << QList<T>{T::Launch, T::Report, T::Cut, T::Mech, T::Weld, T::Assembly, T::Asup};
    QTest::newRow("welding alone") << derive({u"weld"_s}) << QList<T>{T::Weld};
    QTest::newRow("the edit right opens no tile") << derive({u"edit"_s}) << QList<T>{};
    // The rights are given as asup, cut, manage, yet the tiles come out as Launch, Cut, Asup: the
    // order is fixed by the rule, not by the caller.
    QTest::newRow("mixed, table order kept")
        << derive({u"asup"_s, u"cut"_s, u"manage"_s}) << QList<T>{T::Launch, T::Cut, T::Asup};
}

void TestProdHubRules::tilesFollowRights()
{
    QFETCH(ProdHubRights, rights);
    QFETCH(QList<ProdHubTile>, tiles);
    QCOMPARE(prodHubTiles(rights), tiles);
}

void TestProdHubRules::editRight()
{
    QVERIFY(ProdHubRights::derive({}, true).edit);
    QVERIFY(ProdHubRights::derive({.canProdEdit = true}, false).edit);
    // Seven other rights together do not add up to the edit right; it takes its own flag or the
    // super administrator.
    QVERIFY(!ProdHubRights::derive({.canManageProd = true,
                                    .canProdReport = true,
                                    .canProdCut = true,
                                    .canProdMech = true,
                                    .canProdWeld = true,
                                    .canProdAsm = true,
                                    .canProdAsup = true},
                                   false)
                 .edit);
}

void TestProdHubRules::count_data()
{
    QTest::addColumn<Waiting>("waiting");
    QTest::addColumn<QStringList>("stages");
    QTest::addColumn<qint64>("expected");
    const QStringList cut{u"ЛАЗЕР"_s, u"ПЛАЗМА"_s, u"ГДРБРЗВ"_s, u"ГИБКА"_s};
    // 3 for laser plus 2 for bending gives 5; the two stage words without an entry add nothing.
    QTest::newRow("laser 3 and bending 2") << Waiting{{u"ЛАЗЕР"_s, 3}, {u"ГИБКА"_s, 2}} << cut << qint64(5);
    // Map keys are matched as they stand, so the 7 under the lower-case key is left out and 2
    // remains.
    QTest::newRow("a lower-case key is not counted")
        << Waiting{{u"лазер"_s, 7}, {u"ГИБКА"_s, 2}} << cut << qint64(2);
    // The stage word, unlike the key, is upper-cased before the lookup and so finds the 4.
    QTest::newRow("a lower-case stage word is looked up upper-cased")
        << Waiting{{u"СВАРКА"_s, 4}} << QStringList{u"сварка"_s} << qint64(4);
    QTest::newRow("nothing waiting") << Waiting{} << cut << qint64(0);
    QTest::newRow("other areas' words ignored") << Waiting{{u"МЕХОБР"_s, 9}} << cut << qint64(0);
}

void TestProdHubRules::count()
{
    // The alias is needed here: the comma in the full map type would split the macro's arguments.
    QFETCH(Waiting, waiting);
    QFETCH(QStringList, stages);
    QFETCH(qint64, expected);
    QCOMPARE(prodHubCount(waiting, stages), expected);
}

void TestProdHubRules::areaTable()
{
    // One right is granted, so the visible flag must differ between the areas. Areas without the
    // right stay in the list and are merely marked as not visible.
    const QList<ProdAreaDef> defs = prodAreaDefs(ProdHubRights::derive({.canProdMech = true}, false));
    // A wrong size ends the test here, before the indexing below could run past the list.
    QCOMPARE(defs.size(), 3);
    QCOMPARE(defs[0].area, u"cut"_s);
    QCOMPARE(defs[0].title, u"Участок термической обработки"_s);
    QVERIFY(defs[0].showDxf && !defs[0].showPdf && !defs[0].flow.isEmpty() && !defs[0].visible);
    QCOMPARE(defs[1].stages, (QStringList{u"МЕХОБР"_s, u"ЗАКАЛКА"_s}));
    QVERIFY(defs[1].visible && defs[1].showPdf && defs[1].flow.isEmpty());
    // Saw and fitting count towards welding in this table. The passport's own table sends fitting
    // to assembly and gives the saw no area, so the two must not be merged blindly.
    QCOMPARE(defs[2].stages, (QStringList{u"СВАРКА"_s, u"ПИЛА"_s, u"СЛЕСОБР"_s}));
    QCOMPARE(defs[2].subtitle, u"Сварка, слесарная обработка, резка пилой"_s);
}

QTEST_GUILESS_MAIN(TestProdHubRules)
#include "tst_prod_hub_rules.moc"
