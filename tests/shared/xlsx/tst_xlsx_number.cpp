/*
 * Checks Xlsx::readNumber against a reference worked out with Qt's own conversions. Each input,
 * from a table of chosen cases or from a seeded random generator, goes through differs(), which
 * runs both readings and returns an empty string when they agree or a message when they don't. The
 * table rows also pin the expected text, so a mistake shared by both readings still shows.
 */
#include "shared/xlsx/xlsx_number.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QtTest>

#include <cstring>

using namespace Qt::StringLiterals;

// A number cell's text is read as QString::toDouble reads it and shown at 15 digits; plain decimals take a
// shorter way that must come to the same value and text.
class TestXlsxNumber : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void asQtReadsIt_data();
    void asQtReadsIt();
    void randomDecimalsAsQtReadsThem();
};

namespace {

// The long way: Qt's reading, then the value's shortest text at 15 digits.
std::optional<Xlsx::ShownNumber> longWay(const QString &stored)
{
    bool ok = false;
    const double value = stored.trimmed().toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // Going through 15-digit text and back drops the binary noise: 0.30000000000000004 becomes
    // 0.3. The value returned keeps full precision; only the text is rounded.
    const double shown = QString::number(value, 'g', 15).toDouble();
    // The 'f' format never uses an exponent, so 1e21 is written out with all its zeros.
    return Xlsx::ShownNumber{value, QString::number(shown, 'f', QLocale::FloatingPointShortest)};
}

QString differs(const QString &stored)
{
    const auto fast = Xlsx::readNumber(stored);
    const auto slow = longWay(stored);
    // Two refusals count as agreement; text that only one side takes for a number is a difference.
    if (!fast || !slow)
        return bool(fast) == bool(slow) ? QString() : u"«%1»: read by one way only"_s.arg(stored);
    // The bytes are compared because == would let -0.0 pass for 0.0.
    if (std::memcmp(&fast->value, &slow->value, sizeof(double)) != 0 || fast->text != slow->text)
        return u"«%1»: %2 «%3» against %4 «%5»"_s.arg(stored)
            .arg(fast->value, 0, 'g', 17)
            .arg(fast->text)
            .arg(slow->value, 0, 'g', 17)
            .arg(slow->text);
    return {};
}

} // namespace

void TestXlsxNumber::asQtReadsIt_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("text"); // empty for no number
    QTest::newRow("whole") << u"1234"_s << u"1234"_s;
    QTest::newRow("fraction") << u"1234.5"_s << u"1234.5"_s;
    QTest::newRow("17 digits") << u"1.2345600000000001E3"_s << u"1234.56"_s;
    QTest::newRow("sum") << u"0.30000000000000004"_s << u"0.3"_s;
    QTest::newRow("negative fraction") << u"-0.25"_s << u"-0.25"_s;
    QTest::newRow("zero") << u"0"_s << u"0"_s;
    QTest::newRow("negative zero") << u"-0"_s << u"0"_s;
    QTest::newRow("trailing zero") << u"2.50"_s << u"2.5"_s;
    QTest::newRow("leading zeros") << u"007"_s << u"7"_s;
    QTest::newRow("plus") << u"+5"_s << u"5"_s;
    QTest::newRow("spaces") << u" 12 "_s << u"12"_s;
    QTest::newRow("15 digits") << u"123456789012345"_s << u"123456789012345"_s;
    // The 16th digit is rounded away: 1.23456789012346e+15, written out, ends in 60 instead of 56.
    QTest::newRow("16 digits") << u"1234567890123456"_s << u"1234567890123460"_s;
    QTest::newRow("tiny") << u"0.000000000000000000123"_s << u"0.000000000000000000123"_s;
    QTest::newRow("exponent") << u"1e21"_s << u"1000000000000000000000"_s;
    QTest::newRow("point without digits") << u"5."_s << u"5"_s;
    QTest::newRow("point first") << u".5"_s << u"0.5"_s;
    QTest::newRow("comma") << u"1,5"_s << QString();
    QTest::newRow("word") << u"abc"_s << QString();
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("infinity") << u"inf"_s << u"inf"_s;
}

void TestXlsxNumber::asQtReadsIt()
{
    QFETCH(QString, stored);
    QFETCH(QString, text);
    const QString difference = differs(stored);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    const auto number = Xlsx::readNumber(stored);
    QCOMPARE(number ? number->text : QString(), text);
}

void TestXlsxNumber::randomDecimalsAsQtReadsThem()
{
    // The fixed seed gives the same inputs on every run, so a failure can be repeated.
    QRandomGenerator random(15);
    for (int i = 0; i < 50'000; ++i) {
        // Up to 17 digits with the point anywhere (or nowhere), some with zeros around them, some negative.
        QString digits;
        const int count = 1 + int(random.bounded(17));
        for (int d = 0; d < count; ++d)
            digits += QChar(u'0' + random.bounded(10));
        if (random.bounded(4) == 0)
            digits = u"0.000"_s + digits;
        else if (const int point = int(random.bounded(count + 1)); point > 0 && point < count)
            digits.insert(point, u'.');
        // The sign goes on last, so the point's index counts digits only and a 0.000 prefix stays
        // behind the minus.
        if (random.bounded(3) == 0)
            digits.prepend(u'-');
        const QString difference = differs(digits);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

QTEST_GUILESS_MAIN(TestXlsxNumber)
#include "tst_xlsx_number.moc"
