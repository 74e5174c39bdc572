#include "core/net/api_json.h"
#include "core/records/record_list.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

struct Item
{
    int n = 0;
    static Item fromJson(const QJsonObject &json) { return {json.value(u"n").toInt()}; }
};

QJsonObject item(int n)
{
    return {{u"n"_s, n}};
}

} // namespace

class TestRecordList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data();
    void read();
};

void TestRecordList::read_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QList<int>>("numbers");
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false << true << QList<int>{};
    QTest::newRow("null") << QJsonValue() << false << true << QList<int>{};
    QTest::newRow("empty") << QJsonValue(QJsonArray{}) << false << true << QList<int>{};
    QTest::newRow("in order") << QJsonValue(QJsonArray{item(3), item(1), item(2)}) << false << true
                              << QList<int>{3, 1, 2};
    QTest::newRow("an object") << QJsonValue(item(1)) << false << false << QList<int>{};
    QTest::newRow("a text") << QJsonValue(u"[]"_s) << true << false << QList<int>{};
    QTest::newRow("odd element fails")
        << QJsonValue(QJsonArray{item(1), 5, item(2)}) << false << false << QList<int>{};
    QTest::newRow("odd last element fails")
        << QJsonValue(QJsonArray{item(1), item(2), u"x"_s}) << false << false << QList<int>{};
    QTest::newRow("odd elements skipped") << QJsonValue(QJsonArray{5, item(1), QJsonArray{}, item(2), u"x"_s})
                                          << true << true << QList<int>{1, 2};
    QTest::newRow("only odd elements skipped")
        << QJsonValue(QJsonArray{1, 2, 3}) << true << true << QList<int>{};
}

void TestRecordList::read()
{
    QFETCH(QJsonValue, value);
    QFETCH(bool, skip);
    QFETCH(bool, readable);
    QFETCH(QList<int>, numbers);
    const auto records = readRecords<Item>(value, skip ? OddElements::Skip : OddElements::Fail);
    QCOMPARE(records.has_value(), readable);
    if (!records)
        return;
    QList<int> read;
    for (const Item &record : *records)
        read << record.n;
    QCOMPARE(read, numbers);
}

QTEST_GUILESS_MAIN(TestRecordList)
#include "tst_record_list.moc"
