/*
 * Pins the results of the currency table, the lists offered for a field key, the normalising of
 * supplier names, the telling of project numbers from project names, and the JSON readers of small
 * records. Qt Test runs a slot ending in _data first, to declare columns and rows, and then runs
 * its partner once per row, which fetches the columns by name and type. Column names and types in
 * such a pair must therefore change together. The tests share no state: records and dictionaries
 * are built inside the slot that checks them.
 */
#include "core/records/currency.h"
#include "core/records/dict_records.h"
#include "core/records/proekt_names.h"
#include "core/records/supplier_index.h"

#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;

class TestDictRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void currency_data();
    void currency();
    void currencyTableOrder();
    void forField_data();
    void forField();
    void localOnlyHasCurrenciesOnly();
    void normSupplier_data();
    void normSupplier();
    void proektIsSpecName_data();
    void proektIsSpecName();
    void dictItemReader();
    void employeeTakesAnyValueAsText();
    void proektItemReader_data();
    void proektItemReader();
};

void TestDictRecords::currency_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("sign");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("foreign");
    QTest::newRow("RUB") << u"RUB"_s << u"₽"_s << u"Рубли"_s << false;
    QTest::newRow("USD") << u"USD"_s << u"$"_s << u"Доллары"_s << true;
    QTest::newRow("EUR") << u"EUR"_s << u"€"_s << u"Евро"_s << true;
    QTest::newRow("CNY") << u"CNY"_s << u"¥"_s << u"Юани"_s << true;
    // A code the table does not hold stands in for its own sign and name and counts as foreign, so
    // GBP gives "GBP", "GBP" and true.
    QTest::newRow("outside the table") << u"GBP"_s << u"GBP"_s << u"GBP"_s << true;
    // The lookup minds letter case: "rub" does not find RUB, so it gets no rouble sign and counts
    // as foreign.
    QTest::newRow("lower-case rub") << u"rub"_s << u"rub"_s << u"rub"_s << true;
    // An empty code is the exception among codes outside the table: it is not foreign, so a record
    // with no currency set is not taken for a foreign one.
    QTest::newRow("empty") << QString() << QString() << QString() << false;
}

void TestDictRecords::currency()
{
    QFETCH(QString, code);
    QFETCH(QString, sign);
    QFETCH(QString, name);
    QFETCH(bool, foreign);
    QCOMPARE(Currency::signOf(code), sign);
    QCOMPARE(Currency::nameOf(code), name);
    QCOMPARE(Currency::isForeign(code), foreign);
}

void TestDictRecords::currencyTableOrder()
{
    // Comparing string lists checks order as well as content, so moving a currency in the table
    // fails here just as adding one does.
    QCOMPARE(Currency::codes(), (QStringList{u"RUB"_s, u"USD"_s, u"EUR"_s, u"CNY"_s}));
    QCOMPARE(Currency::all().size(), 4);
}

void TestDictRecords::forField_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("zakazchik") << u"zakazchik"_s << QStringList{u"zak"_s};
    QTest::newRow("supplier") << u"supplier"_s << QStringList{u"post"_s};
    // Two keys, supplier and postavshchik, lead to the same list, as author and assignee do below.
    QTest::newRow("postavshchik") << u"postavshchik"_s << QStringList{u"post"_s};
    QTest::newRow("prioritet") << u"prioritet"_s << QStringList{u"prio"_s};
    QTest::newRow("proekt") << u"proekt"_s << QStringList{u"proe"_s};
    QTest::newRow("specProekt") << u"specProekt"_s << QStringList{u"spec"_s};
    QTest::newRow("author") << u"author"_s << QStringList{u"emp"_s};
    QTest::newRow("assignee") << u"assignee"_s << QStringList{u"emp"_s};
    QTest::newRow("currency") << u"currency"_s << QStringList{u"cur"_s};
    QTest::newRow("payer") << u"payer"_s << QStringList{u"pay"_s};
    // The INN keys must not fall through to the supplier names: the list holding "post" is filled
    // in the test, yet the answer is empty.
    QTest::newRow("supplierInn: the index (empty here)") << u"supplierInn"_s << QStringList{};
    QTest::newRow("postavshchikInn: the index (empty here)") << u"postavshchikInn"_s << QStringList{};
    QTest::newRow("unknown key") << u"title"_s << QStringList{};
    QTest::newRow("key in another case") << u"Supplier"_s << QStringList{};
}

