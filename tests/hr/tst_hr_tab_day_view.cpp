/*
 * Drives the one-day view of a month's timesheet with simulated clicks and key presses and checks
 * the JSON bodies that reach a local test server. A test first registers the month answer, through
 * serve() or its own handler, then calls open(), which waits for the load and steps to the 10th,
 * and acts after that. Writes arrive at /hr/tab/day, and dayBodies() reads them back from the
 * server's request log. The log and the registered answers live in env, which the tests share, so
 * init() clears the log and registers the common answers again.
 */
#include "core/ui/message_bars.h"
#include "core/ui/navigator.h"
#include "hr/hr_tab_cell_dialog.h"
#include "hr/hr_tab_day_view.h"
#include "hr/hr_tab_screen.h"
#include "hr/hr_tab_screen_seam.h"
#include "support/failure_modes.h"
#include "support/shown_dialogs.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

namespace {

const auto kActor = u"master@quilmo.local"_s;
// Three places have to agree on this date: the year and month in the by-id answer of init(), the
// day 10 that open() steps to, and the records built by dayOf().
const auto kDay = u"2025-03-10"_s; // a Monday

// The id and fio arguments overwrite the same keys in extra, while the schedule is a default that
// gives way to one passed in extra.
QJsonObject person(int id, const QString &fio, QJsonObject extra = {})
{
    extra.insert(u"id"_s, id);
    extra.insert(u"fio"_s, fio);
    if (!extra.contains(u"schedule"))
        extra.insert(u"schedule"_s, u"5/2"_s);
    return extra;
}

QJsonObject dayOf(int empId, double hours, const QString &mark = {}, bool comp = false)
{
    return QJsonObject{{u"empId"_s, empId},
                       {u"ymd"_s, kDay},
                       {u"hours"_s, hours},
                       {u"mark"_s, mark},
                       {u"compLeave"_s, comp}};
}

// A body that is not a JSON object gives an empty object, so a bad request shows up as zero or
// empty values in the comparisons that follow.
QJsonObject bodyOf(const LocalServer::Request &request)
{
    return QJsonDocument::fromJson(request.body).object();
}

// The screen's day mode.
HrTabDayView *dayView(const QWidget *screen)
{
    return screen->findChild<HrTabDayView *>();
}

} // namespace

class TestHrTabDayView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void chipsWrite_data();
    void chipsWrite();
    void enterInHours_data();
    void enterInHours();
    void fillDay();
    void quickEditOfADayOnItsWaySendsNothing();
    void dayArrows();

private:
    // The month answer must be registered before this call, because it waits for a loaded month.
    // It also shows and sizes the window, which click() needs in order to find its targets.
    HrTabScreen *open(Navigator &navigator)
    {
        auto *screen = new HrTabScreen(kActor, 7);
        navigator.push(screen);
        navigator.resize(1300, 800);
        navigator.show();
        // The macro leaves its function with a bare return when it times out, which would not
        // compile in a function that returns a pointer. The lambda gives it a void function to
        // leave.
        [&] { QTRY_VERIFY(!HrTabScreen::TestSeam::isLoading(*screen) && screen->hasMonth()); }();
        // The day under test: the 10th of the sheet's month.
        for (int d = screen->day(); d > 10; --d)
            dayView(screen)->findChild<QToolButton *>(u"prevDay"_s)->click();
        // The day is read again here, after the loop above has brought it down to 10 at most, so
        // one of the two loops has nothing to do. From the 14th the first clicks four times and
        // this one not at all.
        for (int d = screen->day(); d < 10; ++d)
            dayView(screen)->findChild<QToolButton *>(u"nextDay"_s)->click();
        return screen;
    }
    // Chips 0 to 6 index the mark chips of the row; the tests use 0 for Б, 1 for О, 2 for К9 and 6
    // for П. The click goes to the centre of the rectangle worked out from the row's visual rect.
    void click(HrTabScreen *screen, int row, int chip) // chip -1: the hours box, 7: "₽"
    {
        QListView *list = dayView(screen)->list();
        const auto g = HrTabDayRowGeometry::of(list->visualRect(list->model()->index(row, 0)));
        const QRect target = chip < 0 ? g.hours : chip == 7 ? g.comp : g.chips[chip];
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, target.center());
    }
    // Builds a new list from the log on each call, in the order of the requests, so a QTRY macro
    // around it sees writes that arrive while it waits.
    QList<QJsonObject> dayBodies() const
    {
        QList<QJsonObject> bodies;
        for (const auto &request : env.server.requests())
            if (request.path == u"/hr/tab/day")
                bodies << bodyOf(request);
        return bodies;
    }
    void serve(const QJsonArray &employees, const QJsonArray &days, const QJsonArray &leaves = {})
    {
        env.server.on("GET", u"/hr/tab/month"_s,
                      okAnswer({{u"sheet"_s, QJsonObject{{u"id"_s, 7}, {u"status"_s, u"draft"_s}}},
                                {u"employees"_s, employees},
                                {u"days"_s, days},
                                {u"leaveOpen"_s, leaves},
                                {u"canEdit"_s, true}}));
    }

    TestEnv env;
};

