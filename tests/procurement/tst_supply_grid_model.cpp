/*
 * Checks two equivalences in the supply grid: an invoice read straight from its fields equals the
 * one read from a JSON object, and the model's quick row comparison agrees with the sort values it
 * publishes. Both tests compute the expected result along the slower route and compare, so no
 * sorted order or parsed value is written out by hand. The helpers flatten a record into a list
 * and build rows with just the fields that matter for sorting.
 */
#include "core/records/json_fields.h"
#include "procurement/supply_grid_model.h"
#include "procurement/supply_records.h"

#include <QJsonDocument>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// An amount as read: its value, or, when it did not read, the value as sent.
QVariant amountOf(const Api::Read<double> &amount)
{
    // The prefix keeps an amount that did not read from equalling one that did, and the sent value
    // keeps two different unreadable amounts apart.
    return amount ? QVariant(*amount) : QVariant(u"not read: "_s + amount.sent().toVariant().toString());
}

// Every field of an invoice row, in order, so that two readings compare on all of them at once.
QVariantList fieldsOf(const SupplyRow &r)
{
    // Optional times go in twice, as a value with -1 for "absent" and as a flag, so a real -1
    // still differs from no time at all. A field added to SupplyRow has to be added here too, or
    // the two readings are not compared on it.
    return {r.taskId,
            r.title,
            r.ochorodnost,
            r.idTaskCommon,
            r.quilmoNum,
            QVariant::fromValue(r.deadlineMs.value_or(-1)),
            r.deadlineMs.has_value(),
            r.prioritet,
            r.zakazchik,
            r.nomerProekta,
            r.proektyAll,
            r.deliveryDate,
            r.postavshchik,
            r.nomerScheta,
            amountOf(r.summaScheta),
            amountOf(r.summaKOplate),
            r.paymentState,
            QVariant::fromValue(r.createdAtMs.value_or(-1)),
            r.createdAtMs.has_value(),
            r.author,
            r.assignee,
            r.fromApproval,
            r.isBalance,
            r.fromBalance,
            r.payer,
            r.deliveryPercent,
            amountOf(r.paidTotal),
            r.currency};
}

SupplyGrid::Row row(const QString &num, const QString &author, double queue, qint64 deadline, double toPay)
{
    SupplyGrid::Row row;
    row.num = num;
    row.author = author;
    row.ochorodnost = queue;
    row.deadline = deadline;
    row.summaKOplate = toPay;
    return row;
}

} // namespace

class TestSupplyGridModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listElementReadsTheSame_data();
    void listElementReadsTheSame();
    void sortsAsTheSortValuesCompare();
};

// The rows aim at places where two readers could drift apart: escaped quotes, numbers sent as
// text, a decimal comma, a mixed array, nulls, and values of the wrong type.
void TestSupplyGridModel::listElementReadsTheSame_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::newRow("empty") << QByteArray("{}");
    QTest::newRow("every field") << QByteArray(
        R"({"taskId":"ext-1","title":"Лист \"09Г2С\"","ochorodnost":"2,5","idTaskCommon":7,)"
        R"("quilmoNum":"1201","deadlineMs":1700000000000,"prioritet":"Срочно","zakazchik":"Цех",)"
        R"("nomerProekta":"24-1","proektyAll":["24-1",{"proekt":"24-2"}],"deliveryDate":"2026-03-05",)"
        R"("postavshchik":"ИП Ёлкин","nomerScheta":"15","summaScheta":"1 000,5","summaKOplate":1e308,)"
        R"("paymentState":"part","createdAtMs":"17","author":"А","assignee":"Б","fromApproval":true,)"
        R"("isBalance":"true","fromBalance":false,"payer":"ООО","deliveryPercent":100.7,)"
        R"("paidTotal":null,"currency":"USD"})");
    QTest::newRow("nulls and odd types") << QByteArray(
        R"({"taskId":null,"deadlineMs":null,"createdAtMs":"x","currency":null,"summaScheta":"nan",)"
        R"("proektyAll":"24-1","nomerProekta":" 24-9 ","deliveryPercent":"50"})");
}

// An invoice read from its list element without a tree is the invoice the whole object gives.
void TestSupplyGridModel::listElementReadsTheSame()
{
    QFETCH(QByteArray, element);
    JsonFields fields;
    QVERIFY(fields.read(element));
    // The expected record takes the long way through a parsed document; the tested one uses the
    // fields read from the same bytes.
    const SupplyRow whole = SupplyRow::fromJson(QJsonDocument::fromJson(element).object());
    QCOMPARE(fieldsOf(SupplyRow::fromFields(fields)), fieldsOf(whole));
}

// Every pair of rows in every column sorts as their sort values compare: texts without regard to case,
// numbers by value.
void TestSupplyGridModel::sortsAsTheSortValuesCompare()
{
    SupplyGridModel model(false);
    // The values are picked for ties and near ties: two authors that differ only in case, a
    // deadline of 300 twice, sums of 5.5 and 5.25 that part only after the point, and one author
    // left null.
    model.setRows({row(u"10"_s, u"ёлкин"_s, 2, 300, 5.5), row(u"9"_s, u"Ёлкин"_s, 10, -1, 5.25),
                   row(u"a"_s, u"Аня"_s, 0, 0, 0), row(u"B"_s, QString(), 2, 300, -3)},
                  false);
    for (int column = 0; column < model.columnCount(); ++column) {
        for (int a = 0; a < model.rowCount(); ++a) {
            // The pairs include a row with itself and both orders of two rows, so equal rows must
            // answer false either way, as a strict ordering requires.
            for (int b = 0; b < model.rowCount(); ++b) {
                const QVariant left = model.index(a, column).data(SupplyGridModel::SortRole);
                const QVariant right = model.index(b, column).data(SupplyGridModel::SortRole);
                // The type of the left value decides for the pair: text ignores case, anything
                // else is compared as a double.
                const bool expected = left.typeId() == QMetaType::QString
                                          ? left.toString().compare(right.toString(), Qt::CaseInsensitive) < 0
                                          : left.toDouble() < right.toDouble();
                QCOMPARE(model.sortsBefore(a, b, column), expected);
            }
        }
    }
}

QTEST_MAIN(TestSupplyGridModel)
#include "tst_supply_grid_model.moc"