void TestDictRecords::forField()
{
    QFETCH(QString, key);
    QFETCH(QStringList, expected);
    // Each list holds its own marker, so a key answered from the wrong list is seen at once:
    // proekt served from specProekty would give "spec" instead of "proe".
    SearchDicts dicts;
    dicts.zakazchiki = {u"zak"_s};
    dicts.postavshchiki = {u"post"_s};
    dicts.prioritety = {u"prio"_s};
    dicts.proekty = {u"proe"_s};
    dicts.employeeNames = {u"emp"_s};
    dicts.currencyCodes = {u"cur"_s};
    dicts.payers = {u"pay"_s};
    dicts.specProekty = {u"spec"_s};
    QCOMPARE(dicts.forField(key), expected);
}

void TestDictRecords::localOnlyHasCurrenciesOnly()
{
    const SearchDicts dicts = SearchDicts::localOnly();
    QCOMPARE(dicts.currencyCodes, Currency::codes());
    // The lists are named by hand, so one added to SearchDicts goes unchecked until it is added
    // here. QVERIFY leaves the slot at the first list that is not empty.
    for (const QStringList &list : {dicts.zakazchiki, dicts.postavshchiki, dicts.prioritety, dicts.proekty,
                                    dicts.employeeNames, dicts.payers, dicts.specProekty})
        QVERIFY(list.isEmpty());
}

void TestDictRecords::normSupplier_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("normalised");
    // Outer spaces and quotes go, letters become lower case, ё becomes е, and a run of blanks
    // shrinks to one space. Names that differ in these ways alone thus compare equal.
    QTest::newRow("quotes, ё and spaces") << u"  ООО «Ёлка»   Плюс "_s << u"ооо елка плюс"_s;
    QTest::newRow("straight quotes") << u"ООО \"Ёлка\" 'Плюс'"_s << u"ооо елка плюс"_s;
    QTest::newRow("tabs and new lines") << u"ООО\t\nЕлка"_s << u"ооо елка"_s;
    QTest::newRow("latin upper case") << u"Shanghai  STEEL"_s << u"shanghai steel"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestDictRecords::normSupplier()
{
    QFETCH(QString, name);
    QFETCH(QString, normalised);
    QCOMPARE(ApiClient::normSupplier(name), normalised);
}

void TestDictRecords::proektIsSpecName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("specProject");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blank") << u"   "_s << false;
    QTest::newRow("digits") << u"24101"_s << false;
    // Digits, points and blanks together still make a plain number, whereas the dash in "24-101"
    // below is enough to make it a name.
    QTest::newRow("digits, points and spaces") << u" 24.101 .2 "_s << false;
    QTest::newRow("consumables") << u"Расходники"_s << false;
    QTest::newRow("deleted project") << u"Проект удалён"_s << false;
    QTest::newRow("deleted project with spaces") << u" Проект удалён "_s << false;
    QTest::newRow("client name") << u"Агрохолдинг «Колос»"_s << true;
    QTest::newRow("number with a dash") << u"24-101"_s << true;
    // These are Arabic-Indic digits. A Unicode test such as QChar::isDigit accepts them and would
    // turn this row to false, so the check has to be for 0 to 9.
    QTest::newRow("other digits are not ascii") << u"٢٤"_s << true;
}

void TestDictRecords::proektIsSpecName()
{
    QFETCH(QString, name);
    QFETCH(bool, specProject);
    // The leading :: is needed: inside the class the plain name finds the test slot, which takes
    // no arguments, and hides the free function.
    QCOMPARE(::proektIsSpecName(name), specProject);
}

