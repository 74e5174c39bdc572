/*
 * Checks which screen a notification leads to, whether it comes from the route table directly,
 * from a click on a toast or from the bell's list. A test puts a bare host widget into a
 * Navigator, triggers the opening and compares describeScreen's text for the new top screen,
 * constructor arguments included, with the expected one. That way the rights handed to a screen
 * are checked together with the choice of screen. Toasts go to a recording platform and the bell
 * reads from a local server with one prepared notice.
 */
#include "core/notifications/notif_list.h"
#include "core/notifications/notif_tile.h"
#include "core/notifications/notification_bell.h"
#include "core/notifications/notification_bell_seam.h"
#include "core/realtime/win_alerts.h"
#include "core/realtime/win_alerts_seam.h"
#include "core/session/app_session.h"
#include "core/ui/app_bell.h"
#include "core/ui/navigator.h"
#include "shell/notification_routes.h"
#include "support/described_screen.h"
#include "support/recording_alert_platform.h"
#include "support/test_env.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

namespace {

const auto kEmail = u"me@quilmo.local"_s;

RouteRights rightsOf(const QStringList &names)
{
    // Rights not named in the list keep their defaults, so a row states just what matters to it.
    RouteRights r;
    r.email = kEmail;
    r.canManageSupply = names.contains(u"canManageSupply"_s);
    r.canManageFinance = names.contains(u"canManageFinance"_s);
    r.canManagePayments = names.contains(u"canManagePayments"_s);
    r.canDeleteTasks = names.contains(u"canDeleteTasks"_s);
    r.canDeleteMessages = names.contains(u"canDeleteMessages"_s);
    r.superAdmin = names.contains(u"superAdmin"_s);
    return r;
}

void setSession(const QStringList &names)
{
    // Cleared first, so that no right from an earlier case stays on; then the same names are
    // translated by rightsOf, which keeps session and table tests on one vocabulary.
    AppSession::reset();
    AppSession::email = kEmail;
    const RouteRights r = rightsOf(names);
    AppSession::canManageSupply = r.canManageSupply;
    AppSession::canManageFinance = r.canManageFinance;
    AppSession::canManagePayments = r.canManagePayments;
    AppSession::canDeleteTasks = r.canDeleteTasks;
    AppSession::canDeleteMessages = r.canDeleteMessages;
    AppSession::superAdmin = r.superAdmin;
}

// The four digits are rights passed to the list. The rows below show the first two: the right to
// delete messages alone would give "1 0", the right to delete tasks alone "0 1".
const QString kDept = u"SupplyDeptScreen(me@quilmo.local, 0 0 0 0)"_s;
// The last argument is the manage flag. It is 1 for the plan and 0 for approval and payments,
// whatever the user's rights.
const QString kPlan = u"SupplyScreen(me@quilmo.local, plan, 1)"_s;
const QString kApproval = u"SupplyScreen(me@quilmo.local, approval, 0)"_s;
const QString kPayments = u"SupplyScreen(me@quilmo.local, payments, 0)"_s;

QString taskCard(qint64 id, bool mayDeleteMessages = false)
{
    // Of the six flags just the first varies, with the right to delete messages; the third is 1 in
    // each expected card.
    return u"TaskScreen(%1, me@quilmo.local, %2 0 1 0 0 0)"_s.arg(id).arg(mayDeleteMessages ? 1 : 0);
}

} // namespace

class TestNotificationRoutes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void routeTable_data();
    void routeTable();
    void toastClicks_data();
    void toastClicks();
    void toastClickAfterItsScreenWentOpensNothing();
    void appBellIsNothingWithoutALogin();
    void appBellOpensWithItsRights_data();
    void appBellOpensWithItsRights();

private:
    QWidget *openHost();

    TestEnv env{1000ms};
    std::unique_ptr<Navigator> navigator;
    QWidget *host = nullptr;
    RecordingAlertPlatform *alerts = nullptr;
};

