#include "shared/money.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestMoney : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formats_data();
    void formats();
    void parses_data();
    void parses();
    void looksLikeMoneyRule_data();
    void looksLikeMoneyRule();
};

void TestMoney::formats_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("shortForm");
    QTest::newRow("millions") << 1234567.891 << u"1 234 567,89"_s << u"1 234 567,89"_s;
    QTest::newRow("zero") << 0.0 << u"0,00"_s << u"0"_s;
    QTest::newRow("negative half") << -0.5 << u"-0,50"_s << u"-0,50"_s;
    QTest::newRow("1.005 rounds down in double") << 1.005 << u"1,00"_s << u"1"_s;
    QTest::newRow("999.995 carries") << 999.995 << u"1 000,00"_s << u"1 000"_s;
    QTest::newRow("sign of unrounded value") << -0.001 << u"-0,00"_s << u"-0"_s;
    QTest::newRow("negative zero has no sign") << -0.0 << u"0,00"_s << u"0"_s;
    QTest::newRow("whole thousands") << 1500.0 << u"1 500,00"_s << u"1 500"_s;
    QTest::newRow("half kopeck up") << 1500.5 << u"1 500,50"_s << u"1 500,50"_s;
    QTest::newRow("one kopeck") << 0.01 << u"0,01"_s << u"0,01"_s;
    QTest::newRow("three digits no group") << 999.0 << u"999,00"_s << u"999"_s;
    QTest::newRow("group boundary") << 100000.0 << u"100 000,00"_s << u"100 000"_s;
    QTest::newRow("negative millions") << -1000000.25 << u"-1 000 000,25"_s << u"-1 000 000,25"_s;
    // Beyond what a 64-bit kopeck count holds: shown whole, never wrapped around to a negative sum.
    QTest::newRow("1e17") << 1e17 << u"100 000 000 000 000 000,00"_s << u"100 000 000 000 000 000"_s;
    QTest::newRow("-1e20") << -1e20 << u"-100 000 000 000 000 000 000,00"_s
                           << u"-100 000 000 000 000 000 000"_s;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << u"inf"_s << u"inf"_s;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << u"nan"_s << u"nan"_s;
}

void TestMoney::formats()
{
    QFETCH(double, amount);
    QFETCH(QString, full);
    QFETCH(QString, shortForm);
    QCOMPARE(moneyFull(amount), full);
    QCOMPARE(moneyShort(amount), shortForm);
    QCOMPARE(rubFull(amount), full + u" \u20BD"_s);
}

void TestMoney::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("wire");
    QTest::newRow("grouped with sign") << u"1 234,56 \u20BD"_s << 1234.56 << u"1234.56"_s;
    QTest::newRow("no-break space") << u"1\u00A0234,5"_s << 1234.5 << u"1234.50"_s;
    QTest::newRow("narrow and thin spaces") << u"1\u202F234\u20095"_s << 12345.0 << u"12345.00"_s;
    QTest::newRow("points as thousands") << u"1.234.567"_s << 1234567.0 << u"1234567.00"_s;
    QTest::newRow("point thousands, comma decimal") << u"1.234,5"_s << 1234.5 << u"1234.50"_s;
    QTest::newRow("comma thousands and decimal") << u"1,234,56"_s << 1234.56 << u"1234.56"_s;
    QTest::newRow("single point is decimal") << u"1.234"_s << 1.234 << u"1.23"_s;
    QTest::newRow("four-digit last part") << u"12.345.6789"_s << 123456789.0 << u"123456789.00"_s;
    QTest::newRow("negative grouped") << u"-1 000,25"_s << -1000.25 << u"-1000.25"_s;
    QTest::newRow("empty") << QString() << 0.0 << u"0.00"_s;
    QTest::newRow("blank") << u"   "_s << 0.0 << u"0.00"_s;
    QTest::newRow("letters") << u"abc"_s << 0.0 << u"0.00"_s;
    QTest::newRow("grouped input") << u"1 234,5"_s << 1234.5 << u"1234.50"_s;
    QTest::newRow("surrounding white space") << u"\t 12,30 \n"_s << 12.3 << u"12.30"_s;
    QTest::newRow("exponent") << u"1e3"_s << 1000.0 << u"1000.00"_s;
    QTest::newRow("leading point") << u",5"_s << 0.5 << u"0.50"_s;
    QTest::newRow("trailing point") << u"7,"_s << 7.0 << u"7.00"_s;
    QTest::newRow("plus sign") << u"+3"_s << 3.0 << u"3.00"_s;
    QTest::newRow("negative zero on the wire") << u"-0"_s << 0.0 << u"0.00"_s;
    QTest::newRow("exponent beyond range") << u"1e999"_s << 0.0 << u"0.00"_s;
    QTest::newRow("infinity word") << u"inf"_s << 0.0 << u"0.00"_s;
    QTest::newRow("nan word") << u"nan"_s << 0.0 << u"0.00"_s;
    QTest::newRow("double sign") << u"--5"_s << 0.0 << u"0.00"_s;
    QTest::newRow("text after number") << u"12 руб"_s << 0.0 << u"0.00"_s;
    QTest::newRow("wire rounds exact value") << u"1,005"_s << 1.005 << u"1.00"_s;
    QTest::newRow("wire half up") << u"0,125"_s << 0.125 << u"0.13"_s;
}

void TestMoney::parses()
{
    QFETCH(QString, text);
    QFETCH(double, amount);
    QFETCH(QString, wire);
    QCOMPARE(parseMoney(text), amount);
    QCOMPARE(moneyToWire(text), wire);
}

void TestMoney::looksLikeMoneyRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("zero with kopecks") << u"0,00"_s << true;
    QTest::newRow("zero with rouble sign") << u"0 \u20BD"_s << true;
    QTest::newRow("negative zero") << u"-0"_s << true;
    QTest::newRow("amount") << u"12,5"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("letters") << u"abc"_s << false;
    QTest::newRow("unreadable but only zero digits") << u"x0y"_s << true;
    QTest::newRow("unreadable with other digits") << u"x1y"_s << false;
    QTest::newRow("rouble sign alone") << u"\u20BD"_s << false;
}

void TestMoney::looksLikeMoneyRule()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(looksLikeMoney(text), expected);
}

QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