void TestDictRecords::dictItemReader()
{
    // The id comes as text and the INN as a number, the reverse of the field types. The INN
    // 5406123456 does not fit in 32 bits, so reading it through an int would spoil it.
    const DictItem item = DictItem::fromJson(
        QJsonObject{{u"id"_s, u"12"_s}, {u"name"_s, u"ООО «Металлснаб»"_s}, {u"inn"_s, 5406123456LL}});
    QCOMPARE(item.id, 12);
    QCOMPARE(item.name, u"ООО «Металлснаб»"_s);
    QCOMPARE(item.inn, u"5406123456"_s);
    QCOMPARE(item.fullName, QString());
    // An empty object still gives a usable item, with id 0 and empty texts.
    const DictItem empty = DictItem::fromJson({});
    QCOMPARE(empty.id, 0);
    QVERIFY(empty.name.isEmpty() && empty.inn.isEmpty());
}

void TestDictRecords::employeeTakesAnyValueAsText()
{
    const Employee employee =
        Employee::fromJson(QJsonObject{{u"id"_s, 7}, {u"name"_s, u"Олег"_s}, {u"email"_s, QJsonValue::Null}});
    // The id is text here, unlike in DictItem, so the number 7 becomes "7". A JSON null becomes an
    // empty text and not the word "null".
    QCOMPARE(employee.id, u"7"_s);
    QCOMPARE(employee.name, u"Олег"_s);
    QCOMPARE(employee.email, QString());
}

void TestDictRecords::proektItemReader_data()
{
    QTest::addColumn<QJsonObject>("json");
    QTest::addColumn<bool>("client");
    QTest::addColumn<bool>("specProject");
    QTest::addColumn<bool>("parentLost");
    QTest::newRow("main") << QJsonObject{{u"subtype"_s, u"osnova"_s}} << false << false << false;
    QTest::newRow("client") << QJsonObject{{u"subtype"_s, u"client"_s}} << true << false << false;
    QTest::newRow("special project, parent lost")
        << QJsonObject{{u"subtype"_s, u"spec"_s}, {u"parentLost"_s, true}} << false << true << true;
    // The flag needs a real JSON boolean; neither the number 1 nor the text "true" sets it.
    QTest::newRow("parentLost 1 is not a flag")
        << QJsonObject{{u"parentLost"_s, 1}} << false << false << false;
    QTest::newRow("parentLost text true is not a flag")
        << QJsonObject{{u"parentLost"_s, u"true"_s}} << false << false << false;
}

void TestDictRecords::proektItemReader()
{
    QFETCH(QJsonObject, json);
    QFETCH(bool, client);
    QFETCH(bool, specProject);
    QFETCH(bool, parentLost);
    // These members are the same for all rows, so they are added here to the fetched copy. The id
    // goes in as text and parentId as a number, and both must read as integers.
    json.insert(u"id"_s, u"4"_s);
    json.insert(u"num"_s, u"24-101.1"_s);
    json.insert(u"parentId"_s, 1);
    json.insert(u"parentNum"_s, u"24-101"_s);
    const ProektItem item = ProektItem::fromJson(json);
    QCOMPARE(item.id, 4);
    QCOMPARE(item.num, u"24-101.1"_s);
    QCOMPARE(item.parentId, 1);
    // A parent id that is not a whole number names no parent.
    json.insert(u"parentId"_s, 1.9);
    // The second insert replaced parentId, and 1.9 is neither cut to 1 nor rounded to 2. The
    // checks below still look at the item read before that change.
    QCOMPARE(ProektItem::fromJson(json).parentId, 0);
    QCOMPARE(item.parentNum, u"24-101"_s);
    QCOMPARE(item.typeLabel, QString());
    QCOMPARE(item.isClient(), client);
    QCOMPARE(item.isSpec(), specProject);
    QCOMPARE(item.parentLost, parentLost);
}

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included after the
// definition.
QTEST_GUILESS_MAIN(TestDictRecords)
#include "tst_dict_records.moc"