void TestNotificationRoutes::initTestCase()
{
    // Makes the route table known to the parts that raise notifications, once for all tests in
    // this class.
    installNotificationRoutes();
    // Count and list agree on one unread notice. Its route, "approval", depends on a right, which
    // lets the bell tests tell the session's rights from a screen's own.
    env.server.on("GET", u"/notifications/count"_s, Answer::json(QJsonObject{{u"unread"_s, 1}}));
    env.server.on("GET", u"/notifications"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true},
                                           {u"unread"_s, 1},
                                           {u"items"_s, QJsonArray{QJsonObject{{u"id"_s, 2},
                                                                               {u"taskId"_s, 31},
                                                                               {u"route"_s, u"approval"_s},
                                                                               {u"title"_s, u"Счёт"_s}}}}}));
    env.server.on("POST", u"/notifications/read"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"unread"_s, 0}}));
}

void TestNotificationRoutes::init()
{
    WinAlerts::reset();
    alerts = new RecordingAlertPlatform();
    // The recording platform has to be in place before init(), so that the alerts start up on it
    // and not on the real desktop.
    WinAlerts::TestSeam::usePlatform(alerts);
    await(WinAlerts::init());
}

void TestNotificationRoutes::cleanup()
{
    // The order matters: the screens go first, then WinAlerts lets go of the platform, and after
    // that the platform is deleted. Deleting it earlier would leave WinAlerts with a dangling
    // pointer.
    navigator.reset();
    WinAlerts::reset();
    delete alerts;
    AppSession::reset();
}

QWidget *TestNotificationRoutes::openHost()
{
    navigator = std::make_unique<Navigator>();
    host = new QWidget;
    // The host sits at depth 1, so a depth of 2 in the tests means that exactly one screen was
    // opened over it.
    navigator->push(host);
    return host;
}

void TestNotificationRoutes::routeTable_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<qint64>("taskId");
    QTest::addColumn<QStringList>("rights");
    QTest::addColumn<QString>("pushed");
    const QStringList none;
    // Typed parameters turn plain literals such as 15 into the qint64 and QString the columns were
    // declared with; streaming an int into a qint64 column would be a type mismatch in Qt Test.
    const auto row = [](const char *name, const QString &route, qint64 taskId, const QStringList &rights,
                        const QString &pushed) {
        QTest::newRow(name) << route << taskId << rights << pushed;
    };
    row("hr_hire: the request", u"hr_hire"_s, 15, none, u"HrHireCardScreen(me@quilmo.local, 15)"_s);
    // For this route the id is passed on as it is, even when negative; it does not fall back to
    // the list as an unknown route would.
    row("hr_hire with a negative id", u"hr_hire"_s, -3, none, u"HrHireCardScreen(me@quilmo.local, -3)"_s);
    row("hr_tab with 0: the user chooses", u"hr_tab"_s, 0, none, u"HrTabScreen(me@quilmo.local, 0)"_s);
    row("hr_tab with a sheet", u"hr_tab"_s, 44, none, u"HrTabScreen(me@quilmo.local, 44)"_s);
    row("hr_memo", u"hr_memo"_s, 5, none, u"HrMemoScreen(me@quilmo.local)"_s);
    row("logistics", u"logistics"_s, 9, none, u"LogisticsScreen"_s);
    // The task id 7 plays no part: with the right the plan opens, and without it the department
    // list does, not the card of task 7.
    row("plan_oplat with the right", u"plan_oplat"_s, 7, {u"canManageSupply"_s}, kPlan);
    row("plan_oplat as super-administrator", u"plan_oplat"_s, 0, {u"superAdmin"_s}, kPlan);
    row("plan_oplat without the right, task 7", u"plan_oplat"_s, 7, {u"canManageFinance"_s}, kDept);
    row("plan_oplat without the right, task 0", u"plan_oplat"_s, 0, none, kDept);
    row("approval: manage off even with the right", u"approval"_s, 3, {u"canManageFinance"_s}, kApproval);
    row("approval without the right", u"approval"_s, 3, {u"canManageSupply"_s, u"canManagePayments"_s},
        kDept);
    row("payments: manage off even with the right", u"payments"_s, 3, {u"canManagePayments"_s}, kPayments);
    row("payments without the right keeps the delete rights", u"payments"_s, 3,
        {u"canDeleteTasks"_s, u"canDeleteMessages"_s}, u"SupplyDeptScreen(me@quilmo.local, 1 1 0 0)"_s);
    // Codes are compared with their case. "APPROVAL" is unknown, so its positive task id 15
    // decides and the task card opens.
    row("capitals: the task card", u"APPROVAL"_s, 15, {u"canManageFinance"_s}, taskCard(15));
    row("empty route with a task", QString(), 15, none, taskCard(15));
    // The other half of the fallback: an unknown or empty route with a task id of zero or less
    // ends at the department list.
    row("empty route without a task", QString(), 0, none, kDept);
    row("unknown route, negative task", u"whatever"_s, -2, none, kDept);
    // "chat" has no entry in this table. Toasts deal with it before the table is asked, as the
    // toast rows show.
    row("chat from the bell is just unknown", u"chat"_s, 12, none, taskCard(12));
    // No trimming either: one trailing space makes a known code unknown.
    row("a code with a trailing space", u"hr_tab "_s, 4, none, taskCard(4));
    row("a very long code", QString(5000, u'x'), 8, none, taskCard(8));
    row("task card: super-administrator may delete messages", u"desk"_s, 21, {u"superAdmin"_s},
        taskCard(21, true));
    // A super-administrator gets both delete rights, "1 1", while the other two digits stay 0.
    row("department list: super-administrator's delete rights only", u"desk"_s, 0, {u"superAdmin"_s},
        u"SupplyDeptScreen(me@quilmo.local, 1 1 0 0)"_s);
}

