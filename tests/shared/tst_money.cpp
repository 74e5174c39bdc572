/*
 * Checks how money is shown, read from typed text, counted in kopecks and summed. Two rounding
 * rules are kept apart: typed text is rounded on its decimal digits, while an amount that arrives
 * as a double is rounded on its binary value, so 1,005 typed gives 1,01 and 1.005 as a double
 * gives 1,00. Both refuse a count past ±9007199254740991 kopecks. Most tests are tables, run once
 * per row and sharing no state; the last one follows unread amounts through the formatters and
 * into MoneyTotal.
 */
#include "shared/money.h"

#include <QJsonValue>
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
    void typedKopecksRule_data();
    void typedKopecksRule();
    void serverKopecks_data();
    void serverKopecks();
    void looksLikeMoneyRule_data();
    void looksLikeMoneyRule();
    void unreadAmounts();
};

void TestMoney::formats_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("full");
    QTest::addColumn<QString>("shortForm");
    QTest::newRow("millions") << 1234567.891 << u"1 234 567,89"_s << u"1 234 567,89"_s;
    // The short form drops the decimals only when the kopecks are zero; otherwise it equals the
    // full form.
    QTest::newRow("zero") << 0.0 << u"0,00"_s << u"0"_s;
    QTest::newRow("negative half") << -0.5 << u"-0,50"_s << u"-0,50"_s;
    // The nearest double to 1.005 lies slightly below it, so the kopecks round to 00 and the short
    // form drops them.
    QTest::newRow("1.005 rounds down in double") << 1.005 << u"1,00"_s << u"1"_s;
    // Rounding the kopecks to 100 has to carry into the roubles before grouping, or the extra
    // digit would miss its separator.
    QTest::newRow("999.995 carries") << 999.995 << u"1 000,00"_s << u"1 000"_s;
    // The sign comes from the amount before rounding: −0.001 is below zero, so the minus stays
    // although no digit but 0 is left. The next row has no minus because −0.0 is not less than
    // zero.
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
    // This would be −1e22 kopecks, while a signed 64-bit count ends near −9.22e18, so the digits
    // cannot come from such a count.
    QTest::newRow("-1e20") << -1e20 << u"-100 000 000 000 000 000 000,00"_s
                           << u"-100 000 000 000 000 000 000"_s;
    // Values that are not finite have no digits to group or round and show as a bare word, without
    // decimals.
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
    // The expected text is built from the full form, so each row checks the rouble form too, down
    // to "inf ₽".
    QCOMPARE(rubFull(amount), full + u" \u20BD"_s);
}

