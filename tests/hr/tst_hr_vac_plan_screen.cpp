/*
 * Drives the vacation plan screen against a local test server: loading, year and department
 * choice, editing rights, removal, and changes whose answer gets lost. A test sets the server's
 * answers, opens the screen, acts on named widgets or through a seam, and waits until the screen
 * is no longer busy or an answer has been taken in. The tests share one server, whose request log
 * is cleared before each test, and a screen opened by open() is destroyed after it. Several tests
 * hold back an answer and release it later to fix the order of arrival.
 */
#include "core/net/action.h"
#include "core/realtime/realtime.h"
#include "core/ui/message_bars.h"
#include "core/ui/read_failed_line.h"
#include "core/ui/theme.h"
#include "hr/hr_vac_calendars_view.h"
#include "hr/hr_vac_plan_screen.h"
#include "hr/hr_vac_texts.h"
#include "hr/hr_vac_year_dialog.h"
#include "support/answers_taken.h"
#include "support/failure_modes.h"
#include "support/shown_dialogs.h"
#include "support/test_env.h"
#include "support/vac_plan_fixture.h"
#include "vac_calendars_seam.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using CalSeam = VacCalendarsView::TestSeam;
using namespace VacFixture;
using Answer = LocalServer::Answer;

// What the screen holds behind its views, and the department filter a person could only have kept from
// another year.
struct HrVacPlanScreen::TestSeam
{
    // As a nested struct of the screen, the seam may read its private members without the screen
    // offering public access to them.
    static int year(const HrVacPlanScreen &screen) { return screen.m_year; }
    static bool isBusy(const HrVacPlanScreen &screen) { return screen.isBusy(); }
    // Returns a copy, or nothing while no plan has been read, so a later reload does not change
    // what a test already holds.
    static std::optional<VacPlan> plan(const HrVacPlanScreen &screen)
    {
        return screen.m_plan.hasValue() ? std::optional(screen.m_plan.value()) : std::nullopt;
    }
    // isHidden() asks whether the line itself was hidden, so the answer does not depend on whether
    // its parents are visible.
    static QString errorText(const HrVacPlanScreen &screen)
    {
        return screen.m_failed->isHidden() ? QString() : screen.m_failed->words();
    }
    static QString filter(const HrVacPlanScreen &screen) { return screen.m_filter; }
    static Mode mode(const HrVacPlanScreen &screen) { return screen.m_mode; }
    static QList<VacRow> _visible(const HrVacPlanScreen &screen) { return screen._visible(); }
    static QStringList _deptsInList(const HrVacPlanScreen &screen) { return screen._deptsInList(); }
    // Sets a filter the drop-down may not offer; emptyExport uses this to reach a plan with nobody
    // on screen.
    static void setFilter(HrVacPlanScreen &screen, const QString &dept) { screen.setFilter(dept); }
    // The year dialog's add and removal, as it calls them.
    static QCoro::Task<Api::Result<>> add(HrVacPlanScreen &screen, const VacRow &row, QString from,
                                          QString to)
    {
        return screen._apiAdd(row, std::move(from), std::move(to), QString());
    }
    static QCoro::Task<Api::Result<>> remove(HrVacPlanScreen &screen, const VacRow &row,
                                             const VacSeg &segment)
    {
        return screen._apiDel(row, segment);
    }
};
using Seam = HrVacPlanScreen::TestSeam;

struct VacYearDialog::TestSeam
{
    // Returns a reference into the dialog, so it must not be used once the dialog is gone.
    static const VacRow &row(const VacYearDialog &dialog) { return dialog.m_row; }
};

