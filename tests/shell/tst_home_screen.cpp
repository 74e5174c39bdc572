/*
 * Checks the home panel: which tiles a set of rights opens, how the column count and the unread
 * pill are worked out, and what clicks, logout, a changed name and a notification do to the screen
 * stack. The navigation tests put a HomeScreen on a Navigator, act on it as a user would and look
 * at the top and depth of the stack. Panel rights are passed to the screen, while session rights,
 * the unread counter and the desktop alert handler are statics shared by all tests. For that
 * reason tests begin with a fresh session where they need one and put back the other statics they
 * set. A local server answers the requests.
 */
#include "core/notifications/notif_list.h"
#include "core/notifications/notif_tile.h"
#include "core/notifications/notification_bell.h"
#include "core/notifications/notification_bell_seam.h"
#include "core/realtime/realtime.h"
#include "core/realtime/win_alerts.h"
#include "core/session/app_session.h"
#include "core/ui/navigator.h"
#include "core/ui/theme.h"
#include "messenger/messenger_screen.h"
#include "procurement/supply_screen.h"
#include "shell/home_panel.h"
#include "shell/home_screen.h"
#include "shell/login_screen.h"
#include "shell/messenger_panel.h"
#include "support/plain_text_check.h"
#include "support/test_env.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Defines the nested type that MessengerPanel declares. Being a member, it may call pillFor even
// where outside code may not, so the text can be checked without building a panel.
struct MessengerPanel::TestSeam
{
    static QString pillFor(int unread) { return MessengerPanel::pillFor(unread); }
};

namespace {

const QString kMessenger = u"МЕССЕНДЖЕР"_s;
const QString kSupply = u"СНАБЖЕНИЕ ЗАВОДА"_s;
const QString kProduction = u"ПРОИЗВОДСТВО"_s;
const QString kHr = u"КАДРЫ"_s;
const QString kService = u"СЕРВИСНЫЙ ОТДЕЛ"_s;
const QString kLogistics = u"ЛОГИСТИКА"_s;
const QString kFinance = u"ФИНАНСЫ"_s;
const QString kSettings = u"НАСТРОЙКИ"_s;
const QString kAccount = u"МОЙ АККАУНТ"_s;
const QString kAbout = u"О ПРОГРАММЕ"_s;

// The rights of one row: names of HomeRights flags and of session flags that are set.
struct Rights
{
    QStringList panel;
    QStringList session;
};

// Builds panel rights from flag names, so that a data row can list just the flags it sets.
HomeRights homeRights(const QStringList &names)
{
    HomeRights rights;
    // The table holds addresses of fields in the local rights object; writing through them changes
    // the very object that is returned.
    const QHash<QString, bool *> flags{
        {u"canViewSupply"_s, &rights.canViewSupply},
        {u"canViewProd"_s, &rights.canViewProd},
        {u"canViewHr"_s, &rights.canViewHr},
        {u"canViewFinance"_s, &rights.canViewFinance},
        {u"canViewSettings"_s, &rights.canViewSettings},
        {u"superAdmin"_s, &rights.superAdmin},
        {u"canDeleteMessages"_s, &rights.canDeleteMessages},
        {u"canManageGroups"_s, &rights.canManageGroups},
        {u"canManageSupply"_s, &rights.canManageSupply},
        {u"canManageFinance"_s, &rights.canManageFinance},
    };
    // Each name must be a key of the table, because value() gives a null pointer for an unknown
    // one and it is dereferenced at once. A new flag needs an entry above before a row can use it.
    for (const QString &name : names)
        *flags.value(name) = true;
    return rights;
}

void setSession(const QStringList &names)
{
    // The reset comes first so that flags set by an earlier row or test do not add to this one's.
    AppSession::reset();
    AppSession::email = u"user@quilmo.local"_s;
    const QHash<QString, bool *> flags{{u"canViewService"_s, &AppSession::canViewService},
                                       {u"canLogisticsView"_s, &AppSession::canLogisticsView},
                                       {u"canLogistics"_s, &AppSession::canLogistics},
                                       {u"superAdmin"_s, &AppSession::superAdmin}};
    // As in homeRights, a name has to be in the table. The table holds the session flags these
    // tests use, not necessarily every flag a session has.
    for (const QString &name : names)
        *flags.value(name) = true;
}

// Keeps the order of the tiles, so comparing the result with an expected list checks the
// arrangement as well as the choice.
QStringList titles(const HomeScreen &screen)
{
    QStringList result;
    for (const HomePanel *tile : screen.tiles())
        result << tile->title();
    return result;
}

} // namespace

class TestHomeScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void tilesFollowRights_data();
    void tilesFollowRights();
    void columnsByWidth_data();
    void columnsByWidth();
    void pillText_data();
    void pillText();
    void messengerTileOpensWithRightsAndRefreshesOnReturn();
    void tileClickPushesItsScreen();
    void logoutStopsTheBusAndShowsLogin();
    void logoutTakesTheWholeStack();
    void shownNameIsPlainText();
    void shownNameFollowsASavedName();
    void bellOpensRoutesWithThePanelsRights();
    void grabAt1280x800();

private:
    TestEnv env; // no test here waits for a time-out: the usual cap, which a loaded machine meets
};

void TestHomeScreen::initTestCase()
{
    Theme::apply(*qApp);
    Realtime::setIntervals({50ms, 40s, 20ms});
    // Standing answers for the whole run. Zero counts keep the pill and the bell empty unless a
    // test says otherwise, and logout needs the offline answer.
    env.server.on("GET", u"/chats/unread"_s, Answer::json(QJsonObject{{u"totalUnread"_s, 0}}));
    env.server.on("GET", u"/notifications/count"_s, Answer::json(QJsonObject{{u"unread"_s, 0}}));
    env.server.on("POST", u"/presence/ping"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    env.server.on("POST", u"/presence/offline"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
}

void TestHomeScreen::tilesFollowRights_data()
{
    QTest::addColumn<QStringList>("panel");
    QTest::addColumn<QStringList>("session");
    QTest::addColumn<QStringList>("expected");
    // The tiles that need no right. They frame every expected list: the messenger comes first, the
    // account and the program information come last.
    const QStringList always{kMessenger, kAccount, kAbout};
    QTest::newRow("no rights") << QStringList{} << QStringList{} << always;
    QTest::newRow("super-administrator alone (panel and session)")
        << QStringList{u"superAdmin"_s} << QStringList{u"superAdmin"_s}
        << QStringList{kMessenger, kSupply,  kProduction, kHr,      kService,
                       kLogistics, kFinance, kSettings,   kAccount, kAbout};
    // Super-administrator exists twice, and the two halves open different tiles. The panel's flag
    // adds six (supply, production, HR, service, finance, settings) and gives 9 with the three
    // constant ones; the session's flag adds logistics and gives 4. Both together make the 10 of
    // the row above.
    QTest::newRow("panel super-administrator without the session's: no logistics")
        << QStringList{u"superAdmin"_s} << QStringList{}
        << QStringList{kMessenger, kSupply,   kProduction, kHr,   kService,
                       kFinance,   kSettings, kAccount,    kAbout};
    QTest::newRow("session super-administrator alone: logistics only")
        << QStringList{} << QStringList{u"superAdmin"_s}
        << QStringList{kMessenger, kLogistics, kAccount, kAbout};
    QTest::newRow("logistics view alone") << QStringList{} << QStringList{u"canLogisticsView"_s}
                                          << QStringList{kMessenger, kLogistics, kAccount, kAbout};
    QTest::newRow("logistician alone") << QStringList{} << QStringList{u"canLogistics"_s}
                                       << QStringList{kMessenger, kLogistics, kAccount, kAbout};
    // Service has its own flag in the session, although the panel's super-administrator opens the
    // tile too.
    QTest::newRow("service") << QStringList{} << QStringList{u"canViewService"_s}
                             << QStringList{kMessenger, kService, kAccount, kAbout};
    QTest::newRow("supply") << QStringList{u"canViewSupply"_s} << QStringList{}
                            << QStringList{kMessenger, kSupply, kAccount, kAbout};
    // The right to manage does not imply the right to view, and the tile depends on viewing.
    QTest::newRow("managing supply opens no tile")
        << QStringList{u"canManageSupply"_s} << QStringList{} << always;
    QTest::newRow("production and HR") << QStringList{u"canViewProd"_s, u"canViewHr"_s} << QStringList{}
                                       << QStringList{kMessenger, kProduction, kHr, kAccount, kAbout};
    QTest::newRow("finance and settings")
        << QStringList{u"canViewFinance"_s, u"canViewSettings"_s} << QStringList{}
        << QStringList{kMessenger, kFinance, kSettings, kAccount, kAbout};
}

void TestHomeScreen::tilesFollowRights()
{
    QFETCH(QStringList, panel);
    QFETCH(QStringList, session);
    QFETCH(QStringList, expected);
    setSession(session);
    // The session must be set before the screen is built, as the tiles depend on both sources of
    // rights.
    const HomeScreen screen(u"user@quilmo.local"_s, homeRights(panel));
    QCOMPARE(titles(screen), expected);
}

void TestHomeScreen::columnsByWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    // The rows sit on both sides of each limit: above 1500 there are four columns, from 1101 to
    // 1500 three, at 1100 and below two. A width of 600 still gets two, not one.
    QTest::newRow("1501") << 1501 << 4;
    QTest::newRow("1500") << 1500 << 3;
    QTest::newRow("1101") << 1101 << 3;
    QTest::newRow("1100") << 1100 << 2;
    QTest::newRow("600") << 600 << 2;
}

void TestHomeScreen::columnsByWidth()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    QCOMPARE(HomeScreen::columnsFor(width), columns);
}

