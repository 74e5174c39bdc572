/*
 * Runs the whole LogisticsScreen against a scripted local server, presses its buttons, card links
 * and map, and compares both what it shows and what it sent. A test builds the day's JSON with
 * request() and day(), passes it to open(), which waits until the screen holds that day, then
 * changes the registered answers and acts or bumps Realtime::logiRev to force a reload. The tests
 * share one TestEnv and the static AppSession flags, so init() resets these and registers default
 * plan and route answers, which a test may replace. State that no widget shows is read through
 * Seam and MapSeam.
 */
#include "../shared/map_seams.h"
#include "../shared/print/print_double.h"
#include "core/realtime/realtime.h"
#include "core/session/app_session.h"
#include "core/ui/load_state_page.h"
#include "core/ui/navigator.h"
#include "logistics/logi_api.h"
#include "logistics/logi_day_view.h"
#include "logistics/logistics_screen.h"
#include "shared/print/print_platform.h"
#include "shared/print/viewer_print.h"
#include "shared/print/viewer_print_seam.h"
#include "shared/q_tile_map.h"
#include "support/answers_taken.h"
#include "support/failure_modes.h"
#include "support/shown_toast.h"
#include "support/stub_programs.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QtTest>

#include <ctime>
#include <optional>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Lets failedDayIsToldAndRetried_data() keep answers in a data column.
Q_DECLARE_METATYPE(LocalServer::Answer)

// What the screen holds and derives from it, which no widget shows as such.
struct LogisticsScreen::TestSeam
{
    // Gives the live state by reference, so a waiting macro that calls it again sees new values; a
    // reference kept must not outlive the screen. Being nested, the struct may read the screen's
    // private members.
    static const LogisticsScreenState &state(const LogisticsScreen &screen) { return screen.s; }
    static bool actionOut(const LogisticsScreen &screen) { return screen.actionOut(); }
    static QList<LogiRequest> route(const LogisticsScreen &screen) { return screen._route(); }
    static bool logist(const LogisticsScreen &screen) { return screen._logist(); }
};
using Seam = LogisticsScreen::TestSeam;

using MapSeam = QTileMap::TestSeam;

namespace {

// The rows the day's list shows, as its model holds them.
LogiDayModel *dayModel(const LogiDayView *view)
{
    // Null for a model of another type. The callers use the result unchecked, so the list must
    // have a LogiDayModel.
    return qobject_cast<LogiDayModel *>(view->model());
}

// Also the author in linksByRole_data(), where the same address in another letter case has to
// match it.
const auto kActor = u"admin@quilmo.local"_s;

// A latitude of 0 stands for a request without a point, and the longitude is then 0 as well. Any
// other latitude gets the longitude 82.9.
QJsonObject request(qint64 id, double lat, const QString &status = u"route"_s, int ord = 0)
{
    return {{u"id"_s, id},
            {u"company"_s, u"Фирма %1"_s.arg(id)},
            {u"lat"_s, lat},
            {u"lon"_s, lat == 0 ? 0 : 82.9},
            {u"status"_s, status},
            {u"routeOrd"_s, ord},
            {u"deadline"_s, u"2024-03-05"_s}};
}

// "Today" is the 5th whatever day is asked for, so a day of the 5th is titled as today and the 7th
// is not. With plant false the coordinates are still sent and only the "set" flag is off, so the
// screen has to go by the flag.
QJsonObject day(const QString &date, QJsonArray route, QJsonArray pool = {}, bool plant = true,
                bool logist = true)
{
    return {{u"ok"_s, true},
            {u"today"_s, u"2024-03-05"_s},
            {u"date"_s, date},
            {u"isLogist"_s, logist},
            {u"base"_s, QJsonObject{{u"set"_s, plant}, {u"lat"_s, 55.0302}, {u"lon"_s, 82.9204}}},
            {u"route"_s, route},
            {u"pool"_s, pool}};
}

// The ids of the latest route save, in the order sent. The request is used without a null check,
// so call this after a wait or a count has shown that a save came.
QList<qint64> idsSent(const LocalServer &server)
{
    QList<qint64> ids;
    for (const QJsonValue id : server.lastRequest(u"/logistics/route"_s)->json().value(u"ids"_s).toArray())
        ids << id.toInteger();
    return ids;
}

// Counts since the last clearRequests(), by exact path and whatever the method.
int count(const LocalServer &server, const QString &path)
{
    int n = 0;
    for (const auto &request : server.requests())
        n += request.path == path ? 1 : 0;
    return n;
}

// A part of the screen by its object name.
template <typename Part = QWidget> Part *part(QWidget *screen, const QString &name)
{
    // The search goes through all levels and checks the type too: the right name on a widget of
    // another class gives null.
    return screen->findChild<Part *>(name);
}

// Clicks a link of the request's card in the day's column, as the user does.
bool clickLink(QWidget *screen, qint64 requestId, LogiAction action)
{
    // The cards are drawn by the list rather than built from widgets, so there is no button to
    // look up. The link's place is worked out with the card's own layout and then clicked in the
    // viewport.
    auto *view = screen->findChild<LogiDayView *>(u"dayList"_s);
    const QList<LogiRow> &rows = dayModel(view)->rows();
    for (int i = 0; i < rows.size(); ++i) {
        // Titles and notes are rows as well and carry no request; cards of the route and of the
        // pool are both searched.
        if (rows[i].kind != LogiRow::card || rows[i].request.id != requestId)
            continue;
        const QModelIndex index = dayModel(view)->index(i);
        // Must come before visualRect(): the rectangle is in viewport coordinates and moves with
        // the scrolling, and a click outside the viewport would miss the card.
        view->scrollTo(index);
        const QRect rect = view->visualRect(index);
        for (const LogiLink &link : LogiCard::layout(nullptr, rect, rows[i], dayModel(view)->context()).links)
            if (link.action == action) {
                // The click is delivered before mouseClick() returns, so callers can check at once
                // whether an action has started.
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, link.rect.center());
                return true;
            }
    }
    // False means that the card or the link isn't there. A link that is clicked but refused by the
    // screen still gives true, so callers check the requests for that.
    return false;
}

} // namespace

class TestLogisticsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void logistBeforeAndAfterTheFirstDay();
    void planning();
    void saveRoute_data();
    void saveRoute();
    void actionDuringPlanningRefused();
    void dayChange();
    void figuresBelongToTheDay();
    void shiftDate_data();
    void shiftDate();
    void linksByRole_data();
    void linksByRole();
    void moveAtTheEndsSendsNothing();
    void failedLoads();
    void failedDayIsToldAndRetried_data();
    void failedDayIsToldAndRetried();
    void yandexAndSheet();
    void sheetWithoutProgramForPdf();
    void cardsFitFromTheFirstDrawing();
    void mapPane();
    void mapTap_data();
    void mapTap();
    void opensOnACurrentCard();

private:
    // Not a slot, so Qt Test doesn't run it as a test.
    std::unique_ptr<LogisticsScreen> open(const QJsonObject &answer);
    TestEnv env; // no test here waits for a time-out: the usual cap, which a loaded machine meets
};

void TestLogisticsScreen::initTestCase()
{
    qRegisterMetaType<LogiRequest>();
}

// The session flags are static and outlast a test's screen; without the reset a logist of one test
// would still be one in the next. The plan and route answers are defaults for tests that don't
// care about them.
void TestLogisticsScreen::init()
{
    env.server.clearRequests();
    env.server.on("POST", u"/logistics/plan"_s, okAnswer({{u"distance"_s, 5300}, {u"duration"_s, 61}}));
    env.server.on("POST", u"/logistics/route"_s, okAnswer());
    AppSession::canLogistics = false;
    AppSession::superAdmin = false;
}

// Registers the day for list reads of any date, so a test that changes the day has to register
// another answer first. A day that never comes is only warned about here, and the caller's own
// checks then fail. On return the day is held, but its plan may still be under way: tests that
// depend on the plan wait for _planKey or for the summary.
std::unique_ptr<LogisticsScreen> TestLogisticsScreen::open(const QJsonObject &answer)
{
    env.server.on("GET", u"/logistics/list"_s, Answer::json(answer));
    auto screen = std::make_unique<LogisticsScreen>(kActor);
    screen->resize(1200, 800);
    screen->show();
    LogisticsScreen *raw = screen.get();
    if (!QTest::qWaitFor([raw] { return Seam::state(*raw)._day.has_value(); }, TestTime::ceilingMs()))
        qWarning("the screen's day never came");
    return screen;
}

// The role comes from the session until a day is held and from the day's isLogist afterwards. The
// two disagree here, so the change can be seen.
void TestLogisticsScreen::logistBeforeAndAfterTheFirstDay()
{
    AppSession::canLogistics = true;
    // The delay leaves time to look at the screen before it has a day.
    env.server.on("GET", u"/logistics/list"_s,
                  Answer::json(day(u"2024-03-05"_s, {}, {}, true, false)).after(100ms));
    LogisticsScreen screen(kActor);
    QVERIFY(Seam::logist(screen));
    QTRY_VERIFY(Seam::state(screen)._day);
    QVERIFY(!Seam::logist(screen));
    // The first read names no date: the server picks the day.
    QCOMPARE(env.server.lastRequest(u"/logistics/list"_s)->queryValue(u"date"_s), QString());
    // This screen is never shown, so isVisible() would be false for all its parts; isVisibleTo()
    // asks whether the part would show together with the screen.
    QVERIFY(!part<QPushButton>(&screen, u"bestOrder"_s)->isVisibleTo(&screen));
    // Row 0 is the route's title; the note for an empty route follows it.
    QCOMPARE(dayModel(part<LogiDayView>(&screen, u"dayList"_s))->rows()[1].text,
             u"Логист ещё не набрал маршрут на этот день."_s);
    QCOMPARE(part<QPushButton>(&screen, u"dayTitle"_s)->text(), u"Маршрут на 05.03.2024 · сегодня"_s);
    QVERIFY(!part<QPushButton>(&screen, u"today"_s)->isVisibleTo(&screen));
}

// Follows one screen through four days' answers and counts the plan requests, to show when a
// reload asks for a new plan and when it keeps the old one.
void TestLogisticsScreen::planning()
{
    auto screen = open(day(u"2024-03-05"_s, {request(1, 55.1)}));
    // The default answer's 5300 metres read as 5.3 km, and its 61 seconds as 2 minutes: a minute
    // begun counts as a whole one.
    QTRY_COMPARE(part<QLabel>(screen.get(), u"summary"_s)->text(), u"Точек: 1 · ≈ 5.3 км · ≈ 2 мин в пути"_s);
    const QJsonObject body = env.server.lastRequest(u"/logistics/plan"_s)->json();
    // One stop makes three points, since the plant is both the start and the end of the trip.
    QCOMPARE(body.value(u"points"_s).toArray().size(), 3);
    QCOMPARE(body.value(u"optimize"_s).toBool(), false);

    // A change that moves no point keeps the plan.
    QJsonObject changed = request(1, 55.1);
    changed.insert(u"comment"_s, u"звонить заранее"_s);
    env.server.on("GET", u"/logistics/list"_s, Answer::json(day(u"2024-03-05"_s, {changed})));
    // Kept from before the reload, to compare with the key that the new day gives.
    const QString planned = Seam::state(*screen)._planKey;
    Realtime::logiRev.bump();
    // The new comment is the sign that the reloaded day is in place; comparing the keys earlier
    // would only compare the old day with itself.
    QTRY_COMPARE(Seam::route(*screen).value(0).comment, u"звонить заранее"_s);
    // The route was weighed with the new day: its points are the planned ones, so no plan was asked for.
    QCOMPARE(Seam::state(*screen)._planKey, planned);
    QCOMPARE(count(env.server, u"/logistics/plan"_s), 1);

    // Without the plant one point is no route: no planning, no plan.
    env.server.on("GET", u"/logistics/list"_s,
                  Answer::json(day(u"2024-03-05"_s, {request(1, 55.1)}, {}, false)));
    Realtime::logiRev.bump();
    QTRY_COMPARE(part<QLabel>(screen.get(), u"summary"_s)->text(), u"Точек: 1"_s);
    QCOMPARE(count(env.server, u"/logistics/plan"_s), 1);

    // A failed plan says why.
    env.server.on("POST", u"/logistics/plan"_s, refusal(u"osrm_unavailable"_s));
    // Two stops make a route even without the plant, so this day is planned and meets the refusal.
    // The number of points stays in the summary and the reason takes the place of the figures.
    env.server.on(
        "GET", u"/logistics/list"_s,
        Answer::json(day(u"2024-03-05"_s, {request(1, 55.1), request(2, 55.2, u"route"_s, 1)}, {}, false)));
    Realtime::logiRev.bump();
    QTRY_COMPARE(part<QLabel>(screen.get(), u"summary"_s)->text(),
                 u"Точек: 2 · Маршрутизатор не отвечает — карта ещё не установлена (install_geo.sh)."_s);
}

