/*
 * Checks how a month's answer becomes the cells of the timesheet grid and how the view treats
 * clicks and reloads. The model tests build a Grid, which parses the answer through monthOf() and
 * loads the model, and then read cells by row and column. Row 0 is the header and people follow,
 * with a terminal row under a person who has terminal data. Column 0 is the name block, the
 * columns after it carry the day numbers, and the total and the plan come last. The view tests
 * call showMonth() themselves, because they watch signals and scrolling.
 */
#include "core/ui/theme.h"
#include "hr/hr_tab_grid_model.h"
#include "hr/hr_tab_grid_view.h"
#include "hr_tab_grid_seam.h"

#include <QJsonArray>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// The tests below use columns 32 and 33 for the total and the plan, and these hold for a month of
// 31 days. Changing the month here would move them, along with the weekend checks.
constexpr int kYear = 2025;
constexpr int kMonth = 3; // March 2025 begins on a Saturday

// The id argument wins over extra, but fio and schedule are defaults that apply when extra lacks
// the key. An empty schedule counts as present and is kept.
QJsonObject person(int id, QJsonObject extra = {})
{
    extra.insert(u"id"_s, id);
    if (!extra.contains(u"fio"))
        extra.insert(u"fio"_s, u"Сотрудник %1"_s.arg(id));
    if (!extra.contains(u"schedule"))
        extra.insert(u"schedule"_s, u"5/2"_s);
    return extra;
}

QJsonObject day(int empId, int dayNumber, QJsonObject extra)
{
    extra.insert(u"empId"_s, empId);
    extra.insert(u"ymd"_s, ymdOf(kYear, kMonth, dayNumber));
    return extra;
}

// Adds what a test leaves out: the ok flag, and person 1 when no employees are given, so a test
// about days can pass the days alone. The result is dereferenced at once, so the answer has to be
// one that fromAnswer() accepts.
HrTabMonth monthOf(QJsonObject answer)
{
    answer.insert(u"ok"_s, true);
    if (!answer.contains(u"employees"))
        answer.insert(u"employees"_s, QJsonArray{person(1)});
    return *HrTabMonth::fromAnswer(answer);
}

// The model over one month of March 2025.
struct Grid
{
    explicit Grid(const QJsonObject &answer, int year = kYear, int month = kMonth)
    {
        model.setMonth(monthOf(answer), year, month);
    }
    // The second argument is really a column: 0 gives the name block, and the two numbers after
    // the last day give the total and the plan.
    HrTabGridCell at(int row, int dayNumber) const { return model.cell(row, dayNumber); }
    HrTabGridModel model;
};

} // namespace

class TestHrTabGrid : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dayColumns_data();
    void dayColumns();
    void header();
    void nameBlock();
    void dayCell_data();
    void dayCell();
    void dayCellDecorations();
    void totals();
    void planColumn_data();
    void planColumn();
    void terminalRows();
    void clicks();
    void reloadKeepsTheRows();
};

void TestHrTabGrid::dayColumns_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("days");
    QTest::newRow("February") << 2025 << 2 << 28;
    QTest::newRow("leap February") << 2024 << 2 << 29;
    QTest::newRow("April") << 2025 << 4 << 30;
    QTest::newRow("March") << 2025 << 3 << 31;
}

void TestHrTabGrid::dayColumns()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, days);
    Grid grid({}, year, month);
    QCOMPARE(grid.model.days(), days);
    // The three extra columns are the name, the total and the plan, so March has 34 and a February
    // of 28 days has 31.
    QCOMPARE(grid.model.columnCount(), days + 3);
    QCOMPARE(grid.model.columnWidth(0), 240);
    QCOMPARE(grid.model.columnWidth(days), 38);
    QCOMPARE(grid.model.columnWidth(days + 1), 74);
    QCOMPARE(grid.model.columnWidth(days + 2), 92);
    // A day's column number equals its day number, so the last day stands in column days.
    QCOMPARE(grid.model.ymdAt(days), ymdOf(year, month, days));
}