void TestHomeScreen::pillText_data()
{
    QTest::addColumn<int>("unread");
    QTest::addColumn<QString>("pill");
    // Zero gives an empty text rather than "0". Numbers up to 99 are shown as they are, and 100 is
    // the first to turn into "99+".
    QTest::newRow("0") << 0 << QString();
    QTest::newRow("1") << 1 << u"1"_s;
    QTest::newRow("99") << 99 << u"99"_s;
    QTest::newRow("100") << 100 << u"99+"_s;
}

void TestHomeScreen::pillText()
{
    QFETCH(int, unread);
    QFETCH(QString, pill);
    QCOMPARE(MessengerPanel::TestSeam::pillFor(unread), pill);
}

void TestHomeScreen::messengerTileOpensWithRightsAndRefreshesOnReturn()
{
    setSession({});
    Realtime::start(AppSession::email);
    // Waits for the request made by the start itself. Without this the later totals of 2 and 3
    // could not be put down to showing the panel and to returning to it.
    QTRY_COMPARE(env.server.requestsTo(u"/chats/unread"_s).size(), 1);
    Navigator navigator;
    auto *home = new HomeScreen(AppSession::email, homeRights({u"superAdmin"_s}));
    navigator.push(home);
    navigator.resize(1280, 800);
    navigator.show();
    // Shown: the tile asks for fresh counts (counted by the messages' count: the panel's bell asks for the
    // notifications' count on its own).
    QTRY_COMPARE(env.server.requestsTo(u"/chats/unread"_s).size(), 2);

    QTest::mouseClick(home->tiles().first(), Qt::LeftButton);
    auto *messenger = qobject_cast<MessengerScreen *>(navigator.top());
    QVERIFY(messenger);
    QCOMPARE(messenger->email, AppSession::email);
    // Neither right is named in the panel's rights and the session has none, so both come from the
    // panel's super-administrator flag.
    QVERIFY(messenger->canDeleteMessages);
    QVERIFY(messenger->canManageGroups);
    QCOMPARE(messenger->openChatId, 0);
    QVERIFY(!messenger->standalone);

    // Popping the messenger shows the panel again, which must ask for fresh counts, as the user
    // may have read messages meanwhile.
    navigator.pop();
    QTRY_COMPARE(env.server.requestsTo(u"/chats/unread"_s).size(), 3);
    // The bus is stopped and waited for before the requests are cleared; in the other order a late
    // request could slip into the counts of a later test.
    await(Realtime::stop());
    env.server.clearRequests();
}