void TestMoney::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("wire");
    QTest::newRow("grouped with sign") << u"1 234,56 \u20BD"_s << 1234.56 << u"1234.56"_s;
    QTest::newRow("no-break space") << u"1\u00A0234,5"_s << 1234.5 << u"1234.50"_s;
    // Spaces are removed wherever they stand, without checking for groups of three: 1, 234 and 5
    // join to 12345.
    QTest::newRow("narrow and thin spaces") << u"1\u202F234\u20095"_s << 12345.0 << u"12345.00"_s;
    // A number has one decimal separator at most, so a repeated one followed by three last digits
    // is read as grouping.
    QTest::newRow("points as thousands") << u"1.234.567"_s << 1234567.0 << u"1234567.00"_s;
    // With both signs present, the comma coming last is the decimal one and the point is dropped.
    QTest::newRow("point thousands, comma decimal") << u"1.234,5"_s << 1234.5 << u"1234.50"_s;
    // The comma repeats, but the last part has two digits, so it is read as kopecks: 1234 roubles
    // 56.
    QTest::newRow("comma thousands and decimal") << u"1,234,56"_s << 1234.56 << u"1234.56"_s;
    // A single separator is decimal even before three digits, so this is not 1234. The parsed
    // amount keeps the third decimal; the wire text has two.
    QTest::newRow("single point is decimal") << u"1.234"_s << 1.234 << u"1.23"_s;
    QTest::newRow("four-digit last part") << u"12.345.6789"_s << 123456789.0 << u"123456789.00"_s;
    QTest::newRow("negative grouped") << u"-1 000,25"_s << -1000.25 << u"-1000.25"_s;
    // Text that cannot be read gives 0 and "0.00", the same as a typed zero; typedKopecks is what
    // tells them apart.
    QTest::newRow("empty") << QString() << 0.0 << u"0.00"_s;
    QTest::newRow("blank") << u"   "_s << 0.0 << u"0.00"_s;
    QTest::newRow("letters") << u"abc"_s << 0.0 << u"0.00"_s;
    QTest::newRow("grouped input") << u"1 234,5"_s << 1234.5 << u"1234.50"_s;
    QTest::newRow("surrounding white space") << u"\t 12,30 \n"_s << 12.3 << u"12.30"_s;
    QTest::newRow("exponent refused") << u"1e3"_s << 0.0 << u"0.00"_s;
    QTest::newRow("leading point") << u",5"_s << 0.5 << u"0.50"_s;
    QTest::newRow("trailing point") << u"7,"_s << 7.0 << u"7.00"_s;
    QTest::newRow("plus sign") << u"+3"_s << 3.0 << u"3.00"_s;
    // The wire text must not carry a minus on zero.
    QTest::newRow("negative zero on the wire") << u"-0"_s << 0.0 << u"0.00"_s;
    QTest::newRow("exponent beyond range") << u"1e999"_s << 0.0 << u"0.00"_s;
    QTest::newRow("infinity word") << u"inf"_s << 0.0 << u"0.00"_s;
    QTest::newRow("nan word") << u"nan"_s << 0.0 << u"0.00"_s;
    QTest::newRow("double sign") << u"--5"_s << 0.0 << u"0.00"_s;
    QTest::newRow("text after number") << u"12 руб"_s << 0.0 << u"0.00"_s;
    // Rounding works on the typed digits: 100.5 kopecks go up to 101. Going through the double
    // would give 1.00, as in the formatting table.
    QTest::newRow("wire rounds the typed decimals") << u"1,005"_s << 1.005 << u"1.01"_s;
    QTest::newRow("wire half kopeck of a thousand") << u"1000,015"_s << 1000.015 << u"1000.02"_s;
    // A double could not hold these kopecks exactly, so the text is refused instead of being sent
    // as a nearby amount.
    QTest::newRow("past the ceiling reads nothing") << u"12345678901234567,89"_s << 0.0 << u"0.00"_s;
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

