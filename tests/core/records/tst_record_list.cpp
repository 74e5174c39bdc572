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
    void fromAnswer_data();
    void fromAnswer();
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

// The list of a whole answer: any answer object for answerRecords, only one that accepts for acceptedRecords.
void TestRecordList::fromAnswer_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("any");      // answerRecords reads it
    QTest::addColumn<bool>("accepted"); // acceptedRecords reads it
    QTest::addColumn<int>("count");

    QTest::newRow("ok true") << R"({"ok":true,"items":[{"n":1},{"n":2}]})"_ba << true << true << 2;
    QTest::newRow("ok true, no list") << R"({"ok":true})"_ba << true << true << 0;
    QTest::newRow("ok missing") << R"({"items":[{"n":1}]})"_ba << true << false << 1;
    QTest::newRow("ok false with a list")
        << R"({"ok":false,"error":"no_permission","items":[{"n":1}]})"_ba << true << false << 1;
    QTest::newRow("ok false, error an object") << R"({"ok":false,"error":{"a":1}})"_ba << true << false << 0;
    QTest::newRow("ok as text") << R"({"ok":"true","items":[]})"_ba << true << false << 0;
    QTest::newRow("list unreadable") << R"({"ok":true,"items":{"n":1}})"_ba << false << false << 0;
    QTest::newRow("not an object") << R"([{"n":1}])"_ba << false << false << 0;
    QTest::newRow("truncated") << R"({"ok":true,"items":[{"n":1})"_ba << false << false << 0;
    QTest::newRow("no answer") << QByteArray() << false << false << 0;
}

void TestRecordList::fromAnswer()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, any);
    QFETCH(bool, accepted);
    QFETCH(int, count);

    const std::optional<QJsonObject> answer = Api::parseObject(body);
    const auto all = answerRecords<Item>(answer, u"items");
    QCOMPARE(all.has_value(), any);
    if (all)
        QCOMPARE(all->size(), count);
    const auto ok = acceptedRecords<Item>(answer, u"items");
    QCOMPARE(ok.has_value(), accepted);
    if (ok)
        QCOMPARE(ok->size(), count);
}

QTEST_GUILESS_MAIN(TestRecordList)
#include "tst_record_list.moc"
