/*
 * Feeds single JSON values to the readers in Api and checks what each makes of them: money and
 * real numbers, whole numbers and counts, and flags. Every data function fills a table whose
 * optional column holds the expected value and is empty where the value must not read. The test
 * function of the same name then runs once per row, compares isKnown() with that column and looks
 * at the value itself only where one is expected. No server is involved.
 */
#include "core/net/read_value.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <optional>

using namespace Qt::StringLiterals;

// addColumn() and QFETCH pass the column types through Qt's meta-type system, so each optional
// used as a column is declared here.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<bool>)

class TestReadValue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void money_data();
    void money();
    void whole_data();
    void whole();
    void flag_data();
    void flag();
};

namespace {

// The values a damaged answer has been seen to carry, with what each reads as; nothing for "not read".
void valuesSeen()
{
    // Two expectations per value, because readMoney() has an upper limit that readReal() lacks.
    // The columns differ only in the rows for 1e308, its text form and 1e14.
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<std::optional<double>>("money");
    QTest::addColumn<std::optional<double>>("real");
    using D = std::optional<double>;
    QTest::newRow("number") << QJsonValue(1234.56) << D(1234.56) << D(1234.56);
    QTest::newRow("negative") << QJsonValue(-5) << D(-5) << D(-5);
    QTest::newRow("zero") << QJsonValue(0) << D(0) << D(0);
    QTest::newRow("text with a point") << QJsonValue(u"1234.56"_s) << D(1234.56) << D(1234.56);
    // A comma counts as the decimal point and outer spaces are dropped, so " 1234,56 " gives
    // 1234.56. A space between digits, as in the next row, makes the whole text unreadable.
    QTest::newRow("text with a comma") << QJsonValue(u" 1234,56 "_s) << D(1234.56) << D(1234.56);
    QTest::newRow("text with a space inside") << QJsonValue(u"1 234,56"_s) << D() << D();
    QTest::newRow("letters") << QJsonValue(u"abc"_s) << D() << D();
    QTest::newRow("empty text") << QJsonValue(u""_s) << D() << D();
    // Text that names a non-finite number must not read, even where a text-to-double conversion
    // would accept it: one NaN would spoil every total it is added to.
    QTest::newRow("text NaN") << QJsonValue(u"NaN"_s) << D() << D();
    QTest::newRow("text inf") << QJsonValue(u"inf"_s) << D() << D();
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << D() << D();
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << D() << D();
    QTest::newRow("true") << QJsonValue(true) << D() << D();
    QTest::newRow("text true") << QJsonValue(u"true"_s) << D() << D();
    QTest::newRow("object") << QJsonValue(QJsonObject{{u"a"_s, 1}}) << D() << D();
    QTest::newRow("array") << QJsonValue(QJsonArray{1}) << D() << D();
    // Too large to be any sum: not drawn across a screen, not added to a total.
    QTest::newRow("1e308") << QJsonValue(1e308) << D() << D(1e308);
    QTest::newRow("text 1e308") << QJsonValue(u"1e308"_s) << D() << D(1e308);
    // In kopecks this is 9007199254740900, still below 2^53 = 9007199254740992, up to which a
    // double holds every whole number. One rouble more gives 9007199254741000, which is past it.
    QTest::newRow("largest exact kopecks")
        << QJsonValue(90071992547409.0) << D(90071992547409.0) << D(90071992547409.0);
    QTest::newRow("past exact kopecks") << QJsonValue(1e14) << D() << D(1e14);
}

} // namespace

void TestReadValue::money_data()
{
    valuesSeen();
}

void TestReadValue::money()
{
    QFETCH(QJsonValue, value);
    QFETCH(std::optional<double>, money);
    QFETCH(std::optional<double>, real);
    // Both readers get the same value. The braced list compiles only while they return the same
    // type.
    for (const auto &[read, expected] :
         {std::pair{Api::readMoney(value), money}, std::pair{Api::readReal(value), real}}) {
        // A failed QCOMPARE leaves the function, so the dereference below is not reached for a
        // value that did not read.
        QCOMPARE(read.isKnown(), expected.has_value());
        if (expected)
            QCOMPARE(*read, *expected);
        // Read or not, the value is kept as it came, to be sent back unchanged.
        QCOMPARE(read.sent(), value);
    }
}

void TestReadValue::whole_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<std::optional<qint64>>("whole");
    QTest::addColumn<bool>("count"); // also reads as a count
    using W = std::optional<qint64>;
    QTest::newRow("number") << QJsonValue(7) << W(7) << true;
    QTest::newRow("text") << QJsonValue(u"42"_s) << W(42) << true;
    // Fits qint64 but not int, whose largest value is 2147483647, so it reads as a whole number
    // and not as a count.
    QTest::newRow("epoch ms") << QJsonValue(qint64(1767225600000)) << W(1767225600000) << false;
    // This is 2^53 + 1, which a double cannot hold: going through one would give 9007199254740992.
    QTest::newRow("big id as text") << QJsonValue(u"9007199254740993"_s) << W(9007199254740993LL) << false;
    // A fraction is refused, not cut to 7 or rounded to 8.
    QTest::newRow("fraction") << QJsonValue(7.9) << W() << false;
    // Text must be written as an integer; a zero fraction is refused too.
    QTest::newRow("text 7.0") << QJsonValue(u"7.0"_s) << W() << false;
    QTest::newRow("letters") << QJsonValue(u"abc"_s) << W() << false;
    QTest::newRow("text NaN") << QJsonValue(u"NaN"_s) << W() << false;
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << W() << false;
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << W() << false;
    QTest::newRow("true") << QJsonValue(true) << W() << false;
    // Far outside qint64, where a plain cast from double would be undefined behaviour.
    QTest::newRow("1e308") << QJsonValue(1e308) << W() << false;
}

void TestReadValue::whole()
{
    QFETCH(QJsonValue, value);
    QFETCH(std::optional<qint64>, whole);
    QFETCH(bool, count);
    const Api::Read<qint64> read = Api::readWhole(value);
    QCOMPARE(read.isKnown(), whole.has_value());
    if (whole)
        QCOMPARE(*read, *whole);
    const Api::Read<int> counted = Api::readCount(value);
    QCOMPARE(counted.isKnown(), count);
    // A row with count set must also have a whole value, because the expected count is taken from
    // it.
    if (count)
        QCOMPARE(qint64(*counted), *whole);
}

void TestReadValue::flag_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<std::optional<bool>>("flag");
    using F = std::optional<bool>;
    QTest::newRow("true") << QJsonValue(true) << F(true);
    QTest::newRow("false") << QJsonValue(false) << F(false);
    // A flag the server does not set is off.
    QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << F(false);
    QTest::newRow("null") << QJsonValue(QJsonValue::Null) << F(false);
    // Any other shape is no "off": it did not read.
    QTest::newRow("text true") << QJsonValue(u"true"_s) << F();
    QTest::newRow("text false") << QJsonValue(u"false"_s) << F();
    // Numbers are not taken for flags, so 0 is "not read" and not false.
    QTest::newRow("one") << QJsonValue(1) << F();
    QTest::newRow("zero") << QJsonValue(0) << F();
}

void TestReadValue::flag()
{
    QFETCH(QJsonValue, value);
    QFETCH(std::optional<bool>, flag);
    const Api::Read<bool> read = Api::readFlag(value);
    QCOMPARE(read.isKnown(), flag.has_value());
    if (flag)
        QCOMPARE(*read, *flag);
}

QTEST_APPLESS_MAIN(TestReadValue)
#include "tst_read_value.moc"
