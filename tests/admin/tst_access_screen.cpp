/*
 * Runs a real AccessScreen against a local server with scripted answers, and checks both what the
 * user sees and what was sent. init() restores the shared users, queued answers and session before
 * each test; the server's handlers read those members when a request comes, so a test can change
 * what is "stored" in the middle of its run. open() shows the screen, which reads the users, and
 * select() waits for that list before it opens a user's panel, so the two go in that order. The
 * switches are painted by one widget, so the seams at the top give their state and the points to
 * click. Answers can be held or cut short, which lets the tests look at a change while it is out,
 * after it is refused, and after its screen is gone.
 */
#include "admin/access_screen.h"
#include "admin/rights_list.h"
#include "admin/rights_panel.h"
#include "admin/tab_depts_block.h"
#include "admin/user_admin_blocks.h"
#include "core/net/action.h"
#include "core/records/app_user.h"
#include "core/session/app_session.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/message_bars.h"
#include "core/ui/theme.h"
#include "support/answers_taken.h"
#include "support/failure_modes.h"
#include "support/shown_dialogs.h"
#include "support/shown_toast.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QCheckBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;
using Request = LocalServer::Request;

// What each painted switch shows, as the tests read it.
struct RightsList::TestSeam
{
    // An unknown key reads as off. The contains() check comes first because value() would give a
    // default index for a missing key, and at() would then read some other row.
    static bool isOn(const RightsList &list, const QString &key)
    {
        return list.m_index.contains(key) && list.m_switches.at(list.m_index.value(key)).on;
    }
    // Reads the enabled flag apart from the on flag: a right can be shown on and still be locked,
    // as when the user's login is off.
    static bool isSwitchEnabled(const RightsList &list, const QString &key)
    {
        return list.m_index.contains(key) && list.m_switches.at(list.m_index.value(key)).enabled;
    }
    // The line under a switch's title: its note when it has one, else its hint.
    static QString shownHint(const RightsList &list, const QString &key)
    {
        // The same guard as in the readers above; an unknown key gives an empty string. A note
        // hides the hint, so a test can tell from this one line whether a switch is blocked and
        // why.
        if (!list.m_index.contains(key))
            return {};
        const Switch &row = list.m_switches.at(list.m_index.value(key));
        return row.note.isEmpty() ? row.hint : row.note;
    }
    // The centre of a switch, where a click switches it; (-1, -1) for an unknown key.
    static QPoint switchPoint(const RightsList &list, const QString &key) { return list.switchPoint(key); }
    // The switch that has the keyboard focus while the list has it; empty when none.
    static QString focusedKey(const RightsList &list)
    {
        // The focused index is kept apart from the widget's own focus, so both are asked: without
        // hasFocus() a remembered row would pass for a focused one, and without the range check
        // at() would get a negative index.
        return list.hasFocus() && list.m_focused >= 0 ? list.m_switches.at(list.m_focused).key : QString();
    }
};

// As a nested type it can reach the screen's private members, so the class needs no public
// function that serves the tests alone.
struct AccessScreen::TestSeam
{
    // Handing the text through spares departmentReadFails a copy of the sentence that would have
    // to follow each change of its wording.
    static QString loadFailedText() { return AccessScreen::loadFailedText(); }
};

using RightsSeam = RightsList::TestSeam;

// QTest's data tables keep their cells as QVariant, so Answer needs a metatype before addColumn
// and QFETCH can use it. The macro specialises a global template and therefore stands outside the
// unnamed namespace.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

// The capitals differ from the stored administrator's e-mail on purpose: administrationBlocks
// needs the screen to know the acting user in other letters, while oneDepartmentChangeAtATime
// expects the e-mail to be sent exactly as written here.
const auto kAdmin = u"Admin@Quilmo.local"_s;
const auto kCantChange = u"Не удалось изменить право."_s;
const auto kSuperRefused = u"Нельзя менять права супер-администратора."_s;

// Builds one entry of the users' answer. The name is split at its first blank: "Олег Петров" gives
// first_name "Олег" and last_name "Петров", and a one-word name such as "A" leaves last_name
// empty.
QJsonObject user(const QString &id, const QString &email, const QString &name, bool allowed,
                 const QStringList &rights = {}, bool super = false)
{
    QJsonObject entry{{u"id"_s, id},
                      {u"email"_s, email},
                      {u"real_name"_s, name},
                      {u"allowed"_s, allowed},
                      {u"is_super"_s, super},
                      {u"first_name"_s, name.section(u' ', 0, 0)},
                      {u"last_name"_s, name.section(u' ', 1)}};
    // A granted right is a key with true; a right not granted has no key at all, so the panel has
    // to show a missing key as off.
    for (const QString &right : rights)
        entry.insert(right, true);
    return entry;
}

// Switches as the user does: a click on the painted switch.
void click(RightsPanel *panel, const QString &key)
{
    // The click goes through the list's own mouse handling, so the refusal of a disabled switch is
    // exercised too; calling a setter would step round it.
    RightsList *rights = panel->rights();
    QTest::mouseClick(rights, Qt::LeftButton, {}, RightsSeam::switchPoint(*rights, key));
}

bool isOn(RightsPanel *panel, const QString &key)
{
    return RightsSeam::isOn(*panel->rights(), key);
}

bool isEnabled(RightsPanel *panel, const QString &key)
{
    return RightsSeam::isSwitchEnabled(*panel->rights(), key);
}

} // namespace

// Holds the scripted server state beside the tests. Tests change it through the members below
// instead of replacing handlers where they can, and init() undoes that before the next one runs.
class TestAccessScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void listFailures_data();
    void listFailures();
    void failedRefreshKeepsTheUsers_data();
    void failedRefreshKeepsTheUsers();
    void refreshShowsTheStoredUserInThePanel();
    void searchAndSummary_data();
    void searchAndSummary();
    void doubleClickSelectsSingleClickDoesNot();
    void superAdministratorLocked_data();
    void superAdministratorLocked();
    void loginOffDisablesTheRights();
    void keyboardWalksTheSwitches();
    void administrationBlocks();
    void cascadeShownThenStoredValuesReadBack();
    void refusedChangeRollsBack_data();
    void refusedChangeRollsBack();
    void refusedChangeKeepsALaterOne();
    void loginRefusedReturns();
    void closedBeforeTheAnswer();
    void droppedChangeSettlesAsStored();
    void reopenedScreenStartsNothingWhileOut();
    void passwordCheckAndSend();
    void passwordOutOnAReopenedScreen();
    void clickedButtonKeepsThePanelInPlace();
    void passwordToasts_data();
    void passwordToasts();
    void nameSaved_data();
    void nameSaved();
    void deletion_data();
    void deletion();
    void lateDepartmentAnswerDropped();
    void oneDepartmentChangeAtATime();
    void departmentReadFails_data();
    void departmentReadFails();

private:
    AccessScreen *open(bool isSuper = true);
    // Gives null when the list does not show in time or has no such user, so a caller checks the
    // pointer where a plain failure is better than a crash.
    RightsPanel *select(AccessScreen *screen, const QString &email);
    // Counts from the last clearRequests(), which init() calls, and keeps the order of sending;
    // the tests compare both.
    QList<Request> setRequests() const { return env.server.requestsTo(u"/access/set"_s); }

    TestEnv env;
    QJsonArray m_users;
    QList<Answer> m_setAnswers; // the next answers of /access/set, then ok
    // Keyed by the e-mail of the user whose departments are asked for. An e-mail with no entry
    // gets an ok answer with an empty list, which means a person who keeps no time sheet.
    QHash<QString, Answer> m_tabRights;
    Answer m_tabSet;
    // Declared after env, so it is destroyed before the server that its requests go to. cleanup()
    // normally empties it earlier.
    std::unique_ptr<AccessScreen> m_screen;
};

