/*
 * Checks the texts and rules behind an item's passport: which area a stage belongs to, the route
 * and current area, the state line, and the wording of dates, ages and quantities. The functions
 * under test take plain values, so no server or window is needed. Stages are mapped to areas
 * first, the current area follows from the route and the done areas, and the state label is built
 * on that.
 */
#include "production/prod_passport.h"

#include <QDateTime>
#include <QtTest>

using namespace Qt::StringLiterals;

// Needed because the route table passes whole items through a data column.
Q_DECLARE_METATYPE(ProdItem)

namespace {

// Milliseconds, the unit of the time stamps that passportAgo and passportDateTime take.
constexpr qint64 kMinute = 60'000;
constexpr qint64 kHour = 60 * kMinute;
constexpr qint64 kDay = 24 * kHour;

// The done areas come second here and the kind last, so check the order when copying a call from
// another test.
ProdItem item(const QString &stages, const QString &doneAreas = {}, const QString &kind = u"part"_s)
{
    ProdItem i;
    i.stages = stages;
    i.doneAreas = doneAreas;
    i.kind = kind;
    return i;
}

} // namespace

class TestProdPassport : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void areaTable_data();
    void areaTable();
    void route_data();
    void route();
    void stateFirstRuleWins_data();
    void stateFirstRuleWins();
    void dateTime();
    void ago_data();
    void ago();
    void quantity();
};

void TestProdPassport::areaTable_data()
{
    QTest::addColumn<QString>("stage");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("name");
    // The spaces and lower case show that a stage is trimmed and matched without regard to case.
    QTest::newRow("rolling is cutting here") << u" вальцы "_s << u"cut"_s << u"УТО"_s;
    QTest::newRow("fitting is assembly here") << u"СЛЕСОБР"_s << u"asm"_s << u"СБОРКА"_s;
    QTest::newRow("bought") << u"ПОКУПНОЕ"_s << u"buy"_s << u"СНАБЖЕНИЕ"_s;
    QTest::newRow("quench") << u"закалка"_s << u"mech"_s << u"МЕХОБРАБОТКА"_s;
    QTest::newRow("welding") << u"СВАРКА"_s << u"weld"_s << u"СВАРКА"_s;
    // An unknown stage gives an empty area code, and that code has a display name of its own.
    QTest::newRow("saw belongs to none") << u"ПИЛА"_s << QString() << u"НЕ ОПРЕДЕЛЁН"_s;
    QTest::newRow("a bearing belongs to none") << u"ПОДШИП"_s << QString() << u"НЕ ОПРЕДЕЛЁН"_s;
}

void TestProdPassport::areaTable()
{
    QFETCH(QString, stage);
    QFETCH(QString, area);
    QFETCH(QString, name);
    QCOMPARE(passportAreaOf(stage), area);
    // Uses the expected area from the row, not the result of the line above, so the name table is
    // checked independently.
    QCOMPARE(passportAreaName(area), name);
}

void TestProdPassport::route_data()
{
    QTest::addColumn<ProdItem>("subject");
    QTest::addColumn<QStringList>("areas");
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("label");
    // Laser and bending both belong to cutting, and laser comes again after welding. Each area is
    // listed once, at the place where it first appears.
    QTest::newRow("first occurrence only")
        << item(u"ЛАЗЕР;ГИБКА;СВАРКА;ЛАЗЕР"_s) << QStringList{u"cut"_s, u"weld"_s} << u"cut"_s
        << u"В РАБОТЕ · УТО"_s;
    // The list of done areas is read loosely too: spaces around a code and an empty piece after
    // the semicolon do no harm.
    QTest::newRow("cut done, welding next")
        << item(u"ЛАЗЕР;СВАРКА"_s, u" cut ;"_s) << QStringList{u"cut"_s, u"weld"_s} << u"weld"_s
        << u"В РАБОТЕ · СВАРКА"_s;
    QTest::newRow("fitting counts as assembly")
        << item(u"ЛАЗЕР;СЛЕСОБР"_s, u"cut"_s) << QStringList{u"cut"_s, u"asm"_s} << u"asm"_s
        << u"В РАБОТЕ · СБОРКА"_s;
    // The saw adds no area, so after cutting nothing is left to do in the route and the item goes
    // to assembly, although its route never names it.
    QTest::newRow("saw has no area: all done, with assembly")
        << item(u"ЛАЗЕР;ПИЛА"_s, u"cut"_s) << QStringList{u"cut"_s} << u"asm"_s << u"В РАБОТЕ · СБОРКА"_s;
    // The kind supplies the current area when the route is empty, while the list of route areas
    // stays empty.
    QTest::newRow("bought without a route")
        << item(QString(), {}, u"buy"_s) << QStringList{} << u"buy"_s << u"В РАБОТЕ · СНАБЖЕНИЕ"_s;
}