void TestMoney::typedKopecksRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("read");
    QTest::addColumn<qint64>("kopecks");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("wire");
    // Adds a text that must be read, with its count and both written forms.
    const auto row = [](const char *name, const QString &text, qint64 kopecks, const QString &shown,
                        const QString &wire) {
        QTest::newRow(name) << text << true << kopecks << shown << wire;
    };
    // Adds a text that must be refused. The count and the shown text are fillers that the test
    // does not compare; the wire text is compared and must be "0.00".
    const auto refused = [](const char *name, const QString &text) {
        QTest::newRow(name) << text << false << qint64(0) << QString() << u"0.00"_s;
    };
    row("grouped with sign", u"1 234,56 \u20BD"_s, 123456, u"1 234,56"_s, u"1234.56"_s);
    row("no-break space", u"1\u00A0234,5"_s, 123450, u"1 234,50"_s, u"1234.50"_s);
    row("narrow and thin spaces", u"1\u202F234\u20095"_s, 1234500, u"12 345,00"_s, u"12345.00"_s);
    row("points as thousands", u"1.234.567"_s, 123456700, u"1 234 567,00"_s, u"1234567.00"_s);
    row("point thousands, comma decimal", u"1.234,5"_s, 123450, u"1 234,50"_s, u"1234.50"_s);
    row("comma thousands and decimal", u"1,234,56"_s, 123456, u"1 234,56"_s, u"1234.56"_s);
    row("single point is decimal", u"1.234"_s, 123, u"1,23"_s, u"1.23"_s);
    row("four-digit last part", u"12.345.6789"_s, 12345678900, u"123 456 789,00"_s, u"123456789.00"_s);
    row("negative grouped", u"-1 000,25"_s, -100025, u"-1 000,25"_s, u"-1000.25"_s);
    row("half kopeck of a thousand", u"1000,015"_s, 100002, u"1 000,02"_s, u"1000.02"_s);
    // The double nearest to 2.675 lies just below it and would round to 267; the digits give
    // 267.5, so 268.
    row("advance half kopeck", u"2,675"_s, 268, u"2,68"_s, u"2.68"_s);
    row("half a kopeck", u"0,005"_s, 1, u"0,01"_s, u"0.01"_s);
    // Halves go away from zero on both sides, so −0.5 kopeck becomes −1, mirroring the row above.
    row("minus half a kopeck", u"-0,005"_s, -1, u"-0,01"_s, u"-0.01"_s);
    // This is 0.49999 kopeck. Rounding in steps, first to 0.005 and then to 0.01, would wrongly
    // give one kopeck.
    row("below half a kopeck", u"0,0049999"_s, 0, u"0,00"_s, u"0.00"_s);
    row("1,005 rounds up on the text", u"1,005"_s, 101, u"1,01"_s, u"1.01"_s);
    row("999,995 carries", u"999,995"_s, 100000, u"1 000,00"_s, u"1000.00"_s);
    row("point as decimal", u"1500.50"_s, 150050, u"1 500,50"_s, u"1500.50"_s);
    row("leading zeros", u"000 012,3"_s, 1230, u"12,30"_s, u"12.30"_s);
    row("leading point", u",5"_s, 50, u"0,50"_s, u"0.50"_s);
    row("plus sign", u"+3"_s, 300, u"3,00"_s, u"3.00"_s);
    // An integer count has no negative zero, so the sign is lost here, while the formatter given
    // the double −0.001 keeps it.
    row("negative zero", u"-0"_s, 0, u"0,00"_s, u"0.00"_s);
    // The ceiling is 2^53 − 1 kopecks, up to which a double holds each whole number exactly.
    row("the ceiling", u"90 071 992 547 409,91"_s, 9007199254740991, u"90 071 992 547 409,91"_s,
        u"90071992547409.91"_s);
    // The limit applies after rounding: ,914 is 0.4 kopeck over the ceiling and rounds back to it,
    // while ,915 in the refused rows rounds to one past it.
    row("just under the ceiling by rounding", u"90071992547409,914"_s, 9007199254740991,
        u"90 071 992 547 409,91"_s, u"90071992547409.91"_s);
    refused("one kopeck past the ceiling", u"90 071 992 547 409,92"_s);
    refused("rounding past the ceiling", u"90071992547409,915"_s);
    refused("minus one kopeck past the ceiling", u"-90071992547409,92"_s);
    refused("invented kopecks", u"12345678901234567,89"_s);
    refused("exponent", u"1e3"_s);
    // The value would be 0.025, well in range, so it is the exponent itself that is refused and
    // not its size.
    refused("capital exponent with sign", u"2,5E-2"_s);
    refused("exponent past a double", u"1e308"_s);
    refused("empty", QString());
    refused("blank", u" \u00A0 "_s);
    refused("letters", u"abc"_s);
    refused("rouble sign alone", u"\u20BD"_s);
    // These are Arabic-Indic digits, which Unicode classes as decimal digits; a general digit test
    // would let them in.
    refused("other digits", u"\u0661\u0662"_s);
}

void TestMoney::typedKopecksRule()
{
    QFETCH(QString, text);
    QFETCH(bool, read);
    QFETCH(qint64, kopecks);
    QFETCH(QString, shown);
    QFETCH(QString, wire);
    const auto counted = typedKopecks(text);
    QCOMPARE(counted.has_value(), read);
    // A failed QCOMPARE leaves the function, so the count is dereferenced only when there is one.
    if (read) {
        QCOMPARE(*counted, kopecks);
        QCOMPARE(kopecksFull(*counted), shown);
    }
    QCOMPARE(moneyToWire(text), wire);
    if (!read)
        QCOMPARE(parseMoney(text), 0.0);
}

void TestMoney::serverKopecks_data()
{
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("counted");
    QTest::addColumn<qint64>("kopecks");
    // 1.005 · 100 comes out just below 100.5 in double, so the count is 100, where the typed text
    // gives 101.
    QTest::newRow("1.005 rounds down in double") << 1.005 << true << qint64(100);
    // −0.125 is exact in binary, so this is a true half: −12.5 goes to −13.
    QTest::newRow("half away from zero below zero") << -0.125 << true << qint64(-13);
    QTest::newRow("thousand") << 1000.02 << true << qint64(100002);
    QTest::newRow("1e20") << 1e20 << false << qint64(0);
    QTest::newRow("2e20") << 2e20 << false << qint64(0);
    QTest::newRow("-1e20") << -1e20 << false << qint64(0);
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false << qint64(0);
    // NaN fails each ordered comparison, so a check that only looks for values beyond the limits
    // would miss it.
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false << qint64(0);
}