namespace {

const auto kActor = u"master@quilmo.local"_s;
// Read once at start, so that the dates, the served plans and the year expected in requests agree
// with each other. The screen opens on the current year.
const int kNow = QDate::currentDate().year();
const auto kPlanPath = u"/hr/vac-plan"_s;

QDate d(int month, int day, int year = kNow)
{
    return QDate(year, month, day);
}

// With no message bar the result is an empty string, so the function can be polled until a message
// appears.
QString snack(QWidget *screen)
{
    MessageBar *bar = MessageBars::of(screen).current();
    return bar ? bar->message() : QString();
}

// A widget that does not exist counts as not shown. Visibility is judged relative to root, not by
// whether the window itself is on the display.
bool shown(QWidget *root, const QString &name)
{
    auto *widget = root->findChild<QWidget *>(name);
    return widget && widget->isVisibleTo(root);
}

// A person who is not in the list gives an empty string, for which a check that some text is
// absent would pass. Such a check needs one beside it for text that must be there, as for person 3
// in advanceAndFigures.
QString figuresOf(QWidget *screen, qint64 empId)
{
    auto *person = screen->findChild<QWidget *>(u"person_"_s + QString::number(empId));
    return person ? person->findChild<QLabel *>(u"figures"_s)->text() : QString();
}

// The server tells of an HR change; the plan reads again a moment later without the busy state. Waits
// until that answer is taken in.
void reloadQuietly()
{
    // The counter has to exist before the bump, or an early answer could be missed. If the wait
    // times out, the macro leaves this helper and not the calling test.
    AnswersTaken reloaded(kPlanPath);
    Realtime::hrRev.bump();
    QTRY_VERIFY_WITH_TIMEOUT(reloaded.count() == 1, TestTime::ceilingMs());
}

} // namespace

class TestHrVacPlanScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Runs after every test function and table row, failed ones included, so no screen lives on to
    // answer the next test's events.
    void cleanup() { m_screen.reset(); }
    void filterAcrossYears();
    void advanceAndFigures();
    void canEditPerRow();
    void readOnlyPlan();
    void emptyExport();
    void failedLoads();
    void failedFirstLoad_data();
    void failedFirstLoad();
    void olderAnswerDropped();
    void removeFromList();
    void updatedUnderDialog();
    void storedWithoutAnswer_data();
    void storedWithoutAnswer();
    void outOnAnotherScreen();

private:
    // Opens a fresh screen and returns once its first load has ended, well or badly. The answer
    // must be set on the server beforehand. The pointer stays owned by m_screen and is valid until
    // cleanup().
    HrVacPlanScreen *open()
    {
        m_screen = std::make_unique<HrVacPlanScreen>(kActor);
        m_screen->resize(1400, 900);
        m_screen->show();
        // QTRY_VERIFY contains a return without a value, which does not compile in a function
        // returning a pointer, so it sits in a lambda. On a timeout just the lambda ends and the
        // screen is returned all the same.
        [&] { QTRY_VERIFY(!Seam::isBusy(*m_screen)); }();
        return m_screen.get();
    }
    // Sets the plans for both years; calling it again replaces them, which is how a test changes
    // the data under an open screen.
    void serve(const QJsonObject &thisYear, const QJsonObject &nextYear = {})
    {
        // The plans are captured by value because the handler is used long after serve() has
        // returned. A year other than the current one gets the second plan.
        env.server.on("GET", kPlanPath, [thisYear, nextYear](const LocalServer::Request &request) {
            return Answer::json(request.queryValue(u"year"_s) == QString::number(kNow) ? thisYear : nextYear);
        });
    }

    // Members are destroyed in reverse order, so a remaining screen goes before the environment
    // with the server it talks to.
    TestEnv env;
    std::unique_ptr<HrVacPlanScreen> m_screen;
};

void TestHrVacPlanScreen::init()
{
    // Clears the log of requests and not the answers, so a test has to set the answers it needs
    // itself.
    env.server.clearRequests();
}