// The theme belongs to the application, so once is enough for the whole run. departmentReadFails
// compares a label's colour with the theme's error colour.
void TestAccessScreen::initTestCase()
{
    Theme::apply(*qApp);
}

// Runs before each test and each data row. The server and AppSession outlive a single test, so the
// request log, the session and the handlers are set afresh here.
void TestAccessScreen::init()
{
    // The tests compare exact request counts, which would include the requests of the test before
    // without this.
    env.server.clearRequests();
    AppSession::reset();
    AppSession::email = kAdmin;
    AppSession::superAdmin = true;
    // The order and the flags are relied on: the buyer is entry 1 here and row 1 in the list, and
    // three of the four may log in, which gives the summary "3 из 4". The master has the
    // time-sheet right but no login, and entries 1 and 4 of the ids are super administrators.
    m_users = QJsonArray{
        user(u"1"_s, u"admin@quilmo.local"_s, u"Ирина Смирнова"_s, true, {u"can_view_settings"_s}, true),
        user(u"2"_s, u"buyer@quilmo.local"_s, u"Олег Петров"_s, true, {u"can_view_supply"_s}),
        user(u"3"_s, u"master@zavod.ru"_s, u"Сергей Ковалёв"_s, false, {u"can_hr_tab"_s}),
        user(u"4"_s, u"boss@quilmo.local"_s, u"Виктор Андреев"_s, true, {u"can_hr_tab"_s}, true),
    };
    m_setAnswers.clear();
    m_tabRights.clear();
    m_tabSet = Answer::json(QJsonObject{{u"ok"_s, true}});
    // m_users is read when the request comes, not when the handler is set, so a test changes the
    // stored users by assigning to the member and the next read shows it.
    env.server.on("POST", u"/access/users"_s, [this](const Request &) {
        return Answer::json(QJsonObject{{u"ok"_s, true}, {u"users"_s, m_users}});
    });
    // Each request takes one queued answer from the front; with the queue empty the change is
    // accepted. Accepting does not touch m_users: a test that expects a later read to show the
    // change stores it there itself.
    env.server.on("POST", u"/access/set"_s, [this](const Request &) {
        return m_setAnswers.isEmpty() ? Answer::json(QJsonObject{{u"ok"_s, true}}) : m_setAnswers.takeFirst();
    });
    // One department has a people count and the other has none, so the tick's label is built from
    // both forms; lateDepartmentAnswerDropped checks the one with the count.
    env.server.on("GET", u"/hr/depts"_s, [](const Request &) {
        return Answer::json(QJsonObject{
            {u"ok"_s, true},
            {u"depts"_s, QJsonArray{QJsonObject{{u"name"_s, u"Сварочный участок"_s}, {u"people"_s, 1}},
                                    QJsonObject{{u"name"_s, u"Сборочный участок"_s}}}}});
    });
    env.server.on("GET", u"/hr/tab/rights"_s, [this](const Request &r) {
        return m_tabRights.value(r.queryValue(u"email"_s),
                                 Answer::json(QJsonObject{{u"ok"_s, true}, {u"depts"_s, QJsonArray{}}}));
    });
    // The member is looked up on each request, so a test can set m_tabSet after the screen is
    // already open.
    env.server.on("POST", u"/hr/tab/rights/set"_s, [this](const Request &) { return m_tabSet; });
    // These accept without storing anything. Tests that care about the answer or about what a
    // later read shows put their own handler in place of the default.
    for (const QString path : {u"/admin/user/name"_s, u"/account/set-password"_s, u"/admin/user/delete"_s})
        env.server.on("POST", path, Answer::json(QJsonObject{{u"ok"_s, true}}));
}

// The screen goes first, through its owner: were it still alive, the loop below would mark it for
// deletion while m_screen also owns it, and it would be deleted twice.
void TestAccessScreen::cleanup()
{
    m_screen.reset();
    // Sweeps up other top-level windows, such as a question left open by a test that failed
    // halfway, so that the next test does not find them.
    for (QWidget *widget : QApplication::topLevelWidgets())
        widget->deleteLater();
    // deleteLater() acts only when its event is delivered, and no event loop is sure to run
    // between two tests, so the deletions are carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Replaces the screen of an earlier call. The new one is built before the old one is destroyed,
// because the assignment lets go of the old pointer last; a test that needs the old screen gone
// first resets m_screen itself.
AccessScreen *TestAccessScreen::open(bool isSuper)
{
    m_screen = std::make_unique<AccessScreen>(kAdmin, isSuper);
    // A fixed size makes the geometry checks repeatable: at this height the panel is taller than
    // its view, which clickedButtonKeepsThePanelInPlace requires.
    m_screen->resize(1200, 800);
    m_screen->show();
    return m_screen.get();
}

// Finds the user by the exact e-mail, letter case included, and opens the panel. It sends the
// list's double-click signal directly, so it needs no exposed window and no scrolling to the row;
// doubleClickSelectsSingleClickDoesNot covers the real mouse.
RightsPanel *TestAccessScreen::select(AccessScreen *screen, const QString &email)
{
    auto *list = screen->findChild<QListView *>(u"users"_s);
    // The users come with an asynchronous answer, so both the list and its first rows are waited
    // for. A failed read keeps the list hidden and ends here after the ceiling.
    if (!QTest::qWaitFor([list] { return list->isVisible() && list->model()->rowCount() > 0; },
                         TestTime::ceilingMs()))
        return nullptr;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (!list->model()->data(index).toString().isEmpty() &&
            static_cast<AccessUserModel *>(list->model())->user(row)->email == email) {
            emit list->doubleClicked(index);
            // The panel is looked up straight after the signal, which requires the screen to build
            // it within the signal's call.
            return screen->findChild<RightsPanel *>();
        }
    }
    return nullptr;
}

// The 403 row carries a body that would read as a good, empty list, so the status alone has to
// make it a refusal.
void TestAccessScreen::listFailures_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("said");
    // Each failure says what became of the read, with «Повторить»; only a refusal for want of the right is
    // said as such.
    QTest::newRow("403") << Answer::json(QJsonObject{{u"ok"_s, true}, {u"users"_s, QJsonArray{}}}, 403)
                         << u"Нет права на настройку доступов."_s;
    QTest::newRow("ok false") << Answer::json(QJsonObject{{u"ok"_s, false}})
                              << failedListText(Api::FailureKind::Refused);
    // One good user stands before the number 5: a single entry that does not read makes the whole
    // list unreadable, rather than showing the users that do.
    QTest::newRow("a bad entry") << Answer::json(QJsonObject{
                                        {u"ok"_s, true},
                                        {u"users"_s, QJsonArray{user(u"1"_s, u"a@q"_s, u"A"_s, true), 5}}})
                                 << failedListText(Api::FailureKind::Unreadable);
    QTest::newRow("not an array") << Answer::json(QJsonObject{{u"ok"_s, true}, {u"users"_s, u"all"_s}})
                                  << failedListText(Api::FailureKind::Unreadable);
    // The connection ends without an answer, which has its own sentence, apart from a server that
    // answered badly.
    QTest::newRow("no answer") << Answer::cutShort({}) << failedListText(Api::FailureKind::NoAnswer);
}

