#include "hr/hr_vac_calendars_data.h"
#include "hr/hr_vac_calendars_view.h"
#include "hr/hr_vac_days.h"
#include "hr/hr_vac_overview.h"
#include "hr/hr_vac_texts.h"
#include "support/shown_dialogs.h"
#include "support/vac_plan_fixture.h"
#include "vac_calendars_seam.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace Qt::StringLiterals;
using CalSeam = VacCalendarsView::TestSeam;
using namespace VacFixture;

namespace {

constexpr int kYear = 2027;

QDate d(int month, int day, int year = kYear)
{
    return QDate(year, month, day);
}

VacRow readRow(const QJsonObject &json, bool canEdit = true)
{
    return *VacRow::fromJson(json, canEdit);
}

// Three people away on 10 March, two on 9 March, one on 8 March; one into next January; one reversed.
QList<VacRow> sampleRows()
{
    return {readRow(row(1, u"яковлев Пётр"_s, u"Цех"_s, {seg(11, d(3, 8), d(3, 10))})),
            readRow(row(2, u"Антонов Иван"_s, u"Склад"_s, {seg(12, d(3, 9), d(3, 12))})),
            readRow(row(3, u"Борисова Анна"_s, u"  "_s, {seg(13, d(3, 10), d(3, 10))})),
            readRow(row(4, u"Волков Олег"_s, u"цех"_s,
                        {seg(14, d(12, 28), d(1, 6, kYear + 1)), seg(15, d(5, 10), d(5, 1))}),
                    false),
            readRow(row(5, u"Громов Лев"_s, u"Цех"_s, {seg(16, d(1, 3, kYear + 1), d(1, 4, kYear + 1))}))};
}

} // namespace

class TestHrVacCalendarsView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dayWords_data();
    void dayWords();
    void countsAndColours();
    void groupsByCaseAndBlank();
    void nobodyAway();
    void whoListByName();
    void foldAndCardActions();
    void cardActionsByKeys();
};

void TestHrVacCalendarsView::dayWords_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("text");
    QTest::newRow("one") << 1 << u"1 день"_s;
    QTest::newRow("few") << 3 << u"3 дня"_s;
    QTest::newRow("many") << 5 << u"5 дней"_s;
    QTest::newRow("eleven") << 11 << u"11 дней"_s;
    QTest::newRow("twenty-one") << 21 << u"21 день"_s;
    QTest::newRow("zero") << 0 << u"0 дней"_s;
    QTest::newRow("112") << 112 << u"112 дней"_s;
}

void TestHrVacCalendarsView::dayWords()
{
    QFETCH(int, n);
    QFETCH(QString, text);
    QCOMPARE(VacText::_days(n), text);
    QCOMPARE(VacText::_days2(12.5), u"12,5 дн."_s);
    QCOMPARE(VacText::_days2(28), u"28 дн."_s);
    QCOMPARE(vacHuman(u" 2027-03-08 "_s), u"08.03.2027"_s);
    QCOMPARE(vacHuman(u"2025-13-01"_s), u"2025-13-01"_s);
}

void TestHrVacCalendarsView::countsAndColours()
{
    const VacCalendarsData data = VacCalendarsData::build(sampleRows());
    QCOMPARE(data.countOn(u"2027-03-08"_s), 1);
    QCOMPARE(data.countOn(u"2027-03-09"_s), 2);
    QCOMPARE(data.countOn(u"2027-03-10"_s), 3);
    // Next January is not drawn in the overview, yet two people away on 3 January count as its largest number
    // only together with March's three.
    QCOMPARE(data.countOn(u"2028-01-03"_s), 2);
    QCOMPARE(data.maxAtOnce, 3);
    // A reversed segment marks nobody.
    QCOMPARE(data.countOn(u"2027-05-05"_s), 0);
    QCOMPARE(data.whoByDay.value(u"2027-03-10"_s), (QList<int>{0, 1, 2}));
    QCOMPARE(vacBusyColour(1), VacColors::green());
    QCOMPARE(vacBusyColour(2), VacColors::amber());
    QCOMPARE(vacBusyColour(3), VacColors::red());
    QCOMPARE(vacBusyColour(4), VacColors::red());

    // A segment into next January alone sets the largest number.
    const QList<VacRow> january{
        readRow(row(1, u"А"_s, u"Ц"_s, {seg(1, d(12, 30), d(1, 2, kYear + 1))})),
        readRow(row(2, u"Б"_s, u"Ц"_s, {seg(2, d(1, 1, kYear + 1), d(1, 3, kYear + 1))}))};
    QCOMPARE(VacCalendarsData::build(january).maxAtOnce, 2);
}

void TestHrVacCalendarsView::groupsByCaseAndBlank()
{
    VacCalendarsView view(kYear, sampleRows(), {}, {});
    // Upper-case letters sort before lower-case ones, character by character; a blank department has no name.
    QCOMPARE(CalSeam::groupTitles(view), (QStringList{u"БЕЗ УЧАСТКА · 1 чел."_s, u"СКЛАД · 1 чел."_s,
                                                      u"ЦЕХ · 2 чел."_s, u"ЦЕХ · 1 чел."_s}));
    const VacCalendarsData data = VacCalendarsData::build(sampleRows());
    QCOMPARE(data.groups.at(2).name, u"Цех"_s);
    QCOMPARE(data.groups.at(3).name, u"цех"_s);
    // Within a group by name in lower case: "Громов" before "яковлев".
    QCOMPARE(data.groups.at(2).rows, (QList<int>{4, 0}));
}