void TestHomeScreen::tileClickPushesItsScreen()
{
    setSession({u"canLogistics"_s});
    Navigator navigator;
    auto *home = new HomeScreen(AppSession::email, homeRights({}));
    navigator.push(home);
    navigator.resize(1280, 800);
    navigator.show();
    // With logistics as the one extra right, its tile stands at index 1, right after the
    // messenger. The title is checked first so that a changed order fails here and not as a wrong
    // screen below.
    QCOMPARE(home->tiles().at(1)->title(), kLogistics);
    QTest::mouseClick(home->tiles().at(1), Qt::LeftButton);
    QCOMPARE(navigator.depth(), 2);
    // Compares the class name held by the meta-object, which spares the test the header of that
    // screen.
    QCOMPARE(navigator.top()->metaObject()->className(), "LogisticsScreen");
}

void TestHomeScreen::logoutStopsTheBusAndShowsLogin()
{
    setSession({});
    Realtime::start(AppSession::email);
    Navigator navigator;
    navigator.push(new HomeScreen(AppSession::email, homeRights({})));
    navigator.show();
    // The button is found by its object name, so renaming it in the panel breaks the logout tests.
    auto *logout = navigator.top()->findChild<QToolButton *>(u"logout"_s);
    QVERIFY(logout);
    QCOMPARE(logout->toolTip(), u"Выйти"_s);
    logout->click();
    // Login does not appear within the click: the server is told first, hence the wait. A depth of
    // 1 then shows that the login screen replaced the panel and did not land on top of it, so
    // there is no way back to it.
    QTRY_VERIFY(qobject_cast<LoginScreen *>(navigator.top()));
    QCOMPARE(navigator.depth(), 1);
    QVERIFY(env.server.lastRequest(u"/presence/offline"_s));
    QCOMPARE(Realtime::msgUnread.value(), 0);
}