// The failing handler is set before open(), since the screen asks for the users on opening. The
// handler is then replaced by one that answers well, so the click on the retry button proves a
// second request was made.
void TestAccessScreen::listFailures()
{
    QFETCH(Answer, answer);
    QFETCH(QString, said);
    env.server.on("POST", u"/access/users"_s, answer);
    AccessScreen *screen = open();
    auto *error = screen->findChild<QLabel *>(u"error"_s);
    QTRY_VERIFY(error->isVisible());
    QCOMPARE(error->text(), said);
    QVERIFY(!screen->findChild<QListView *>(u"users"_s)->isVisible());
    // «Повторить» reads the list again, and shows it once it reads.
    env.server.on("POST", u"/access/users"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true},
                                           {u"users"_s, QJsonArray{user(u"1"_s, u"a@q"_s, u"A"_s, true)}}}));
    auto *retry = screen->findChild<QPushButton *>(u"retry"_s);
    QVERIFY(retry && retry->isVisible());
    retry->click();
    QTRY_VERIFY(screen->findChild<QListView *>(u"users"_s)->isVisible());
}

// Tells a server that answered with an error from a connection that was lost. The server's own
// word "boom" must not reach the user.
void TestAccessScreen::failedRefreshKeepsTheUsers_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("said");
    QTest::newRow("refused") << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"boom"_s}}, 500)
                             << u"Не удалось обновить: сервер ответил ошибкой."_s;
    QTest::newRow("dropped") << Answer::cutShort({}) << u"Не удалось обновить: нет связи с сервером."_s;
}

// «Обновить» that fails leaves the users and the open panel as they were, and says so over them.
void TestAccessScreen::failedRefreshKeepsTheUsers()
{
    QFETCH(Answer, answer);
    QFETCH(QString, said);
    AccessScreen *screen = open();
    RightsPanel *panel = select(screen, u"buyer@quilmo.local"_s);
    QVERIFY(panel);
    auto *list = screen->findChild<QListView *>(u"users"_s);
    // Set after select(), so the first read succeeds and only the refresh fails; otherwise there
    // would be no users to keep.
    env.server.on("POST", u"/access/users"_s, answer);
    screen->findChild<QPushButton *>(u"refresh"_s)->click();
    QTRY_VERIFY(MessageBars::of(screen).current());
    QCOMPARE(MessageBars::of(screen).current()->message(), said);
    QVERIFY(list->isVisible());
    QCOMPARE(list->model()->rowCount(), 4);
    QCOMPARE(screen->findChild<QLabel *>(u"summary"_s)->text(), u"Разрешён вход: 3 из 4"_s);
    // The same pointer means the panel was left standing, not closed and built again with the
    // user's unsent input gone.
    QCOMPARE(screen->findChild<RightsPanel *>(), panel);
    QVERIFY(!screen->findChild<QLabel *>(u"error"_s)->isVisible());
}

// A right or a name changed on the server (by a change stored after this screen gave up on it, or by another
// administrator) shows in the open panel after «Обновить», as it shows in the user's list row.
void TestAccessScreen::refreshShowsTheStoredUserInThePanel()
{
    AccessScreen *screen = open();
    RightsPanel *panel = select(screen, u"buyer@quilmo.local"_s);
    QVERIFY(panel);
    QVERIFY(isOn(panel, u"can_view_supply"_s));
    // Both the family name and the right are replaced, so the check covers a right that has to
    // appear, one that has to go, and the name.
    m_users[1] = user(u"2"_s, u"buyer@quilmo.local"_s, u"Олег Сидоров"_s, true, {u"can_view_reports"_s});
    screen->findChild<QPushButton *>(u"refresh"_s)->click();
    QTRY_VERIFY(isOn(panel, u"can_view_reports"_s));
    QVERIFY(!isOn(panel, u"can_view_supply"_s));
    // The open panel takes the new values in place; it is not exchanged for another.
    QCOMPARE(screen->findChild<RightsPanel *>(), panel);
    const QList<QLabel *> labels = panel->findChildren<QLabel *>();
    // Looks for the family name in any of the panel's labels, so the check does not hang on which
    // label shows it.
    QVERIFY(std::any_of(labels.cbegin(), labels.cend(),
                        [](const QLabel *label) { return label->text().contains(u"Сидоров"_s); }));
}

// The query is matched as typed, without regard to letter case. " пет" finds the buyer because
// "Олег Петров" has a blank before the second word, while " олег" finds nobody: no blank stands
// before that name, and the query's own blank counts.
void TestAccessScreen::searchAndSummary_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("empty") << QString() << QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s};
    QTest::newRow("capitals") << u"ОЛЕГ"_s << QStringList{u"2"_s};
    QTest::newRow("part of an e-mail") << u"quilmo.local"_s << QStringList{u"1"_s, u"2"_s, u"4"_s};
    QTest::newRow("leading space finds the second word") << u" пет"_s << QStringList{u"2"_s};
    QTest::newRow("leading space not trimmed") << u" олег"_s << QStringList{};
}

void TestAccessScreen::searchAndSummary()
{
    QFETCH(QString, query);
    QFETCH(QStringList, shown);
    AccessScreen *screen = open();
    auto *list = screen->findChild<QListView *>(u"users"_s);
    QTRY_VERIFY(list->isVisible());
    screen->findChild<QLineEdit *>(u"search"_s)->setText(query);
    QStringList ids;
    auto *model = static_cast<AccessUserModel *>(list->model());
    // The rows are read right after setText(), with no wait, so the search has to filter at once.
    // The model's rows are the filtered ones: a hidden user has no row.
    for (int row = 0; row < model->rowCount(); ++row)
        ids << model->user(row)->id;
    QCOMPARE(ids, shown);
    // Counted over all users, whatever the search hides.
    QCOMPARE(screen->findChild<QLabel *>(u"summary"_s)->text(), u"Разрешён вход: 3 из 4"_s);
}

void TestAccessScreen::doubleClickSelectsSingleClickDoesNot()
{
    AccessScreen *screen = open();
    auto *list = screen->findChild<QListView *>(u"users"_s);
    QTRY_VERIFY(list->isVisible());
    // The row's rectangle and the mouse events below need a window that is really on the screen
    // and laid out.
    QVERIFY(QTest::qWaitForWindowExposed(screen, TestTime::ceilingMs()));
    const QRect second = list->visualRect(list->model()->index(1, 0));
    // visualRect() is in the viewport's coordinates, and the viewport is the widget that takes an
    // item view's mouse events, so the click goes there and not to the list.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second.center());
    QVERIFY(!screen->findChild<RightsPanel *>());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, second.center());
    auto *panel = screen->findChild<RightsPanel *>();
    QVERIFY(panel);
    QCOMPARE(panel->user()->email, u"buyer@quilmo.local"_s);
    // Opening the panel asks for this user's departments, and does so once: the single click
    // before it asked for nothing.
    QTRY_COMPARE(env.server.requestsTo(u"/hr/tab/rights"_s).size(), 1);
    QCOMPARE(env.server.lastRequest(u"/hr/tab/rights"_s)->queryValue(u"email"_s), u"buyer@quilmo.local"_s);
    panel->findChild<QPushButton *>(u"closePanel"_s)->click();
    QTRY_VERIFY(!screen->findChild<RightsPanel *>());
}

void TestAccessScreen::superAdministratorLocked_data()
{
    QTest::addColumn<bool>("isSuper");
    QTest::newRow("acting user is no super administrator") << false;
    QTest::newRow("acting super administrator") << true;
}

// The user shown is a super administrator in both rows; the acting user decides whether the
// switches are free. Without that standing the warning is there and the switches are locked, yet
// they still show the stored rights.
void TestAccessScreen::superAdministratorLocked()
{
    QFETCH(bool, isSuper);
    AccessScreen *screen = open(isSuper);
    RightsPanel *panel = select(screen, u"boss@quilmo.local"_s);
    QVERIFY(panel);
    QCOMPARE(panel->findChild<QWidget *>(u"superWarning"_s) != nullptr, !isSuper);
    QCOMPARE(isEnabled(panel, RightsList::kLoginKey), isSuper);
    QCOMPARE(isEnabled(panel, u"can_view_supply"_s), isSuper);
    QVERIFY(isOn(panel, u"can_hr_tab"_s));
    // A locked panel lists the full set of switches too. The number follows the list of rights, so
    // adding or removing one means changing it here.
    QCOMPARE(panel->rights()->keys().size(), 51);
}