// The plan's order holds indices into the points sent: 0 is the plant and n the n-th request that
// has a point, not the request with the id n.
void TestLogisticsScreen::saveRoute_data()
{
    QTest::addColumn<bool>("plant");
    QTest::addColumn<QList<int>>("points"); // which of requests 1, 2, 3 have a point
    QTest::addColumn<QJsonArray>("order");
    QTest::addColumn<bool>("planned");
    QTest::addColumn<QList<qint64>>("ids");
    // Requests 1 and 3 have points, so index 2 is request 3 and index 1 is request 1. Request 2
    // has no point and goes last: 3, 1, 2.
    QTest::newRow("order 0,2,1") << true << QList<int>{1, 3} << QJsonArray{0, 2, 1} << true
                                 << QList<qint64>{3, 1, 2};
    // The order names 3 and 1 and leaves out 2, which is still saved, at the end. A request must
    // not drop out of the route because the planner didn't name it.
    QTest::newRow("one left unnamed")
        << true << QList<int>{1, 2, 3} << QJsonArray{0, 3, 1} << true << QList<qint64>{3, 1, 2};
    // Here and in the next row no best order is asked for, so the order given is never used and
    // the route is saved as it stood.
    QTest::newRow("plant unset") << false << QList<int>{1, 3} << QJsonArray{0, 2, 1} << false
                                 << QList<qint64>{1, 2, 3};
    QTest::newRow("under two points")
        << true << QList<int>{2} << QJsonArray{0, 1} << false << QList<qint64>{1, 2, 3};
}

void TestLogisticsScreen::saveRoute()
{
    QFETCH(bool, plant);
    QFETCH(QList<int>, points);
    QFETCH(QJsonArray, order);
    QFETCH(bool, planned);
    QFETCH(QList<qint64>, ids);
    QJsonArray route;
    // routeOrd equals the id, so the route starts as 1, 2, 3. Requests with a point lie at 55.1,
    // 55.2 and 55.3.
    for (int id = 1; id <= 3; ++id)
        route.append(request(id, points.contains(id) ? 55 + id / 10.0 : 0, u"route"_s, id));
    auto screen = open(day(u"2024-03-05"_s, route, {}, plant));
    // The plan asked for on opening must be out of the way before the log is cleared, or it could
    // be taken for the one the button asks for.
    QTRY_VERIFY(!Seam::state(*screen)._planKey.isEmpty() || !plant);
    env.server.clearRequests();
    env.server.on("POST", u"/logistics/plan"_s, okAnswer({{u"order"_s, order}}));
    part<QPushButton>(screen.get(), u"bestOrder"_s)->click();
    QTRY_VERIFY(env.server.lastRequest(u"/logistics/route"_s));
    QCOMPARE(idsSent(env.server), ids);
    QCOMPARE(env.server.lastRequest(u"/logistics/route"_s)->json().value(u"date"_s).toString(),
             u"2024-03-05"_s);
    const auto plan = env.server.lastRequest(u"/logistics/plan"_s);
    // A plain plan for the figures may be in the log even in the unplanned rows, so what is
    // checked is that none with "optimize" came last, not that there was no plan at all.
    QCOMPARE(plan && plan->json().value(u"optimize"_s).toBool(), planned);
    // For the best order the plant is sent once: two placed stops give three points. The plain
    // plan in planning() sends it twice.
    if (planned)
        QCOMPARE(plan->json().value(u"points"_s).toArray().size(), points.size() + 1);
    // Lets the action end before the screen is destroyed and the next row begins.
    QTRY_VERIFY(!Seam::actionOut(*screen));
}

// Adding a request asks for a plan first and saves the route after it. The two steps are one
// action, and no other may start in between.
void TestLogisticsScreen::actionDuringPlanningRefused()
{
    auto screen = open(day(u"2024-03-05"_s, {request(1, 55.1, u"route"_s, 1)},
                           {request(2, 55.2, u"pool"_s), request(3, 55.3, u"pool"_s)}));
    // The delay keeps the first action in its planning step while the second link is clicked.
    env.server.on("POST", u"/logistics/plan"_s, okAnswer({{u"order"_s, QJsonArray{0, 1, 2}}}).after(100ms));
    QVERIFY(clickLink(screen.get(), 2, LogiAction::addToRoute));
    QVERIFY(Seam::actionOut(*screen));
    QVERIFY(!part<QPushButton>(screen.get(), u"newRequest"_s)->isEnabled());
    QVERIFY(clickLink(screen.get(), 3, LogiAction::addToRoute)); // refused: the first one's save is under way
    QTRY_VERIFY(!Seam::actionOut(*screen));
    // clickLink() gave true for the second link as well, so the refusal shows only here: one save,
    // without request 3.
    QCOMPARE(count(env.server, u"/logistics/route"_s), 1);
    // Indices 1 and 2 of the order are the route's request 1 and the added request 2.
    QCOMPARE(idsSent(env.server), (QList<qint64>{1, 2}));
}