void TestHrTabGrid::header()
{
    Grid grid({});
    QCOMPARE(grid.at(0, 0).lead, u"ТАБ. №"_s);
    QCOMPARE(grid.at(0, 0).main, u"ФАМИЛИЯ, ИМЯ, ОТЧЕСТВО"_s);
    // The 1st is a Saturday, the 3rd a Monday.
    QCOMPARE(grid.at(0, 1).main, u"1"_s);
    QCOMPARE(grid.at(0, 1).second, u"сб"_s);
    QCOMPARE(grid.at(0, 1).mainColor, Theme::kRust);
    QCOMPARE(grid.at(0, 2).second, u"вс"_s);
    QCOMPARE(grid.at(0, 2).mainColor, Theme::kRust);
    QCOMPARE(grid.at(0, 3).second, u"пн"_s);
    QCOMPARE(grid.at(0, 3).mainColor, Theme::kTextSecondary);
    QCOMPARE(grid.at(0, 32).main, u"ИТОГО"_s);
    QCOMPARE(grid.at(0, 33).main, u"ПЛАН"_s);
    // Tested as a flag, because the alignment may also carry a vertical part.
    QVERIFY(grid.at(0, 33).align & Qt::AlignRight);
}

void TestHrTabGrid::nameBlock()
{
    // The spaces around the schedule of person 1 must be trimmed. Person 2 has no tab number and
    // an empty schedule, which show as a dash and a question mark, and the fired status strikes
    // the name through.
    Grid grid({{u"employees"_s, QJsonArray{person(1, {{u"tabNum"_s, u"0042"_s}, {u"schedule"_s, u" 3/3 "_s}}),
                                           person(2, {{u"status"_s, u"fired"_s}, {u"schedule"_s, u""_s}})}}});
    const HrTabGridCell working = grid.at(1, 0);
    QCOMPARE(working.lead, u"0042"_s);
    QCOMPARE(working.main, u"Сотрудник 1"_s);
    QCOMPARE(working.tail, u"3/3"_s);
    QVERIFY(!working.struck);
    const HrTabGridCell fired = grid.at(2, 0);
    QCOMPARE(fired.lead, u"—"_s);
    QCOMPARE(fired.tail, u"?"_s);
    QVERIFY(fired.struck);
    QCOMPARE(fired.mainColor, Theme::kTextSecondary);
}

void TestHrTabGrid::dayCell_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<QString>("main");
    QTest::addColumn<QString>("night");
    QTest::addColumn<qreal>("size");
    QTest::addColumn<bool>("orange");
    QTest::newRow("no record") << QJsonObject() << u""_s << u""_s << 12.0 << false;
    QTest::newRow("sick with hours") << QJsonObject{{u"mark"_s, u"Б"_s}, {u"hours"_s, 8}} << u"Б"_s << u""_s
                                     << 12.0 << true;
    QTest::newRow("day and night") << QJsonObject{{u"hours"_s, 7.5}, {u"nightHours"_s, 4}} << u"7,5"_s
                                   << u"4"_s << 10.5 << false;
    QTest::newRow("three-letter mark")
        << QJsonObject{{u"mark"_s, u"К10"_s}} << u"К10"_s << u""_s << 10.5 << true;
    QTest::newRow("two-letter mark") << QJsonObject{{u"mark"_s, u"К9"_s}} << u"К9"_s << u""_s << 12.0 << true;
    QTest::newRow("twelve hours") << QJsonObject{{u"hours"_s, 12}} << u"12"_s << u""_s << 12.0 << false;
    QTest::newRow("night only") << QJsonObject{{u"nightHours"_s, 3}} << u""_s << u"3"_s << 10.5 << false;
}

void TestHrTabGrid::dayCell()
{
    QFETCH(QJsonObject, record);
    QFETCH(QString, main);
    QFETCH(QString, night);
    QFETCH(qreal, size);
    QFETCH(bool, orange);
    QJsonArray days;
    // An empty record means no entry for the day at all, not an entry with empty fields.
    if (!record.isEmpty())
        days << day(1, 3, record);
    Grid grid({{u"days"_s, days}});
    const HrTabGridCell cell = grid.at(1, 3);
    QCOMPARE(cell.main, main);
    QCOMPARE(cell.second, night);
    QCOMPARE(cell.pixelSize, size);
    // An ordinary colour is not named but taken from the next day, a Tuesday for which this test
    // supplies no record.
    QCOMPARE(cell.mainColor, orange ? Theme::kRust : grid.at(1, 4).mainColor);
    if (!night.isEmpty())
        QCOMPARE(cell.secondColor, Theme::kSkyBlue);
    QVERIFY(cell.boxed);
    QCOMPARE(grid.model.data(grid.model.index(1, 3), Qt::DisplayRole).toString(), main);
}

