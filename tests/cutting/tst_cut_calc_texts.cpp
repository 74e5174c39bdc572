/*
 * Checks the texts made from a nesting result: sheet numbers, metal and machine-time lines, the
 * two copied reports and the source line. Whole strings are compared, so a changed blank, dash or
 * decimal sign fails. Expected durations come from machineSeconds and fmtDuration themselves, so
 * the machine's own figures are not fixed here.
 */
#include "cut_result_fixture.h"
#include "cutting/cut_calc_texts.h"
#include "cutting/machine_time.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace CutCalcTexts;
using namespace CutFixture;

class TestCutCalcTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numbersWithinGroups();
    void cardLines();
    void untimedThickness();
    void copiedTexts();
    void source_data();
    void source();
};

void TestCutCalcTexts::numbersWithinGroups()
{
    NestingResult result;
    // Metal and thickness make a group. The 4 mm sheets at positions 0, 1 and 4 count as 1 to 3
    // although others stand between them, and "из 3" on the first needs the group counted
    // beforehand.
    result.layouts = {sheet(u"Ст3"_s, 4, {}), sheet(u"Ст3"_s, 4, {}), sheet(u"Ст3"_s, 2, {}),
                      piece(u"Нерж"_s, 3, 400), sheet(u"Ст3"_s, 4, {})};
    QCOMPARE(_numbers(result), (QStringList{u"Лист 1 из 3"_s, u"Лист 2 из 3"_s, u"Лист 1 из 1"_s, u"Кусок"_s,
                                            u"Лист 3 из 3"_s}));
    QCOMPARE(_groupName(result.layouts[0]), u"Ст3 4 мм"_s);
}

void TestCutCalcTexts::cardLines()
{
    const ThicknessSummary known = summary(u"Ст3"_s, true, 2.5, 3, 40);
    QCOMPARE(_metalLine(known), u"Ст3, 2,5 мм — лист 1250 × 2500 — 3 шт."_s);
    QCOMPARE(usePercent(known), 50);
    // No sheets must give 0, not a division by zero.
    QCOMPARE(usePercent(summary(u"Ст3"_s, true, 2, 0, 0)), 0);
    // Thickness is written with a decimal comma, the size of a piece with a point.
    QCOMPARE(_metalLine(summary(u"Нерж"_s, false, 3, 1, 2)),
             u"Нерж, 3 мм — кусок 1500 × 432.5 мм (металл не определён)"_s);
    // machineSeconds returns an optional; 4 mm is within the 40 mm limit, so it may be
    // dereferenced.
    const ThicknessSummary timed = summary(u"Ст3"_s, true, 4, 1, 5);
    QCOMPARE(_timeLine(timed),
             u"Ст3, 4 мм: рез 12,3 м, прожигов 17 — "_s + fmtDuration(*machineSeconds(timed)));
}

void TestCutCalcTexts::untimedThickness()
{
    NestingResult result;
    result.summaries = {summary(u"Ст3"_s, true, 4, 1, 5), summary(u"Ст3"_s, true, 50, 1, 1)};
    QCOMPARE(_timeLine(result.summaries[1]),
             u"Ст3, 50 мм: рез 12,3 м, прожигов 17 — время не рассчитано (толщина больше 40 мм)"_s);
    // The total sums timed thicknesses only and names the others.
    const TimeTotal total = _timeTotal(result);
    QCOMPARE(total.untimed, QStringList{u"Ст3 50 мм"_s});
    QCOMPARE(total.seconds, *machineSeconds(result.summaries[0]));
}

void TestCutCalcTexts::copiedTexts()
{
    NestingResult result;
    result.summaries = {summary(u"Ст3"_s, true, 4, 2, 5), summary(u"Ст3"_s, true, 50, 1, 1)};
    const QDateTime at(QDate(2026, 3, 5), QTime(9, 7));
    const QString duration = fmtDuration(*machineSeconds(result.summaries[0]));
    QCOMPARE(_metalText(result, u"/заказы/17"_s, at),
             u"Расчёт металла — КВИЛМО-2, 05.03.2026 09:07\nПапка: /заказы/17\n\n"
             u"Ст3, 4 мм — лист 1250 × 2500 — 2 шт.\nСт3, 50 мм — лист 1250 × 2500 — 1 шт.\n\n"
             u"Машинное время резки: "_s +
                 duration + u"\nНе рассчитано (толщина больше 40 мм): Ст3 50 мм"_s);
    // Without the 50 mm summary the text ends at the total; the empty path leaves out the source
    // line.
    result.summaries.removeLast();
    QCOMPARE(_timeText(result, QString(), at), u"Машинное время резки — КВИЛМО-2, 05.03.2026 09:07\n\n"_s +
                                                   _timeLine(result.summaries[0]) + u"\n\nИтого: "_s +
                                                   duration);
}

void TestCutCalcTexts::source_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QString() << QString();
    // The ending decides, in capitals too; ".zip" inside a name does not.
    QTest::newRow("archive") << u"/з/Заказ.ZIP"_s << u"Архив: /з/Заказ.ZIP"_s;
    QTest::newRow("folder") << u"/з/заказ.zip.d"_s << u"Папка: /з/заказ.zip.d"_s;
}

void TestCutCalcTexts::source()
{
    QFETCH(QString, path);
    QFETCH(QString, text);
    QCOMPARE(_source(path), text);
}

QTEST_MAIN(TestCutCalcTexts)
#include "tst_cut_calc_texts.moc"
