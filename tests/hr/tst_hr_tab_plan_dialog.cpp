/*
 * Drives the department's shift plan dialog with real mouse and key events against a local server,
 * and checks the requests it sends as well as the grid it shows. A click on a day sends one
 * change; the two buttons in the name column send a change for a run of days. PlanStore plays the
 * server's part: it applies each change and answers with the whole month, which the dialog then
 * shows. init gives each test a fresh store and an empty request log, open builds the dialog, and
 * cleanup deletes it if it has not deleted itself. Requests and answers pass through the event
 * loop, so the tests poll for them.
 */
#include "core/net/api_base.h"
#include "core/ui/theme.h"
#include "hr/hr_api.h"
#include "hr/hr_tab_plan_dialog.h"
#include "hr/hr_tab_plan_model.h"
#include "support/date_picker_driver.h"
#include "support/failure_modes.h"
#include "support/test_env.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QNetworkAccessManager>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Being a nested type of the model, the seam may call its private members; it only forwards, so
// the tests see the same values as the grid.
struct HrTabPlanModel::TestSeam
{
    static HrTabGridCell planCell(const HrTabPlanModel &model, const HrEmployee &employee, int day)
    {
        return model.planCell(employee, day);
    }
    static double rowHours(const HrTabPlanModel &model, const HrEmployee &employee)
    {
        return model.rowHours(employee);
    }
};

// Gives the tests the button rectangles that the delegate itself computes, so a click keeps
// hitting the button if the layout moves.
struct HrTabPlanDelegate::TestSeam
{
    static QRect fillButton(const QRect &cell) { return HrTabPlanDelegate::fillButton(cell); }
    static QRect clearButton(const QRect &cell) { return HrTabPlanDelegate::clearButton(cell); }
};

namespace {

const auto kActor = u"master@quilmo.local"_s;
const auto kDept = u"Сборка"_s;

// The "3/3" default matters to the fill tests, which expect three work days followed by three days
// off.
HrEmployee person(qint64 id, const QString &schedule = u"3/3"_s)
{
    HrEmployee e;
    e.id = id;
    e.fio = u"Сотрудник %1"_s.arg(id);
    e.schedule = schedule;
    return e;
}

// The department's plan as the server keeps it: every change answered with the whole month.
struct PlanStore
{
    // One entry for a person and date, so a repeated change replaces the earlier one.
    QMap<QString, QJsonObject> days; // "empId|ymd"
    QString refuseOn;                // a date refused with "no_permission"
    QString holdAs;                  // every answer is held under this name until the test releases it

    Answer answer(const LocalServer::Request &request)
    {
        const QJsonObject body = request.json();
        const QString ymd = body.value(u"ymd").toString();
        // Refused before anything is stored, so the refused date leaves no trace in days.
        if (ymd == refuseOn)
            return refusal(u"no_permission"_s);
        const QString key = QString::number(body.value(u"empId").toInteger()) + u'|' + ymd;
        const double hours = body.value(u"hours").toDouble();
        const bool dayOff = body.value(u"dayOff").toBool();
        // Zero hours without a day off is how a plan day is erased; zero hours with dayOff is a
        // real entry and stays.
        if (hours == 0 && !dayOff)
            days.remove(key);
        else
            days.insert(key, QJsonObject{{u"empId"_s, body.value(u"empId")},
                                         {u"ymd"_s, ymd},
                                         {u"hours"_s, hours},
                                         {u"dayOff"_s, dayOff}});
        // The list holds every stored day of every person, not just the one changed. The dialog
        // therefore learns of earlier stored days from any later answer.
        QJsonArray list;
        for (const QJsonObject &day : std::as_const(days))
            list << day;
        // The change is already stored when the answer is held, so a held request delays what the
        // dialog knows, not what the server keeps.
        const Answer month = okAnswer({{u"plan"_s, list}});
        return holdAs.isEmpty() ? month : month.held(holdAs);
    }
};

} // namespace

class TestHrTabPlanDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void clicks_data();
    void clicks();
    void fillWholeMonth();
    void fillFromTheFifth();
    void fillWithoutADay();
    void eraseRow();
    void refusalStopsTheFill();
    void closingStopsTheRow();
    void rowsAndTitle();
    void fillsTheWindow();