void TestHomeScreen::logoutTakesTheWholeStack()
{
    // While the server is told the user left, the tiles take no click, and a screen that still got on the
    // stack (a notification's route) goes with the panel.
    env.server.on("POST", u"/presence/offline"_s, Answer::json(QJsonObject{{u"ok"_s, true}}).after(200ms));
    setSession({u"canLogistics"_s});
    Realtime::start(AppSession::email);
    Navigator navigator;
    auto *home = new HomeScreen(AppSession::email, homeRights({}));
    navigator.push(home);
    navigator.resize(1280, 800);
    navigator.show();
    home->findChild<QToolButton *>(u"logout"_s)->click();
    // Falls within the 200 ms that the offline answer is held back. In an ordinary session this
    // click would push the logistics screen and make the depth 2, as tileClickPushesItsScreen
    // shows.
    QTest::mouseClick(home->tiles().at(1), Qt::LeftButton);
    QCOMPARE(navigator.depth(), 1);
    // QPointer turns null once the widget is deleted, which lets the test tell a screen that was
    // destroyed from one that was merely taken off the stack.
    QPointer<QWidget> opened = new QWidget;
    navigator.push(opened);
    QTRY_VERIFY(qobject_cast<LoginScreen *>(navigator.top()));
    QCOMPARE(navigator.depth(), 1);
    // Waits, because the deletion may come after the login screen is already on top.
    QTRY_VERIFY(!opened);
    // Puts the prompt answer back, since the delayed one would stay with the server for the tests
    // that follow.
    env.server.on("POST", u"/presence/offline"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
}

void TestHomeScreen::shownNameIsPlainText()
{
    setSession({});
    // A QLabel guesses the text format by default and would render tags in a name; the panel has
    // to show them as typed characters. With a display name set, shownName() returns it, so the
    // check looks for the marked-up text itself.
    AppSession::displayName = markupText();
    HomeScreen home(AppSession::email, homeRights({}));
    QVERIFY(showsLiterally(&home, AppSession::shownName()));
    AppSession::displayName.clear();
}

// A name saved on a screen above the panel (the own account) is the one the panel shows on return.
void TestHomeScreen::shownNameFollowsASavedName()
{
    setSession({});
    Navigator navigator;
    auto *home = new HomeScreen(AppSession::email, homeRights({}));
    navigator.push(home);
    navigator.resize(1280, 800);
    navigator.show();
    auto *name = home->findChild<QLabel *>(u"shownName"_s);
    QCOMPARE(name->text(), AppSession::shownName());
    // An empty widget stands in for the account screen. The name changes while the panel is
    // covered, so the label can catch up when the pop shows the panel again.
    navigator.push(new QWidget);
    AppSession::displayName = u"Инна Смирнова"_s;
    navigator.pop();
    QTRY_COMPARE(name->text(), u"Инна Смирнова"_s);
    AppSession::displayName.clear();
}

void TestHomeScreen::bellOpensRoutesWithThePanelsRights()
{
    // The session may not approve payments; the panel's own rights say it may.
    setSession({});
    env.server.on("GET", u"/notifications"_s,
                  Answer::json(QJsonObject{
                      {u"ok"_s, true},
                      {u"items"_s, QJsonArray{QJsonObject{
                                       {u"id"_s, 1}, {u"taskId"_s, 40}, {u"route"_s, u"approval"_s}}}}}));
    env.server.on("POST", u"/notifications/read"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    // Emptied first, so that finding a handler below proves this panel installed it and not one
    // from an earlier test.
    WinAlerts::onClick = nullptr;
    Navigator navigator;
    navigator.push(new HomeScreen(AppSession::email, homeRights({u"canManageFinance"_s})));
    navigator.resize(1280, 800);
    navigator.show();
    QVERIFY(QTest::qWaitForWindowExposed(&navigator, TestTime::ceilingMs()));
    // From the panel's first frame a desktop notification's click opens its screen.
    QTRY_VERIFY(WinAlerts::onClick);

    auto *bell = navigator.top()->findChild<NotificationBell *>();
    QVERIFY(bell);
    QTest::mouseClick(bell, Qt::LeftButton);
    // The dropdown fills from the server's answer after the click, so the tile must be waited for
    // before it can be clicked. The answer above holds one item.
    QTRY_COMPARE(NotificationBell::TestSeam::dropdownList(*bell)->tiles().size(), 1);
    QTest::mouseClick(NotificationBell::TestSeam::dropdownList(*bell)->tiles().first(), Qt::LeftButton);
    QTRY_COMPARE(navigator.depth(), 2);
    auto *grid = qobject_cast<SupplyScreen *>(navigator.top());
    QVERIFY(grid);
    // The route "approval" opens the supply grid in its approval mode thanks to canManageFinance.
    // That right does not let the user manage the grid, so canManage stays false.
    QCOMPARE(grid->mode, SupplyMode::approval);
    QVERIFY(!grid->canManage);
    // The handler is a static and would otherwise outlast the navigator, which goes at the end of
    // this test.
    WinAlerts::onClick = nullptr;
}

void TestHomeScreen::grabAt1280x800()
{
    setSession({u"superAdmin"_s});
    AppSession::displayName = u"Анна Смирнова"_s;
    // Set directly, without starting the bus, so that the picture has a pill to show.
    Realtime::msgUnread.set(7);
    Navigator navigator;
    auto *home = new HomeScreen(AppSession::email, homeRights({u"superAdmin"_s}));
    navigator.push(home);
    navigator.resize(1280, 800);
    navigator.show();
    // Pointer movement is meaningful once the window is on screen, so the hover check waits for
    // that.
    QVERIFY(QTest::qWaitForWindowExposed(&navigator, TestTime::ceilingMs()));
    // A full super-administrator has supply at index 1 and production at index 2. Hovering the
    // first must leave its neighbour alone.
    HomePanel *supply = home->tiles().at(1);
    QTest::mouseMove(supply, supply->rect().center());
    QTRY_VERIFY(supply->hovered());
    QVERIFY(!home->tiles().at(2)->hovered());
    // Names the file for the picture. Without the variable nothing is written, and the test still
    // checks the hover.
    const QString path = qEnvironmentVariable("QUILMO_GRAB");
    if (!path.isEmpty())
        navigator.grab().save(path);
    // The counter is shared by the whole process, and a leftover 7 would show up on panels built
    // later.
    Realtime::msgUnread.set(0);
}

QTEST_MAIN(TestHomeScreen)
#include "tst_home_screen.moc"