void TestHrVacPlanScreen::filterAcrossYears()
{
    serve(plan(kNow, {row(1, u"Антонов"_s, u"Цех"_s), row(2, u"Борисов"_s, u" Склад "_s)}),
          plan(kNow + 1, {row(2, u"Борисов"_s, u"Склад"_s), row(3, u"Волков"_s, u"склад"_s)}));
    HrVacPlanScreen *screen = open();
    QCOMPARE(env.server.lastRequest(kPlanPath)->queryValue(u"actor"_s), kActor);
    // The padded name in the served row comes back trimmed, and the names are sorted.
    QCOMPARE(Seam::_deptsInList(*screen), (QStringList{u"Склад"_s, u"Цех"_s}));
    auto *dept = screen->findChild<QComboBox *>(u"dept"_s);
    QVERIFY(dept->isVisibleTo(screen));
    // Two departments and the entry for all of them in front, so index 2 is the second department.
    QCOMPARE(dept->count(), 3);
    QCOMPARE(dept->itemText(0), u"Все участки"_s);
    dept->setCurrentIndex(2);
    // setCurrentIndex() does not emit activated(), which Qt sends for a choice made by the user,
    // so the test emits it.
    emit dept->activated(2);
    QCOMPARE(Seam::filter(*screen), u"Цех"_s);
    QCOMPARE(Seam::_visible(*screen).size(), 1);
    QCOMPARE(screen->findChild<QLabel *>(u"count"_s)->text(), u"1 чел. · намечено 0 дней"_s);

    // Switches to the following year, where serve() answers with the second plan.
    screen->findChild<QPushButton *>(u"year1"_s)->click();
    QTRY_VERIFY(!Seam::isBusy(*screen));
    QCOMPARE(Seam::year(*screen), kNow + 1);
    QCOMPARE(env.server.lastRequest(kPlanPath)->queryValue(u"year"_s), QString::number(kNow + 1));
    // The filter stays; nobody of the next year works there.
    QCOMPARE(Seam::filter(*screen), u"Цех"_s);
    // With nobody matching the filter, the hint takes the place of the calendars, whose widget may
    // be hidden or not exist at all.
    QVERIFY(shown(screen, u"hint"_s));
    QVERIFY(!screen->findChild<QWidget *>(u"vacCalendars"_s) ||
            !screen->findChild<QWidget *>(u"vacCalendars"_s)->isVisibleTo(screen));
    // Departments differing in case are two; one department alone would show no drop-down.
    QCOMPARE(Seam::_deptsInList(*screen), (QStringList{u"Склад"_s, u"склад"_s}));
}

void TestHrVacPlanScreen::advanceAndFigures()
{
    // Three balances on the start day: 10 against 14 planned days, 14 against 14, and 0 with
    // nothing planned.
    serve(plan(kNow,
               {row(1, u"Аванс"_s, u"Цех"_s, {seg(1, d(12, 1), d(12, 14))},
                    {{u"vacationOnStart"_s, 10}, {u"firstFrom"_s, ymd(d(12, 1))}}),
                row(2, u"Ровно"_s, u"Цех"_s, {seg(2, d(12, 1), d(12, 14))},
                    {{u"vacationOnStart"_s, 14}, {u"firstFrom"_s, ymd(d(12, 1))}}),
                row(3, u"Минус"_s, u"Цех"_s, {}, {{u"vacationLeft"_s, -2.5}, {u"vacationOnStart"_s, 0}})}));
    HrVacPlanScreen *screen = open();
    screen->findChild<QPushButton *>(u"modeList"_s)->click();
    QCOMPARE(Seam::mode(*screen), HrVacPlanScreen::Mode::List);
    const QString red = Theme::css(VacColors::red());
    // Taking 14 days with 10 gained by the start is an advance: the figure turns red and the
    // person gets the "advance" mark.
    QVERIFY(figuresOf(screen, 1).contains(u"color:%1\">14 дней"_s.arg(red)));
    QVERIFY(shown(screen->findChild<QWidget *>(u"person_1"_s), u"advance"_s));
    // Exactly as many days as gained is no advance; the figure keeps the secondary text colour and
    // the mark is not even created.
    QVERIFY(figuresOf(screen, 2).contains(u"color:%1\">14 дней"_s.arg(Theme::css(Theme::kTextSecondary))));
    QVERIFY(!screen->findChild<QWidget *>(u"person_2"_s)->findChild<QWidget *>(u"advance"_s));
    // No "намечено" at 0 days; a negative balance in red; 0 on the start day is a figure.
    QVERIFY(!figuresOf(screen, 3).contains(u"намечено"_s));
    QVERIFY(figuresOf(screen, 3).contains(u"color:%1\">-2,5 дн."_s.arg(red)));
    // The ">" ties the 0 to the start of its element; without it a figure such as 10 would match
    // as well.
    QVERIFY(figuresOf(screen, 3).contains(u">0 дн."_s));
}