// Follows the date asked for (_date) and the day held (_day) while they differ: a read still out,
// a later read that overtakes it, and a read that fails.
void TestLogisticsScreen::dayChange()
{
    auto screen =
        open(day(u"2024-03-05"_s, {request(1, 55.1, u"route"_s, 1), request(2, 55.2, u"route"_s, 2)}));
    // Waits for the opening plan, so that the day left is complete before it is changed.
    QTRY_VERIFY(!Seam::state(*screen)._planKey.isEmpty());
    // Loading the next day: the lists still show the 5th, so route actions wait.
    env.server.on("GET", u"/logistics/list"_s, [](const LocalServer::Request &r) {
        // The 6th is held back, the 7th comes at once, and any other date, such as the 8th at the
        // end, is refused.
        const QString date = r.queryValue(u"date"_s);
        if (date == u"2024-03-06")
            return Answer::json(day(date, {})).held(u"sixth"_s);
        if (date == u"2024-03-07")
            return Answer::json(day(date, {request(7, 0)}));
        return refusal(u"bad_date"_s);
    });
    part<QPushButton>(screen.get(), u"nextDay"_s)->click();
    // The date moves with the click, before any answer; the day held is still the 5th.
    QCOMPARE(Seam::state(*screen)._date, u"2024-03-06"_s);
    // The link is there and takes the click, but a save now would send the 5th's requests under
    // the date of the 6th, so nothing may go out.
    QVERIFY(clickLink(screen.get(), 1, LogiAction::remove));
    QVERIFY(!env.server.lastRequest(u"/logistics/route"_s));
    // A later day asked meanwhile wins over the late answer of the 6th.
    part<QPushButton>(screen.get(), u"nextDay"_s)->click();
    QTRY_COMPARE(Seam::state(*screen)._day->date, u"2024-03-07"_s);
    // The answer for the 6th comes back late.
    AnswersTaken late(u"/logistics/list"_s);
    QCOMPARE(env.server.release(u"sixth"_s), 1);
    // Only once the late answer has been taken do the checks below show that it was dropped.
    QTRY_VERIFY2(late.count() == 1, "the late answer for the 6th never came back");
    QCOMPARE(Seam::state(*screen)._day->date, u"2024-03-07"_s);
    // This request exists on the 7th alone, so the list too, and not just the date, belongs to
    // that day.
    QCOMPARE(Seam::route(*screen).value(0).id, 7);
    QVERIFY(part<QPushButton>(screen.get(), u"today"_s)->isVisibleTo(screen.get()));

    // A failed day change goes back to the day shown.
    part<QPushButton>(screen.get(), u"nextDay"_s)->click();
    // The click has moved the date to the 8th; it goes back when the refused read ends, so
    // checking earlier would be too soon.
    QTRY_VERIFY(!Seam::state(*screen)._read.underWay());
    QCOMPARE(Seam::state(*screen)._date, u"2024-03-07"_s);
    QCOMPARE(part<QPushButton>(screen.get(), u"dayTitle"_s)->text(), u"Маршрут на 07.03.2024"_s);
    // With a day to fall back on, a failed change doesn't bring up the error page.
    QCOMPARE(part<LoadStatePage>(screen.get(), u"body"_s)->state(), LoadStatePage::State::Content);
}

// While the next day and then its plan are read, the summary never shows the figures of the day left.
void TestLogisticsScreen::figuresBelongToTheDay()
{
    auto screen =
        open(day(u"2024-03-05"_s, {request(1, 55.1, u"route"_s, 1), request(2, 55.2, u"route"_s, 2)}));
    QLabel *summary = part<QLabel>(screen.get(), u"summary"_s);
    QTRY_COMPARE(summary->text(), u"Точек: 2 · ≈ 5.3 км · ≈ 2 мин в пути"_s);
    env.server.on("GET", u"/logistics/list"_s,
                  Answer::json(day(u"2024-03-06"_s, {request(7, 55.3, u"route"_s, 1)})).held(u"sixth"_s));
    // Registered after the first day's figures are shown, so that the hold catches the next day's
    // plan and not the opening one.
    env.server.on("POST", u"/logistics/plan"_s,
                  okAnswer({{u"distance"_s, 25000}, {u"duration"_s, 3240}}).held(u"plan"_s));
    part<QPushButton>(screen.get(), u"nextDay"_s)->click();
    QCOMPARE(part<QPushButton>(screen.get(), u"dayTitle"_s)->text(), u"Маршрут на 06.03.2024"_s);
    // Checked without waiting: the old figures have to go in the same step as the title changes.
    QCOMPARE(summary->text(), QString());
    QTRY_COMPARE(env.server.heldCount(u"sixth"_s), 1);
    env.server.release(u"sixth"_s);
    QTRY_COMPARE(env.server.heldCount(u"plan"_s), 1);
    // The day is in but its plan is held, so the number of points stands alone.
    QCOMPARE(summary->text(), u"Точек: 1"_s);
    env.server.release(u"plan"_s);
    // 25000 metres are 25 km, and 3240 seconds are 54 minutes exactly.
    QTRY_COMPARE(summary->text(), u"Точек: 1 · ≈ 25 км · ≈ 54 мин в пути"_s);
}

void TestLogisticsScreen::shiftDate_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("days");
    QTest::addColumn<QString>("to");
    QTest::newRow("leap day") << u"2024-02-28"_s << 1 << u"2024-02-29"_s;
    // Adding 24 hours to midnight of the 27th, a day of 25 hours, would give 23:00 of the same
    // day; the shift has to count calendar days.
    QTest::newRow("over the clock change") << u"2024-10-27"_s << 1 << u"2024-10-28"_s;
    QTest::newRow("back over the clock change") << u"2024-03-31"_s << -1 << u"2024-03-30"_s;
    // No date: the screen starts from today in its own zone, so the test works out the day there and then.
    QTest::newRow("empty") << QString() << 1 << QString();
}

void TestLogisticsScreen::shiftDate()
{
    QFETCH(QString, from);
    QFETCH(int, days);
    QFETCH(QString, to);
    // Berlin moves its clocks on 2024-03-31 and 2024-10-27: a day of 23 and one of 25 hours.
    const std::optional<QByteArray> zone =
        qEnvironmentVariableIsSet("TZ") ? std::optional(qgetenv("TZ")) : std::nullopt;
    // qputenv() changes only the variable; tzset() makes the C library read it again.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    // QCOMPARE and QVERIFY leave the function when they fail, so the zone is put back by a guard:
    // statements at the end would be skipped and later tests would run in Berlin time. A variable
    // that was not set before is removed, not set to empty.
    const auto restoreZone = qScopeGuard([&zone] {
        if (zone)
            qputenv("TZ", *zone);
        else
            qunsetenv("TZ");
        tzset();
    });
    // Works out today each time it is called, in the Berlin zone set above, so it can be asked
    // again after midnight.
    const auto fromToday = [days] { return QDate::currentDate().addDays(days).toString(Qt::ISODate); };
    // The first answer names the day the screen starts from (none: it has no day); every other day is
    // refused.
    env.server.on("GET", u"/logistics/list"_s, [from](const LocalServer::Request &r) {
        // The first read has no date and gets the row's starting day; in the "empty" row it is
        // refused too, which leaves the screen without a day.
        return r.queryValue(u"date"_s).isEmpty() && !from.isEmpty() ? Answer::json(day(from, {}))
                                                                    : refusal(u"bad_date"_s);
    });
    LogisticsScreen screen(kActor);
    QTRY_VERIFY(!Seam::state(screen)._read.underWay());
    QCOMPARE(Seam::state(screen)._date, from);
    const QString expected = to.isEmpty() ? fromToday() : to;
    // The opening read has to leave the log, or the wait below would find it and take its empty
    // date for the shifted one.
    env.server.clearRequests();
    // The rows shift by one day either way, so one click on the matching button is the whole
    // shift.
    part<QPushButton>(&screen, days > 0 ? u"nextDay"_s : u"prevDay"_s)->click();
    QTRY_VERIFY2(env.server.lastRequest(u"/logistics/list"_s), "the shifted day was never asked for");
    const QString asked = env.server.lastRequest(u"/logistics/list"_s)->queryValue(u"date"_s);
    // Midnight may pass between working out today and the screen doing so.
    if (to.isEmpty() && asked != expected)
        QCOMPARE(asked, fromToday());
    else
        QCOMPARE(asked, expected);
    // The shifted day is refused; its read ends here, before the screen is destroyed and the zone
    // is put back.
    QTRY_VERIFY(!Seam::state(screen)._read.underWay());
}

