/*
 * Checks how a grid of cells becomes a parsed project, and the smaller rules that step rests on.
 * The table tests build a ProjectImporter::Sheet in memory, with texts and fills keyed by row and
 * column, pass it to buildFromGrid and compare the items it returns. The others call the helpers
 * for colour, designation, title, areas and JSON directly, so a failure there points away from the
 * grid walk. Items refer to each other by index in the list, with -1 for none, so the order of the
 * rows matters to the tree tests.
 */
#include "production/launch/project_import.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using Key = ProjectImporter::CellKey;

namespace {

// In colorRank_data a near violet ranks 1 and a near red 2; the smaller rank stands higher in the
// tree, so red can hang under violet.
constexpr quint32 kViolet = 0xFF8F00FF;
constexpr quint32 kRed = 0xFFFF0000;

struct Row
{
    QString pp;
    QString designation;
    QString name;
    QString stages; // ";" between
    quint32 fill = 0;
};

// A grid in the usual layout: title in C3, head in row 6, the rows from row 7.
ProjectImporter::Sheet grid(const QString &title, const QList<Row> &rows)
{
    // The head row gets П/П and no other title, so the importer has to use its usual columns:
    // designation in B, name in C, quantity in D and stages from I.
    ProjectImporter::Sheet sheet;
    sheet.cells.insert(Key{3, 3}, title);
    sheet.cells.insert(Key{6, 1}, u"П/П"_s);
    qint64 r = 7;
    for (const auto &row : rows) {
        if (!row.pp.isEmpty())
            sheet.cells.insert(Key{r, 1}, row.pp);
        if (!row.designation.isEmpty())
            sheet.cells.insert(Key{r, 2}, row.designation);
        if (!row.name.isEmpty())
            sheet.cells.insert(Key{r, 3}, row.name);
        const auto stages = row.stages.split(u';', Qt::SkipEmptyParts);
        for (int i = 0; i < stages.size(); ++i)
            sheet.cells.insert(Key{r, 9 + i}, stages[i]);
        if (row.fill)
            sheet.fills.insert(Key{r, 3}, row.fill);
        ++r;
    }
    return sheet;
}

// Gathers up, the index of the item directly above, which may be a part.
QList<int> ups(const QList<ProdParsedItem> &items)
{
    QList<int> result;
    for (const auto &item : items)
        result.append(item.up);
    return result;
}

// Gathers parentIx, the index of the nearest node above, passing over parts.
QList<int> parents(const QList<ProdParsedItem> &items)
{
    QList<int> result;
    for (const auto &item : items)
        result.append(item.parentIx);
    return result;
}

} // namespace

// Qt Test runs a test once for each row its _data slot adds. The two are paired by name, so rename
// both together.
class TestProjectImportTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headRow_data();
    void headRow();
    void columns();
    void rowsSkippedAndEnded();
    void kinds_data();
    void kinds();
    void numbers_data();
    void numbers();
    void headCells();
    void colorRank_data();
    void colorRank();
    void designations();
    void colouredTree();
    void eskdTree();
    void nodeNameFromHead();
    void stagesAndAreas();
    void blankAreas();
    void itemJsonInOrder();
};

// Column A is compared as a whole text, without case and spaces: "П / П" shrinks to "П/П" and
// counts, while "№ п/п" shrinks to "№п/п" and matches nothing. Row 60 is the last one searched.
void TestProjectImportTable::headRow_data()
{
    QTest::addColumn<qint64>("row");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("found");
    QTest::newRow("П/П") << qint64(6) << u"П/П"_s << true;
    QTest::newRow("lower case") << qint64(6) << u"п/п"_s << true;
    QTest::newRow("n") << qint64(6) << u"n"_s << true;
    QTest::newRow("№") << qint64(6) << u"№"_s << true;
    QTest::newRow("spaces removed") << qint64(6) << u"П / П"_s << true;
    QTest::newRow("№ п/п") << qint64(6) << u"№ п/п"_s << false;
    QTest::newRow("row 60") << qint64(60) << u"П/П"_s << true;
    QTest::newRow("row 61") << qint64(61) << u"П/П"_s << false;
}