void TestHrTabGrid::dayCellDecorations()
{
    // Each day shows one case: the 3rd has hours worked in a leave, the 4th compensation alone,
    // the 5th hours on a planned day off, the 6th a planned shift without a record, and the 7th
    // nothing.
    Grid grid(
        {{u"days"_s, QJsonArray{day(1, 3, {{u"hours"_s, 8}, {u"inLeave"_s, true}}),
                                day(1, 4, {{u"compLeave"_s, true}}), day(1, 5, {{u"hours"_s, 8}})}},
         {u"plan"_s,
          QJsonArray{QJsonObject{{u"empId"_s, 1}, {u"ymd"_s, ymdOf(kYear, kMonth, 5)}, {u"dayOff"_s, true}},
                     QJsonObject{{u"empId"_s, 1}, {u"ymd"_s, ymdOf(kYear, kMonth, 6)}, {u"hours"_s, 11}}}}});
    const HrTabGridCell leave = grid.at(1, 3);
    QCOMPARE(leave.border, Theme::kRust);
    QCOMPARE(leave.borderWidth, 1.2);
    // rgb() leaves out the transparency, so the colour is compared here and the alpha on its own
    // below, with a tolerance because QColor does not store it as an exact fraction.
    QCOMPARE(leave.fill.rgb(), Theme::kRust.rgb());
    QVERIFY(qAbs(leave.fill.alphaF() - 0.16) < 0.01);
    QVERIFY(grid.at(1, 4).comp);
    QVERIFY(!grid.at(1, 3).comp);
    // A planned day off with hours: the hours and a red dot.
    QCOMPARE(grid.at(1, 5).main, u"8"_s);
    QCOMPARE(grid.at(1, 5).dot, std::optional(Theme::kCoral));
    QCOMPARE(grid.at(1, 6).dot, std::optional(Theme::kSuccess));
    QCOMPARE(grid.at(1, 7).dot, std::nullopt);
    // Weekends are darker; an ordinary day has the thin grey frame.
    QVERIFY(grid.at(1, 1).fill != grid.at(1, 7).fill);
    QCOMPARE(grid.at(1, 1).fill, grid.at(1, 2).fill);
    QCOMPARE(grid.at(1, 7).borderWidth, 0.7);
}

// The total for person 1 is 7.5 + 8 = 15.5. The 8 hours on the 4th are left out because that day
// has a mark, and the 4 night hours go to the second line instead of being added.
void TestHrTabGrid::totals()
{
    Grid grid({{u"days"_s,
                QJsonArray{day(1, 3, {{u"hours"_s, 7.5}, {u"nightHours"_s, 4}}),
                           day(1, 4, {{u"hours"_s, 8}, {u"mark"_s, u"Б"_s}}), day(1, 5, {{u"hours"_s, 8}})}},
               {u"employees"_s, QJsonArray{person(1), person(2)}}});
    const HrTabGridCell total = grid.at(1, 32);
    QCOMPARE(total.main, u"15,5"_s);
    QCOMPARE(total.second, u"4"_s);
    QCOMPARE(total.secondColor, Theme::kSkyBlue);
    QVERIFY(total.bold);
    // Nobody's days: empty cells, an empty total.
    QCOMPARE(grid.at(2, 3).main, QString());
    QCOMPARE(grid.at(2, 32).main, QString());
    QCOMPARE(grid.at(2, 32).second, QString());
}