void TestHrVacPlanScreen::canEditPerRow()
{
    // The second row overrides the right of a plan that is otherwise editable, so editing is
    // decided row by row.
    serve(plan(kNow, {row(1, u"Можно"_s, u"Цех"_s, {seg(1, d(12, 1), d(12, 3))}),
                      row(2, u"Нельзя"_s, u"Цех"_s, {seg(2, d(12, 1), d(12, 3))}, {{u"canEdit"_s, false}})}));
    HrVacPlanScreen *screen = open();
    QVERIFY(!shown(screen, u"viewOnly"_s));
    QVERIFY(!shown(screen, u"notice"_s));
    // Both people belong to one department, so there is nothing to choose and the drop-down stays
    // hidden.
    QVERIFY(!screen->findChild<QWidget *>(u"dept"_s)->isVisibleTo(screen));
    screen->findChild<QPushButton *>(u"modeList"_s)->click();
    auto *can = screen->findChild<QWidget *>(u"person_1"_s);
    auto *cannot = screen->findChild<QWidget *>(u"person_2"_s);
    QVERIFY(can->findChild<QPushButton *>(u"open"_s));
    QVERIFY(can->findChild<QToolButton *>(u"remove"_s));
    QVERIFY(!cannot->findChild<QPushButton *>(u"open"_s));
    QVERIFY(!cannot->findChild<QToolButton *>(u"remove"_s));
    // Printing needs no right to edit, so its button stays.
    QVERIFY(cannot->findChild<QToolButton *>(u"print"_s));
}

void TestHrVacPlanScreen::readOnlyPlan()
{
    // The plan as a whole is read-only here, but the second row carries its own right, which wins
    // over the plan's.
    serve(plan(kNow, {row(1, u"Смотрю"_s, u"Цех"_s), row(2, u"Веду"_s, u"Цех"_s, {}, {{u"canEdit"_s, true}})},
               false));
    HrVacPlanScreen *screen = open();
    QVERIFY(shown(screen, u"viewOnly"_s));
    QVERIFY(shown(screen, u"notice"_s));
    VacCalendarsView *view = screen->findChild<VacCalendarsView *>(u"vacCalendars"_s);
    QVERIFY(view);
    // The calendars are painted in one view and have no child buttons, so the test asks for the
    // position of a spot; (-1, -1) means the card does not have it.
    QCOMPARE(CalSeam::cardPoint(*view, 1, CalSeam::CardSpot::Open), QPoint(-1, -1));
    QVERIFY(CalSeam::cardPoint(*view, 2, CalSeam::CardSpot::Open) != QPoint(-1, -1));
}

void TestHrVacPlanScreen::emptyExport()
{
    serve(plan(kNow, {row(1, u"Антонов"_s, u"Цех"_s)}));
    HrVacPlanScreen *screen = open();
    // The plan has a row, but none in this department: the export goes by what is on screen, not
    // by what was loaded.
    Seam::setFilter(*screen, u"Склад"_s);
    screen->findChild<QPushButton *>(u"export"_s)->click();
    QTRY_COMPARE_WITH_TIMEOUT(snack(screen), u"На экране пусто — выгружать нечего."_s, TestTime::ceilingMs());
    // The message comes instead of the save dialog, not after it.
    QVERIFY(!shownDialog());
}

void TestHrVacPlanScreen::failedLoads()
{
    // A good first load is needed, since the failures below are about keeping a plan that is
    // already shown.
    serve(plan(kNow, {row(1, u"Антонов"_s, u"Цех"_s)}));
    HrVacPlanScreen *screen = open();
    env.server.on("GET", kPlanPath, Answer::raw("<html>Bad gateway</html>", "text/html", 502));
    // A quiet reload that fails keeps the plan; its failure passes over it, not in its place.
    reloadQuietly();
    QVERIFY(Seam::plan(*screen).has_value());
    QVERIFY(Seam::errorText(*screen).isEmpty());
    // So does one the user asked for: the plan shown stays.
    screen->findChild<QToolButton *>(u"refresh"_s)->click();
    // This wait means something only if the click has set the busy state before returning;
    // otherwise it would pass before the load began.
    QTRY_VERIFY(!Seam::isBusy(*screen));
    QVERIFY(Seam::plan(*screen));
    QVERIFY(Seam::errorText(*screen).isEmpty());
    QVERIFY(!shown(screen, u"hint"_s));

    // "ok" as text and a row that is a number are no plan either: the plan shown stays.
    env.server.on("GET", kPlanPath,
                  Answer::json(QJsonObject{{u"ok"_s, u"true"_s}, {u"rows"_s, QJsonArray{}}}));
    screen->findChild<QToolButton *>(u"refresh"_s)->click();
    QTRY_VERIFY(!Seam::isBusy(*screen));
    QVERIFY(Seam::plan(*screen));
}