void TestNotificationRoutes::routeTable()
{
    QFETCH(QString, route);
    QFETCH(qint64, taskId);
    QFETCH(QStringList, rights);
    QFETCH(QString, pushed);
    openHost();
    openNotificationRoute(host, route, taskId, rightsOf(rights));
    // Depth is checked as well as the top screen, so a route that pushed two screens would fail
    // even if the last one were right.
    QCOMPARE(navigator->depth(), 2);
    QCOMPARE(describeScreen(navigator->top()), pushed);
}

void TestNotificationRoutes::toastClicks_data()
{
    QTest::addColumn<QStringList>("session");
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("taskId");
    QTest::addColumn<int>("chatId");
    QTest::addColumn<QString>("pushed");
    // Super-administrator and nothing else, so any further right seen in a description was derived
    // from that one.
    const QStringList admin{u"superAdmin"_s};
    // A super-administrator who may not delete messages: the messenger lets them manage groups only.
    QTest::newRow("message in chat 12")
        << admin << u"chat"_s << 0 << 12 << u"MessengerScreen(me@quilmo.local, 0 1, 12, 0)"_s;
    // "nothing" is the description expected when no screen was pushed.
    QTest::newRow("message without a chat") << admin << u"chat"_s << 0 << 0 << u"nothing"_s;
    // The chat id is unusable but the task id 5 is good. Were "chat" passed on to the table, the
    // card of task 5 would open; instead nothing does.
    QTest::newRow("chat never reaches the table") << admin << u"chat"_s << 5 << -1 << u"nothing"_s;
    QTest::newRow("a route with the session's rights")
        << QStringList{u"canManageFinance"_s} << u"approval"_s << 9 << 0 << kApproval;
    QTest::newRow("a route the session may not use") << QStringList{u"canDeleteTasks"_s} << u"payments"_s << 9
                                                     << 0 << u"SupplyDeptScreen(me@quilmo.local, 0 1 0 0)"_s;
}

void TestNotificationRoutes::toastClicks()
{
    QFETCH(QStringList, session);
    QFETCH(QString, route);
    QFETCH(int, taskId);
    QFETCH(int, chatId);
    QFETCH(QString, pushed);
    setSession(session);
    openHost();
    // Bound before the toast is shown, with the session already filled, since the rights are to
    // come from it.
    bindToastClicks(host);
    await(WinAlerts::toast(u"Заголовок"_s, u"Текст"_s, route, taskId, chatId));
    // The platform is new for each row, so index 0 is the toast just raised.
    alerts->click(0);
    // With no screen above the host a null pointer is described, which gives the "nothing" of the
    // rows above.
    QCOMPARE(describeScreen(navigator->depth() > 1 ? navigator->top() : nullptr), pushed);
}