private:
    // Row 0 of the grid is the header, so person 1 is in row 1 and person 2, who has no schedule,
    // in row 2. QDialog::open returns at once, which leaves the test free to click. The dialog
    // deletes itself on close.
    HrTabPlanDialog *open(int year, int month, const HrTabPlan &plan = {})
    {
        dialog = new HrTabPlanDialog(kActor, kDept, year, month, {person(1), person(2, u""_s)}, plan);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->resize(1400, 400);
        dialog->open();
        return dialog;
    }
    // visualRect gives viewport coordinates, which is why the clicks below go to the viewport and
    // not to the table.
    QRect cellRect(int row, int column) const
    {
        return dialog->table()->visualRect(dialog->model()->index(row, column));
    }
    // Column 0 holds the name and the days follow it, so the day of the month serves as the column
    // number.
    void click(int row, int day, Qt::MouseButton button)
    {
        const QRect rect = cellRect(row, day);
        QTest::mouseClick(dialog->table()->viewport(), button, {}, rect.center());
    }
    // Both buttons are drawn by the delegate inside the name cell and are no widgets of their own,
    // so the click is aimed at a rectangle computed from that cell.
    void clickRowButton(int row, bool fill)
    {
        const QRect rect = cellRect(row, 0);
        const QRect button = fill ? HrTabPlanDelegate::TestSeam::fillButton(rect)
                                  : HrTabPlanDelegate::TestSeam::clearButton(rect);
        QTest::mouseClick(dialog->table()->viewport(), Qt::LeftButton, {}, button.center());
    }
    // Reads the server's log anew at each call, so it can be polled inside QTRY macros. Refused
    // and held requests count too, in the order they came.
    QList<QJsonObject> sent() const
    {
        QList<QJsonObject> bodies;
        for (const auto &request : env.server.requests())
            if (request.path == u"/hr/tab/plan/set")
                bodies << request.json();
        return bodies;
    }

    TestEnv env;
    PlanStore store;
    // Turns null when the dialog deletes itself on close. That makes the delete in cleanup
    // harmless and lets closingStopsTheRow wait for the deletion.
    QPointer<HrTabPlanDialog> dialog;
};

// The handler looks into store when a request arrives, so a test may set refuseOn, holdAs or days
// after init and still have them apply.
void TestHrTabPlanDialog::init()
{
    store = PlanStore{};
    env.server.clearRequests();
    env.server.on("POST", u"/hr/tab/plan/set"_s,
                  [this](const LocalServer::Request &r) { return store.answer(r); });
}

void TestHrTabPlanDialog::cleanup()
{
    delete dialog;
}

void TestHrTabPlanDialog::clicks_data()
{
    QTest::addColumn<QString>("state"); // "", "work" or "off"
    QTest::addColumn<QString>("press"); // "left", "right", or "menu key" on the current day
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("hours");
    QTest::addColumn<bool>("dayOff");
    QTest::newRow("left on empty, 11") << u""_s << u"left"_s << u"11"_s << 11.0 << false;
    QTest::newRow("left on empty, 8") << u""_s << u"left"_s << u"8"_s << 8.0 << false;
    QTest::newRow("left on empty, 7,5") << u""_s << u"left"_s << u"7,5"_s << 7.5 << false;
    // An empty field, 30 and a word all give the request 11 hours, the value the field starts
    // with. The field itself keeps what was typed, which the end of clicks checks.
    QTest::newRow("left on empty, field emptied") << u""_s << u"left"_s << u""_s << 11.0 << false;
    QTest::newRow("left on empty, 30") << u""_s << u"left"_s << u"30"_s << 11.0 << false;
    QTest::newRow("left on empty, a word") << u""_s << u"left"_s << u"shift"_s << 11.0 << false;
    // The left button goes round: empty to work, work to day off, day off to empty. The right
    // button and the menu key skip the work step, so an empty day becomes a day off at once.
    QTest::newRow("left on a work day") << u"work"_s << u"left"_s << u"11"_s << 0.0 << true;
    QTest::newRow("left on a day off") << u"off"_s << u"left"_s << u"11"_s << 0.0 << false;
    QTest::newRow("right on empty") << u""_s << u"right"_s << u"8"_s << 0.0 << true;
    QTest::newRow("right on a work day") << u"work"_s << u"right"_s << u"11"_s << 0.0 << true;
    QTest::newRow("right on a day off") << u"off"_s << u"right"_s << u"11"_s << 0.0 << false;
    QTest::newRow("menu key on empty") << u""_s << u"menu key"_s << u"8"_s << 0.0 << true;
    QTest::newRow("menu key on a work day") << u"work"_s << u"menu key"_s << u"11"_s << 0.0 << true;
}