// The master has login off and the time-sheet right on, which shows the two rules together: a
// right without login keeps its stored value but cannot be changed, and turning login on frees the
// rights at once.
void TestAccessScreen::loginOffDisablesTheRights()
{
    AccessScreen *screen = open();
    RightsPanel *panel = select(screen, u"master@zavod.ru"_s);
    const QString weld = u"can_prod_weld"_s;
    QVERIFY(isEnabled(panel, RightsList::kLoginKey));
    QVERIFY(!isEnabled(panel, weld));
    QCOMPARE(RightsSeam::shownHint(*panel->rights(), weld), u"Сначала разрешите вход"_s);
    // A click on a disabled switch must change nothing and send nothing; the list of sent fields
    // at the end of the test proves the second part.
    click(panel, weld);
    QVERIFY(!isOn(panel, weld));
    QVERIFY(isOn(panel, u"can_hr_tab"_s));
    // The departments block stands under the time-sheet right; its ticks cannot change while login is off.
    QTRY_VERIFY(!panel->findChildren<QCheckBox *>().isEmpty());
    QVERIFY(panel->findChild<TabDeptsBlock *>()->isVisible());
    QVERIFY(!panel->findChildren<QCheckBox *>().first()->isEnabled());
    // Checks that the block lies between the time-sheet switch and the next one. geometry() is
    // relative to the block's parent and switchPoint() to the list, so the comparison holds while
    // the block is a child of the list.
    const auto blockFitsUnderItsRow = [panel] {
        const QRect block = panel->findChild<TabDeptsBlock *>()->geometry();
        return block.top() > RightsSeam::switchPoint(*panel->rights(), u"can_hr_tab"_s).y() &&
               block.bottom() < RightsSeam::switchPoint(*panel->rights(), u"can_hr_tab_check"_s).y();
    };
    QTRY_VERIFY(blockFitsUnderItsRow());
    // Made before the click, so that it counts the answer to this very change.
    AnswersTaken stored(u"/access/set"_s);
    click(panel, RightsList::kLoginKey);
    QVERIFY(isEnabled(panel, weld));
    QCOMPARE(RightsSeam::shownHint(*panel->rights(), weld), u"Сварка узлов"_s);
    QTRY_VERIFY(panel->findChildren<QCheckBox *>().first()->isEnabled());
    // The rows are measured once the login change is stored and laid out, not while its answer is under way.
    QTRY_VERIFY2(stored.count() == 1, "the login change was never answered");
    // Delivers the posted layout events, so that the positions below are those of the finished
    // layout.
    QCoreApplication::sendPostedEvents();
    QTRY_VERIFY(blockFitsUnderItsRow());
    // Position and height are taken while the block is still visible. With the lower switch at 500
    // and a block 80 high, hiding the block must bring the switch to 500 - 80 - 6 = 414.
    const int below = RightsSeam::switchPoint(*panel->rights(), u"can_hr_tab_check"_s).y();
    const int blockHeight = panel->findChild<TabDeptsBlock *>()->height();
    click(panel, u"can_hr_tab"_s);
    QVERIFY(!panel->findChild<TabDeptsBlock *>()->isVisible());
    // The rows below close up over the block's place and the spacing above it.
    QTRY_COMPARE(RightsSeam::switchPoint(*panel->rights(), u"can_hr_tab_check"_s).y(),
                 below - blockHeight - 6);
    // Only the two switches that could be used were sent.
    QTRY_COMPARE(setRequests().size(), 2);
    QStringList fields;
    for (const Request &request : setRequests())
        fields << request.json().value(u"field"_s).toString();
    // The order is that of the clicks. The click on the welding switch, made while login was off,
    // has left no entry.
    QCOMPARE(fields, (QStringList{u"allowed"_s, u"can_hr_tab"_s}));
}

void TestAccessScreen::keyboardWalksTheSwitches()
{
    AccessScreen *screen = open();
    RightsPanel *panel = select(screen, u"master@zavod.ru"_s);
    // A widget has the keyboard focus only in the active window, so the focus checks would fail in
    // one that is merely shown.
    screen->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(screen, TestTime::ceilingMs()));
    RightsList *rights = panel->rights();
    // The reason matters: coming in with Tab lands on the first usable switch, and with Shift+Tab
    // on the last.
    rights->setFocus(Qt::TabFocusReason);
    QCOMPARE(RightsSeam::focusedKey(*rights), RightsList::kLoginKey);
    // Login is off, so the rights cannot be reached: Tab leaves the list.
    QTest::keyClick(rights, Qt::Key_Tab);
    QVERIFY(!rights->hasFocus());
    rights->setFocus(Qt::TabFocusReason);
    QTest::keyClick(rights, Qt::Key_Space);
    // The login change is waited for before going on, so that the request after it can be told
    // apart by its count.
    QTRY_COMPARE(setRequests().size(), 1);
    QCOMPARE(setRequests().last().json().value(u"field"_s).toString(), u"allowed"_s);
    QVERIFY(isOn(panel, RightsList::kLoginKey));
    QTest::keyClick(rights, Qt::Key_Tab);
    // With login on, the rights can be reached, and the same key that left the list a moment ago
    // now goes to the first of them.
    QCOMPARE(RightsSeam::focusedKey(*rights), u"can_view_supply"_s);
    QTest::keyClick(rights, Qt::Key_Space);
    QTRY_COMPARE(setRequests().size(), 2);
    QCOMPARE(setRequests().last().json().value(u"field"_s).toString(), u"can_view_supply"_s);
    QVERIFY(isOn(panel, u"can_view_supply"_s));
    QTest::keyClick(rights, Qt::Key_Down);
    QCOMPARE(RightsSeam::focusedKey(*rights), u"can_create_task"_s);
    QTest::keyClick(rights, Qt::Key_Up);
    QCOMPARE(RightsSeam::focusedKey(*rights), u"can_view_supply"_s);
    QTest::keyClick(rights, Qt::Key_Backtab);
    QCOMPARE(RightsSeam::focusedKey(*rights), RightsList::kLoginKey);
    // Going back past the first switch leaves the list; coming back with Shift+Tab lands on the last one.
    QTest::keyClick(rights, Qt::Key_Backtab);
    QVERIFY(!rights->hasFocus());
    rights->setFocus(Qt::BacktabFocusReason);
    QCOMPARE(RightsSeam::focusedKey(*rights), u"can_edit_any"_s);
}

// Who gets the name, password and deletion blocks: a super administrator gets them for each user
// tried here, but the delete button is missing for the acting user and for another super
// administrator.
void TestAccessScreen::administrationBlocks()
{
    AccessScreen *screen = open();
    RightsPanel *own = select(screen, u"admin@quilmo.local"_s); // the acting e-mail in other letters
    QVERIFY(own->adminBlocks());
    QVERIFY(!own->findChild<QPushButton *>(u"deleteUser"_s));
    RightsPanel *super = select(screen, u"boss@quilmo.local"_s);
    QVERIFY(super->adminBlocks());
    QVERIFY(!super->findChild<QPushButton *>(u"deleteUser"_s));
    RightsPanel *other = select(screen, u"buyer@quilmo.local"_s);
    QVERIFY(other->findChild<QPushButton *>(u"deleteUser"_s));
    auto *password = other->findChild<QLineEdit *>(u"newPassword"_s);
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    // The hint shows whole: its text, the frame and the padding fit in the field.
    QTRY_VERIFY(password->isVisible());
    QVERIFY(password->fontMetrics().horizontalAdvance(password->placeholderText()) + 24 <= password->width());
    // Typed text stays with its user while another is shown.
    other->findChild<QLineEdit *>(u"firstName"_s)->setText(u"Олежек"_s);
    // Opened just to leave the buyer's panel. The unsaved first name must be back when the buyer
    // is opened again, so the draft is kept per user.
    select(screen, u"master@zavod.ru"_s);
    QCOMPARE(select(screen, u"buyer@quilmo.local"_s)->findChild<QLineEdit *>(u"firstName"_s)->text(),
             u"Олежек"_s);

    // Changed while the screen is open, although the screen was made for a super administrator:
    // the session is asked when a panel is built, so the next one comes without the blocks.
    AppSession::superAdmin = false;
    RightsPanel *plain = select(screen, u"master@zavod.ru"_s);
    QVERIFY(!plain->adminBlocks());
}