// A plan that never read says what became of its read, with «Повторить»; only a refusal says there is no
// access.
void TestHrVacPlanScreen::failedFirstLoad_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("said");
    // Status 500 decides the wording; the server's own word "boom" is not shown to the user.
    QTest::newRow("error") << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"boom"_s}}, 500)
                           << u"План отпусков не загрузился: сервер ответил ошибкой."_s;
    // The status is 200, so this load fails on reading the body and not on the status.
    QTest::newRow("not JSON") << Answer::raw("<html>502</html>", "text/html", 200)
                              << u"План отпусков не загрузился: ответ сервера не удалось прочитать."_s;
    QTest::newRow("no answer") << Answer::cutShort({})
                               << u"План отпусков не загрузился: нет связи с сервером."_s;
    // A refusal is told by its error code in a readable answer, and so gets its own sentence
    // instead of the one about a failed load.
    QTest::newRow("no right") << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"forbidden"_s}})
                              << u"Нет доступа к плану отпусков."_s;
}

void TestHrVacPlanScreen::failedFirstLoad()
{
    QFETCH(Answer, answer);
    QFETCH(QString, said);
    env.server.on("GET", kPlanPath, answer);
    HrVacPlanScreen *screen = open();
    QCOMPARE(Seam::errorText(*screen), said);
    QVERIFY(!Seam::plan(*screen));
    // The server is mended before the button is pressed, so the retry is the request that brings
    // the plan.
    serve(plan(kNow, {row(1, u"Антонов"_s, u"Цех"_s)}));
    screen->findChild<QPushButton *>(u"retry"_s)->click();
    // Waits for the plan itself; the line with the failure must then be gone again.
    QTRY_VERIFY(Seam::plan(*screen));
    QVERIFY(Seam::errorText(*screen).isEmpty());
}

void TestHrVacPlanScreen::olderAnswerDropped()
{
    serve(plan(kNow, {row(1, u"Антонов"_s, u"Цех"_s, {seg(1, d(12, 1), d(12, 3))})}));
    HrVacPlanScreen *screen = open();
    // An earlier quiet reload still shows the removed segment and lands after the newer load.
    int calls = 0;
    // The first request from here on gets the old plan and is held back; later ones are answered
    // at once with the plan without the segment. The handler refers to the local counter, so the
    // next test has to set its own answer before opening a screen.
    env.server.on("GET", kPlanPath, [&calls](const LocalServer::Request &) {
        return ++calls == 1
                   ? Answer::json(plan(kNow, {row(1, u"Антонов"_s, u"Цех"_s, {seg(1, d(12, 1), d(12, 3))})}))
                         .held(u"older"_s)
                   : Answer::json(plan(kNow, {row(1, u"Антонов"_s, u"Цех"_s)}));
    });
    Realtime::hrRev.bump();
    // The quiet request must have reached the server before the refresh, or the refresh would be
    // the one held back.
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestTime::ceilingMs());
    screen->findChild<QToolButton *>(u"refresh"_s)->click();
    QTRY_VERIFY_WITH_TIMEOUT(!Seam::isBusy(*screen), TestTime::ceilingMs());
    QCOMPARE(Seam::plan(*screen)->items.first().segments.size(), 0);
    // Counting starts just before the release, so the one answer counted is the old one. Without
    // this wait the last comparison could run before that answer had arrived and would prove
    // nothing.
    AnswersTaken older(kPlanPath);
    QCOMPARE(env.server.release(u"older"_s), 1);
    QTRY_VERIFY_WITH_TIMEOUT(older.count() == 1, TestTime::ceilingMs());
    QCOMPARE(Seam::plan(*screen)->items.first().segments.size(), 0);

    // A loud load overtaken by a quiet one still ends its busy state.
    calls = 0;
    // Now the user's load is the one held back, with an empty plan, and the quiet reload behind it
    // gets a person.
    env.server.on("GET", kPlanPath, [&calls](const LocalServer::Request &) {
        return ++calls == 1 ? Answer::json(plan(kNow, {})).held(u"loud"_s)
                            : Answer::json(plan(kNow, {row(2, u"Борисов"_s, u"Цех"_s)}));
    });
    screen->findChild<QToolButton *>(u"refresh"_s)->click();
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, TestTime::ceilingMs());
    // The loud answer is still held, so the single answer awaited in here is the quiet one.
    reloadQuietly();
    QCOMPARE(env.server.release(u"loud"_s), 1);
    QTRY_VERIFY_WITH_TIMEOUT(!Seam::isBusy(*screen), TestTime::ceilingMs());
    // The plan of the later request stays, although the empty one arrived last.
    QCOMPARE(Seam::plan(*screen)->items.first().empId, 2);
    QVERIFY(!Seam::isBusy(*screen));
}

