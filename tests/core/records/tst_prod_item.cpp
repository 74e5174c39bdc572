/*
 * Pins down how the production records are built from JSON: what an empty object gives, which
 * oddly typed values are accepted, and how derived texts come out. The single-field tests feed a
 * small QJsonObject to fromJson(). The last test reads the same bytes through JsonFields with
 * fromFields() and through QJsonDocument with fromJson(), then compares whole records flattened by
 * fieldsOf(), so a rule changed in one reader has to change in the other too.
 */
#include "core/records/json_fields.h"
#include "core/records/prod_item.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// Flattens the record so that one QCOMPARE covers it and names the index of the first difference.
// A field not listed here is not compared by readFromBytesTheSame(), so a new field has to be
// added.
QVariantList fieldsOf(const ProdItem &i)
{
    return {i.id,        i.projectId, i.parentId,   i.pp,           i.kind,        i.name,      i.designation,
            i.qty,       i.unit,      i.material,   i.thickness,    i.stages,      i.stageIx,   i.state,
            i.dxfId,     i.pdfId,     i.projectNum, i.partCount,    i.doneCount,   i.subCount,  i.subDone,
            i.loadId,    i.delivery,  i.doneAreas,  i.supplyTaskId, i.supplyState, i.areaStage, i.supplyNum,
            i.blankArea, i.nodeNum,   i.status,     i.statusLabel,  i.dueDate};
}

QVariantList fieldsOf(const ProdProject &p)
{
    return {p.id,       p.num,      p.typeLabel,       p.name,       p.zayavka,
            p.customer, p.numLabel, p.parentProjectId, p.nodeItemId, p.machine,
            p.city,     p.shipDate, p.source,          p.nodeCount,  p.partCount,
            p.cutCount, p.dxfCount, p.createdAt};
}

} // namespace

class TestProdItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyObjectsGiveDefaults();
    void lenientValues();
    void stageList_data();
    void stageList();
    void displayTitle_data();
    void displayTitle();
    void numLabel_data();
    void numLabel();
    void logBlockOnlyForTrue();
    void readFromBytesTheSame_data();
    void readFromBytesTheSame();
};

void TestProdItem::emptyObjectsGiveDefaults()
{
    const ProdItem item = ProdItem::fromJson({});
    // These two texts default to a word instead of staying empty, and the predicates below agree
    // with them: "part" is no node and "wait" is not done.
    QCOMPARE(item.kind, u"part"_s);
    QCOMPARE(item.state, u"wait"_s);
    QVERIFY(item.stageList().isEmpty());
    QCOMPARE(item.id, 0);
    QCOMPARE(item.qty, 0.0);
    QVERIFY(item.name.isEmpty() && item.supplyState.isEmpty());
    QVERIFY(!item.isDone() && !item.isNode() && !item.inSupply());

    const ProdProject project = ProdProject::fromJson({});
    QCOMPARE(project.typeLabel, u"Основа"_s);
    QCOMPARE(project.source, u"folder"_s);
    QVERIFY(!project.isManual());

    const ProdTask task = ProdTask::fromJson({});
    QCOMPARE(task.area, u"cut"_s);
    QCOMPARE(task.subarea, u"main"_s);
    QCOMPARE(task.stage, u"tech"_s);
}

void TestProdItem::lenientValues()
{
    // Numbers may come as text, with a comma for the decimal point, and texts as numbers: "2,5"
    // gives 2.5 and the number 12 gives "12". A null kind counts as not sent and falls back to
    // "part".
    const ProdItem item = ProdItem::fromJson(QJsonObject{{u"qty"_s, u"2,5"_s},
                                                         {u"id"_s, u"17"_s},
                                                         {u"projectId"_s, true},
                                                         {u"thickness"_s, 12},
                                                         {u"state"_s, u"done"_s},
                                                         {u"kind"_s, QJsonValue::Null},
                                                         {u"supplyState"_s, u"sent"_s},
                                                         {u"mass"_s, 4.5}});
    QCOMPARE(item.qty, 2.5);
    QCOMPARE(item.id, 17);
    QCOMPARE(item.projectId, 0); // true is no id
    QCOMPARE(item.thickness, u"12"_s);
    QCOMPARE(item.kind, u"part"_s);
    QVERIFY(item.isDone() && item.inSupply());

    // An unreadable value gives 0 and the rest of the record is still made. 1e308 is far above the
    // 64-bit limit of about 9.2e18, and C++ leaves converting such a double to an integer
    // undefined.
    const ProdItem odd =
        ProdItem::fromJson(QJsonObject{{u"qty"_s, u"abc"_s}, {u"id"_s, -4}, {u"dxfId"_s, 1e308}});
    QCOMPARE(odd.qty, 0.0);
    QCOMPARE(odd.id, 0);    // an id is above 0
    QCOMPARE(odd.dxfId, 0); // and fits a whole number
}