void TestHrTabPlanDialog::clicks()
{
    QFETCH(QString, state);
    QFETCH(QString, press);
    QFETCH(QString, field);
    QFETCH(double, hours);
    QFETCH(bool, dayOff);
    HrTabPlan plan;
    const QString ymd = ymdOf(2025, 3, 12);
    // Only the dialog gets the starting state, not the store. The answer to the click replaces the
    // dialog's plan, so what is checked afterwards comes from the server.
    if (!state.isEmpty())
        plan[1].insert(ymd, HrTabPlanDay{1, ymd, state == u"work" ? 11.0 : 0.0, state == u"off"});
    open(2025, 3, plan);
    auto *hoursField = dialog->findChild<QLineEdit *>(u"shiftHours"_s);
    QCOMPARE(hoursField->text(), u"11"_s);
    // With the text selected, the typed value replaces "11" instead of being added to it.
    hoursField->selectAll();
    // Typing an empty string sends no key at all and would leave "11" in place, so the selection
    // is deleted with Backspace.
    if (field.isEmpty())
        QTest::keyClick(hoursField, Qt::Key_Backspace);
    else
        QTest::keyClicks(hoursField, field);
    if (press == u"menu key") {
        QTableView *table = dialog->table();
        table->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(table->hasFocus());
        // A keyboard menu event has no useful mouse position; the day it acts on is the table's
        // current cell, here person 1 on the 12th.
        table->setCurrentIndex(table->indexAt(cellRect(1, 12).center()));
        // What the platform sends for the menu key (and the keyboard rules for Shift+F10).
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), table->mapToGlobal(QPoint()));
        QApplication::sendEvent(table, &menuKey);
    } else {
        click(1, 12, press == u"right" ? Qt::RightButton : Qt::LeftButton);
    }
    QTRY_COMPARE(sent().size(), 1);
    const QJsonObject body = sent().first();
    QCOMPARE(body.value(u"actorEmail").toString(), kActor);
    QCOMPARE(body.value(u"dept").toString(), kDept);
    QCOMPARE(body.value(u"empId").toInteger(), 1);
    QCOMPARE(body.value(u"ymd").toString(), ymd);
    QCOMPARE(body.value(u"hours").toDouble(), hours);
    QCOMPARE(body.value(u"dayOff").toBool(), dayOff);
    // The request has reached the server by now, but the answer may not be back; the grid is read
    // once the dialog is idle again.
    QTRY_VERIFY(!dialog->isBusy());
    // The grid shows what the server answered.
    const HrTabGridCell cell = HrTabPlanModel::TestSeam::planCell(*dialog->model(), person(1), 12);
    // An erased day has no dot. A work day shows its hours, for example "7,5", and a day off shows
    // no text.
    if (hours == 0 && !dayOff)
        QVERIFY(!cell.dot);
    else
        QCOMPARE(cell.main, dayOff ? QString() : HrTabDay::showHours(hours));
    QCOMPARE(dialog->findChild<QLineEdit *>(u"shiftHours"_s)->text(), field);
}

void TestHrTabPlanDialog::fillWholeMonth()
{
    open(2025, 3);
    clickRowButton(1, true);
    QVERIFY(answerDatePicker(QDate(2025, 3, 1)));
    QTRY_COMPARE(sent().size(), 31);
    QTRY_VERIFY(!dialog->isBusy());
    // A 3/3 schedule counted from the 1st repeats every six days: 1 to 3 work, 4 to 6 off, 7 to 9
    // work. The five full rounds end on the 30th, so the 31st is a work day again, 5 * 3 + 1 = 16
    // in all.
    const QList<int> work{1, 2, 3, 7, 8, 9, 13, 14, 15, 19, 20, 21, 25, 26, 27, 31};
    const QList<QJsonObject> bodies = sent();
    // The days go out in date order, one request each, and a day off is sent explicitly instead of
    // being left out.
    for (int day = 1; day <= 31; ++day) {
        const QJsonObject &body = bodies.at(day - 1);
        QCOMPARE(body.value(u"ymd").toString(), ymdOf(2025, 3, day));
        QCOMPARE(body.value(u"dayOff").toBool(), !work.contains(day));
        QCOMPARE(body.value(u"hours").toDouble(), work.contains(day) ? 11.0 : 0.0);
    }
    // 16 work days of 11 hours make 176, both as the row's sum and as the text of the total
    // column.
    QCOMPARE(HrTabPlanModel::TestSeam::rowHours(*dialog->model(), person(1)), 16 * 11.0);
    QCOMPARE(dialog->model()->cell(1, dialog->model()->totalColumn()).main, u"176"_s);
}