// The links are compared as a list, so their order on the card is checked as well. A logist may
// act on any request, an author only on his own while it is in the pool, and a stranger on none.
void TestLogisticsScreen::linksByRole_data()
{
    QTest::addColumn<bool>("logist");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("inRoute");
    QTest::addColumn<QString>("createdBy");
    QTest::addColumn<QList<int>>("actions");
    using A = LogiAction;
    QTest::newRow("logist, pool") << true << u"pool"_s << false << QString()
                                  << QList<int>{int(A::addToRoute), int(A::place), int(A::edit),
                                                int(A::cancel)};
    QTest::newRow("logist, route") << true << u"route"_s << true << QString()
                                   << QList<int>{int(A::mark),  int(A::up),   int(A::down),  int(A::remove),
                                                 int(A::place), int(A::edit), int(A::cancel)};
    QTest::newRow("logist, done") << true << u"done"_s << true << QString() << QList<int>{int(A::unmark)};
    // The author is matched whatever the letter case: ADMIN@ is the same user as admin@.
    QTest::newRow("author, pool, other case")
        << false << u"pool"_s << false << u"ADMIN@quilmo.local"_s << QList<int>{int(A::edit), int(A::cancel)};
    QTest::newRow("author, route") << false << u"route"_s << true << kActor << QList<int>{};
    QTest::newRow("stranger, pool") << false << u"pool"_s << false << u"x@quilmo.local"_s << QList<int>{};
}

// Needs neither screen nor server: the links are worked out from a row and a context alone.
void TestLogisticsScreen::linksByRole()
{
    QFETCH(bool, logist);
    QFETCH(QString, status);
    QFETCH(bool, inRoute);
    QFETCH(QString, createdBy);
    QFETCH(QList<int>, actions);
    LogiRow row;
    row.request.status = status;
    row.request.createdBy = createdBy;
    row.request.lat = 55;
    row.inRoute = inRoute;
    // The day differs from today, so the label checked below shows that it names the day being
    // planned, 06.03, and not today.
    const LogiCardContext context{kActor, u"2024-03-05"_s, u"2024-03-06"_s, logist, false, 0};
    QList<int> got;
    for (const auto &[action, label] : LogiCard::links(row, context))
        got << int(action);
    QCOMPARE(got, actions);
    // Holds for the "logist, pool" row alone, where adding to the route comes first in the list.
    if (logist && !inRoute)
        QCOMPARE(LogiCard::links(row, context)[0].second, u"В маршрут на 06.03"_s);
    // The painted card puts every link where a click finds it.
    const LogiCardLayout layout = LogiCard::layout(nullptr, QRect(0, 0, 384, 0), row, context);
    // Compares the number of links placed, so a link that the card names but gives no place to
    // would be noticed.
    QCOMPARE(layout.links.size(), actions.size());
}

// The links for moving stay on the first and the last card, so a click there has to be harmless:
// nothing is saved when the order would not change.
void TestLogisticsScreen::moveAtTheEndsSendsNothing()
{
    auto screen = open(day(u"2024-03-05"_s, {request(9, 55.0, u"done"_s, 1), request(1, 55.1, u"route"_s, 1),
                                             request(2, 55.2, u"route"_s, 2)}));
    // Requests 9 and 1 have the same routeOrd, and the done one still comes first.
    QCOMPARE(Seam::route(*screen).first().id, 9); // done first
    // Request 1 has a done stop above it, which it may not pass, so for moving up it already
    // stands first.
    QVERIFY(clickLink(screen.get(), 1, LogiAction::up));
    QVERIFY(clickLink(screen.get(), 2, LogiAction::down));
    QCoreApplication::processEvents();
    QVERIFY(!env.server.lastRequest(u"/logistics/route"_s));
    QVERIFY(clickLink(screen.get(), 1, LogiAction::down));
    QTRY_VERIFY(env.server.lastRequest(u"/logistics/route"_s));
    // The done request 9 is left out of the save; the ids sent are those still to be driven to,
    // here swapped.
    QCOMPARE(idsSent(env.server), (QList<qint64>{2, 1}));
}

// The same failure means different things: with no day held it fills the screen, with a day held
// it leaves that day alone.
void TestLogisticsScreen::failedLoads()
{
    env.server.on("GET", u"/logistics/list"_s, Answer::raw("<html>502</html>", "text/html", 502));
    LogisticsScreen screen(kActor);
    screen.show();
    QTRY_COMPARE(
        part<QLabel>(&screen, u"errorText"_s)->text(),
        u"Не удалось загрузить маршрут на день. Сервер прислал ответ, который не удалось прочитать."_s);
    QCOMPARE(part<LoadStatePage>(&screen, u"body"_s)->state(), LoadStatePage::State::Failed);
    env.server.on("GET", u"/logistics/list"_s, Answer::json(day(u"2024-03-05"_s, {request(1, 55.1)})));
    // A realtime change loads the day from the error page as well, without the retry button.
    Realtime::logiRev.bump();
    QTRY_COMPARE(part<LoadStatePage>(&screen, u"body"_s)->state(), LoadStatePage::State::Content);
    // A failed silent load keeps the day.
    env.server.on("GET", u"/logistics/list"_s, okAnswer({{u"pool"_s, QJsonObject{}}}));
    Realtime::logiRev.bump();
    // Three reads: the error page, the good day and this one. The count rises when the server is
    // asked, so events are processed before the screen is looked at.
    QTRY_COMPARE(count(env.server, u"/logistics/list"_s), 3);
    QCoreApplication::processEvents();
    QCOMPARE(Seam::route(screen).size(), 1);
    QCOMPARE(part<LoadStatePage>(&screen, u"body"_s)->state(), LoadStatePage::State::Content);
}