// The second text is worked hours minus plan: 170 - 165 gives "+5", with "×1,5" added when byPlan
// is set, and 150 - 165 gives 15 after a true minus sign, U+2212, not a hyphen. An exact match
// leaves it empty. An invalid colour means that the colour is not checked.
void TestHrTabGrid::planColumn_data()
{
    QTest::addColumn<double>("plan");
    QTest::addColumn<int>("worked");
    QTest::addColumn<bool>("byPlan");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QColor>("color");
    QTest::newRow("no plan") << 0.0 << 170 << false << u"—"_s << u""_s << QColor();
    QTest::newRow("over") << 165.0 << 170 << false << u"165"_s << u"+5"_s << Theme::kSuccess;
    QTest::newRow("over by plan") << 165.0 << 170 << true << u"165"_s << u"+5 ×1,5"_s << Theme::kSuccess;
    QTest::newRow("short") << 165.0 << 150 << true << u"165"_s << u"\u221215"_s << Theme::kRust;
    QTest::newRow("exact") << 165.0 << 165 << false << u"165"_s << u""_s << QColor();
}

void TestHrTabGrid::planColumn()
{
    QFETCH(double, plan);
    QFETCH(int, worked);
    QFETCH(bool, byPlan);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QColor, color);
    // The worked hours spread over the month: 10 a day and the rest on the last day.
    QJsonArray days;
    int left = worked;
    for (int d = 1; left > 0; ++d) {
        // For 165 hours this makes sixteen days of 10 and a 17th of 5. Day 31 would take whatever
        // is left, so the loop ends within the month however large the number is.
        const int hours = d == 31 ? left : std::min(left, 10);
        days << day(1, d, {{u"hours"_s, hours}});
        left -= hours;
    }
    QJsonObject answer{
        {u"days"_s, days},
        {u"planRequired"_s, true},
        {u"employees"_s, QJsonArray{person(1, {{u"payMode"_s, byPlan ? u"hour"_s : u"calendar"_s},
                                               {u"schedule"_s, u"3/3"_s}})}}};
    // The norms are keyed by employee id written as a string. For a plan of 0 the key is left out
    // altogether, so the dash is expected for a missing norm and not for a norm of zero.
    if (plan > 0)
        answer.insert(u"planNorm"_s, QJsonObject{{u"1"_s, plan}});
    Grid grid(answer);
    const HrTabGridCell cell = grid.at(1, 33);
    QCOMPARE(cell.main, first);
    QCOMPARE(cell.second, second);
    if (color.isValid())
        QCOMPARE(cell.secondColor, color);
}

void TestHrTabGrid::terminalRows()
{
    // Terminal data is keyed by employee id and then by date. Person 2 has an entry with no days
    // in it, which must not produce a terminal row.
    const QJsonObject skud{
        {u"1"_s,
         QJsonObject{{ymdOf(kYear, kMonth, 3), QJsonObject{{u"day"_s, 8}, {u"night"_s, 2}}},
                     {ymdOf(kYear, kMonth, 4), QJsonObject{{u"day"_s, 5}, {u"warn"_s, u"нет ухода"_s}}}}},
        {u"2"_s, QJsonObject{}}};
    Grid grid({{u"employees"_s, QJsonArray{person(1), person(2)}}, {u"skud"_s, skud}});
    // The header, the first person and his terminal row, the second person without one.
    QCOMPARE(grid.model.rowCount(), 4);
    QCOMPARE(grid.model.kind(2), HrTabGridModel::RowKind::Terminal);
    QCOMPARE(grid.model.kind(3), HrTabGridModel::RowKind::Person);
    // The terminal row in between shifts the later people down, so row 3 belongs to the employee
    // at index 1 and a row number cannot be used as an index.
    QCOMPARE(grid.model.employeeIndex(3), 1);
    QCOMPARE(grid.at(2, 0).main, u"по терминалу"_s);
    QVERIFY(grid.at(2, 0).clock);
    QCOMPARE(grid.at(2, 3).main, u"8"_s);
    QCOMPARE(grid.at(2, 3).second, u"2"_s);
    // A warning replaces the 5 hours of this day with a question mark in the accent colour, yet
    // those hours go into the total below: 8 + 5 = 13.
    QCOMPARE(grid.at(2, 4).main, u"?"_s);
    QCOMPARE(grid.at(2, 4).mainColor, Theme::kAccent);
    QCOMPARE(grid.at(2, 5).main, QString());
    // The day with a warning still counts in the terminal total.
    QCOMPARE(grid.at(2, 32).main, u"13"_s);
    QCOMPARE(grid.at(2, 32).second, u"2"_s);
    // A plan belongs to the person's own row, so the terminal row leaves that column empty.
    QCOMPARE(grid.at(2, 33).main, QString());
}