void TestHrTabPlanDialog::fillFromTheFifth()
{
    const QString first = ymdOf(2025, 4, 1);
    // The store needs this day as well as the dialog: the first answer replaces the dialog's whole
    // plan, and a day known to the dialog alone would vanish from the grid.
    store.days.insert(u"1|"_s + first, QJsonObject{{u"empId"_s, 1}, {u"ymd"_s, first}, {u"dayOff"_s, true}});
    HrTabPlan plan;
    plan[1].insert(first, HrTabPlanDay{1, first, 0, true});
    open(2025, 4, plan);
    dialog->findChild<QLineEdit *>(u"shiftHours"_s)->selectAll();
    QTest::keyClicks(dialog->findChild<QLineEdit *>(u"shiftHours"_s), u"8"_s);
    clickRowButton(1, true);
    QVERIFY(answerDatePicker(QDate(2025, 4, 5)));
    QTRY_VERIFY(!dialog->isBusy());
    const QList<QJsonObject> bodies = sent();
    // From the 5th to the 30th inclusive there are 30 - 5 + 1 = 26 days.
    QCOMPARE(bodies.size(), 26);
    QCOMPARE(bodies.first().value(u"ymd").toString(), ymdOf(2025, 4, 5));
    QCOMPARE(bodies.first().value(u"hours").toDouble(), 8.0);
    QCOMPARE(bodies.last().value(u"ymd").toString(), ymdOf(2025, 4, 30));
    // Days before the first work day keep their plan.
    QCOMPARE(HrTabPlanModel::TestSeam::planCell(*dialog->model(), person(1), 1).dot,
             std::optional(Theme::kCoral));
    // The 4th had no plan and lies before the chosen day, so it stays empty.
    QVERIFY(!HrTabPlanModel::TestSeam::planCell(*dialog->model(), person(1), 4).dot);
}

void TestHrTabPlanDialog::fillWithoutADay()
{
    open(2025, 3);
    clickRowButton(1, true);
    QDatePickerDialog *picker = nullptr;
    // The picker appears through the event loop, so the assignment is repeated inside the polled
    // condition until it yields a dialog.
    QTRY_VERIFY((picker = shownDatePicker()));
    picker->reject();
    QTRY_VERIFY(!shownDatePicker());
    // Gives a wrongly started request the chance to begin before the test claims that none was
    // sent.
    QCoreApplication::processEvents();
    QVERIFY(sent().isEmpty());
    QVERIFY(!dialog->isBusy());
}

// The erase button needs no date: it sends zero hours without a day off for each of April's 30
// days. The store starts out full, so an empty plan at the end shows that the answers were taken
// over. The total is then blank, not "0".
void TestHrTabPlanDialog::eraseRow()
{
    HrTabPlan plan;
    for (int day = 1; day <= 30; ++day) {
        const QString ymd = ymdOf(2025, 4, day);
        store.days.insert(u"1|"_s + ymd, QJsonObject{{u"empId"_s, 1}, {u"ymd"_s, ymd}, {u"hours"_s, 11}});
        plan[1].insert(ymd, HrTabPlanDay{1, ymd, 11, false});
    }
    open(2025, 4, plan);
    clickRowButton(1, false);
    QTRY_COMPARE(sent().size(), 30);
    QTRY_VERIFY(!dialog->isBusy());
    const QList<QJsonObject> bodies = sent();
    for (int day = 1; day <= 30; ++day) {
        QCOMPARE(bodies.at(day - 1).value(u"ymd").toString(), ymdOf(2025, 4, day));
        QCOMPARE(bodies.at(day - 1).value(u"hours").toDouble(), 0.0);
        QCOMPARE(bodies.at(day - 1).value(u"dayOff").toBool(), false);
    }
    QVERIFY(dialog->plan().value(1).isEmpty());
    QCOMPARE(dialog->model()->cell(1, dialog->model()->totalColumn()).main, QString());
}