void TestProdPassport::route()
{
    QFETCH(ProdItem, subject);
    QFETCH(QStringList, areas);
    QFETCH(QString, current);
    QFETCH(QString, label);
    QCOMPARE(passportRouteAreas(subject), areas);
    QCOMPARE(passportCurrentArea(subject), current);
    QCOMPARE(passportState(subject).label, label);
}

void TestProdPassport::stateFirstRuleWins_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("supply");
    QTest::addColumn<QString>("delivery");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("explanationStart");
    // Each row drops the condition that won in the row before, so together they fix the order:
    // done, supply, kitting, then the current area.
    QTest::newRow("done beats supply")
        << u"done"_s << u"sent"_s << u"kompl"_s << u"ГОТОВО"_s << u"Все участки"_s;
    QTest::newRow("supply beats kitting")
        << u"wait"_s << u"sent"_s << u"kompl"_s << u"В РАБОТЕ · СНАБЖЕНИЕ"_s << u"Отправлено заявкой"_s;
    // A closed supply request no longer holds the item in supply, so the kitting rule gets its
    // turn.
    QTest::newRow("kitting") << u"wait"_s << u"closed"_s << u"kompl"_s << u"НА КОМПЛЕКТАЦИИ"_s
                             << u"Участок сдал"_s;
    QTest::newRow("at an area") << u"wait"_s << QString() << u"here"_s << u"В РАБОТЕ · УТО"_s
                                << u"Сейчас изделие"_s;
}

void TestProdPassport::stateFirstRuleWins()
{
    QFETCH(QString, state);
    QFETCH(QString, supply);
    QFETCH(QString, delivery);
    QFETCH(QString, label);
    QFETCH(QString, explanationStart);
    // One unfinished laser stage in all rows makes УТО the current area, which shows through when
    // no earlier rule applies.
    ProdItem subject = item(u"ЛАЗЕР"_s);
    subject.state = state;
    subject.supplyState = supply;
    subject.delivery = delivery;
    const PassportState result = passportState(subject);
    QCOMPARE(result.label, label);
    QVERIFY2(result.explanation.startsWith(explanationStart), qPrintable(result.explanation));
}

void TestProdPassport::dateTime()
{
    // Built in local time and formatted back in local time, so the expected text does not depend
    // on the machine's time zone.
    const QDateTime at(QDate(2025, 3, 5), QTime(14, 7));
    QCOMPARE(passportDateTime(at.toMSecsSinceEpoch()), u"05.03.2025   14:07"_s);
    // Zero and negative stamps mean there is no date, and a dash is shown.
    QCOMPARE(passportDateTime(0), u"—"_s);
    QCOMPARE(passportDateTime(-5 * kDay), u"—"_s);
}

void TestProdPassport::ago_data()
{
    QTest::addColumn<qint64>("elapsed");
    QTest::addColumn<QString>("text");
    // A stamp ahead of the clock, as when two machines disagree, reads as just now and not as a
    // negative age.
    QTest::newRow("in the future") << -kHour << u"только что"_s;
    QTest::newRow("59 seconds") << 59'000LL << u"только что"_s;
    QTest::newRow("1 minute") << kMinute << u"1 мин назад"_s;
    // Whole units are counted and the rest is dropped: 90 minutes make one hour.
    QTest::newRow("90 minutes") << 90 * kMinute << u"1 ч назад"_s;
    QTest::newRow("36 hours") << 36 * kHour << u"вчера"_s;
    // The word for days changes with the number, so 4 and 5 need separate rows.
    QTest::newRow("4 days") << 4 * kDay << u"4 дня назад"_s;
    QTest::newRow("5 days") << 5 * kDay << u"5 дней назад"_s;
    // Thirty days are still told in days; the month wording starts later, and 45 days already use
    // it without a number.
    QTest::newRow("30 days") << 30 * kDay << u"30 дней назад"_s;
    QTest::newRow("45 days") << 45 * kDay << u"месяц назад"_s;
    // With 30-day months, 65 days hold two whole months and the remaining five days are dropped.
    QTest::newRow("65 days") << 65 * kDay << u"2 мес назад"_s;
}

void TestProdPassport::ago()
{
    QFETCH(qint64, elapsed);
    QFETCH(QString, text);
    // A fixed present keeps the rows independent of the real clock.
    const qint64 now = 1'760'000'000'000LL;
    QCOMPARE(passportAgo(now - elapsed, now), text);
    // A missing stamp gives an empty string here, whereas passportDateTime gives a dash.
    QCOMPARE(passportAgo(0, now), QString());
}

void TestProdPassport::quantity()
{
    // Whole numbers show no decimal point, and fractions show no trailing zeros or binary rounding
    // noise.
    QCOMPARE(passportQty(3), u"3"_s);
    QCOMPARE(passportQty(2.5), u"2.5"_s);
    QCOMPARE(passportQty(0.1), u"0.1"_s);
}

// The guiless main creates no GUI application, so nothing tested here may need fonts or widgets.
QTEST_GUILESS_MAIN(TestProdPassport)
#include "tst_prod_passport.moc"
