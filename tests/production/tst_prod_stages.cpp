/*
 * Checks the plain functions that turn an item's route, a semicolon-separated list of stage words,
 * into areas, waiting labels and delivery labels, along with the formatting of numbers,
 * quantities, dates and node titles. There is no server and no widget: an item is built from JSON
 * or filled in by hand, passed to one function and the result compared. Most cases are table rows,
 * with the _data() slot of the same name supplying them. Several rows pin how strictly a function
 * reads blanks and letter case, and this differs from one function to the next.
 */
#include "core/ui/theme.h"
#include "production/prod_stages.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Goes through ProdItem::fromJson() instead of setting fields, so a route reaches the functions in
// the form that parsing gives it.
ProdItem routed(const QString &stages, const QString &kind = u"part"_s)
{
    return ProdItem::fromJson(QJsonObject{{u"stages"_s, stages}, {u"kind"_s, kind}});
}

// The stage words that count as the asking area's own in the waiting tests. The saw is among them,
// so a route reaches this area at the saw as well as at welding.
const QStringList kWeld{u"СВАРКА"_s, u"ПИЛА"_s, u"СЛЕСОБР"_s};

} // namespace

class TestProdStages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stageArea_data();
    void stageArea();
    void cutSubareaAndMech_data();
    void cutSubareaAndMech();
    void finishArea_data();
    void finishArea();
    void waitFrom_data();
    void waitFrom();
    void waitLabels();
    void delivered_data();
    void delivered();
    void numbers();
    void materials();
    void qty_data();
    void qty();
    void dates();
    void nodeTitleAndColour();
};

void TestProdStages::stageArea_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("area");
    // Blanks around the word and its letter case do not matter.
    QTest::newRow("lower case with blanks") << u"  лазер "_s << u"cut"_s;
    QTest::newRow("waterjet") << u"ГДРБРЗВ"_s << u"cut"_s;
    QTest::newRow("saw") << u"ПИЛА"_s << u"weld"_s;
    QTest::newRow("quench") << u"закалка"_s << u"mech"_s;
    QTest::newRow("assembly") << u"СБОРКА"_s << u"asm"_s;
    QTest::newRow("gear motor") << u"РЕД+ДВГ"_s << u"buy"_s;
    // An unknown word gives an empty area, not a default one. Callers can thus skip it, as
    // finishArea_data() shows.
    QTest::newRow("unknown") << u"ВАЛЬЦЫ"_s << u""_s;
    QTest::newRow("bought word not in list") << u"ПОКУПНОЕ"_s << u""_s;
    QTest::newRow("empty") << u""_s << u""_s;
}

void TestProdStages::stageArea()
{
    QFETCH(QString, word);
    QFETCH(QString, area);
    QCOMPARE(prodStageArea(word), area);
}

// Three functions read the same route here, and the rows show that they are not equally strict.
// Read a row as a whole before changing how any of them splits or compares words.
void TestProdStages::cutSubareaAndMech_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("subarea");
    QTest::addColumn<bool>("hasMech");
    QTest::addColumn<bool>("hasQuench");
    // The waterjet decides the subarea even though machining is on the route too, and hasMech
    // still reports the machining.
    QTest::newRow("waterjet wins") << u"ГДРБРЗВ;МЕХОБР"_s << u"hydro"_s << true << false;
    // Quenching counts as machining for both the subarea and hasMech.
    QTest::newRow("quench") << u"ЛАЗЕР;ЗАКАЛКА"_s << u"mech"_s << true << true;
    QTest::newRow("common") << u"ЛАЗЕР;ГИБКА"_s << u"obshiy"_s << false << false;
    // The subarea trims each piece and finds the machining. hasMech takes the piece as written,
    // with its leading blank, and does not.
    QTest::newRow("leading blank") << u"ЛАЗЕР; МЕХОБР"_s << u"mech"_s << false << false;
    // Lower case is enough for the subarea and for hasQuench, but not for hasMech.
    QTest::newRow("lower-case quench") << u"ЛАЗЕР;закалка"_s << u"mech"_s << false << true;
    QTest::newRow("no route") << u""_s << u"obshiy"_s << false << false;
    QTest::newRow("waterjet last, blanks, lower case")
        << u"МЕХОБР; гдрбрзв "_s << u"hydro"_s << true << false;
    QTest::newRow("empty pieces") << u";;МЕХОБР;"_s << u"mech"_s << true << false;
    // Whole words are compared: a longer word that begins with a known one is a different, unknown
    // word.
    QTest::newRow("a longer word") << u"МЕХОБРАБОТКА;ЛАЗЕРЫ"_s << u"obshiy"_s << false << false;
}