void TestProdItem::stageList_data()
{
    QTest::addColumn<QString>("stages");
    QTest::addColumn<QStringList>("list");
    QTest::newRow("empty") << u""_s << QStringList{};
    QTest::newRow("two") << u"ЛАЗЕР;ГИБКА"_s << QStringList{u"ЛАЗЕР"_s, u"ГИБКА"_s};
    // Pieces that are empty or only spaces are dropped, so a doubled or trailing semicolon adds no
    // stage.
    QTest::newRow("blank piece between") << u"ЛАЗЕР;  ;СВАРКА"_s << QStringList{u"ЛАЗЕР"_s, u"СВАРКА"_s};
    QTest::newRow("empty piece between") << u"ЛАЗЕР;;СВАРКА;"_s << QStringList{u"ЛАЗЕР"_s, u"СВАРКА"_s};
    // A piece that is kept is not trimmed, so the space stays part of the name and a lookup by the
    // exact word would not match it.
    QTest::newRow("leading blank kept") << u"ЛАЗЕР; МЕХОБР"_s << QStringList{u"ЛАЗЕР"_s, u" МЕХОБР"_s};
}

void TestProdItem::stageList()
{
    QFETCH(QString, stages);
    QFETCH(QStringList, list);
    QCOMPARE(ProdItem::fromJson(QJsonObject{{u"stages"_s, stages}}).stageList(), list);
}

void TestProdItem::displayTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("subarea");
    QTest::addColumn<QString>("shown");
    // Without a title the project name is shown with a word added for the subarea: "Пресс" and
    // "hydro" give "Пресс ГИДРА", while "main" adds nothing. Only an empty title counts as none; a
    // single space is shown as it is.
    QTest::newRow("title wins") << u"Рама"_s << u"hydro"_s << u"Рама"_s;
    QTest::newRow("blank title still wins") << u" "_s << u"hydro"_s << u" "_s;
    QTest::newRow("hydro") << u""_s << u"hydro"_s << u"Пресс ГИДРА"_s;
    QTest::newRow("mech") << u""_s << u"mech"_s << u"Пресс МЕХ"_s;
    QTest::newRow("obshiy") << u""_s << u"obshiy"_s << u"Пресс ОБЩИЙ"_s;
    QTest::newRow("main") << u""_s << u"main"_s << u"Пресс"_s;
}

void TestProdItem::displayTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, subarea);
    QFETCH(QString, shown);
    const ProdTask task = ProdTask::fromJson(
        QJsonObject{{u"title"_s, title}, {u"subarea"_s, subarea}, {u"projectName"_s, u"Пресс"_s}});
    QCOMPARE(task.displayTitle(), shown);
}

void TestProdItem::numLabel_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<QString>("label");
    // The number replaces the label only when numLabel is missing or null. An empty text is a
    // label in its own right, so the cases must not be merged into one isEmpty() check.
    QTest::newRow("missing takes num") << QJsonObject{{u"num"_s, u"451"_s}} << u"451"_s;
    QTest::newRow("null takes num") << QJsonObject{{u"num"_s, u"451"_s}, {u"numLabel"_s, QJsonValue::Null}}
                                    << u"451"_s;
    QTest::newRow("empty stays empty") << QJsonObject{{u"num"_s, u"451"_s}, {u"numLabel"_s, u""_s}} << u""_s;
    QTest::newRow("both missing") << QJsonObject{} << u""_s;
}