void TestAccessScreen::cascadeShownThenStoredValuesReadBack()
{
    AccessScreen *screen = open();
    RightsPanel *panel = select(screen, u"buyer@quilmo.local"_s);
    // The server answers slowly and, unlike the panel, stores the switched key alone.
    m_setAnswers << Answer::json(QJsonObject{{u"ok"_s, true}}).after(300ms);
    // Stores the cash right alone, before the click. The panel turns on two more switches by its
    // own rule, so it and the server disagree until the rights are read back.
    QJsonObject stored = m_users.at(1).toObject();
    stored.insert(u"can_cash_manage"_s, true);
    m_users.replace(1, stored);
    // Forgets the read made on opening, so that the single read expected below is the one that
    // follows the change.
    env.server.clearRequests();
    click(panel, u"can_cash_manage"_s);
    // Checked with no wait in between: the switch and the two it brings along turn on before the
    // answer, which is still 300 ms away.
    for (const QString key : {u"can_cash_manage"_s, u"can_view_finance"_s, u"can_cash_view"_s})
        QVERIFY2(isOn(panel, key), qPrintable(key));
    QTRY_COMPARE(setRequests().size(), 1);
    const QJsonObject body = setRequests().first().json();
    QCOMPARE(body.value(u"field"_s).toString(), u"can_cash_manage"_s);
    QCOMPARE(body.value(u"value"_s), QJsonValue(true));
    QCOMPARE(body.value(u"userId"_s).toString(), u"2"_s);
    // After the ok the screen reads back what the server holds.
    QTRY_COMPARE(env.server.requestsTo(u"/access/users"_s).size(), 1);
    // The read-back wins over the panel's guess: the two extra switches go off again, as the
    // server did not store them, and the switched one stays.
    QTRY_VERIFY(!isOn(panel, u"can_view_finance"_s));
    QVERIFY(!isOn(panel, u"can_cash_view"_s));
    QVERIFY(isOn(panel, u"can_cash_manage"_s));
    // The cascade travels as one request for the switched key; the switches that moved with it are
    // not sent on their own, nor sent again after the read.
    QCOMPARE(setRequests().size(), 1);

    // A change that moved no other switch reads nothing back.
    env.server.clearRequests();
    AnswersTaken answered(u"/access/set"_s);
    click(panel, u"can_edit_any"_s);
    QTRY_COMPARE(setRequests().size(), 1);
    QTRY_VERIFY2(answered.count() == 1, "the change was never answered");
    // Gives a read-back a chance to start after the answer; without it the zero below could come
    // from looking too early.
    QCoreApplication::processEvents();
    QCOMPARE(env.server.requestsTo(u"/access/users"_s).size(), 0);
}

void TestAccessScreen::refusedChangeRollsBack_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("message");
    QTest::newRow("refused") << Answer::json(QJsonObject{{u"ok"_s, false}}) << kCantChange;
    QTest::newRow("super administrator")
        << Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"cannot_edit_superadmin"_s}}, 403)
        << kSuperRefused;
    // The ok must be the boolean true. The text "true" counts as a refusal, with the same message
    // and the same roll-back.
    QTest::newRow("ok as text") << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}}) << kCantChange;
    // No answer that reads: the stored rights are read again, and they still show it missing.
    const QString notDone = QString::fromUtf8(Api::kActionNotDone);
    QTest::newRow("html") << Answer::raw("<html>500</html>", "text/html", 500) << notDone;
    QTest::newRow("nothing") << Answer::raw("", "application/json") << notDone;
}

void TestAccessScreen::refusedChangeRollsBack()
{
    QFETCH(Answer, answer);
    QFETCH(QString, message);
    AccessScreen *screen = open();
    RightsPanel *panel = select(screen, u"buyer@quilmo.local"_s);
    m_setAnswers << answer;
    click(panel, u"can_cash_manage"_s);
    // The cascade shows before the answer comes, so the later checks prove that the switches were
    // turned back, not that they never moved.
    QVERIFY(isOn(panel, u"can_view_finance"_s));
    QTRY_COMPARE(shownToast(screen), message);
    for (const QString key : {u"can_cash_manage"_s, u"can_view_finance"_s, u"can_cash_view"_s})
        QVERIFY2(!isOn(panel, key), qPrintable(key));
    // The roll-back returns just the switches that this change moved; a right that was on before
    // stays on.
    QVERIFY(isOn(panel, u"can_view_supply"_s));
}

// Two changes overlap and both turn the production section on. The first is refused after the
// second was stored, so putting the old value back for the first would wrongly turn the section
// off.
void TestAccessScreen::refusedChangeKeepsALaterOne()
{
    AccessScreen *screen = open();
    RightsPanel *panel = select(screen, u"buyer@quilmo.local"_s);
    m_setAnswers << Answer::json(QJsonObject{{u"ok"_s, false}}).held(u"refusal"_s);
    AnswersTaken answered(u"/access/set"_s);
    click(panel, u"can_view_prod"_s); // refused, late
    click(panel, u"can_prod_weld"_s); // stored, turns the section on too
    // What the server holds once the second change is stored: the welding right and, with it, the
    // section.
    QJsonObject stored = m_users.at(1).toObject();
    stored.insert(u"can_view_prod"_s, true);
    stored.insert(u"can_prod_weld"_s, true);
    m_users.replace(1, stored);
    // The count is one because the refusal is still held; its answer is let go only after the
    // later change is settled.
    QTRY_VERIFY2(answered.count() == 1, "the later change was never answered");
    QCOMPARE(env.server.release(u"refusal"_s), 1);
    QTRY_COMPARE(shownToast(screen), kCantChange);
    // The refused change wrote "Производство" on, and so did the later one: the stored value stands.
    QTRY_VERIFY(env.server.requestsTo(u"/access/users"_s).size() >= 2);
    QVERIFY(isOn(panel, u"can_prod_weld"_s));
    // Waits for the value rather than checking it once, as the refusal may turn the switch off for
    // a moment until the read brings the stored value.
    QTRY_VERIFY(isOn(panel, u"can_view_prod"_s));
}

// Switching login off disables the rights at once, before the answer. After the refusal login is
// on again and the rights have kept their values.
void TestAccessScreen::loginRefusedReturns()
{
    AccessScreen *screen = open();
    RightsPanel *panel = select(screen, u"buyer@quilmo.local"_s);
    m_setAnswers << Answer::json(QJsonObject{{u"ok"_s, false}});
    click(panel, RightsList::kLoginKey);
    QVERIFY(!isEnabled(panel, u"can_view_supply"_s));
    QTRY_COMPARE(shownToast(screen), kCantChange);
    QVERIFY(isOn(panel, RightsList::kLoginKey));
    QVERIFY(isOn(panel, u"can_view_supply"_s));
    QCOMPARE(setRequests().last().json().value(u"field"_s).toString(), u"allowed"_s);
}