void TestProdStages::cutSubareaAndMech()
{
    QFETCH(QString, route);
    QFETCH(QString, subarea);
    QFETCH(bool, hasMech);
    QFETCH(bool, hasQuench);
    QCOMPARE(prodCutSubarea(routed(route)), subarea);
    QCOMPARE(prodHasMech(routed(route)), hasMech);
    QCOMPARE(prodHasQuench(routed(route)), hasQuench);
}

void TestProdStages::finishArea_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("area");
    QTest::newRow("bought last") << u"ЛАЗЕР;СВАРКА;КУПИТЬ"_s << u"part"_s << u"buy"_s;
    // The route is read from its end: the last word is unknown and is passed over, so the laser
    // before it gives the area.
    QTest::newRow("unknown last skipped") << u"ЛАЗЕР;ВАЛЬЦЫ"_s << u"part"_s << u"cut"_s;
    // With no route at all, the kind of the item decides.
    QTest::newRow("empty bought") << u""_s << u"buy"_s << u"buy"_s;
    QTest::newRow("unknown words") << u"ВАЛЬЦЫ;ПОКРАСКА"_s << u"part"_s << u""_s;
}

void TestProdStages::finishArea()
{
    QFETCH(QString, route);
    QFETCH(QString, kind);
    QFETCH(QString, area);
    QCOMPARE(prodFinishArea(routed(route, kind)), area);
}

void TestProdStages::waitFrom_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("from");
    QTest::newRow("laser before welding") << u"ЛАЗЕР;СВАРКА"_s << u"cut"_s;
    QTest::newRow("own stage first") << u"СВАРКА;ЛАЗЕР"_s << u""_s;
    // The saw belongs to the waiting area itself, so the blank comes from the machining before it.
    QTest::newRow("own saw skipped") << u"МЕХОБР;ПИЛА;СВАРКА"_s << u"mech"_s;
    // A purchase is not an area one waits for, so the result is empty. waitLabels() shows what can
    // fill that gap.
    QTest::newRow("bought before") << u"КУПИТЬ;СВАРКА"_s << u""_s;
    QTest::newRow("never meets the area") << u"ЛАЗЕР;МЕХОБР"_s << u""_s;
    // Going back from the saw, matched in lower case, the unknown word is passed over and assembly
    // is found.
    QTest::newRow("assembly before") << u"СБОРКА;ВАЛЬЦЫ;пила"_s << u"asm"_s;
}

void TestProdStages::waitFrom()
{
    QFETCH(QString, route);
    QFETCH(QString, from);
    QCOMPARE(prodWaitFrom(routed(route), kWeld), from);
}

void TestProdStages::waitLabels()
{
    const ProdWaitLabels laser = prodWaitLabels(routed(u"ЛАЗЕР;СВАРКА"_s), kWeld);
    QCOMPARE(laser.label, u"ЖДЁМ ЗАГОТОВКУ С УТО"_s);
    QCOMPARE(laser.hint, u"Ждём заготовку с участка термической обработки"_s);

    ProdItem bought = routed(u"КУПИТЬ;СВАРКА"_s);
    // For a bought item the route names no area to wait for, so blankArea does. It is trimmed
    // before use.
    bought.blankArea = u" mech "_s;
    QCOMPARE(prodWaitLabels(bought, kWeld).label, u"ЖДЁМ ЗАГОТОВКУ С МЕХОБРАБОТКИ"_s);
    // An area without a wording of its own gives neither label nor hint, instead of a half-filled
    // phrase.
    bought.blankArea = u"paint"_s;
    QVERIFY(prodWaitLabels(bought, kWeld).label.isEmpty());
    QVERIFY(prodWaitLabels(bought, kWeld).hint.isEmpty());
}

void TestProdStages::delivered_data()
{
    QTest::addColumn<QString>("delivery");
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QColor>("color");
    QTest::newRow("kitting") << u"kompl"_s << u"ЛАЗЕР"_s << u"НА КОМПЛЕКТАЦИИ"_s << Theme::kAmber;
    // Welding still follows, so what has arrived is a blank. In the next row bending follows, and
    // the item already counts as a part.
    QTest::newRow("blank passed on") << u"here"_s << u"ЛАЗЕР;СВАРКА"_s << u"ЗАГОТОВКИ У НАС"_s
                                     << Theme::kSuccess;
    QTest::newRow("finished part") << u"here"_s << u"ЛАЗЕР; гибка"_s << u"ДЕТАЛИ У НАС"_s << Theme::kSuccess;
    QTest::newRow("empty route") << u"here"_s << u""_s << u"ДЕТАЛИ У НАС"_s << Theme::kSuccess;
    // With no delivery there is no label. A colour is returned all the same, so the label is what
    // tells whether there is something to show.
    QTest::newRow("nothing") << u""_s << u"ЛАЗЕР"_s << u""_s << Theme::kSuccess;
}