void TestProdItem::numLabel()
{
    QFETCH(QJsonObject, json);
    QFETCH(QString, label);
    QCOMPARE(ProdProject::fromJson(json).numLabel, label);
}

void TestProdItem::logBlockOnlyForTrue()
{
    // Unlike the numeric fields, this flag does not accept other types: the text "true" and the
    // number 1 both leave it off.
    QVERIFY(ProdLogEntry::fromJson(QJsonObject{{u"block"_s, true}}).block);
    QVERIFY(!ProdLogEntry::fromJson(QJsonObject{{u"block"_s, u"true"_s}}).block);
    QVERIFY(!ProdLogEntry::fromJson(QJsonObject{{u"block"_s, 1}}).block);
}

void TestProdItem::readFromBytesTheSame_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::newRow("empty") << QByteArray("{}");
    // One object carries the keys of both record types, and id, name and partCount serve both. The
    // test asks only that the two readers agree, so a key ignored by both would still pass.
    QTest::newRow("every field") << QByteArray(
        R"({"id":7,"projectId":3,"parentId":2,"pp":"1.2","kind":"node","name":"Рама","designation":"АБВ.001",)"
        R"("qty":2.5,"unit":"шт","material":"Ст3","thickness":"4","stages":"laser;bend","stageIx":1,"state":"done",)"
        R"("dxfId":11,"pdfId":12,"projectNum":"499","partCount":5,"doneCount":4,"subCount":3,"subDone":2,)"
        R"("loadId":9,"delivery":"kompl","doneAreas":"cut;bend","supplyTaskId":8,"supplyState":"sent",)"
        R"("areaStage":"weld","supplyNum":6,"blankArea":"cut","nodeNum":"2","status":"work",)"
        R"("statusLabel":"В РАБОТЕ","dueDate":1760000000000,"num":"812","typeLabel":"Узел","zayavka":"З-1",)"
        R"("customer":"ООО «Опт»","numLabel":"812/1","parentProjectId":4,"nodeItemId":5,"machine":"Станок",)"
        R"("city":"Тула","shipDate":1760000000000,"source":"manual","nodeCount":3,"cutCount":1,"dxfCount":2,)"
        R"("createdAt":1700000000000})");
    QTest::newRow("odd kinds") << QByteArray(
        R"({"id":"17","qty":"2,5","kind":null,"name":12.5,"state":true,"dxfId":1e308,"stageIx":-4.7,)"
        R"("pp":[1,"a"],"unit":{"a":1},"num":false,"numLabel":null,"source":7,"typeLabel":"","shipDate":"0x10"})");
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so a reader going through double
    // would give another id. 12345678901234567890 is beyond the signed 64-bit maximum, and 1.999
    // shows whether both readers cut or round alike.
    QTest::newRow("big and negative numbers") << QByteArray(
        R"({"id":123456789012345678,"projectId":-9007199254740993,"dueDate":12345678901234567890,)"
        R"("qty":-0,"partCount":1.999})");
    // The raw string keeps the backslashes, so the escapes reach both parsers undecoded. With name
    // given twice, both must pick the same one.
    QTest::newRow("escapes and a key twice")
        << QByteArray(R"({"name":"a\"b\\c\n\u0410","name":"второе","designation":"\/x\t"})");
}

// A record made from the element's bytes without a tree equals the one made from its QJsonObject.
void TestProdItem::readFromBytesTheSame()
{
    QFETCH(QByteArray, element);
    JsonFields fields;
    // The same fields object then serves both records, so making the item must leave it readable
    // for the project.
    QVERIFY(fields.read(element));
    const QJsonObject json = QJsonDocument::fromJson(element).object();
    QCOMPARE(fieldsOf(ProdItem::fromFields(fields)), fieldsOf(ProdItem::fromJson(json)));
    QCOMPARE(fieldsOf(ProdProject::fromFields(fields)), fieldsOf(ProdProject::fromJson(json)));
}

QTEST_GUILESS_MAIN(TestProdItem)
#include "tst_prod_item.moc"