void TestAccessScreen::closedBeforeTheAnswer()
{
    AccessScreen *screen = open();
    RightsPanel *panel = select(screen, u"buyer@quilmo.local"_s);
    m_setAnswers << Answer::json(QJsonObject{{u"ok"_s, false}}).held(u"late"_s);
    click(panel, u"can_view_supply"_s);
    // Destroys the screen and its panel while the change is out; the wait after it makes sure that
    // the request has reached the server and is held there.
    m_screen.reset();
    QTRY_COMPARE(env.server.heldCount(u"late"_s), 1);
    AnswersTaken late(u"/access/set"_s);
    env.server.release(u"late"_s);
    // There is no screen left to look at: the test passes when the refusal has been taken in and
    // nothing of the destroyed screen was touched on the way.
    QTRY_VERIFY2(late.count() == 1, "the answer never landed on the closed screen");
}

// The server stored the change and the connection dropped before its answer: the stored rights show it, so
// the switch stays on and no failure is said.
void TestAccessScreen::droppedChangeSettlesAsStored()
{
    AccessScreen *screen = open();
    RightsPanel *panel = select(screen, u"buyer@quilmo.local"_s);
    // The right is stored before the click, as if the server had done its work and only the answer
    // were lost.
    QJsonObject stored = m_users.at(1).toObject();
    stored.insert(u"can_view_prod"_s, true);
    m_users.replace(1, stored);
    m_setAnswers << Answer::cutShort(QByteArray());
    click(panel, u"can_view_prod"_s);
    QVERIFY(isOn(panel, u"can_view_prod"_s));
    QTRY_COMPARE(shownToast(screen), QString::fromUtf8(Api::kActionChecking));
    // The action's name, then the user's id and the right with a blank between: "2 can_view_prod"
    // is the buyer's production switch. The register keeps the action under this key until its
    // outcome is known.
    const Api::ActionKey key{u"access.set"_s, u"2 can_view_prod"_s};
    QTRY_VERIFY(!Api::Flights::instance().underWay(key));
    // Waits for the requests still running after the action is over, so the toast and the switch
    // are checked in their final state.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QVERIFY(isOn(panel, u"can_view_prod"_s));
    QVERIFY(shownToast(screen) != kCantChange &&
            shownToast(screen) != QString::fromUtf8(Api::kActionNotDone));
    // The outcome was found by reading; the change itself was not sent a second time.
    QCOMPARE(setRequests().size(), 1);
}

// The change is out: a screen opened again shows the switch as it stands and sends nothing for it.
void TestAccessScreen::reopenedScreenStartsNothingWhileOut()
{
    AccessScreen *screen = open();
    RightsPanel *panel = select(screen, u"buyer@quilmo.local"_s);
    m_setAnswers << Answer::json(QJsonObject{{u"ok"_s, true}}).held(u"set"_s);
    click(panel, u"can_view_prod"_s);
    QTRY_COMPARE(env.server.heldCount(u"set"_s), 1);
    // The first screen is gone before the second is made, so the knowledge that a change is out
    // cannot come from the screen.
    m_screen.reset();
    screen = open();
    panel = select(screen, u"buyer@quilmo.local"_s);
    // The stored users do not have the right yet, and the new screen shows what is stored, not
    // what the old one hoped for.
    QVERIFY(!isOn(panel, u"can_view_prod"_s));
    click(panel, u"can_view_prod"_s);
    QTRY_COMPARE(shownToast(screen), QString::fromUtf8(Api::kActionUnderWay));
    // The click is turned away without moving the switch, so there is nothing to roll back later.
    QVERIFY(!isOn(panel, u"can_view_prod"_s));
    QCOMPARE(env.server.release(u"set"_s), 1);
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QCOMPARE(setRequests().size(), 1);
}

void TestAccessScreen::passwordCheckAndSend()
{
    AccessScreen *screen = open();
    RightsPanel *panel = select(screen, u"buyer@quilmo.local"_s);
    auto *field = panel->findChild<QLineEdit *>(u"newPassword"_s);
    // The length is checked without the outer blanks: six characters are typed here, but two
    // remain and three are needed. Below, " abc " has three left and passes, yet goes out with its
    // blanks, since they are part of the password.
    field->setText(u"  ab  "_s);
    panel->findChild<QPushButton *>(u"setPassword"_s)->click();
    QTRY_COMPARE(shownToast(screen), u"Пароль не короче 3 знаков."_s);
    QVERIFY(env.server.requestsTo(u"/account/set-password"_s).isEmpty());
    field->setText(u" abc "_s);
    panel->findChild<QPushButton *>(u"setPassword"_s)->click();
    QTRY_COMPARE(shownToast(screen), u"Пароль установлен. Сообщите его сотруднику."_s);
    QCOMPARE(env.server.lastRequest(u"/account/set-password"_s)->json().value(u"newPassword"_s).toString(),
             u" abc "_s);
    // The field is emptied once the password is set; passwordToasts shows that a failure leaves it
    // filled.
    QCOMPARE(field->text(), QString());
}

// The password is held by the register, not the screen: a screen opened again while it is out shows the
// user's blocks held until it is over, and sends nothing.
void TestAccessScreen::passwordOutOnAReopenedScreen()
{
    env.server.on("POST", u"/account/set-password"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}}).held(u"pw"_s));
    RightsPanel *panel = select(open(), u"buyer@quilmo.local"_s);
    QVERIFY(panel);
    panel->findChild<QLineEdit *>(u"newPassword"_s)->setText(u"abc"_s);
    panel->findChild<QPushButton *>(u"setPassword"_s)->click();
    QTRY_COMPARE(env.server.heldCount(u"pw"_s), 1);
    QVERIFY(!panel->findChild<QPushButton *>(u"setPassword"_s)->isEnabled());

    // The buyer's panel on a new screen has its button disabled from the start, though this screen
    // sent nothing.
    panel = select(open(), u"buyer@quilmo.local"_s);
    QVERIFY(panel);
    QVERIFY(!panel->findChild<QPushButton *>(u"setPassword"_s)->isEnabled());
    // Another user's blocks are free.
    RightsPanel *other = select(m_screen.get(), u"master@zavod.ru"_s);
    QVERIFY(other && other->findChild<QPushButton *>(u"setPassword"_s)->isEnabled());

    // Goes back to the buyer before the answer is let go, so the button that is watched belongs to
    // the user whose action ends.
    panel = select(m_screen.get(), u"buyer@quilmo.local"_s);
    QCOMPARE(env.server.release(u"pw"_s), 1);
    QTRY_VERIFY(panel->findChild<QPushButton *>(u"setPassword"_s)->isEnabled());
    QCOMPARE(env.server.requestsTo(u"/account/set-password"_s).size(), 1);
}

// A clicked button that the action disables does not hand the focus down the panel, which would scroll it
// away from the block the user is working in.
void TestAccessScreen::clickedButtonKeepsThePanelInPlace()
{
    AccessScreen *screen = open();
    // Focus moves between widgets only in an active window; in another one the test would pass
    // without testing anything.
    QVERIFY(QTest::qWaitForWindowActive(screen, TestTime::ceilingMs()));
    RightsPanel *panel = select(screen, u"buyer@quilmo.local"_s);
    QScrollArea *scroll = panel->findChild<QScrollArea *>();
    // The panel has to be scrollable, or its position would stay 0 whatever the focus did.
    QVERIFY(scroll && scroll->verticalScrollBar()->maximum() > 0);
    QCOMPARE(scroll->verticalScrollBar()->value(), 0);
    panel->findChild<QLineEdit *>(u"newPassword"_s)->setText(u"abc"_s);
    // A real mouse click, since it can give the button the focus as the user's click does; click()
    // would not.
    QTest::mouseClick(panel->findChild<QPushButton *>(u"setPassword"_s), Qt::LeftButton);
    QTRY_COMPARE(shownToast(screen), u"Пароль установлен. Сообщите его сотруднику."_s);
    QCOMPARE(scroll->verticalScrollBar()->value(), 0);

    // The same after the deletion question, whose closing gives the focus back to the disabled button.
    env.server.on("POST", u"/admin/user/delete"_s, Answer::json(QJsonObject{{u"ok"_s, false}}));
    // The deletion is refused here, so the user and the panel stay and the scroll position can
    // still be compared.
    QTest::mouseClick(panel->findChild<QPushButton *>(u"deleteUser"_s), Qt::LeftButton);
    QDialog *question = nullptr;
    // The question opens without blocking the click, so it is waited for. The inner brackets mark
    // the assignment within the condition as intended.
    QTRY_VERIFY((question = shownDialog()));
    QVERIFY(pressDialogButton(question, u"Удалить"_s));
    QTRY_COMPARE(shownToast(screen), u"Не удалось удалить пользователя."_s);
    QCOMPARE(scroll->verticalScrollBar()->value(), 0);
}