void TestProdStages::delivered()
{
    QFETCH(QString, delivery);
    QFETCH(QString, route);
    QFETCH(QString, label);
    QFETCH(QColor, color);
    ProdItem item = routed(route);
    item.delivery = delivery;
    QCOMPARE(prodDelivered(item).label, label);
    QCOMPARE(prodDelivered(item).color, color);
}

void TestProdStages::numbers()
{
    QCOMPARE(prodNumParts(u" 451.2.1 "_s).machine, u"451"_s);
    // The split is at the first dot: " 451.2.1 " gives machine "451" and node "2.1", inner dot
    // included.
    QCOMPARE(prodNumParts(u" 451.2.1 "_s).node, u"2.1"_s);
    QCOMPARE(prodNumParts(u"451"_s).node, u""_s);

    ProdProject project;
    project.num = u"451"_s;
    ProdItem node;
    // The node has no number of its own, so its place in the list, counted from zero, stands in:
    // index 0 becomes 1.
    QCOMPARE(prodNodeCode(project, node, 0), u"451.1"_s);
    node.nodeNum = u" 7 "_s;
    QCOMPARE(prodNodeCode(project, node, 0), u"451.7"_s);
    project.num.clear();
    node.nodeNum.clear();
    // Without a project number the dot goes too, leaving "1" and not ".1".
    QCOMPARE(prodNodeCode(project, node, 0), u"1"_s);
}

void TestProdStages::materials()
{
    QList<ProdItem> items(4);
    items[0].material = u" Ст3 "_s;
    items[1].material = u"09Г2С"_s;
    items[2].material = u"  "_s;
    items[3].material = u"Ст3"_s;
    // Four entries become two: the blank one is dropped and the two spellings of one grade meet
    // after trimming. The result is sorted, not in order of appearance.
    QCOMPARE(prodMaterialsOf(items), (QStringList{u"09Г2С"_s, u"Ст3"_s}));
}

void TestProdStages::qty_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("whole") << 3.0 << u"3"_s;
    QTest::newRow("twelve") << 12.0 << u"12"_s;
    // Large whole numbers stay in plain digits, with no exponent and no grouping.
    QTest::newRow("two million") << 2000000.0 << u"2000000"_s;
    QTest::newRow("a tenth") << 0.1 << u"0,1"_s;
    QTest::newRow("half") << 2.5 << u"2,5"_s;
    QTest::newRow("eighth") << 0.125 << u"0,125"_s;
    QTest::newRow("negative") << -2.0 << u"-2"_s;
    // At most three decimals, rounded: 1.23456 becomes 1,235. Trailing zeros are not shown, as the
    // rows above confirm.
    QTest::newRow("rounded to three") << 1.23456 << u"1,235"_s;
}

void TestProdStages::qty()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(prodQty(value), text);
}

void TestProdStages::dates()
{
    QCOMPARE(prodDmyMs(0), u"—"_s);
    // Zero and negative milliseconds both mean "no date" and do not turn into a day in or before
    // 1970.
    QCOMPARE(prodDmyMs(-5), u"—"_s);
    const QDateTime march(QDate(2025, 3, 5), QTime(12, 0));
    QCOMPARE(prodDmyMs(march.toMSecsSinceEpoch()), u"05.03.2025"_s);
    QCOMPARE(prodDmy(std::nullopt), u"—"_s);
    QCOMPARE(prodDmy(march), u"05.03.2025"_s);
}

void TestProdStages::nodeTitleAndColour()
{
    ProdItem node;
    node.name = u"   "_s;
    QCOMPARE(prodNodeTitle(node), u"название придёт из таблицы"_s);
    node.name = u" Рама "_s;
    // Trimming only decides whether the name is blank. A name that is not comes back as written,
    // blanks included.
    QCOMPARE(prodNodeTitle(node), u" Рама "_s);
    QCOMPARE(prodNodeStatusColor(u" work "_s), Theme::kSuccess);
    QCOMPARE(prodNodeStatusColor(u""_s), Theme::kAccent);
}

// Runs with a QCoreApplication and no GUI application: these functions need no window, and the
// colours compared are plain values.
QTEST_GUILESS_MAIN(TestProdStages)
#include "tst_prod_stages.moc"