void TestProjectImportTable::headRow()
{
    QFETCH(qint64, row);
    QFETCH(QString, cell);
    QFETCH(bool, found);
    ProjectImporter::Sheet sheet;
    sheet.cells.insert(Key{3, 3}, u"1.1 Рама"_s);
    sheet.cells.insert(Key{row, 1}, cell);
    // Without an item under the head buildFromGrid returns nothing even when the head is found,
    // and the cases would say nothing about the head.
    sheet.cells.insert(Key{row + 1, 3}, u"Пластина"_s);
    QCOMPARE(ProjectImporter::buildFromGrid(sheet).has_value(), found);
}

// Which of two equal titles wins differs by column: the first for quantity and thickness, the last
// for designation, while both stage columns are gathered.
void TestProjectImportTable::columns()
{
    ProjectImporter::Sheet sheet;
    sheet.cells.insert(Key{3, 3}, u"1.1 Рама"_s);
    sheet.cells.insert(Key{1, 20}, u"∑ масс"_s);
    const QStringList titles = {u"№"_s,      u"КОЛ-ВО"_s, u"ОБОЗНАЧЕНИЕ"_s, u"наименование"_s,
                                u"Кол-во"_s, u"СТАДИЯ"_s, u"ОБОЗНАЧЕНИЕ"_s, u" стадия "_s,
                                u"ММ"_s,     u"ЕД.ИЗМ"_s, u"ММ"_s,          u"МАТЁР"_s};
    // The list starts with "№", an accepted head cell, so row 2 becomes the head. Row 3 holds just
    // the project title, outside the name and the chosen designation columns, and gives no item.
    for (int i = 0; i < titles.size(); ++i)
        sheet.cells.insert(Key{2, i + 1}, titles[i]);
    const QStringList row = {u"5"_s,     u"3"_s, u"АБВ.1"_s, u"Ось"_s, u"7"_s,   u"лазер"_s, u"АБВ.2"_s,
                             u"гибка"_s, u"4"_s, u"шт"_s,    u"9"_s,   u"Ст3"_s, u"2,5"_s,   u""_s,
                             u""_s,      u""_s,  u""_s,      u""_s,    u""_s,    u"11"_s};
    for (int i = 0; i < row.size(); ++i) {
        if (!row[i].isEmpty())
            sheet.cells.insert(Key{3 + 1, i + 1}, row[i]);
    }
    const auto head = ProjectImporter::buildFromGrid(sheet);
    QVERIFY(head);
    const auto &item = head->items.first();
    QCOMPARE(item.qty, 3.0);                // the first КОЛ-ВО
    QCOMPARE(item.designation, u"АБВ.2"_s); // the last ОБОЗНАЧЕНИЕ
    QCOMPARE(item.name, u"Ось"_s);
    QCOMPARE(item.stages, (QStringList{u"ЛАЗЕР"_s, u"ГИБКА"_s}));
    QCOMPARE(item.thickness, u"4"_s); // the first ММ
    QCOMPARE(item.mass, 0.0);         // the column after the thickness holds "шт"
    QCOMPARE(item.unit, u"шт"_s);
    QCOMPARE(item.material, u"Ст3"_s);   // "МАТЁР" reads МАТЕР
    QCOMPARE(item.massSum, 11.0);        // the "∑" column
    QCOMPARE(item.priority, u"АБВ.2"_s); // column G, whatever its title
}