void TestLogisticsScreen::failedDayIsToldAndRetried_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("words");
    // Every failure names the day; "no connection" only when no answer came.
    const QString notLoaded = u"Не удалось загрузить маршрут на день."_s;
    QTest::newRow("error page") << Answer::raw("<html>502</html>", "text/html", 502)
                                << notLoaded + u" Сервер прислал ответ, который не удалось прочитать."_s;
    // With no code there is no reason to name, and the general sentence stands alone.
    QTest::newRow("refused without a code") << Answer::json(QJsonObject{{u"ok"_s, false}}) << notLoaded;
    QTest::newRow("connection dropped") << Answer::cutShort({}) << notLoaded + u" Нет связи с сервером."_s;
}

// A day that did not load says why, "no connection" only when no answer came, and offers to load it again:
// its failure hides the day's own controls.
void TestLogisticsScreen::failedDayIsToldAndRetried()
{
    QFETCH(Answer, answer);
    QFETCH(QString, words);
    env.server.on("GET", u"/logistics/list"_s, answer);
    LogisticsScreen screen(kActor);
    screen.show();
    QTRY_COMPARE_WITH_TIMEOUT(part<QLabel>(&screen, u"errorText"_s)->text(), words, TestTime::ceilingMs());
    // The button belongs to the failed state, so it has to be visible before it is clicked;
    // click() would work on a hidden one too and prove less.
    auto *retry = part<QPushButton>(&screen, u"retry"_s);
    QVERIFY(retry->isVisible());
    env.server.on("GET", u"/logistics/list"_s, Answer::json(day(u"2024-03-05"_s, {request(1, 55.1)})));
    retry->click();
    QTRY_COMPARE_WITH_TIMEOUT(part<LoadStatePage>(&screen, u"body"_s)->state(), LoadStatePage::State::Content,
                              TestTime::ceilingMs());
    QCOMPARE(Seam::route(screen).size(), 1);
    // The day's controls were hidden by the failure and come back with the day.
    QVERIFY(part<QPushButton>(&screen, u"nextDay"_s)->isVisible());
}

void TestLogisticsScreen::yandexAndSheet()
{
    // While this scope lives, addresses to open are recorded in the platform's list, which the
    // checks below read.
    PrintDoubleScope print;
    auto screen = open(day(u"2024-03-05"_s, {}, {}, false));
    part<QPushButton>(screen.get(), u"yandex"_s)->click();
    // Checked without waiting: an empty route is answered on the spot.
    QCOMPARE(shownToast(screen.get()), u"В маршруте нет точек на карте."_s);
    part<QPushButton>(screen.get(), u"sheet"_s)->click();
    QCOMPARE(shownToast(screen.get()), u"Маршрут пуст — печатать нечего."_s);
    // Covers both clicks: neither the map link nor the sheet opened anything for the empty route.
    QVERIFY(print.platform->opened.isEmpty());

    env.server.on("GET", u"/logistics/list"_s, Answer::json(day(u"2024-03-05"_s, {request(1, 55.1)})));
    Realtime::logiRev.bump();
    QTRY_COMPARE(Seam::route(*screen).size(), 1);
    part<QPushButton>(screen.get(), u"yandex"_s)->click();
    QCOMPARE(print.platform->opened.size(), 1);
    // Latitude comes before longitude, and the plant stands at both ends: plant, stop, plant.
    // Coordinates are written without trailing zeros, 55.1 and 82.9.
    QCOMPARE(print.platform->opened[0].toString(QUrl::FullyEncoded),
             u"https://yandex.ru/maps/?rtext=55.0302,82.9204~55.1,82.9~55.0302,82.9204&rtt=auto"_s);
}