void TestHrTabDayView::init()
{
    env.server.clearRequests();
    env.server.on("GET", u"/hr/depts"_s, okAnswer({{u"depts"_s, QJsonArray{}}}));
    env.server.on("GET", u"/hr/tab/rights"_s, okAnswer());
    env.server.on("GET", u"/hr/tab/by-id"_s,
                  okAnswer({{u"dept"_s, u"Сварка"_s}, {u"year"_s, 2025}, {u"month"_s, 3}}));
    // quickEditOfADayOnItsWaySendsNothing() puts its own handler on this path. Registering the
    // plain answer before each test keeps that handler from answering for others.
    env.server.on("POST", u"/hr/tab/day"_s, okAnswer());
}

// A row holds the day as served, the chip clicked and the three values expected in the write. A
// day of 8 hours with compensation becomes К9 with 0 hours and compensation kept, while О on the
// same day clears both.
void TestHrTabDayView::chipsWrite_data()
{
    QTest::addColumn<QJsonObject>("record");
    QTest::addColumn<int>("chip");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<double>("hours");
    QTest::addColumn<bool>("comp");
    QTest::newRow("К9 keeps compensation") << dayOf(1, 8, {}, true) << 2 << u"К9"_s << 0.0 << true;
    QTest::newRow("О drops compensation") << dayOf(1, 8, {}, true) << 1 << u"О"_s << 0.0 << false;
    // Clicking the mark that the day already has takes it off: П turns into an empty mark, and the
    // hours stay 0.
    QTest::newRow("chosen П empties") << dayOf(1, 0, u"П"_s) << 6 << QString() << 0.0 << false;
    QTest::newRow("₽ flips, hours kept") << dayOf(1, 7.5) << 7 << QString() << 7.5 << true;
}

void TestHrTabDayView::chipsWrite()
{
    QFETCH(QJsonObject, record);
    QFETCH(int, chip);
    QFETCH(QString, mark);
    QFETCH(double, hours);
    QFETCH(bool, comp);
    serve({person(1, u"Иванов"_s)}, {record});
    Navigator navigator;
    auto *screen = open(navigator);
    // Counted after the month has loaded, so later requests belong to the click. The write adds
    // one and the reload at least one more, hence the wait for loads + 2 below.
    const int loads = int(env.server.requests().size());
    click(screen, 0, chip);
    QTRY_COMPARE(dayBodies().size(), 1);
    const QJsonObject body = dayBodies().first();
    QCOMPARE(body.value(u"empId"_s).toInt(), 1);
    QCOMPARE(body.value(u"ymd"_s).toString(), kDay);
    QCOMPARE(body.value(u"mark"_s).toString(), mark);
    QCOMPARE(body.value(u"hours"_s).toDouble(), hours);
    QCOMPARE(body.value(u"compLeave"_s).toBool(), comp);
    // A missing key reads as an empty string too, so this passes both when leaveAction is absent
    // and when it is empty.
    QCOMPARE(body.value(u"leaveAction"_s).toString(), QString());
    // The write reloads silently: no progress shown.
    QTRY_VERIFY(env.server.requests().size() >= loads + 2);
    QVERIFY(!HrTabScreen::TestSeam::isLoading(*screen));
}

// A decimal comma is accepted, so "7,5" must arrive as 7.5. The 25 is refused, and the hours value
// in that row is not read, because the test returns before comparing it.
void TestHrTabDayView::enterInHours_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("written");
    QTest::addColumn<double>("hours");
    QTest::newRow("8") << u"8"_s << true << 8.0;
    QTest::newRow("7,5") << u"7,5"_s << true << 7.5;
    QTest::newRow("25: nothing to save") << u"25"_s << false << 0.0;
}