// Of six rows the fourth alone is an item. Rows 1 and 2 carry "матер", in a stage and in the
// designation, and row 3 has neither designation nor name. "Конец таблицы" in column A ends the
// table, so row 6 is not reached though it is well formed.
void TestProjectImportTable::rowsSkippedAndEnded()
{
    const auto head = ProjectImporter::buildFromGrid(
        grid(u"1.1 Рама"_s, {{u"1"_s, u"А.1"_s, u"Лист"_s, u"матер"_s},
                             {u"2"_s, u"Материалы"_s, u"Лист"_s, {}},
                             {u"3"_s, {}, {}, u"ЛАЗЕР"_s},
                             {u"4"_s, u"А.4"_s, u"Ось"_s, u" лазер ;; гибка"_s},
                             {u"Конец таблицы"_s, u"А.5"_s, u"Болт"_s, {}},
                             {u"6"_s, u"А.6"_s, u"Ось"_s, {}}}));
    QVERIFY(head);
    QCOMPARE(head->items.size(), 1);
    QCOMPARE(head->items.first().pp, u"4"_s);
    QCOMPARE(head->items.first().stages, (QStringList{u"ЛАЗЕР"_s, u"ГИБКА"_s}));

    QVERIFY(!ProjectImporter::buildFromGrid(grid(u"1.1 Рама"_s, {{u"1"_s, {}, {}, u"ЛАЗЕР"_s}})));
    QVERIFY(!ProjectImporter::buildFromGrid(grid({}, {{u"1"_s, u"А.1"_s, u"Ось"_s, {}}})));
    QVERIFY(!ProjectImporter::buildFromGrid({}));
}

// A designation ending in .000, with or without a version such as -01, makes a node. A bought item
// is told by its first stage: МЕТИЗЫ in front gives buy, КУПИТЬ in second place does not.
void TestProjectImportTable::kinds_data()
{
    QTest::addColumn<QString>("designation");
    QTest::addColumn<QString>("stages");
    QTest::addColumn<QString>("kind");
    QTest::newRow("node") << u"АБВГ.301125.000"_s << u"СВАРКА"_s << u"node"_s;
    QTest::newRow("node version") << u"АБВГ.301125.000-01"_s << QString() << u"node"_s;
    QTest::newRow("not a version") << u"АБВГ.301125.000-01А"_s << QString() << u"part"_s;
    QTest::newRow("no route") << u"АБВГ.301125.014"_s << QString() << u"part"_s;
    QTest::newRow("bought") << u"Болт М8"_s << u"МЕТИЗЫ;СБОРКА"_s << u"buy"_s;
    QTest::newRow("bought later in route") << u"Вал"_s << u"МЕХОБР;КУПИТЬ"_s << u"part"_s;
}

void TestProjectImportTable::kinds()
{
    QFETCH(QString, designation);
    QFETCH(QString, stages);
    QFETCH(QString, kind);
    // The filler row keeps the tested item at index 1, because a first row that repeats the title
    // becomes the root and gets that kind instead.
    const auto head = ProjectImporter::buildFromGrid(grid(
        u"1.1 Рама сварная"_s, {{u"1"_s, u"ЖЖЖ.1"_s, u"Ось"_s, {}}, {u"2"_s, designation, u"Х"_s, stages}}));
    QVERIFY(head);
    QCOMPARE(head->items.at(1).kind, kind);
}

// The space goes and the decimal comma becomes a point. Text that is no number, and a value that
// is not finite such as the overflowing 1e999, gives 0 and no error.
void TestProjectImportTable::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("grouped decimal comma") << u"1 234,5"_s << 1234.5;
    QTest::newRow("words") << u"шт"_s << 0.0;
    QTest::newRow("nan") << u"nan"_s << 0.0;
    QTest::newRow("inf") << u"inf"_s << 0.0;
    QTest::newRow("1e999") << u"1e999"_s << 0.0;
    QTest::newRow("exponent") << u"1e3"_s << 1000.0;
}

void TestProjectImportTable::numbers()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    auto sheet = grid(u"1.1 Рама"_s, {{u"1"_s, u"А.1"_s, u"Ось"_s, {}}});
    sheet.cells.insert(Key{7, 4}, text);
    const auto head = ProjectImporter::buildFromGrid(sheet);
    QVERIFY(head);
    QCOMPARE(head->items.first().qty, value);
    // JSON has no form for inf or nan and Qt writes null there, so a null would show that one got
    // past the reading.
    QVERIFY(!head->items.first().toJson().toJson().contains("null"));
}