void TestNotificationRoutes::toastClickAfterItsScreenWentOpensNothing()
{
    setSession({});
    openHost();
    auto *screen = new QWidget;
    navigator->push(screen);
    // Bound to the upper screen, not the host, so the click handler's context is the one that goes
    // away.
    bindToastClicks(screen);
    navigator->pop();
    QTRY_VERIFY(navigator->depth() == 1);
    // The test runs outside a normal event loop, where a deletion put off with deleteLater may not
    // happen by itself. This carries it out, so the click below really meets a destroyed screen.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The route would open a screen without any right, so a depth still at 1 afterwards cannot be
    // put down to missing rights.
    await(WinAlerts::toast(u"Заголовок"_s, u"Текст"_s, u"hr_memo"_s));
    alerts->click(0);
    QCOMPARE(navigator->depth(), 1);
}

void TestNotificationRoutes::appBellIsNothingWithoutALogin()
{
    AppSession::reset();
    QWidget context;
    QWidget *bell = appBell(&context);
    QCOMPARE(bell->parentWidget(), &context);
    QVERIFY(!qobject_cast<NotificationBell *>(bell));
    QCOMPARE(bell->maximumSize(), QSize(0, 0));
}

void TestNotificationRoutes::appBellOpensWithItsRights_data()
{
    QTest::addColumn<bool>("screensOwn");
    QTest::addColumn<QString>("opened");
    QTest::newRow("the session's") << false << kApproval;
    // The procurement board's bell: its delete flags, no approval right although the session has it.
    QTest::newRow("the screen's own") << true << u"SupplyDeptScreen(me@quilmo.local, 1 1 0 0)"_s;
}

void TestNotificationRoutes::appBellOpensWithItsRights()
{
    QFETCH(bool, screensOwn);
    QFETCH(QString, opened);
    // The session holds the right to approve in both rows. When the screen passes its own rights,
    // which lack it, the same notice must end at the department list.
    setSession({u"canManageFinance"_s});
    openHost();
    auto *row = new QHBoxLayout(host);
    RouteRights own;
    own.email = kEmail;
    own.canDeleteTasks = true;
    own.canDeleteMessages = true;
    // The cast doubles as a check that a real bell came back and not the empty widget given
    // without a login.
    auto *bell = qobject_cast<NotificationBell *>(screensOwn ? appBell(host, own) : appBell(host));
    QVERIFY(bell);
    row->addWidget(bell, 0, Qt::AlignTop | Qt::AlignRight);
    navigator->resize(800, 600);
    // The bell is clicked with the mouse further down, so the window has to be laid out and on
    // screen first.
    navigator->show();
    QVERIFY(QTest::qWaitForWindowExposed(navigator.get(), TestTime::ceilingMs()));
    // The count arrives from the server some time after the bell is built, hence the retrying
    // compare.
    QTRY_COMPARE(NotificationBell::TestSeam::unreadCount(*bell), 1);
    QCOMPARE(env.server.lastRequest(u"/notifications/count"_s)->queryValue(u"email"_s), kEmail);
    QTest::mouseClick(bell, Qt::LeftButton);
    // The list exists as soon as the click returns, but its tiles come with a second answer, so
    // the next line waits for them.
    QVERIFY(NotificationBell::TestSeam::dropdownList(*bell));
    QTRY_COMPARE(NotificationBell::TestSeam::dropdownList(*bell)->tiles().size(), 1);
    QTest::mouseClick(NotificationBell::TestSeam::dropdownList(*bell)->tiles().first(), Qt::LeftButton);
    // Waits for the push, and so makes sure that the description below is of the opened screen and
    // not of the host.
    QTRY_COMPARE(navigator->depth(), 2);
    QCOMPARE(describeScreen(navigator->top()), opened);
}

QTEST_MAIN(TestNotificationRoutes)
#include "tst_notification_routes.moc"