// Enter in the hours field saves what was typed, as "Сохранить" does; no mark chip is chosen by it.
void TestHrTabDayView::enterInHours()
{
    QFETCH(QString, typed);
    QFETCH(bool, written);
    QFETCH(double, hours);
    serve({person(1, u"Иванов"_s)}, {});
    Navigator navigator;
    auto *screen = open(navigator);
    click(screen, 0, -1);
    HrTabCellDialog *dialog = nullptr;
    // The assignment is part of the condition because the macro evaluates it again on each try;
    // the try that finds the dialog also sets the pointer.
    QTRY_VERIFY((dialog = shownDialog<HrTabCellDialog>()));
    auto *day = dialog->findChild<QLineEdit *>(u"day"_s);
    // The keys below are sent straight to this field whatever has the focus, so this line is what
    // proves that a user can type at once.
    QCOMPARE(dialog->focusWidget(), day);
    QTest::keyClicks(day, typed);
    QTest::keyClick(day, Qt::Key_Return);
    if (!written) {
        // The problem stands; the dialog stays with the typed hours and no chip, and nothing is sent.
        QVERIFY(dialog->isVisible());
        QCOMPARE(day->text(), typed);
        // Enter in a dialog can press an auto-default push button, and a checkable chip pressed
        // that way would stay checked.
        for (auto *chip : dialog->findChildren<QPushButton *>())
            QVERIFY(!chip->isChecked());
        // The dialog is closed before the requests are counted, so a write sent on closing would
        // be noticed as well.
        QTest::keyClick(day, Qt::Key_Escape);
        QTRY_VERIFY(!shownDialog<HrTabCellDialog>());
        QVERIFY(dayBodies().isEmpty());
        return;
    }
    QTRY_COMPARE(dayBodies().size(), 1);
    const QJsonObject body = dayBodies().first();
    QCOMPARE(body.value(u"empId"_s).toInt(), 1);
    QCOMPARE(body.value(u"ymd"_s).toString(), kDay);
    QCOMPARE(body.value(u"mark"_s).toString(), QString());
    QCOMPARE(body.value(u"hours"_s).toDouble(), hours);
    QVERIFY(!shownDialog<HrTabCellDialog>());
}

void TestHrTabDayView::fillDay()
{
    // On the 10th, person 2 is on leave since the 3rd and is counted as skipped. Person 3 already
    // has hours and person 4 left on the 5th, so neither is counted. Person 5 leaves on the 20th,
    // the leave of person 6 starts on the 15th, and person 7 has compensation but no hours, so
    // these three and person 1 are filled: four in all.
    serve({person(1, u"Пустой"_s), person(2, u"В отпуске"_s), person(3, u"С часами"_s),
           person(4, u"Уволен раньше"_s, {{u"status"_s, u"fired"_s}, {u"fireDate"_s, u"2025-03-05"_s}}),
           person(5, u"Уволен позже"_s, {{u"status"_s, u"fired"_s}, {u"fireDate"_s, u"2025-03-20"_s}}),
           person(6, u"Больничный позже"_s), person(7, u"Только компенсация"_s)},
          {dayOf(3, 8), dayOf(7, 0, {}, true)},
          {QJsonObject{{u"empId"_s, 2}, {u"kind"_s, u"О"_s}, {u"startYmd"_s, u"2025-03-03"_s}},
           QJsonObject{{u"empId"_s, 6}, {u"kind"_s, u"Б"_s}, {u"startYmd"_s, u"2025-03-15"_s}}});
    Navigator navigator;
    auto *screen = open(navigator);
    dayView(screen)->findChild<QPushButton *>(u"fillDay"_s)->click();
    // There is no current bar until the message appears, so the null case is turned into an empty
    // string and the macro can go on trying.
    QTRY_COMPARE(
        MessageBars::of(screen).current() ? MessageBars::of(screen).current()->message() : QString(),
        u"Проставлено восемь часов: 4 чел. Пропущено на больничном или в отпуске: 1 чел. — им проставьте "
        u"руками, программа спросит про закрытие."_s);
    QList<int> ids;
    for (const QJsonObject &body : dayBodies()) {
        ids << body.value(u"empId"_s).toInt();
        QCOMPARE(body.value(u"hours"_s).toDouble(), 8.0);
        QCOMPARE(body.value(u"compLeave"_s).toBool(), body.value(u"empId"_s).toInt() == 7);
    }
    // The lists are compared in order, so the writes must also reach the server in the order of
    // the employees.
    QCOMPARE(ids, (QList<int>{1, 5, 6, 7}));
}