void TestProjectImportTable::headCells()
{
    auto sheet = grid(u"499.3 Рама сварная доработка АБВГ.301125.000"_s, {{u"1"_s, u"А.1"_s, u"Ось"_s, {}}});
    sheet.cells.insert(Key{2, 3}, u"Заявка №: 12-44 от 01.02"_s);
    sheet.cells.insert(Key{5, 3}, u"ООО «Север»"_s);
    const auto head = ProjectImporter::buildFromGrid(sheet);
    QVERIFY(head);
    QCOMPARE(head->num, u"499.3"_s);
    QCOMPARE(head->subtype, u"dorabotka"_s);
    QCOMPARE(head->zayavka, u"12-44 от 01.02"_s);
    QCOMPARE(head->customer, u"ООО «Север»"_s);

    // insert replaces the texts in C3 and C2. "Рама 12" has a number, but not at its start, so num
    // stays empty, and without доработка the subtype falls to osnova.
    sheet.cells.insert(Key{3, 3}, u"Рама 12"_s);
    sheet.cells.insert(Key{2, 3}, u"без двоеточия"_s);
    const auto other = ProjectImporter::buildFromGrid(sheet);
    QCOMPARE(other->num, QString());
    QCOMPARE(other->subtype, u"osnova"_s);
    QCOMPARE(other->zayavka, u"без двоеточия"_s);
}

// A channel may be somewhat off: 0xFF8000F0 is 15 away from kViolet in red and in blue and still
// ranks 1. 0 means no fill, although its colour digits alone would read as black, which ranks 8.
void TestProjectImportTable::colorRank_data()
{
    QTest::addColumn<quint32>("argb");
    QTest::addColumn<int>("rank");
    QTest::newRow("none") << 0u << 0;
    QTest::newRow("near white") << 0xFFEEEEEEu << 0;
    QTest::newRow("red-ish") << 0xFFFF1010u << 2;
    QTest::newRow("violet by 15") << 0xFF8000F0u << 1;
    QTest::newRow("grey") << 0xFF808080u << 0;
    QTest::newRow("black, alpha ignored") << 0x00000001u << 8;
    QTest::newRow("cyan") << 0xFF00FFFFu << 6;
}

void TestProjectImportTable::colorRank()
{
    QFETCH(quint32, argb);
    QFETCH(int, rank);
    QCOMPARE(prodColorRank(argb), rank);
}

void TestProjectImportTable::designations()
{
    QCOMPARE(prodDesBase(u" абвг.301125.000-01 "_s), u"АБВГ.301125.000"_s);
    // One step up clears the last group, or the middle one if the last is already 000: 301125.014,
    // 301125.000, 000000.000, and there it ends. A text without the three groups has no parent.
    QCOMPARE(prodEskdParent(u"АБВГ.301125.014"_s), u"АБВГ.301125.000"_s);
    QCOMPARE(prodEskdParent(u"АБВГ.301125.000"_s), u"АБВГ.000000.000"_s);
    QCOMPARE(prodEskdParent(u"АБВГ.000000.000"_s), std::nullopt);
    QCOMPARE(prodEskdParent(u"АБВГ"_s), std::nullopt);
    QCOMPARE(prodEskdParent(u""_s), std::nullopt);
    QCOMPARE(prodEskdParent(u"12.301125.014-02"_s), u"12.301125.000"_s);

    // A row stands for the project itself when its name equals, starts or ends the title, after
    // the number and designation are taken off and case, extra spaces and ё are evened out.
    QVERIFY(ProjectImporter::isSelfRow(u"499.3 Рама  сварная"_s, u"рама сварная"_s, {}));
    QVERIFY(ProjectImporter::isSelfRow(u"499.3 Рама сварная АБВГ.301125.000"_s, u"Рама"_s, {}));
    QVERIFY(ProjectImporter::isSelfRow(u"499.3 Ёлка"_s, u"елка"_s, {}));
    // The names differ, so the designation decides, without its version. The next case shows that
    // a shared beginning is not enough.
    QVERIFY(
        ProjectImporter::isSelfRow(u"499.3 Узел АБВГ.301125.000"_s, u"Другое"_s, u"абвг.301125.000-01"_s));
    QVERIFY(!ProjectImporter::isSelfRow(u"499.3 Узел 123.456"_s, u"Другое"_s, u"123.4567"_s));
    QVERIFY(ProjectImporter::isSelfRow(u"499.3 Рамасварная"_s, u"сварная"_s, {})); // an ending, not a word
    QVERIFY(!ProjectImporter::isSelfRow(u"499.3 Рама"_s, u"Ось"_s, {}));
}

