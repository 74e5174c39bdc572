/*
 * Checks the reading of record lists and of the ids that tell records apart. readRecords() takes a
 * JSON value already parsed, readListAnswer() takes the bytes of a whole answer, and both must
 * hold a repeated record once by the same rule. The small record types here differ in how they
 * show their key: Item has none, Keyed offers recordKey(), and ById has only an id field filled by
 * readId().
 */
#include "core/net/api_json.h"
#include "core/records/list_answer.h"
#include "core/records/record_id.h"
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
        // toInteger() gives 0 for a text such as "abc" but lets -1 through, so the rule that an id
        // of 0 or below is no key has to hold in the list reader itself.
        return {json.value(u"id").toInteger(), json.value(u"text").toString()};
    }
    qint64 recordKey() const { return id; }
};

// A record known by the server's id of it, without naming a key.
struct ById
{
    qint64 id = 0;
    QString text;
    static ById fromJson(const QJsonObject &json)
    {
        // readId() turns a negative or unreadable id into 0, so the rows with -1 reach the list
        // reader as 0 here, unlike in Keyed.
        return {readId(json.value(u"id")), json.value(u"text").toString()};
    }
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
    void idsRead_data();
    void idsRead();
};

void TestRecordList::read_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<bool>("skip");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QList<int>>("numbers");
    // A list that was not sent, or sent as null, reads as an empty one. A value of another type is
    // a failed read, which the caller can tell from an empty list.
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false << true << QList<int>{};
    QTest::newRow("null") << QJsonValue() << false << true << QList<int>{};
    QTest::newRow("empty") << QJsonValue(QJsonArray{}) << false << true << QList<int>{};
    QTest::newRow("in order") << QJsonValue(QJsonArray{item(3), item(1), item(2)}) << false << true
                              << QList<int>{3, 1, 2};
    QTest::newRow("an object") << QJsonValue(item(1)) << false << false << QList<int>{};
    // Skip forgives odd elements, not an odd value: the text is not parsed as JSON, and the read
    // fails.
    QTest::newRow("a text") << QJsonValue(u"[]"_s) << true << false << QList<int>{};
    // With Fail, one odd element loses the whole list, including the records before it. The empty
    // numbers are not compared in such a row, since read() returns early.
    QTest::newRow("odd element fails")
        << QJsonValue(QJsonArray{item(1), 5, item(2)}) << false << false << QList<int>{};
    QTest::newRow("odd last element fails")
        << QJsonValue(QJsonArray{item(1), item(2), u"x"_s}) << false << false << QList<int>{};
    // An array inside the list is as odd as a number or a text, even when it is empty; the objects
    // keep their order.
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
    // Of the ids 7, 8, 7, 7 the first 7 and the 8 stay. The later ones are dropped although their
    // texts differ, so only the key decides.
    QTest::newRow("repeated id: the first stands")
        << QJsonArray{keyed(7, u"a"_s), keyed(8, u"b"_s), keyed(7, u"c"_s), keyed(7, u"d"_s)}
        << QStringList{u"a"_s, u"b"_s};
    QTest::newRow("no id: each kept")
        << QJsonArray{keyed(0, u"a"_s), keyed(0, u"b"_s), keyed(-1, u"c"_s), keyed(-1, u"d"_s)}
        << QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s};
    // insert() replaces the id of 0 by a text no reader can turn into a number. Both copies are
    // kept, while the second record with id 5 is still dropped.
    QJsonObject unread = keyed(0, u"b"_s);
    unread.insert(u"id"_s, u"abc"_s);
    QTest::newRow("an id that did not read: kept apart")
        << QJsonArray{keyed(5, u"a"_s), unread, unread, keyed(5, u"c"_s)}
        << QStringList{u"a"_s, u"b"_s, u"b"_s};
}

// Both readers, the whole-document one and the one that cuts a long answer into its elements.
void TestRecordList::keyedOnce()
{
    QFETCH(QJsonArray, list);
    QFETCH(QStringList, texts);
    const auto textsOf = [](const auto &records) {
        QStringList read;
        for (const auto &record : records)
            read << record.text;
        return read;
    };
    // The same list as bytes under "rows", without an ok flag, which readListAnswer() does not
    // need in order to give a payload.
    const QByteArray answer = QJsonDocument(QJsonObject{{u"rows"_s, list}}).toJson(QJsonDocument::Compact);
    const auto whole = readRecords<Keyed>(list);
    QVERIFY(whole);
    QCOMPARE(textsOf(*whole), texts);
    const auto split = readListAnswer<Keyed>(answer, "rows"_L1);
    // The result and the payload inside it can each be absent, so both are checked before the list
    // is reached.
    QVERIFY(split && split->payload);
    QCOMPARE(textsOf(*split->payload), texts);
    // A record known by its id alone is held once by the same rule.
    const auto byId = readRecords<ById>(list);
    QVERIFY(byId);
    QCOMPARE(textsOf(*byId), texts);
    const auto splitById = readListAnswer<ById>(answer, "rows"_L1);
    QVERIFY(splitById && splitById->payload);
    QCOMPARE(textsOf(*splitById->payload), texts);
}

void TestRecordList::idsRead_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<qint64>("id");
    QTest::newRow("a number") << QJsonValue(7) << 7LL;
    QTest::newRow("its digits") << QJsonValue(u"7"_s) << 7LL;
    // 2^53 + 1 has no exact double; read through one it would become 9007199254740992 and name
    // another record.
    QTest::newRow("past 2^53") << QJsonDocument::fromJson("[9007199254740993]").array().at(0)
                               << 9007199254740993LL;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << 0LL;
    QTest::newRow("null") << QJsonValue() << 0LL;
    QTest::newRow("letters") << QJsonValue(u"abc"_s) << 0LL;
    QTest::newRow("zero") << QJsonValue(0) << 0LL;
    QTest::newRow("negative") << QJsonValue(-7) << 0LL;
    QTest::newRow("negative digits") << QJsonValue(u"-7"_s) << 0LL;
    // A fraction is not cut down to 2, as that would point at a record nobody named.
    QTest::newRow("a fraction") << QJsonValue(2.5) << 0LL;
    QTest::newRow("true") << QJsonValue(true) << 0LL;
    // Text must be plain digits: neither a base prefix nor a leading space is accepted, though
    // number parsers often allow them.
    QTest::newRow("hex") << QJsonValue(u"0x1F"_s) << 0LL;
    QTest::newRow("spaced") << QJsonValue(u" 7"_s) << 0LL;
    QTest::newRow("an object") << QJsonValue(QJsonObject{{u"id"_s, 7}}) << 0LL;
}

void TestRecordList::idsRead()
{
    QFETCH(QJsonValue, value);
    QFETCH(qint64, id);
    QCOMPARE(readId(value), id);
}

QTEST_GUILESS_MAIN(TestRecordList)
#include "tst_record_list.moc"