// The fill begins on the 1st and the 10th is refused, so ten requests reach the server, nine days
// are stored and the 11th is never sent.
void TestHrTabPlanDialog::refusalStopsTheFill()
{
    store.refuseOn = ymdOf(2025, 3, 10);
    open(2025, 3);
    clickRowButton(1, true);
    QVERIFY(answerDatePicker(QDate(2025, 3, 1)));
    // Waiting for busy first makes sure the fill has started; an idle dialog before the start
    // would satisfy the next wait too early.
    QTRY_VERIFY(dialog->isBusy());
    QTRY_VERIFY(!dialog->isBusy());
    QCoreApplication::processEvents();
    QCOMPARE(sent().size(), 10);
    const QString error = HrApi::errorText(u"no_permission"_s);
    QCOMPARE(dialog->error(), error);
    QCOMPARE(dialog->findChild<QLabel *>(u"error"_s)->text(), u"  "_s + error);
    // The nine days stored; the grid keeps what it showed before the row action.
    QCOMPARE(store.days.size(), 9);
    QVERIFY(dialog->plan().value(1).isEmpty());
    // The next change clears the error.
    click(2, 3, Qt::LeftButton);
    QTRY_VERIFY(!dialog->isBusy() && sent().size() == 11);
    QVERIFY(dialog->error().isEmpty());
    QCOMPARE(dialog->plan().value(1).size(), 9);
}

void TestHrTabPlanDialog::closingStopsTheRow()
{
    // Holding the answer keeps the first request of the row under way while the dialog is closed.
    store.holdAs = u"row"_s;
    open(2025, 3);
    // The spy is set up before the click so that the end of the reply cannot be missed.
    QSignalSpy answered(&Api::network(), &QNetworkAccessManager::finished);
    clickRowButton(1, false);
    QTRY_COMPARE(env.server.heldCount(u"row"_s), 1);
    QCOMPARE(sent().size(), 1);
    dialog->reject();
    env.server.release(u"row"_s);
    QTRY_COMPARE(answered.size(), 1);
    // The pointer goes null once the dialog has deleted itself. Only after that, and one more
    // round of events, does the count of one request prove that the row did not go on.
    QTRY_VERIFY(!dialog);
    QCoreApplication::processEvents();
    QCOMPARE(sent().size(), 1);
}

void TestHrTabPlanDialog::rowsAndTitle()
{
    HrTabPlan plan;
    plan[1].insert(ymdOf(2025, 3, 3), HrTabPlanDay{1, ymdOf(2025, 3, 3), 7.5, false});
    open(2025, 3, plan);
    QCOMPARE(dialog->windowTitle(), u"Планируемые выходы · участок Сборка · Март 2025"_s);
    HrTabPlanModel *model = dialog->model();
    // One name column, 31 days and the total make 33, which puts the total in column 32.
    QCOMPARE(model->columnCount(), 33);
    QCOMPARE(model->columnWidth(0), 250);
    QCOMPARE(model->columnWidth(1), 34);
    QCOMPARE(model->columnWidth(32), 70);
    QCOMPARE(model->cell(0, 0).main, u"ФАМИЛИЯ, ИМЯ, ОТЧЕСТВО"_s);
    QCOMPARE(model->cell(0, 32).main, u"ИТОГО"_s);
    QCOMPARE(model->cell(0, 1).mainColor, Theme::kRust); // a Saturday
    QCOMPARE(model->cell(1, 0).second, u"3/3"_s);
    // Person 2 has an empty schedule, and the grid says so in words instead of leaving the place
    // blank.
    QCOMPARE(model->cell(2, 0).second, u"не задан"_s);
    QCOMPARE(model->cell(1, 3).main, u"7,5"_s);
    QCOMPARE(model->cell(1, 3).borderWidth, 1.1);
    QCOMPARE(model->cell(1, 32).main, u"7,5"_s);
    QCOMPARE(model->cell(2, 32).main, QString());
    // The screen's plan is a copy: the dialog's own changes never reach it.
    QCOMPARE(plan.value(1).size(), 1);
}

void TestHrTabPlanDialog::fillsTheWindow()
{
    // Over a window of 1600 by 1000 a month of 31 days shows whole, without scrolling sideways.
    QWidget window;
    window.resize(1600, 1000);
    window.show();
    // The window is the dialog's parent and lives on the stack, so the dialog is closed before the
    // function ends. The size is checked against the parent's: 32 pixels less each way.
    dialog = new HrTabPlanDialog(kActor, kDept, 2026, 12, {person(1), person(2, u""_s)}, {}, &window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    QCOMPARE(dialog->size(), QSize(1600 - 32, 1000 - 32));
    // A scroll bar maximum of 0 means that the columns fit the viewport. The layout may settle
    // after the dialog opens, hence the polling.
    QTRY_COMPARE(dialog->table()->horizontalScrollBar()->maximum(), 0);
    dialog->close();
}

QTEST_MAIN(TestHrTabPlanDialog)
#include "tst_hr_tab_plan_dialog.moc"