void TestHrVacPlanScreen::removeFromList()
{
    serve(plan(kNow, {row(1, u"Антонов"_s, u"Цех"_s, {seg(77, d(12, 1), d(12, 3))})}));
    env.server.on("POST", u"/hr/vac-plan/del"_s, okAnswer());
    HrVacPlanScreen *screen = open();
    screen->findChild<QPushButton *>(u"modeList"_s)->click();
    screen->findChild<QWidget *>(u"segment_77"_s)->findChild<QToolButton *>(u"remove"_s)->click();
    QDialog *question = nullptr;
    QTRY_VERIFY((question = shownDialog()) != nullptr);
    // Both %1 are filled by the one arg() call. The three days are 1, 2 and 3 December, both ends
    // included, with the word for days in its matching form.
    QCOMPARE(questionText(question), u"Убрать отрезок?\nАнтонов\n01.12.%1 — 03.12.%1, 3 дня"_s.arg(kNow));
    // The log is emptied so that the plan request awaited below can be none other than the reload
    // after the removal.
    env.server.clearRequests();
    QVERIFY(pressDialogButton(question, u"Убрать"_s));
    QTRY_VERIFY(env.server.lastRequest(u"/hr/vac-plan/del"_s));
    // A removal is addressed by the segment's id alone, with neither the person nor the dates.
    QCOMPARE(env.server.lastRequest(u"/hr/vac-plan/del"_s)->json(),
             (QJsonObject{{u"actorEmail"_s, kActor}, {u"id"_s, 77}}));
    QTRY_VERIFY(env.server.lastRequest(kPlanPath));
    QTRY_VERIFY(!Seam::isBusy(*screen));

    // The server still serves the plan with segment 77, so after the reload it is listed again and
    // can be removed a second time. This time the server says it is not there.
    env.server.on("POST", u"/hr/vac-plan/del"_s, refusal(u"no_plan"_s));
    screen->findChild<QWidget *>(u"segment_77"_s)->findChild<QToolButton *>(u"remove"_s)->click();
    QTRY_VERIFY((question = shownDialog()) != nullptr);
    QVERIFY(pressDialogButton(question, u"Убрать"_s));
    // The refusal code is turned into words that tell the user the segment is already gone, and
    // the screen must not stay busy.
    QTRY_COMPARE(snack(screen), u"Этот отрезок уже убран."_s);
    QVERIFY(!Seam::isBusy(*screen));
}

void TestHrVacPlanScreen::updatedUnderDialog()
{
    serve(plan(kNow, {row(1, u"Антонов"_s, u"Цех"_s)}));
    HrVacPlanScreen *screen = open();
    VacCalendarsView *view = screen->findChild<VacCalendarsView *>(u"vacCalendars"_s);
    // The card is painted, so the click goes to the viewport at the position the view reports for
    // the opening spot.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      CalSeam::cardPoint(*view, 1, CalSeam::CardSpot::Open));
    VacYearDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = shownDialog<VacYearDialog>()) != nullptr);
    // The server's plan changes while the dialog is open, as if someone else had added a segment.
    serve(plan(kNow, {row(1, u"Антонов"_s, u"Цех"_s, {seg(5, d(12, 20), d(12, 22))})}));
    env.server.clearRequests();
    Realtime::hrRev.bump();
    QTRY_VERIFY(env.server.lastRequest(kPlanPath));
    // Waits for the data and not just for the request, so that the screen has the new row before
    // the dialog is compared with it.
    QTRY_COMPARE(Seam::plan(*screen)->items.first().segments.size(), 1);
    // The dialog keeps its row until its own change.
    QVERIFY(dialog->isVisible());
    QCOMPARE(VacYearDialog::TestSeam::row(*dialog).segments.size(), 0);
    // Closed here so that the dialog is not still open when cleanup() destroys the screen.
    dialog->close();
}

void TestHrVacPlanScreen::storedWithoutAnswer_data()
{
    QTest::addColumn<QString>("path");
    // Tells whether the server made the change before the connection dropped; the client cannot
    // see this from the request itself.
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QString>("error");
    QTest::newRow("add stored") << u"/hr/vac-plan/add"_s << true << QString();
    QTest::newRow("add lost") << u"/hr/vac-plan/add"_s << false << QString::fromUtf8(Api::kActionNotDone);
    QTest::newRow("removal stored") << u"/hr/vac-plan/del"_s << true << QString();
}

