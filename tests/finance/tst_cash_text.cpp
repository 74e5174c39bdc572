/*
 * Checks the functions that turn dates, months and sums of money into the text of the cash pages.
 * The data slots fill tables whose rows the slot of the same name fetches one by one, while the
 * other slots call the functions directly. The last slot takes one typed amount along three paths,
 * the signature pad, the request and the feed, and reads each result back into kopecks to compare
 * them.
 */
#include "finance/cash_period.h"
#include "finance/cash_text.h"
#include "shared/money.h"

#include <QJsonValue>
#include <QtTest>

#include <limits>

using namespace Qt::StringLiterals;

class TestCashText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void quickPeriods_data();
    void quickPeriods();
    void monthNames_data();
    void monthNames();
    void days();
    void kopecks();
    void padRequestAndFeedAgree();
};

void TestCashText::quickPeriods_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("quick");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    const QDate march3(2026, 3, 3);
    const QDate leap(2024, 3, 3);
    // Two empty strings mean a period open at both ends, so today's date has no part in the
    // result.
    QTest::newRow("all time") << march3 << int(CashQuick::AllTime) << QString() << QString();
    QTest::newRow("today") << march3 << int(CashQuick::Today) << u"2026-03-03"_s << u"2026-03-03"_s;
    QTest::newRow("last month on March 3")
        << march3 << int(CashQuick::LastMonth) << u"2026-02-01"_s << u"2026-02-28"_s;
    QTest::newRow("last month on March 3 of a leap year")
        << leap << int(CashQuick::LastMonth) << u"2024-02-01"_s << u"2024-02-29"_s;
    QTest::newRow("last month on January 15")
        << QDate(2026, 1, 15) << int(CashQuick::LastMonth) << u"2025-12-01"_s << u"2025-12-31"_s;
    QTest::newRow("this month") << march3 << int(CashQuick::ThisMonth) << u"2026-03-01"_s << u"2026-03-03"_s;
    // The seven days include today: February 25 to 28 are four days and March 1 to 3 are three
    // more.
    QTest::newRow("seven days across a month")
        << march3 << int(CashQuick::Week) << u"2026-02-25"_s << u"2026-03-03"_s;
    // The spring change of clocks makes March 29 23 hours long in much of Europe; calendar days do not care.
    QTest::newRow("seven days across daylight saving")
        << QDate(2026, 4, 1) << int(CashQuick::Week) << u"2026-03-26"_s << u"2026-04-01"_s;
}

void TestCashText::quickPeriods()
{
    QFETCH(QDate, today);
    QFETCH(int, quick);
    QFETCH(QString, from);
    QFETCH(QString, to);
    // The column holds an int, so it is cast back to the enum here. The brackets round
    // CashPeriod{from, to} keep its comma from splitting the macro's arguments.
    QCOMPARE(cashQuickPeriod(CashQuick(quick), today), (CashPeriod{from, to}));
}

void TestCashText::monthNames_data()
{
    QTest::addColumn<QJsonValue>("value");
    QTest::addColumn<QString>("name");
    QTest::newRow("number") << QJsonValue(3) << u"март"_s;
    QTest::newRow("digits") << QJsonValue(u"12"_s) << u"декабрь"_s;
    // A month is a whole number from 1 to 12, given as a number or as plain digits. Anything else
    // gives an empty name and not a nearby month: 3.5 does not become March.
    QTest::newRow("thirteen") << QJsonValue(u"13"_s) << QString();
    QTest::newRow("zero") << QJsonValue(0) << QString();
    QTest::newRow("fraction") << QJsonValue(3.5) << QString();
    QTest::newRow("signed text") << QJsonValue(u"+3"_s) << QString();
    QTest::newRow("null") << QJsonValue() << QString();
}

void TestCashText::monthNames()
{
    QFETCH(QJsonValue, value);
    QFETCH(QString, name);
    QCOMPARE(CashText::monthName(value), name);
}

void TestCashText::days()
{
    QCOMPARE(CashText::when(0), QString());
    QCOMPARE(CashText::when(-5), QString());
    // The moment is built from local time, so the expected text holds in whatever time zone the
    // test runs.
    QCOMPARE(CashText::when(QDateTime(QDate(2026, 3, 5), QTime(9, 4)).toMSecsSinceEpoch()),
             u"05.03.2026  09:04"_s);
    QCOMPARE(CashText::ymd(QDate(987, 1, 2)), u"0987-01-02"_s);
    QCOMPARE(CashText::human(u"2026-03-05"_s), u"05.03.2026"_s);
    // Text that is no date comes back unchanged, so the reader still sees what was stored.
    QCOMPARE(CashText::human(u"вчера"_s), u"вчера"_s);
}

void TestCashText::kopecks()
{
    QCOMPARE(CashText::kopeckDiff(0.3, 0.1 + 0.2), 0.0);
    // QCOMPARE takes -0.0 as equal to 0.0, so the sign is checked apart: a negative zero could be
    // printed with a minus.
    QVERIFY(!std::signbit(CashText::kopeckDiff(0.3, 0.1 + 0.2)));
    QCOMPARE(CashText::kopeckDiff(100.1, 0.05), 100.05);
    // Times 100 this amount would pass the largest double and become infinite, so the difference
    // has to survive without a count of kopecks.
    QCOMPARE(CashText::kopeckDiff(1e308, 1), 1e308 - 1);
    MoneyTotal sum;
    for (int i = 0; i < 10; ++i)
        sum.add(0.1);
    QCOMPARE(sum.sum(), 1.0);
    sum.add(1e308);
    QCOMPARE(sum.sum(), 1e308);
}

// For every amount of three decimals from 0,000 to 99,999: the sum on the signature pad, the amount of the
// request and the feed line of what the server books from that request are one count of kopecks, the typed
// amount rounded half away from zero on its third decimal.
void TestCashText::padRequestAndFeedAgree()
{
    // Text that does not read as money becomes -1, which no expected amount equals, since those
    // start at 0.
    const auto read = [](const QString &shown) { return typedKopecks(shown).value_or(-1); };
    const QString padPrefix = u"Сумма: "_s;
    const QString feedPrefix = u"− "_s;
    int disagreeing = 0;
    QString first;
    for (int thousandths = 0; thousandths < 100'000; ++thousandths) {
        const QString typed = u"%1,%2"_s.arg(thousandths / 1000).arg(thousandths % 1000, 3, 10, QChar(u'0'));
        // Adding 5 before the whole division rounds half up: 1,005 is 1005 thousandths and gives
        // 101 kopecks, 1,004 gives 100.
        const qint64 expected = (thousandths + 5) / 10;
        const QString pad = CashText::padSum(typedKopecks(typed).value_or(-1));
        const QString wire = moneyToWire(typed);
        // The server reads the request's text as a number; the feed shows the number it books.
        const QString feed = CashText::signedRub(Api::Read<double>(wire.toDouble()), true);
        const bool agree = pad.startsWith(padPrefix) && read(pad.mid(padPrefix.size())) == expected &&
                           read(wire) == expected && feed.startsWith(feedPrefix) &&
                           read(feed.mid(feedPrefix.size())) == expected;
        // The counter moves only on a disagreement, so the first one is kept as the sample and the
        // loop goes on to count the rest.
        if (!agree && disagreeing++ == 0)
            first = typed + u": "_s + pad + u" | "_s + wire + u" | "_s + feed;
    }
    QVERIFY2(disagreeing == 0, qPrintable(QString::number(disagreeing) + u" disagree, first "_s + first));
}

QTEST_MAIN(TestCashText)
#include "tst_cash_text.moc"