void TestProjectImportTable::colouredTree()
{
    // Nothing before the violet N1 ranks smaller, so it stands at the top. The red P1 hangs under
    // N1, the nearest smaller rank; P2 has no colour and goes under the last coloured item, P1.
    // The second violet opens a new branch, which takes P3.
    const auto head =
        ProjectImporter::buildFromGrid(grid(u"1.1 Рама"_s, {{u"1"_s, u"Р.000"_s, u"Рама"_s, {}},
                                                            {u"2"_s, u"N1.100"_s, u"N1"_s, {}, kViolet},
                                                            {u"3"_s, u"P1.1"_s, u"P1"_s, u"ЛАЗЕР"_s, kRed},
                                                            {u"4"_s, u"P2.1"_s, u"P2"_s, u"ЛАЗЕР"_s},
                                                            {u"5"_s, u"N2.100"_s, u"N2"_s, {}, kViolet},
                                                            {u"6"_s, u"P3.1"_s, u"P3"_s, u"ЛАЗЕР"_s}}));
    QVERIFY(head);
    QCOMPARE(head->items.first().kind, u"root"_s);
    QCOMPARE(ups(head->items), (QList<int>{-1, -1, 1, 2, -1, 4}));
    // P1 and P2 belong to N1 only when N1 is a node: here it is a part by kind, so no parent is found.
    QCOMPARE(parents(head->items), (QList<int>{-1, -1, -1, -1, -1, -1}));

    const auto nodes =
        ProjectImporter::buildFromGrid(grid(u"1.1 Рама"_s, {{u"1"_s, u"Р.000"_s, u"Рама"_s, {}},
                                                            {u"2"_s, u"N1.000"_s, u"N1"_s, {}, kViolet},
                                                            {u"3"_s, u"P1.1"_s, u"P1"_s, u"ЛАЗЕР"_s, kRed},
                                                            {u"4"_s, u"P2.1"_s, u"P2"_s, u"ЛАЗЕР"_s},
                                                            {u"5"_s, u"N2.000"_s, u"N2"_s, {}, kViolet},
                                                            {u"6"_s, u"P3.1"_s, u"P3"_s, u"ЛАЗЕР"_s}}));
    QCOMPARE(ups(nodes->items), (QList<int>{-1, -1, 1, 2, -1, 4}));
    // P2 climbs from P1, a part, to N1, now a node: up 2, parentIx 1.
    QCOMPARE(parents(nodes->items), (QList<int>{-1, -1, 1, 1, -1, 4}));
}