// A machine that neither prints a PDF by command nor has a program for it: the route sheet's print says it
// did not print, naming what is missing, instead of telling the user to press «Печать» in no program.
void TestLogisticsScreen::sheetWithoutProgramForPdf()
{
#ifdef Q_OS_WIN
    QSKIP("the shell answers on Windows");
#endif
    PrintPlatform::install(nullptr);
    StubPrograms programs;
    // Both programs exist and fail: neither the print command nor opening the file with another
    // program works.
    QVERIFY(programs.add(u"lp"_s, "exit 1"));
    QVERIFY(programs.add(u"xdg-open"_s, "exit 3"));
    auto screen = open(day(u"2024-03-05"_s, {request(1, 55.1)}));
    QTRY_COMPARE(Seam::route(*screen).size(), 1);
    part<QPushButton>(screen.get(), u"sheet"_s)->click();
    // Filled in by the condition below, which looks for the dialog again on each try until it is
    // there and visible.
    ViewerPrintDialog *dialog = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((dialog = screen->findChild<ViewerPrintDialog *>()) && dialog->isVisible(),
                             TestTime::ceilingMs());
    // The button is pressed only after the dialog has finished finding out the printer, which its
    // text announces until then.
    QTRY_VERIFY(!ViewerPrintDialog::TestSeam::printerText(*dialog).startsWith(u"определяю"_s));
    QTest::mouseClick(dialog->findChild<QPushButton *>(u"printGo"_s), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(dialog->stage() == ViewerPrintDialog::Stage::failed, TestTime::ceilingMs());
    QCOMPARE(dialog->findChild<QLabel *>(u"printTitle"_s)->text(), u"Не напечаталось"_s);
    QCOMPARE(dialog->errorText(), u"На этом компьютере нет программы для файлов .pdf. Скачайте файл и "
                                  u"распечатайте его там, где такая программа есть."_s);
    // Closes the dialog before the screen that holds it is destroyed.
    dialog->reject();
}

// Rows measured at one width are measured again when the column's width changes (the scroll bar that comes
// with the first long day takes some of it): no card runs into the next.
void TestLogisticsScreen::cardsFitFromTheFirstDrawing()
{
    QList<LogiRequest> route;
    // Eight cards with long names, addresses and comments: more than a column 500 pixels high can
    // hold, and text that wraps into more lines when the column narrows.
    for (int n = 1; n <= 8; ++n) {
        LogiRequest card = LogiRequest::fromJson(request(n, 55.0 + n / 100.0));
        card.company = u"Общество с ограниченной ответственностью «Металлопрокат и трубы Сибири» %1"_s.arg(n);
        card.address = u"Новосибирск, Большевистская улица, 101, корпус 4, склад у второго въезда"_s;
        card.comment = u"Пропуск заказан на проходной, грузить с рампы номер три после обеда, спросить "
                       u"кладовщика Ивана у ворот"_s;
        route << card;
    }
    LogiCardContext context{kActor, u"2024-03-05"_s, u"2024-03-05"_s, true, false, 0};
    // The same rows go to the view and to the layout below, so index n in the model is rows[n]
    // here.
    const QList<LogiRow> rows = dayRows(route, {}, u"2024-03-05"_s, true);

    QWidget column;
    auto *layout = new QVBoxLayout(&column);
    auto *view = new LogiDayView(&column);
    layout->addWidget(view);
    column.resize(700, 500);
    column.show();
    QVERIFY(QTest::qWaitForWindowExposed(&column, TestTime::ceilingMs()));
    // The rows are first given to a wide column and the width is changed afterwards; heights kept
    // from the first width would be too small for the second.
    view->showRows(rows, context);
    column.resize(330, 500);
    // The layout's margins and the scroll bar make the viewport narrower than the column, so a
    // width under 330 means that the resize has reached the view.
    QTRY_COMPARE(view->viewport()->width() < 330, true);

    // The first row may start at 0. QRect::bottom() is the last pixel inside, so rows that touch
    // have a top one greater than the bottom before and pass; an overlap of one pixel fails.
    int previousBottom = -1;
    for (int row = 0; row < rows.size(); ++row) {
        const QRect rect = view->visualRect(dayModel(view)->index(row));
        QVERIFY2(rect.width() <= view->viewport()->width(), qPrintable(QString::number(row)));
        // The height given to the row must be what the card needs at the width it has now.
        QCOMPARE(rect.height(), LogiCard::layout(nullptr, rect, rows[row], context).height);
        QVERIFY2(rect.top() > previousBottom, qPrintable(QString::number(row)));
        previousBottom = rect.bottom();
    }
}

// The pane around the map: the plant button and warning, the picking banner, the map's data and the note.
void TestLogisticsScreen::mapPane()
{
    // Placing the plant is the logist's work, and the session flag is cleared before each test.
    AppSession::canLogistics = true;
    // No plant, a first stop without a point, a second with one, and one request in the pool: two
    // things to draw on the map.
    QJsonObject answer =
        day(u"2024-03-05"_s, {request(1, 0), request(2, 55.1)}, {request(5, 55.2, u"pool"_s)}, false);
    answer.insert(u"geoStatus"_s,
                  QJsonObject{{u"installed"_s, true}, {u"ok"_s, false}, {u"date"_s, u"2024-03-01"_s}});
    auto screen = open(answer);
    auto *map = part<QTileMap>(screen.get(), u"map"_s);
    auto *plantButton = part<QPushButton>(screen.get(), u"plantButton"_s);
    auto *plantWarning = part<QLabel>(screen.get(), u"plantWarning"_s);
    auto *pickBanner = part<QFrame>(screen.get(), u"pickBanner"_s);
    auto *pickText = part<QLabel>(screen.get(), u"pickText"_s);
    auto *mapNote = part<QLabel>(screen.get(), u"mapNote"_s);
    QVERIFY(plantWarning->isVisibleTo(screen.get()));
    QCOMPARE(plantButton->text(), u"Поставить точку завода"_s);
    QVERIFY(!pickBanner->isVisibleTo(screen.get()));
    QCOMPARE(mapNote->text(), u"Не удалось обновить карту 01.03.2024"_s);
    QVERIFY(mapNote->isVisibleTo(screen.get()));
    // Pool under route; the route's stop is numbered over all route requests.
    const QList<QMapMarker> &markers = MapSeam::markers(*map);
    QCOMPARE(markers.size(), 2);
    QVERIFY(markers[0].hollow && markers[0].onTap);
    // Request 1 has no marker but still takes number 1, so the numbers on the map agree with the
    // list.
    QCOMPARE(markers[1].label, u"2"_s);
    // One placed stop and no plant: the pool's point joins the fit, and the first day fitted the view.
    QCOMPARE(MapSeam::fitPoints(*map).size(), 2);
    QTRY_VERIFY(!MapSeam::needFit(*map));
    QVERIFY(!MapSeam::tappable(*map));
    // A pool marker's tap adds its request to the route, but not while an action is under way (here a stop
    // being marked done).
    env.server.on("POST", u"/logistics/done"_s, okAnswer().held(u"done"_s));
    // The held answer keeps the marking under way while the marker is tapped.
    QVERIFY(clickLink(screen.get(), 2, LogiAction::mark));
    QVERIFY(Seam::actionOut(*screen));
    // The markers are read again for each tap, since a reload in between may have replaced them.
    MapSeam::markers(*map)[0].onTap();
    QCOMPARE(count(env.server, u"/logistics/route"_s), 0);
    QTRY_COMPARE(env.server.heldCount(u"done"_s), 1);
    env.server.release(u"done"_s);
    QTRY_VERIFY(!Seam::actionOut(*screen));
    MapSeam::markers(*map)[0].onTap();
    QTRY_COMPARE(count(env.server, u"/logistics/route"_s), 1);
    // The tapped request joins at the end, and request 1 is sent although it has no point.
    QCOMPARE(idsSent(env.server), (QList<qint64>{1, 2, 5}));
    QTRY_VERIFY(!Seam::actionOut(*screen));

    plantButton->click();
    QVERIFY(pickBanner->isVisibleTo(screen.get()));
    QCOMPARE(pickText->text(), u"Щёлкните по карте там, где завод."_s);
    QVERIFY(MapSeam::tappable(*map) && MapSeam::picking(*map));
    // The banner's button calls the picking off. _pickFor is then 0; -1 stands for the plant and a
    // positive number for a request's id, as mapTap() uses them.
    pickBanner->findChild<QPushButton *>()->click();
    QCOMPARE(Seam::state(*screen)._pickFor, 0);
    QVERIFY(!MapSeam::tappable(*map) && !MapSeam::picking(*map));

    // An ordinary reload with the plant set keeps the view; no geoStatus hides the note.
    const QPointF centre = MapSeam::c(*map);
    env.server.on("GET", u"/logistics/list"_s, Answer::json(day(u"2024-03-05"_s, {request(2, 55.1)})));
    Realtime::logiRev.bump();
    QTRY_COMPARE(plantButton->text(), u"Перенести точку завода"_s);
    QVERIFY(!plantWarning->isVisibleTo(screen.get()));
    QVERIFY(!mapNote->isVisibleTo(screen.get()));
    QCOMPARE(MapSeam::c(*map), centre);
    QCOMPARE(MapSeam::markers(*map).size(), 2); // the plant and the stop
}

// A pickFor of -1 picks a place for the plant, and a positive one for the request with that id.
void TestLogisticsScreen::mapTap_data()
{
    QTest::addColumn<qint64>("pickFor");
    QTest::addColumn<double>("lon"); // as the map reports it
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("toast");
    QTest::newRow("plant") << qint64(-1) << 82.95 << QString() << u"/logistics/base"_s
                           << u"Точка завода сохранена"_s;
    QTest::newRow("request") << qint64(2) << 82.95 << QString() << u"/logistics/point"_s
                             << u"Точка сохранена"_s;
    QTest::newRow("refused") << qint64(2) << 82.95 << u"bad_point"_s << u"/logistics/point"_s
                             << u"Точка вне карты."_s;
    // A world copy panned sideways: the point is sent on the one world.
    QTest::newRow("a world east") << qint64(-1) << 82.95 + 360 << QString() << u"/logistics/base"_s
                                  << u"Точка завода сохранена"_s;
    QTest::newRow("two worlds west") << qint64(2) << 82.95 - 720 << QString() << u"/logistics/point"_s
                                     << u"Точка сохранена"_s;
}

void TestLogisticsScreen::mapTap()
{
    QFETCH(qint64, pickFor);
    QFETCH(double, lon);
    QFETCH(QString, code);
    QFETCH(QString, path);
    QFETCH(QString, toast);
    // Both paths get the same answer, and the path column tells which of them must have been
    // asked.
    const Answer answer = code.isEmpty() ? okAnswer() : refusal(code);
    env.server.on("POST", u"/logistics/base"_s, answer);
    env.server.on("POST", u"/logistics/point"_s, answer);
    auto screen = open(day(u"2024-03-05"_s, {request(2, 55.1)}));
    // Counted after opening, so that only reads caused by the tap are added to it.
    const int loads = count(env.server, u"/logistics/list"_s);
    // The plant is placed from the button over the map, a request from its card.
    if (pickFor < 0)
        part<QPushButton>(screen.get(), u"plantButton"_s)->click();
    else
        QVERIFY(clickLink(screen.get(), pickFor, LogiAction::place));
    // The button or the link has only started the picking; nothing is sent before the map is
    // tapped.
    QCOMPARE(Seam::state(*screen)._pickFor, pickFor);
    QTileMap *map = part<QTileMap>(screen.get(), u"map"_s);
    QVERIFY(MapSeam::tappable(*map));
    // The map reports a click at that point.
    MapSeam::onTap (*map)({55.05, lon});
    QTRY_COMPARE_WITH_TIMEOUT(shownToast(screen.get()), toast, TestTime::ceilingMs());
    // The picking ends with the click, whatever the answer.
    QCOMPARE(Seam::state(*screen)._pickFor, 0);
    QVERIFY(!MapSeam::tappable(*part<QTileMap>(screen.get(), u"map"_s)));
    const auto sent = env.server.lastRequest(path);
    QVERIFY(sent);
    QCOMPARE(sent->json().value(u"lat"_s).toDouble(), 55.05);
    // Compared with a tolerance: taking whole turns off a longitude leaves a rounding error in the
    // last digits.
    QVERIFY(std::abs(sent->json().value(u"lon"_s).toDouble() - 82.95) < 1e-9);
    if (pickFor > 0)
        QCOMPARE(sent->json().value(u"id"_s).toInteger(), pickFor);
    // Saved: the day is read again so that the route is planned anew.
    QTRY_COMPARE_WITH_TIMEOUT(count(env.server, u"/logistics/list"_s), loads + (code.isEmpty() ? 1 : 0),
                              TestTime::ceilingMs());
    // A click with no picking under way does nothing.
    env.server.clearRequests();
    // A real click this time, not a call of the handler, so the map's own decision to ignore it is
    // tested as well.
    QTest::mouseClick(map, Qt::LeftButton, {}, QPoint(20, map->height() - 20));
    QVERIFY(!env.server.lastRequest(path));
}

// One test is defined below this line. That makes no difference to the run, because moc takes the
// slots from the class and not from the order of definitions.
QTEST_MAIN(TestLogisticsScreen)
// Opened, the screen puts the focus on the day's column with its first card current (the route's title above
// it is passed by), so Enter and the arrows act at once; a reload of the day keeps a card current.
void TestLogisticsScreen::opensOnACurrentCard()
{
    // Two stops without any done, so the first card comes right under the title.
    env.server.on("GET", u"/logistics/list"_s,
                  Answer::json(day(u"2024-03-05"_s,
                                   {request(1, 55.1, u"route"_s, 1), request(2, 55.2, u"route"_s, 2)})));
    Navigator navigator;
    // A page underneath, so that the screen is opened over another one.
    navigator.push(new QWidget);
    navigator.resize(1200, 800);
    navigator.show();
    navigator.activateWindow();
    // A widget has the keyboard focus only in an active window, so the focus checks below would
    // fail without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&navigator));
    auto *screen = new LogisticsScreen(kActor);
    navigator.push(screen);
    auto *list = part<LogiDayView>(screen, u"dayList"_s);
    QTRY_VERIFY(list->hasFocus());
    QTRY_VERIFY(list->currentIndex().isValid());
    // A valid index could still be the title; the enabled flag tells that the current row can be
    // acted on.
    QVERIFY(list->model()->flags(list->currentIndex()) & Qt::ItemIsEnabled);

    QJsonObject changed = request(1, 55.1, u"route"_s, 1);
    changed.insert(u"comment"_s, u"звонить заранее"_s);
    env.server.on("GET", u"/logistics/list"_s,
                  Answer::json(day(u"2024-03-05"_s, {changed, request(2, 55.2, u"route"_s, 2)})));
    // The reload puts new rows into the list, which could lose the current one.
    Realtime::logiRev.bump();
    QTRY_COMPARE(Seam::route(*screen).value(0).comment, u"звонить заранее"_s);
    // Checked without waiting: when the new day is in place, focus and current card must already
    // be settled, or a key pressed at that moment would go nowhere.
    QVERIFY(list->hasFocus());
    QVERIFY(list->currentIndex().isValid());
    QVERIFY(list->model()->flags(list->currentIndex()) & Qt::ItemIsEnabled);
}

#include "tst_logistics_screen.moc"
