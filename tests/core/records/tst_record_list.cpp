#include "core/net/api_json.h"
#include "core/records/list_answer.h"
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

// A record that names its key: an id, and a text to tell two records of one id apart.
struct Keyed
{
    qint64 id = 0;
    QString text;
    static Keyed fromJson(const QJsonObject &json)
    {
        return {json.value(u"id").toInteger(), json.value(u"text").toString()};
    }
    qint64 recordKey() const { return id; }
};

QJsonObject keyed(qint64 id, const QString &text)
{
    return {{u"id"_s, id}, {u"text"_s, text}};
}

} // namespace

class TestRecordList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data();
    void read();
    void keyedOnce_data();
    void keyedOnce();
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

void TestRecordList::keyedOnce_data()
{
    QTest::addColumn<QJsonArray>("list");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("each once") << QJsonArray{keyed(1, u"a"_s), keyed(2, u"b"_s)}
                               << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("repeated id: the first stands")
        << QJsonArray{keyed(7, u"a"_s), keyed(8, u"b"_s), keyed(7, u"c"_s), keyed(7, u"d"_s)}
        << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("no id: each kept")
        << QJsonArray{keyed(0, u"a"_s), keyed(0, u"b"_s), keyed(-1, u"c"_s), keyed(-1, u"d"_s)}
        << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
}

// Both readers, the whole-document one and the one that cuts a long answer into its elements.
void TestRecordList::keyedOnce()
{
    QFETCH(QJsonArray, list);
    QFETCH(QStringList, texts);
    const auto textsOf = [](const QList<Keyed> &records) {
        QStringList read;
        for (const Keyed &record : records)
            read << record.text;
        return read;
    };
    const auto whole = readRecords<Keyed>(list);
    QVERIFY(whole);
    QCOMPARE(textsOf(*whole), texts);
    const QByteArray answer = QJsonDocument(QJsonObject{{u"rows"_s, list}}).toJson(QJsonDocument::Compact);
    const auto split = readListAnswer<Keyed>(answer, "rows"_L1);
    QVERIFY(split && split->payload);
    QCOMPARE(textsOf(*split->payload), texts);
}

QTEST_GUILESS_MAIN(TestRecordList)
#include "tst_record_list.moc"