void TestProjectImportTable::eskdTree()
{
    // The first row has the designation from the title and becomes the root. One red fill changes
    // where the plain parts after it go: 301000.012 has item 1 as ESKD parent, yet gets up 2.
    const auto head = ProjectImporter::buildFromGrid(
        grid(u"2.1 Рама АБВГ.300000.000"_s, {{u"1"_s, u"АБВГ.300000.000"_s, u"Рама"_s, {}},
                                             {u"2"_s, u"АБВГ.301000.000"_s, u"Узел"_s, {}},
                                             {u"3"_s, u"АБВГ.301000.100"_s, u"Подузел"_s, {}, kRed},
                                             {u"4"_s, u"АБВГ.301001.000"_s, u"Узел 2"_s, {}},
                                             {u"5"_s, u"АБВГ.301000.012"_s, u"Пластина"_s, u"ЛАЗЕР"_s},
                                             {u"6"_s, u"АБВГ.301105.002"_s, u"Косынка"_s, u"ЛАЗЕР"_s},
                                             {u"7"_s, u"ЖЖЖ.7"_s, u"Шайба"_s, u"ЛАЗЕР"_s},
                                             {u"8"_s, u"АБВГ.300000.009"_s, u"Ось"_s, u"МЕХОБР"_s},
                                             {u"9"_s, u"Б.000"_s, u"Узел 3"_s, {}}}));
    QVERIFY(head);
    QCOMPARE(head->items.first().kind, u"root"_s);
    // The red sub-node finds no smaller rank and hangs under its ESKD parent; the uncoloured parts after it
    // hang under the nearest coloured item; uncoloured nodes are placed by the ESKD walk alone, which passes
    // the root over.
    QCOMPARE(ups(head->items), (QList<int>{-1, -1, 1, -1, 2, 2, 2, 2, -1}));
    // Items 4 to 7 hang on item 2, which ends in .100 and is a part, so parentIx goes one step
    // further, to item 1.
    QCOMPARE(parents(head->items), (QList<int>{-1, -1, 1, -1, 1, 1, 1, 1, -1}));

    // Without colours: the ESKD parent, a further ancestor, the root passed over, else the nearest node.
    const auto plain = ProjectImporter::buildFromGrid(
        grid(u"2.1 Рама АБВГ.300000.000"_s, {{u"1"_s, u"АБВГ.300000.000"_s, u"Рама"_s, {}},
                                             {u"2"_s, u"АБВГ.301000.000"_s, u"Узел"_s, {}},
                                             {u"3"_s, u"АБВГ.301105.002"_s, u"Косынка"_s, u"ЛАЗЕР"_s},
                                             {u"4"_s, u"АБВГ.302000.000"_s, u"Узел 2"_s, {}},
                                             {u"5"_s, u"АБВГ.300000.009"_s, u"Ось"_s, u"МЕХОБР"_s},
                                             {u"6"_s, u"ЖЖЖ.7"_s, u"Шайба"_s, u"ЛАЗЕР"_s}}));
    // 300000.009 has the root as ESKD parent and ЖЖЖ.7 has none; both go to item 3, the nearest
    // node before them. A node gets no such fallback: 302000.000 stays at -1 though a node stands
    // before it.
    QCOMPARE(ups(plain->items), (QList<int>{-1, -1, 1, -1, 3, 3}));
    QCOMPARE(parents(plain->items), (QList<int>{-1, -1, 1, -1, 3, 3}));
}

// The project number and the designation are cut from the title. The second case also loses "1,5"
// and "ЕЩЁ.12" and the spaces around them.
void TestProjectImportTable::nodeNameFromHead()
{
    QCOMPARE(prodNodeNameFromHead(u"499.3 Рама сварная АБВГ.301125.000"_s, u"499.3"_s), u"Рама сварная"_s);
    QCOMPARE(prodNodeNameFromHead(u"  12  Узел 1,5 ЕЩЁ.12 Ось"_s, u"12"_s), u"Узел Ось"_s);
}