void TestHrTabGrid::clicks()
{
    // Terminal data exists for the 3rd alone. It puts a terminal row at row 2, where one day can
    // be clicked and the others must stay silent.
    const QJsonObject skud{{u"1"_s, QJsonObject{{ymdOf(kYear, kMonth, 3), QJsonObject{{u"day"_s, 8}}}}}};
    // A new view in each round starts both spies from zero. The same six clicks are made with and
    // without the right to edit.
    for (const bool canEdit : {true, false}) {
        HrTabGridView view;
        view.showMonth(monthOf({{u"skud"_s, skud}, {u"canEdit"_s, canEdit}}), kYear, kMonth);
        QSignalSpy edits(&view, &HrTabGridView::cellClicked);
        QSignalSpy terminal(&view, &HrTabGridView::terminalClicked);
        HrTabGridView::TestSeam::clickCell(view, 1, 5);
        HrTabGridView::TestSeam::clickCell(view, 1, 0);  // the name
        HrTabGridView::TestSeam::clickCell(view, 1, 32); // the total
        HrTabGridView::TestSeam::clickCell(view, 0, 5);  // the header
        HrTabGridView::TestSeam::clickCell(view, 2, 4);  // a terminal day without data
        HrTabGridView::TestSeam::clickCell(view, 2, 3);
        // Of the six clicks, the one on the person's 5th may ask for an edit, and it does so when
        // editing is allowed. The terminal signal must come in both rounds.
        QCOMPARE(edits.size(), canEdit ? 1 : 0);
        if (canEdit)
            QCOMPARE(edits.first(), (QVariantList{0, ymdOf(kYear, kMonth, 5)}));
        QCOMPARE(terminal.size(), 1);
        QCOMPARE(terminal.first(), (QVariantList{0, ymdOf(kYear, kMonth, 3)}));
    }
}

// Showing the same people and month again must update the cells in place. A model reset makes the
// view start afresh and can lose the user's scroll position.
void TestHrTabGrid::reloadKeepsTheRows()
{
    HrTabGridView view;
    view.resize(900, 300);
    QJsonArray people;
    // Forty rows do not fit into a height of 300, which gives the scroll bar a range to move in.
    for (int id = 1; id <= 40; ++id)
        people << person(id);
    view.showMonth(monthOf({{u"employees"_s, people}}), kYear, kMonth);
    view.show();
    // The scroll range is settled when the table is laid out, so the window must be on the screen
    // before the bar is read.
    QVERIFY(QTest::qWaitForWindowExposed(&view, TestTime::ceilingMs()));
    QScrollBar *bar = view.table()->verticalScrollBar();
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    // Without this check a bar with no range would stay at 0, and the later comparison would pass
    // without proving anything.
    QVERIFY(scrolled > 0);
    // The spies are attached after the first load, so what they count comes from the reloads
    // below.
    QSignalSpy resets(view.model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(view.model(), &QAbstractItemModel::dataChanged);
    view.showMonth(monthOf({{u"employees"_s, people}, {u"days"_s, QJsonArray{day(1, 3, {{u"hours"_s, 8}})}}}),
                   kYear, kMonth);
    QCOMPARE(resets.size(), 0);
    QCOMPARE(changes.size(), 1);
    QCOMPARE(bar->value(), scrolled);
    QCOMPARE(view.model()->cell(1, 3).main, u"8"_s);
    // Another month is another set of columns.
    view.showMonth(monthOf({{u"employees"_s, people}}), kYear, 4);
    QCOMPARE(resets.size(), 1);
    // April has 30 days, and the name, total and plan columns make 33. A changed number of columns
    // cannot be handled by dataChanged, so one reset is expected here.
    QCOMPARE(view.model()->columnCount(), 33);
    QCOMPARE(view.table()->columnWidth(30), 38);
}

QTEST_MAIN(TestHrTabGrid)
#include "tst_hr_tab_grid.moc"