void TestAccessScreen::passwordToasts_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("toast");
    QTest::newRow("403") << Answer::json(QJsonObject{}, 403)
                         << u"Задать пароль может только супер-администратор."_s;
    // The error code alone picks the sentence: these answers come with an ordinary status and no
    // ok field.
    QTest::newRow("too_short") << Answer::json(QJsonObject{{u"error"_s, u"too_short"_s}})
                               << u"Пароль не короче 3 знаков."_s;
    QTest::newRow("user_deleted") << Answer::json(QJsonObject{{u"error"_s, u"user_deleted"_s}})
                                  << u"Пользователь удалён."_s;
    // No answer that reads, and no read shows a password: said plainly, with where to look.
    QTest::newRow("html") << Answer::raw("<html/>", "text/html", 502)
                          << Api::outcomeWords(Api::Outcome::Unknown, {}, u"admin.password"_s);
}

void TestAccessScreen::passwordToasts()
{
    QFETCH(Answer, answer);
    QFETCH(QString, toast);
    env.server.on("POST", u"/account/set-password"_s, answer);
    AccessScreen *screen = open();
    RightsPanel *panel = select(screen, u"buyer@quilmo.local"_s);
    auto *field = panel->findChild<QLineEdit *>(u"newPassword"_s);
    field->setText(u"secret"_s);
    panel->findChild<QPushButton *>(u"setPassword"_s)->click();
    // The button is disabled within the click, before any answer, so that a second click cannot
    // send the password twice.
    QVERIFY(!panel->findChild<QPushButton *>(u"setPassword"_s)->isEnabled());
    QTRY_COMPARE(shownToast(screen), toast);
    // After a failure the typed password stays and the button is free again, so the user can retry
    // without typing it anew.
    QCOMPARE(field->text(), u"secret"_s);
    QVERIFY(panel->findChild<QPushButton *>(u"setPassword"_s)->isEnabled());
}

void TestAccessScreen::nameSaved_data()
{
    QTest::addColumn<bool>("dropped");
    QTest::newRow("answered") << false;
    // Stored, and the connection drops before the answer: the users' list read back shows the name.
    QTest::newRow("dropped after storing") << true;
}

void TestAccessScreen::nameSaved()
{
    QFETCH(bool, dropped);
    // The server stores both names and forms the listed one from them, family name first.
    env.server.on("POST", u"/admin/user/name"_s, [this, dropped](const Request &r) {
        // Acts as the server would: "Олег" and "Сидоров" are stored apart, and the listed name
        // becomes "Сидоров Олег". The change is stored before the answer is chosen, so the dropped
        // case has stored it as well.
        const QJsonObject body = r.json();
        QJsonObject entry = m_users[1].toObject();
        entry.insert(u"first_name"_s, body.value(u"first"_s).toString().trimmed());
        entry.insert(u"last_name"_s, body.value(u"last"_s).toString().trimmed());
        entry.insert(u"real_name"_s, body.value(u"last"_s).toString().trimmed() + u' ' +
                                         body.value(u"first"_s).toString().trimmed());
        m_users[1] = entry;
        return dropped ? Answer::cutShort({}) : Answer::json(QJsonObject{{u"ok"_s, true}});
    });
    AccessScreen *screen = open();
    RightsPanel *panel = select(screen, u"buyer@quilmo.local"_s);
    auto *list = screen->findChild<QListView *>(u"users"_s);
    // A row's text begins with the name, followed by a comma and further details; the part before
    // the first ", " is the name.
    const auto listedName = [list] {
        return list->model()->data(list->model()->index(1, 0)).toString().section(u", "_s, 0, 0);
    };
    QCOMPARE(listedName(), u"Олег Петров"_s);
    panel->findChild<QLineEdit *>(u"firstName"_s)->setText(u"  Олег "_s);
    panel->findChild<QLineEdit *>(u"lastName"_s)->setText(u"Сидоров"_s);
    panel->findChild<QPushButton *>(u"saveName"_s)->click();
    // Both rows expect the same success message. The longer limit leaves the dropped case time to
    // read the users' list back before it is sure.
    QTRY_COMPARE_WITH_TIMEOUT(
        shownToast(screen),
        u"Имя сохранено. У самого человека оно появится после того, как он зайдёт заново."_s,
        TestTime::ceilingMs());
    // One request in both cases: a lost answer is settled by reading, not by sending the name
    // again.
    QCOMPARE(env.server.requestsTo(u"/admin/user/name"_s).size(), 1);
    // The blanks around "  Олег " were removed by the panel before sending; the request already
    // holds the bare name.
    QCOMPARE(env.server.lastRequest(u"/admin/user/name"_s)->json().value(u"first"_s).toString(), u"Олег"_s);
    // The panel shows the new name, family name first, although the name listed before had the
    // first name in front.
    QCOMPARE(panel->findChild<QLabel *>(u"shownName"_s)->text(), u"Сидоров Олег"_s);
    // The list is read again and shows the stored name in the same order as the panel.
    QTRY_COMPARE(listedName(), u"Сидоров Олег"_s);
    QCOMPARE(panel->findChild<QLabel *>(u"shownName"_s)->text(), u"Сидоров Олег"_s);
}

void TestAccessScreen::deletion_data()
{
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("toast");
    QTest::newRow("done") << Answer::json(QJsonObject{{u"ok"_s, true}}) << u"Пользователь удалён"_s;
    QTest::newRow("403") << Answer::json(QJsonObject{}, 403)
                         << u"Удалить пользователя может только супер-администратор."_s;
    QTest::newRow("self") << Answer::json(QJsonObject{{u"error"_s, u"self_delete"_s}})
                          << u"Себя удалить нельзя."_s;
    QTest::newRow("super") << Answer::json(QJsonObject{{u"error"_s, u"super_delete"_s}})
                           << u"Супер-администратора удалить нельзя."_s;
    // No answer: the users' list is read back, and tells whether the user went.
    QTest::newRow("dropped after deleting") << Answer::cutShort({}) << u"Пользователь удалён"_s;
    // The user is still in the stored list here, so the read-back shows that the deletion did not
    // happen.
    QTest::newRow("no answer, still listed") << Answer::none() << QString::fromUtf8(Api::kActionNotDone);
}

