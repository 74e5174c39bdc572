/*
 * Checks quickLower() and lowerLatinCyrillic() against QString::toLower(), whose result is the
 * rule, first for single 16-bit characters and then for mixed texts.
 */
#include "core/records/quick_lower.h"

#include <QtTest>

using namespace Qt::StringLiterals;

class TestQuickLower : public QObject
{
    Q_OBJECT

private slots:
    void everyCharacterAsQtLowersIt();
    void textsAsQtLowersThem_data();
    void textsAsQtLowersThem();
};

void TestQuickLower::everyCharacterAsQtLowersIt()
{
    int fast = 0;
    // The counter is wider than 16 bits, as a char16_t would wrap at 0xFFFF and never end the
    // loop.
    for (char32_t u = 0; u < 0x10000; ++u) {
        if (QChar::isSurrogate(u))
            continue;
        const QString one{QChar(char16_t(u))};
        const QString expected = one.toLower();
        QChar written;
        if (lowerLatinCyrillic(one, &written)) {
            ++fast;
            QVERIFY2(QString(written) == expected, qPrintable(QString::number(u, 16)));
        }
        QVERIFY2(quickLower(one) == expected, qPrintable(QString::number(u, 16)));
    }
    // Without this count a lowerLatinCyrillic() that returned false each time would pass the loop.
    QVERIFY(fast >= 0x80 + 0x60); // ASCII and the Cyrillic block, at least, take the fast way
}

void TestQuickLower::textsAsQtLowersThem_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("russian") << u"Ёлка ЖЁЛТАЯ — «Сталь» №3"_s;
    QTest::newRow("latin and digits") << u"SN-0042 Ab"_s;
    // İ lowers to two characters, so the result is longer than the text it came from.
    QTest::newRow("a letter that grows") << u"İSTANBUL Рама"_s;
    QTest::newRow("greek after russian") << u"Рама ΣΩ"_s;
}

void TestQuickLower::textsAsQtLowersThem()
{
    QFETCH(QString, text);
    QCOMPARE(quickLower(text), text.toLower());
}

QTEST_GUILESS_MAIN(TestQuickLower)
#include "tst_quick_lower.moc"