// Amounts from the server keep their rounding on the double; past the ceiling they are no count at all, so
// 1e20 and 2e20 can never compare equal as one wrapped count.
void TestMoney::serverKopecks()
{
    QFETCH(double, amount);
    QFETCH(bool, counted);
    QFETCH(qint64, kopecks);
    const auto k = kopecksOf(amount);
    QCOMPARE(k.has_value(), counted);
    if (counted)
        QCOMPARE(*k, kopecks);
}

void TestMoney::looksLikeMoneyRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    // A parsed 0 alone does not prove that money was typed, because unreadable text parses to 0
    // too. Zero amounts therefore need rows of their own.
    QTest::newRow("zero with kopecks") << u"0,00"_s << true;
    QTest::newRow("zero with rouble sign") << u"0 \u20BD"_s << true;
    QTest::newRow("negative zero") << u"-0"_s << true;
    QTest::newRow("amount") << u"12,5"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("letters") << u"abc"_s << false;
    // Text that does not parse still passes if it has digits and they are all 0. The next row
    // fails on its 1, and the rouble sign alone fails for lack of a digit.
    QTest::newRow("unreadable but only zero digits") << u"x0y"_s << true;
    QTest::newRow("unreadable with other digits") << u"x1y"_s << false;
    QTest::newRow("rouble sign alone") << u"\u20BD"_s << false;
    QTest::newRow("exponent") << u"1e5"_s << false;
    // 100000000000000 roubles are 1e16 kopecks, above the ceiling of about 9.007e15, so the text
    // does not read and its 1 rules out a zero.
    QTest::newRow("past the ceiling") << u"100000000000000"_s << false;
}

void TestMoney::looksLikeMoneyRule()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(looksLikeMoney(text), expected);
}

// An amount that did not read shows as one mark everywhere, and a total leaves it out and says so.
void TestMoney::unreadAmounts()
{
    const Api::Read<double> unread = Api::readMoney(QJsonValue(u"abc"_s));
    QCOMPARE(moneyFull(unread), u"—"_s);
    QCOMPARE(moneyShort(unread), u"—"_s);
    QCOMPARE(rubFull(unread), u"—"_s);
    QCOMPARE(rubFull(Api::readMoney(QJsonValue(1500))), u"1 500,00 ₽"_s);
    // A string amount goes by the typed rules, decimal comma included, and ends up formatted like
    // a number.
    QCOMPARE(moneyShort(Api::readMoney(QJsonValue(u"1500,5"_s))), u"1 500,50"_s);

    MoneyTotal total;
    // Three times 0.1 is slightly more than 0.3 in double, and the total must still show 0,30.
    for (int i = 0; i < 3; ++i)
        total.add(0.1);
    QCOMPARE(total.rubFull(), u"0,30 ₽"_s);
    total.add(unread);
    // 1e308 is a valid JSON number but past the ceiling, so it counts as unread. With "abc" that
    // makes two, and the sum stays 0.3.
    total.add(Api::readMoney(QJsonValue(1e308)));
    QCOMPARE(total.sum(), 0.3);
    QCOMPARE(total.unread(), 2);
    QCOMPARE(total.rubFull(), u"0,30 ₽ (без непрочитанных: 2)"_s);
    // written takes the formatter from the caller, so the note about unread amounts follows the
    // sum without a rouble sign.
    QCOMPARE(total.written(moneyFull), u"0,30 (без непрочитанных: 2)"_s);

    // Nothing read is no sum of nothing: not 0,00.
    MoneyTotal none;
    none.add(unread);
    none.add(unread);
    // noneRead separates a total whose amounts were all unread, shown as a dash, from one to which
    // nothing was added, which is a real 0,00 in the last check.
    QVERIFY(none.noneRead());
    QCOMPARE(none.rubFull(), u"— (без непрочитанных: 2)"_s);
    QCOMPARE(none.written(moneyFull), u"— (без непрочитанных: 2)"_s);
    QCOMPARE(MoneyTotal().rubFull(), u"0,00 ₽"_s);
}

QTEST_APPLESS_MAIN(TestMoney)
#include "tst_money.moc"