// The connection drops after the server took the change: the plan read after a pause decides whether it was
// made; one made is never said to have failed, and one not made is offered again in words that say so.
void TestHrVacPlanScreen::storedWithoutAnswer()
{
    QFETCH(QString, path);
    QFETCH(bool, stored);
    QFETCH(QString, error);
    const bool adding = path.endsWith(u"add");
    // The plans before and after the change: adding goes from no segment to one with id 78,
    // removing from segment 77 to none.
    const QJsonObject before = plan(
        kNow,
        {row(1, u"Антонов"_s, u"Цех"_s, adding ? QJsonArray{} : QJsonArray{seg(77, d(12, 1), d(12, 3))})});
    const QJsonObject after = plan(
        kNow,
        {row(1, u"Антонов"_s, u"Цех"_s, adding ? QJsonArray{seg(78, d(7, 1), d(7, 14))} : QJsonArray{})});
    // Both handlers share this flag and outlive the test function, so it is held by a shared
    // pointer and not as a local.
    auto made = std::make_shared<bool>(false);
    env.server.on("GET", kPlanPath, [made, before, after](const LocalServer::Request &) {
        return Answer::json(*made ? after : before);
    });
    // Notes whether the change was made, then breaks off without an answer. From then on the plan
    // handler above serves the matching version.
    env.server.on("POST", path, [made, stored](const LocalServer::Request &) {
        *made = stored;
        return Answer::cutShort({});
    });
    HrVacPlanScreen *screen = open();
    // A copy of the row as loaded, which stays valid while the screen reads its plan again.
    const VacRow person = Seam::plan(*screen)->items.first();
    const Api::Result<> answer =
        adding ? await(Seam::add(*screen, person, VacText::_ymd(d(7, 1)), VacText::_ymd(d(7, 14))))
               : await(Seam::remove(*screen, person, person.segments.first()));
    // Success follows what the server holds and not the lost answer: a stored change counts as
    // done, a lost one as an error.
    QCOMPARE(answer.has_value(), stored);
    if (!stored)
        QCOMPARE(answer.error().words, error);
    // A single request shows that the change is not sent again on its own, which could add the
    // vacation twice.
    QCOMPARE(env.server.requestsTo(path).size(), 1);
}

// A vacation on its way is added by no other screen: the plan opened again sends nothing and says so.
void TestHrVacPlanScreen::outOnAnotherScreen()
{
    serve(plan(kNow, {row(1, u"Антонов"_s, u"Цех"_s)}));
    env.server.on("POST", u"/hr/vac-plan/add"_s, okAnswer().held(u"add"_s));
    HrVacPlanScreen *screen = open();
    const VacRow person = Seam::plan(*screen)->items.first();
    const QString from = VacText::_ymd(d(7, 1));
    const QString to = VacText::_ymd(d(7, 14));
    // The task starts running at the call, before anything awaits it, so the request goes out
    // while the test carries on.
    QCoro::Task<Api::Result<>> first = Seam::add(*screen, person, from, to);
    // The first request must be at the server before the second screen tries, otherwise there
    // would be nothing under way to find.
    QTRY_COMPARE(env.server.heldCount(u"add"_s), 1);
    // This screen is not shown and loads no plan; it shares nothing with the first one by way of
    // the test, so what is under way must be known outside a single screen.
    HrVacPlanScreen other(kActor);
    const Api::Result<> second = await(Seam::add(other, person, from, to));
    QVERIFY(!second);
    // The second attempt ends at once with its own words, while the first is still waiting for its
    // answer.
    QCOMPARE(second.error().words, QString::fromUtf8(Api::kActionUnderWay));
    env.server.release(u"add"_s);
    // The refused attempt must not disturb the first, which ends well once its answer is released.
    // The task cannot be copied, so it is moved into the wait.
    QVERIFY(await(std::move(first)));
    QCOMPARE(env.server.requestsTo(u"/hr/vac-plan/add"_s).size(), 1);
}

// The moc code for the test class has to follow here, since the class is defined in this .cpp and
// not in a header.
QTEST_MAIN(TestHrVacPlanScreen)
#include "tst_hr_vac_plan_screen.moc"