void TestProjectImportTable::stagesAndAreas()
{
    ProdParsedProject project;
    ProdParsedItem a;
    a.kind = u"part"_s;
    a.stages = {u"ГИБКА"_s, u"ЛАЗЕР"_s};
    ProdParsedItem b;
    b.kind = u"part"_s;
    b.stages = {u"ВАЛЬЦЫ"_s};
    project.items = {a, b};
    // ЛАЗЕР comes first although the item lists it second. ВАЛЬЦЫ is still found, but it belongs
    // to no area, so prodStagesByArea leaves it out.
    QCOMPARE(project.stagesFound(), (QStringList{u"ЛАЗЕР"_s, u"ГИБКА"_s, u"ВАЛЬЦЫ"_s}));
    const auto byArea = prodStagesByArea(project.stagesFound());
    QCOMPARE(byArea.size(), 1);
    QCOMPARE(byArea.first().first, u"cut"_s);
    QCOMPARE(byArea.first().second, (QStringList{u"ЛАЗЕР"_s, u"ГИБКА"_s}));

    // The areas come back in a fixed order, not in that of the stages passed in: КУПИТЬ is first
    // here and buy is last.
    const auto all = prodStagesByArea({u"КУПИТЬ"_s, u"СВАРКА"_s, u"МЕХОБР"_s, u"ЛАЗЕР"_s, u"СБОРКА"_s});
    QStringList areas;
    for (const auto &[area, stages] : all)
        areas.append(area);
    QCOMPARE(areas, (QStringList{u"cut"_s, u"mech"_s, u"weld"_s, u"asm"_s, u"buy"_s}));
    QCOMPARE(prodAreaFull(u"weld"_s), u"СварУ"_s);
    QCOMPARE(prodAreaFull(u"other"_s), u"other"_s);
}

// The blank area of a node comes from the items whose up points at it. A laser-cut part and a
// machined one together give mech; the welding stage and the bought item's assembly stage do not
// change that.
void TestProjectImportTable::blankAreas()
{
    ProdParsedProject project;
    ProdParsedItem node;
    node.kind = u"node"_s;
    node.stages = {u"СВАРКА"_s};
    ProdParsedItem welded;
    welded.kind = u"part"_s;
    welded.stages = {u"ЛАЗЕР"_s, u"ГИБКА"_s, u"СВАРКА"_s};
    welded.up = 0;
    ProdParsedItem machined;
    machined.kind = u"part"_s;
    machined.stages = {u"МЕХОБР"_s};
    machined.up = 0;
    ProdParsedItem bought;
    bought.kind = u"buy"_s;
    bought.stages = {u"СБОРКА"_s};
    bought.up = 0;

    project.items = {node, welded, machined, bought};
    prodFillBlankAreas(project);
    QCOMPARE(project.items.first().blankArea, u"mech"_s);

    // The list holds copies, so node still has an empty blankArea when it is used again. Without
    // the machined part, cut is left.
    project.items = {node, welded};
    prodFillBlankAreas(project);
    QCOMPARE(project.items.first().blankArea, u"cut"_s);
    QCOMPARE(project.items.last().blankArea, QString());
}

// The text is compared character by character because the order of the keys counts; a QJsonObject
// would sort them by name. Stages are joined with ";" and quotes in a name are escaped.
void TestProjectImportTable::itemJsonInOrder()
{
    ProdParsedItem item;
    item.pp = u"3"_s;
    item.kind = u"part"_s;
    item.name = u"Пластина \"А\""_s;
    item.designation = u"АБВГ.301125.014"_s;
    item.qty = 2;
    item.unit = u"шт"_s;
    item.material = u"Ст3"_s;
    item.thickness = u"3"_s;
    item.mass = 1.25;
    item.massSum = 2.5;
    item.priority = u"1"_s;
    item.stages = {u"ЛАЗЕР"_s, u"ГИБКА"_s};
    item.up = 1;
    item.parentIx = 1;
    item.colorRank = 2;
    item.blankArea = u"cut"_s;
    QCOMPARE(
        QString::fromUtf8(item.toJson().toJson()),
        u"{\"pp\":\"3\",\"kind\":\"part\",\"name\":\"Пластина "
        u"\\\"А\\\"\",\"designation\":\"АБВГ.301125.014\","
        "\"qty\":2,\"unit\":\"шт\",\"material\":\"Ст3\",\"thickness\":\"3\",\"mass\":1.25,\"massSum\":2.5,"
        "\"priority\":\"1\",\"stages\":\"ЛАЗЕР;ГИБКА\",\"up\":1,\"parentIx\":1,\"colorRank\":2,"
        "\"blankArea\":\"cut\"}"_s);
    QVERIFY(item.isCut());
}

QTEST_GUILESS_MAIN(TestProjectImportTable)
#include "tst_project_import_table.moc"