void TestHrTabDayView::quickEditOfADayOnItsWaySendsNothing()
{
    // The server keeps what it is sent: the month shows the last write that reached it.
    auto stored = std::make_shared<QString>();
    // The handlers stay registered in env after this function returns, so they share ownership of
    // the stored mark instead of referring to a local variable.
    env.server.on("POST", u"/hr/tab/day"_s, [stored](const LocalServer::Request &request) {
        const QString mark = bodyOf(request).value(u"mark"_s).toString();
        *stored = mark;
        // The first edit's answer waits until the second edit has been tried.
        return mark == u"Б" ? okAnswer().held(u"first"_s) : okAnswer();
    });
    // Until a write arrives the day has 8 hours; afterwards it has the stored mark and 0 hours.
    // Both answers hold a record for person 1 on kDay, which the dayAt() dereference below relies
    // on.
    env.server.on("GET", u"/hr/tab/month"_s, [stored](const LocalServer::Request &) {
        const QJsonArray days{stored->isEmpty() ? dayOf(1, 8) : dayOf(1, 0, *stored)};
        return okAnswer({{u"employees"_s, QJsonArray{person(1, u"Иванов"_s)}},
                         {u"days"_s, days},
                         {u"leaveOpen"_s, QJsonArray{QJsonObject{{u"empId"_s, 1}, {u"kind"_s, u"Б"_s}}}},
                         {u"canEdit"_s, true}});
    });
    Navigator navigator;
    auto *screen = open(navigator);
    click(screen, 0, 0); // Б
    // The second click has to wait until the first write is at the server, where its answer is
    // held; otherwise the day might not be on its way yet.
    QTRY_COMPARE(dayBodies().size(), 1);
    click(screen, 0, 6); // П, while the day is on its way
    QVERIFY(screen->isBusy());
    QCOMPARE(MessageBars::of(screen).current()->message(),
             u"Этот день ещё записывается. Дождитесь ответа сервера."_s);
    QCOMPARE(env.server.release(u"first"_s), 1);
    QTRY_VERIFY(!screen->isBusy());
    // Had П been sent, the handler would have stored it over Б, and the reloaded month would show
    // П here.
    QTRY_COMPARE(screen->data().dayAt(1, kDay)->mark, u"Б"_s);
    QCOMPARE(dayBodies().size(), 1);
}

// Walks from the 10th to both ends of the month. Nine clicks back reach the 1st and thirty forward
// reach the 31st, where the arrow in that direction must be disabled instead of leading into
// another month.
void TestHrTabDayView::dayArrows()
{
    serve({person(1, u"Иванов"_s)}, {});
    Navigator navigator;
    auto *screen = open(navigator);
    auto *prev = dayView(screen)->findChild<QToolButton *>(u"prevDay"_s);
    auto *next = dayView(screen)->findChild<QToolButton *>(u"nextDay"_s);
    QCOMPARE(dayView(screen)->findChild<QPushButton *>(u"dayLabel"_s)->text(), u"10 март, пн"_s);
    for (int i = 0; i < 9; ++i)
        prev->click();
    QCOMPARE(screen->day(), 1);
    QVERIFY(!prev->isEnabled());
    for (int i = 0; i < 30; ++i)
        next->click();
    QCOMPARE(screen->day(), 31);
    QVERIFY(!next->isEnabled());
    QCOMPARE(dayView(screen)->findChild<QPushButton *>(u"dayLabel"_s)->text(), u"31 март, пн"_s);
    dayView(screen)->findChild<QToolButton *>(u"prevDay"_s)->click();
    QCOMPARE(dayView(screen)->findChild<QPushButton *>(u"dayLabel"_s)->text(), u"30 март, вс  ·  выходной"_s);
}

// The .moc file is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestHrTabDayView)
#include "tst_hr_tab_day_view.moc"
