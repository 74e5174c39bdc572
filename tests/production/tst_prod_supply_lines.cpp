/*
 * Checks the texts and choices that fill in a supply request: its title, body, quantities, guessed
 * project, deadline and the names in the employee list. The functions are static and work from
 * their arguments, so no dialog or server is needed. Two small helpers build the input, and lines
 * that differ only in number serve to test the plural forms.
 */
#include "production/prod_supply_lines.h"

#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// n copies of the same line. The title depends on how many there are, so their content may repeat.
QList<ProdSupplyLine> lines(int n)
{
    return QList<ProdSupplyLine>(n, ProdSupplyLine{.itemId = 1, .name = u"Косынка"_s, .qty = 1});
}

ProektItem proekt(const QString &num, const QString &label)
{
    ProektItem item;
    item.num = num;
    item.label = label;
    return item;
}

} // namespace

class TestProdSupplyLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titlePlural_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("word");
        // The word follows Russian plural rules: a number ending in 1 takes the singular, except
        // those ending in 11, which is why 21 and 101 stand here while 11 and 111 are in the last
        // group.
        for (int n : {1, 21, 101})
            QTest::addRow("%d", n) << n << u"позиция"_s;
        for (int n : {2, 3, 4, 22})
            QTest::addRow("%d", n) << n << u"позиции"_s;
        for (int n : {5, 11, 12, 14, 111})
            QTest::addRow("%d", n) << n << u"позиций"_s;
    }
    void titlePlural()
    {
        QFETCH(int, count);
        QFETCH(QString, word);
        QCOMPARE(ProdSupplyText::defaultTitle(lines(count), u"  Рама "_s),
                 u"УТО · Рама — "_s + QString::number(count) + u' ' + word);
        // A node name of blanks counts as none, so the title falls back to the wording without a
        // node.
        QCOMPARE(ProdSupplyText::defaultTitle(lines(count), u"  "_s),
                 u"Заявка с УТО — "_s + QString::number(count) + u' ' + word);
    }

    void qty_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 2.0 << u"2"_s;
        // A decimal point here, while prodQty() on the screens writes a comma. The two are not
        // interchangeable.
        QTest::newRow("half") << 2.5 << u"2.5"_s;
        QTest::newRow("tenth") << 0.1 << u"0.1"_s;
        // Far beyond any integer type, so this would show up a conversion through one. The value
        // comes out in exponent form.
        QTest::newRow("huge") << 1e308 << u"1e+308"_s;
    }
    void qty()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(ProdSupplyText::qty(value), text);
    }

    void defaultText()
    {
        const QList<ProdSupplyLine> two{{.itemId = 7,
                                         .name = u" Ребро "_s,
                                         .designation = u"Р-1"_s,
                                         .qty = 2.5,
                                         .unit = u"кг"_s,
                                         .material = u"09Г2С"_s,
                                         .thickness = u"8"_s,
                                         .hasDxf = true},
                                        {.itemId = 8}};
        QCOMPARE(ProdSupplyText::defaultText(two, u" 21.05 "_s),
                 u"Заявка с участка термической обработки.\nПроект: 21.05\n\n"
                 "1. Ребро   ·   Р-1   ·   2.5 кг   ·   s 8 мм   ·   09Г2С\n"
                 "2. (без наименования)   ·   0 шт\n\n"
                 "Чертежи DXF приложены в обсуждении задачи — 1 шт.\n"_s);
        // With no project its line disappears instead of standing empty, and with no drawings the
        // closing sentence changes.
        QCOMPARE(ProdSupplyText::defaultText(lines(1), std::nullopt),
                 u"Заявка с участка термической обработки.\n\n1. Косынка   ·   1 шт\n\n"
                 "Чертежей DXF по этим позициям в системе нет.\n"_s);
    }

    void guessAndNum()
    {
        const QList<ProektItem> items{proekt(u"21.05"_s, u"21.05 основной"_s),
                                      proekt(u" 33 "_s, u"33 доработка"_s), proekt(u"33"_s, u"33 второй"_s)};
        // Two entries share this number once trimmed, and the first in the list wins.
        QCOMPARE(ProdSupplyText::guessProekt(items, u" 33 "_s), u"33 доработка"_s);
        QCOMPARE(ProdSupplyText::guessProekt(items, u"44"_s), std::nullopt);
        QCOMPARE(ProdSupplyText::guessProekt(items, std::nullopt), std::nullopt);
        QCOMPARE(ProdSupplyText::guessProekt(items, u"  "_s), std::nullopt);
        QCOMPARE(ProdSupplyText::numOf(items, u"33 второй"_s), u"33"_s);
        // A label that is not in the list is returned as it is, so the result is never empty for
        // want of a match.
        QCOMPARE(ProdSupplyText::numOf(items, u"расходники"_s), u"расходники"_s);
    }

    void deadlineAtSixInTheEvening()
    {
        const QDate day(2026, 3, 29); // a clock change in many zones: still 18:00 on the wall
        // Milliseconds are turned back into local time, so the comparison is with the wall clock
        // and not with a fixed offset from midnight.
        const QDateTime sent = QDateTime::fromMSecsSinceEpoch(ProdSupplyText::deadlineMillis(day));
        QCOMPARE(sent.date(), day);
        QCOMPARE(sent.time(), QTime(18, 0));
    }

    void namesakesKeepTheirEmployee()
    {
        const QList<Employee> staff{{u"1"_s, u"Иванов"_s, u"a@x"_s},
                                    {u"2"_s, u"Петров"_s, u"p@x"_s},
                                    {u"3"_s, u"Иванов"_s, u"b@x"_s}};
        // The address is added only where a name occurs twice. The order of the list is kept, so
        // an option's position still points at its employee.
        QCOMPARE(ProdSupplyText::employeeOptions(staff),
                 (QStringList{u"Иванов (a@x)"_s, u"Петров"_s, u"Иванов (b@x)"_s}));
    }
};

QTEST_GUILESS_MAIN(TestProdSupplyLines)
#include "tst_prod_supply_lines.moc"