void TestHrVacCalendarsView::nobodyAway()
{
    const QList<VacRow> rows{readRow(row(1, u"А"_s, u"Ц"_s)),
                             readRow(row(2, u"Б"_s, u"Ц"_s, {seg(1, d(4, 5), d(4, 1))}))};
    VacCalendarsView view(kYear, rows, {}, {});
    QCOMPARE(CalSeam::maxAtOnce(view), 0);
    for (QDate day = d(1, 1); day.year() == kYear; day = day.addDays(1))
        QCOMPARE(CalSeam::countOn(view, day), 0);
}

void TestHrVacCalendarsView::whoListByName()
{
    VacCalendarsView view(kYear, sampleRows(), {}, {});
    view.resize(1400, 900);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, TestTime::ceilingMs()));
    // A day nobody is away on opens nothing.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, CalSeam::overviewDayPoint(view, d(3, 1)));
    QVERIFY(!shownDialog());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, CalSeam::overviewDayPoint(view, d(3, 10)));
    QDialog *who = nullptr;
    QTRY_VERIFY((who = shownDialog()) != nullptr);
    QCOMPARE(who->windowTitle(), u"В отпуске 10.03.2027 — 3 чел."_s);
    QStringList lines;
    for (const QLabel *label : who->findChildren<QLabel *>(u"who"_s))
        lines << label->text();
    QCOMPARE(lines,
             (QStringList{u"Антонов Иван · Склад"_s, u"Борисова Анна ·   "_s, u"яковлев Пётр · Цех"_s}));
    // The list shows its whole 380-wide column: lines wrap there, no sideways scrolling to read a name.
    const auto *list = who->findChild<QScrollArea *>();
    QVERIFY(list);
    QTRY_VERIFY(list->viewport()->width() >= 380);
    QVERIFY(!list->horizontalScrollBar()->isVisible());
    QVERIFY(pressDialogButton(who, u"Закрыть"_s));
    QTRY_VERIFY(!shownDialog());
}

void TestHrVacCalendarsView::foldAndCardActions()
{
    QList<qint64> opened;
    QList<qint64> printed;
    VacCalendarsView view(
        kYear, sampleRows(), [&](const VacRow &row) { opened << row.empId; },
        [&](const VacRow &row) { printed << row.empId; });
    view.resize(1400, 3000);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view, TestTime::ceilingMs()));
    // Волков cannot be changed: no "Отпуск", months not clickable; he can still be printed.
    QCOMPARE(CalSeam::cardPoint(view, 4, CalSeam::CardSpot::Open), QPoint(-1, -1));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      CalSeam::cardPoint(view, 4, CalSeam::CardSpot::Months));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      CalSeam::cardPoint(view, 4, CalSeam::CardSpot::Print));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      CalSeam::cardPoint(view, 1, CalSeam::CardSpot::Open));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      CalSeam::cardPoint(view, 2, CalSeam::CardSpot::Months));
    QCOMPARE(opened, (QList<qint64>{1, 2}));
    QCOMPARE(printed, (QList<qint64>{4}));

    // While the screen is busy the cards offer nothing.
    view.setActions({}, {});
    QCOMPARE(CalSeam::cardPoint(view, 1, CalSeam::CardSpot::Open), QPoint(-1, -1));
    QCOMPARE(CalSeam::cardPoint(view, 1, CalSeam::CardSpot::Print), QPoint(-1, -1));

    QVERIFY(CalSeam::isExpanded(view));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, CalSeam::foldPoint(view));
    QVERIFY(!CalSeam::isExpanded(view));
    QCOMPARE(CalSeam::overviewDayPoint(view, d(3, 10)), QPoint(-1, -1));
    // A new plan keeps the fold.
    view.setRows(kYear, sampleRows().mid(0, 2));
    QVERIFY(!CalSeam::isExpanded(view));
    QCOMPARE(CalSeam::groupTitles(view), (QStringList{u"СКЛАД · 1 чел."_s, u"ЦЕХ · 1 чел."_s}));
}

// What a click reaches on the rows, the keys reach: on the overview Right walks the days someone is away and
// Enter lists who; on a card Right stands on the print icon and Enter prints, Left goes back to the card and
// Enter opens it.
void TestHrVacCalendarsView::cardActionsByKeys()
{
    QList<qint64> opened;
    QList<qint64> printed;
    VacCalendarsView view(
        kYear, sampleRows(), [&](const VacRow &row) { opened << row.empId; },
        [&](const VacRow &row) { printed << row.empId; });
    view.resize(1400, 3000);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view, TestTime::ceilingMs()));
    view.setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(view.currentIndex().isValid());

    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Return);
    QDialog *who = nullptr;
    QTRY_VERIFY((who = shownDialog()));
    QCOMPARE(who->windowTitle(), u"В отпуске 08.03.2027 — 1 чел."_s);
    QVERIFY(pressDialogButton(who, u"Закрыть"_s));
    QTRY_VERIFY(!shownDialog());
    QVERIFY(CalSeam::isExpanded(view));

    // Past the group's title to its first card.
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_Right);
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(printed.size(), 1);
    QVERIFY(opened.isEmpty());
    QTest::keyClick(&view, Qt::Key_Left);
    QTest::keyClick(&view, Qt::Key_Return);
    QCOMPARE(opened, printed);
}

QTEST_MAIN(TestHrVacCalendarsView)
#include "tst_hr_vac_calendars_view.moc"