void TestAccessScreen::deletion()
{
    QFETCH(Answer, answer);
    QFETCH(QString, toast);
    env.server.on("POST", u"/admin/user/delete"_s, answer);
    AccessScreen *screen = open();
    RightsPanel *panel = select(screen, u"buyer@quilmo.local"_s);
    // Taken from the expected message, so the row with the lost answer counts as done, like the
    // row with a plain ok.
    const bool done = toast == u"Пользователь удалён";
    // Removed after the screen has read its list and before the question is answered: the screen
    // still shows the user, and the next read no longer has them.
    if (done)
        m_users.removeAt(1);
    panel->findChild<QPushButton *>(u"deleteUser"_s)->click();
    QDialog *question = nullptr;
    QTRY_VERIFY((question = shownDialog()));
    // The question names the person family name first, "Петров Олег", built from the two separate
    // names; the listed name is in the other order.
    QVERIFY(questionText(question).contains(
        u"Петров Олег (buyer@quilmo.local) больше не сможет войти в Квилмо"_s));
    QVERIFY(!questionText(question).contains(u"безвозвратно"_s));
    QVERIFY(pressDialogButton(question, u"Удалить"_s));
    QTRY_COMPARE_WITH_TIMEOUT(shownToast(screen), toast, TestTime::ceilingMs());
    QCOMPARE(env.server.requestsTo(u"/admin/user/delete"_s).size(), 1);
    // The panel closes just when the user is gone; after a refusal it stays open on the same user.
    QCOMPARE(screen->findChild<RightsPanel *>() == nullptr, done);
    auto *list = screen->findChild<QListView *>(u"users"_s);
    QTRY_COMPARE(list->model()->rowCount(), done ? 3 : 4);
}

// The master's departments are held back while another user's panel is opened. The two users have
// different departments, so an answer put into the wrong panel would show in the ticks.
void TestAccessScreen::lateDepartmentAnswerDropped()
{
    m_tabRights.insert(
        u"master@zavod.ru"_s,
        Answer::json(QJsonObject{{u"ok"_s, true}, {u"depts"_s, QJsonArray{u"Сварочный участок"_s}}})
            .held(u"master"_s));
    m_tabRights.insert(
        u"boss@quilmo.local"_s,
        Answer::json(QJsonObject{{u"ok"_s, true}, {u"depts"_s, QJsonArray{u"Сборочный участок"_s}}}));
    AccessScreen *screen = open();
    select(screen, u"master@zavod.ru"_s);
    QTRY_COMPARE(env.server.heldCount(u"master"_s), 1); // its answer is on the way
    RightsPanel *panel = select(screen, u"boss@quilmo.local"_s);
    // Both boxes come from the list of departments; the user's own list decides which of them are
    // ticked.
    QTRY_COMPARE(panel->findChildren<QCheckBox *>().size(), 2);
    QTRY_COMPARE(env.server.requestsTo(u"/hr/tab/rights"_s).size(), 2);
    // Counts from here on, so the one answer it waits for is the master's, let go on the next
    // line.
    AnswersTaken late(u"/hr/tab/rights"_s);
    env.server.release(u"master"_s);
    QTRY_VERIFY2(late.count() == 1, "the first employee's late answer never came back");
    const QList<QCheckBox *> boxes = panel->findChildren<QCheckBox *>();
    QCOMPARE(boxes.size(), 2);
    // The late answer would have ticked the first box and cleared the second. They still show the
    // boss's departments: the second alone.
    QVERIFY(!boxes.at(0)->isChecked());
    QVERIFY(boxes.at(1)->isChecked());
    QCOMPARE(boxes.at(0)->accessibleName(), u"Сварочный участок  ·  1"_s);
}

void TestAccessScreen::oneDepartmentChangeAtATime()
{
    AccessScreen *screen = open();
    RightsPanel *panel = select(screen, u"boss@quilmo.local"_s);
    QTRY_COMPARE(panel->findChildren<QCheckBox *>().size(), 2);
    // The 200 ms leave time to see the block while the change is out, before the refusal arrives.
    m_tabSet =
        Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, u"cannot_edit_superadmin"_s}}).after(200ms);
    panel->findChildren<QCheckBox *>().at(0)->click();
    // The boxes are looked up again after the click and after the answer, because the block may
    // have made new ones and the old pointers would then be invalid.
    QList<QCheckBox *> boxes = panel->findChildren<QCheckBox *>();
    QVERIFY(boxes.at(0)->isChecked());
    QVERIFY(!boxes.at(1)->isEnabled()); // no second change while one is out
    QTRY_COMPARE(shownToast(screen), kSuperRefused);
    boxes = panel->findChildren<QCheckBox *>();
    QVERIFY(!boxes.at(0)->isChecked());
    QVERIFY(boxes.at(1)->isEnabled());
    const QJsonObject sent = env.server.lastRequest(u"/hr/tab/rights/set"_s)->json();
    QCOMPARE(sent.value(u"email"_s).toString(), u"boss@quilmo.local"_s);
    // A change sends the full list of ticked departments, not the one that was clicked. The boss
    // had none, so the list has just the new one.
    QCOMPARE(sent.value(u"depts"_s).toArray(), QJsonArray{u"Сварочный участок"_s});
    QCOMPARE(sent.value(u"actorEmail"_s).toString(), kAdmin);
}

// A department list that could not be read shows the failure and no ticks, never an empty reference book
// or a person who keeps no sheet: one click on such ticks would overwrite the real departments.
void TestAccessScreen::departmentReadFails_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Answer>("answer");
    // Shared by the two sources of the block: the list of departments and the user's own part of
    // it. Either failing is enough to show no ticks.
    const Answer broken = Answer::raw("<html>oops</html>", "text/html", 500);
    QTest::newRow("departments: 500") << u"/hr/depts"_s << broken;
    QTest::newRow("departments: refused") << u"/hr/depts"_s << refusal(u"no_permission"_s);
    QTest::newRow("their departments: 500") << u"/hr/tab/rights"_s << broken;
    QTest::newRow("their departments: refused") << u"/hr/tab/rights"_s << refusal(u"no_permission"_s);
    QTest::newRow("their departments: not a list")
        << u"/hr/tab/rights"_s << okAnswer({{u"depts"_s, u"Сварочный участок"_s}});
    // The list itself is good here, but ok is a text and not a boolean, so the answer counts as
    // failed.
    QTest::newRow("their departments: ok as a text")
        << u"/hr/tab/rights"_s
        << Answer::json(QJsonObject{{u"ok"_s, u"true"_s}, {u"depts"_s, QJsonArray{u"Сварочный участок"_s}}});
}

void TestAccessScreen::departmentReadFails()
{
    QFETCH(QString, path);
    QFETCH(Answer, answer);
    // The list of departments is the same for each user, so its handler is replaced; the user's
    // own departments go through the table by e-mail, which leaves the other users' answers as
    // they were.
    if (path == u"/hr/depts")
        env.server.on("GET", path, answer);
    else
        m_tabRights.insert(u"boss@quilmo.local"_s, answer);
    AccessScreen *screen = open();
    RightsPanel *panel = select(screen, u"boss@quilmo.local"_s);
    QVERIFY(panel);
    auto *block = panel->findChild<TabDeptsBlock *>();
    QVERIFY(block);
    // Searches the labels afresh on each call and gives null until the failure is shown, so it
    // works as a condition to wait on even when the block builds its labels anew.
    const auto failure = [block]() -> QLabel * {
        for (QLabel *label : block->findChildren<QLabel *>())
            if (label->text() == AccessScreen::TestSeam::loadFailedText())
                return label;
        return nullptr;
    };
    QTRY_VERIFY(failure());
    QCOMPARE(failure()->palette().color(QPalette::WindowText), Theme::kError);
    // Without boxes there is nothing to click, so a failed read cannot lead to a list being sent;
    // the check after it confirms that none was.
    QVERIFY(block->findChildren<QCheckBox *>().isEmpty());
    QVERIFY(env.server.requestsTo(u"/hr/tab/rights/set"_s).isEmpty());
}

// Makes the main function with the application object and runs the slots in turn. The .moc file is
// included after it because the Q_OBJECT class is declared in this source file and not in a
// header.
QTEST_MAIN(TestAccessScreen)
#include "tst_access_screen.moc"
