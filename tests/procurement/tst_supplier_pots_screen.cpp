/*
 * Drives the supplier balances list and the statement of one balance by clicks against a local
 * server, and checks both what is shown and what is sent. One server environment serves the whole
 * run, while each test gets a fresh navigator, three sample balances and default answers for the
 * two reads. A test then swaps in the answers it needs, opens the list, reaches a statement by
 * clicking its card, and polls for results, since answers arrive through the event loop.
 * Corrections are tried against answers that are accepted, refused, unreadable, cut off or held
 * back.
 */
#include "core/net/action.h"
#include "core/realtime/realtime.h"
#include "core/ui/message_bars.h"
#include "core/ui/navigator.h"
#include "procurement/pot_adjust_dialog.h"
#include "procurement/pot_statement_screen.h"
#include "procurement/supplier_pots_screen.h"
#include "support/answers_taken.h"
#include "support/click_button.h"
#include "support/failure_modes.h"
#include "support/shown_dialogs.h"
#include "support/test_env.h"
#include "support/test_time.h"
#include "tasks/task_screen.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using Answer = LocalServer::Answer;

// Nested in the screen, so it may call reading() whatever access that method has. The end of a
// load, good or failed, is the moment from which a test can look at the widgets.
struct SupplierPotsScreen::TestSeam
{
    static bool isLoading(const SupplierPotsScreen &screen) { return screen.reading(); }
};

// Lets openStatement() wait for the end of a load, including one that ended in failure and left
// the statement without a detail.
struct PotStatementScreen::TestSeam
{
    static bool isLoading(const PotStatementScreen &screen) { return screen.reading(); }
};

namespace {

// The account the screens act for; each correction is expected to name it as `actorEmail`.
const auto kMe = u"admin@quilmo.local"_s;

// Spent is worked out from the balance so that the three sums agree: with 1000 topped up, a
// balance of -20 gives spent 1020.
QJsonObject pot(const QString &key, double balance, qint64 inWork = 0)
{
    return QJsonObject{{u"key"_s, key},       {u"supplier"_s, u"Поставщик "_s + key},
                       {u"toppedUp"_s, 1000}, {u"spent"_s, 1000 - balance},
                       {u"inWork"_s, inWork}, {u"balance"_s, balance}};
}

// Gives the same figures for whichever key is asked, with a balance of -50. The list may show
// another figure for that key (100 for "a"), so a card and its statement are not meant to be
// compared.
QJsonObject statementOf(const QString &key)
{
    QJsonObject answer = pot(key, -50, 2);
    answer.insert(u"ok"_s, true);
    answer.insert(u"inflows"_s,
                  QJsonArray{QJsonObject{
                      {u"taskId"_s, 5}, {u"quilmoNum"_s, 1201}, {u"title"_s, u"Аванс"_s}, {u"summa"_s, 0}}});
    // The first outflow has neither a task (id 0) nor a sum, the second has both. The statement
    // test relies on this order when it clicks the entries by index.
    answer.insert(u"outflows"_s,
                  QJsonArray{QJsonObject{{u"taskId"_s, 0}, {u"title"_s, u"Лист"_s}, {u"summa"_s, 0}},
                             QJsonObject{{u"taskId"_s, 6}, {u"quilmoNum"_s, 1202}, {u"summa"_s, 300}}});
    // Removing the adjustment must send this id, 77, back to the server.
    answer.insert(u"adjusts"_s,
                  QJsonArray{QJsonObject{{u"id"_s, 77}, {u"summa"_s, -500}, {u"authorName"_s, u"Админ"_s}}});
    return answer;
}

// Searches the whole tree below the widget, so the same name can be read from one card, one
// section or the full screen, depending on what is passed in.
QStringList texts(QWidget *widget, const QString &name)
{
    QStringList result;
    for (QLabel *label : widget->findChildren<QLabel *>(name))
        result << label->text();
    return result;
}

// Gives an empty string while no bar is shown, so a polling comparison can start before the notice
// appears.
QString notice(QWidget *widget)
{
    const MessageBar *bar = MessageBars::of(widget).current();
    return bar ? bar->message() : QString();
}

// The server tells of a supply change; the list reloads a moment later. Waits until the answer is taken in.
void reloadByServer()
{
    // Has to exist before the revision is bumped, or the reload's answer could be missed. Failed
    // answers count as well: failedLoads() goes through here with a status 500 and with a refused
    // connection.
    AnswersTaken reloaded(u"/supply/pots"_s);
    Realtime::supplyRev.bump();
    // On a timeout the macro by default leaves only this helper; the failure is recorded, but the
    // calling test goes on with its next line.
    QTRY_VERIFY_WITH_TIMEOUT(reloaded.count() == 1, TestTime::ceilingMs());
}

} // namespace

// Qt Test runs the slots in the order they are declared, and calls init() and cleanup() around
// each test and each data row, so moving a slot changes what has already happened on the shared
// server.
class TestSupplierPotsScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // One environment for all tests: answers registered for a POST stay in place for the tests
    // that follow, while init() renews the two GET answers.
    void initTestCase() { m_env = std::make_unique<TestEnv>(); }
    void cleanupTestCase() { m_env.reset(); }
    void init();
    void cleanup();
    void listAndColours();
    void failedLoads();
    void statement();
    void statementAddresses();
    void readOnlyWithoutManage();
    void unansweredCorrections_data();
    void unansweredCorrections();
    void correctionOutOnce();
    // Last: its zeroing answered unreadably is still being settled when the screen closes, and stays out for
    // every later screen until past the server's longest stall.
    void changesAndRefusals();

private:
    SupplierPotsScreen *open(bool canManage = true);
    PotStatementScreen *openStatement(SupplierPotsScreen *screen, const QString &key);
    // Starts a correction of balance "a" from its statement, as the user does.
    void correct(PotStatementScreen *view, const QString &which);

    // Declared before the navigator, so it is destroyed after it and the screens never outlive the
    // server they talk to.
    std::unique_ptr<TestEnv> m_env;
    std::unique_ptr<Navigator> m_nav;
    // What the default list answer holds. The answer is built anew for each request, so a test can
    // change this and reload to show another list.
    QJsonArray m_pots;
};

void TestSupplierPotsScreen::init()
{
    m_nav = std::make_unique<Navigator>();
    m_nav->resize(1200, 800);
    // One balance above 0, one at 0 and one below, with 1, 0 and 5 requests in work. The checks
    // address the cards by this order.
    m_pots = QJsonArray{pot(u"a"_s, 100, 1), pot(u"b"_s, 0, 0), pot(u"c"_s, -20, 5)};
    m_env->server.on("GET", u"/supply/pots"_s, [this](const LocalServer::Request &) {
        return okAnswer({{u"pots"_s, m_pots}});
    });
    // Echoes the asked key into the statement, so the supplier name on the screen proves that the
    // right key was sent in the query.
    m_env->server.on("GET", u"/supply/pot"_s, [](const LocalServer::Request &request) {
        return Answer::json(statementOf(request.queryValue(u"key"_s)));
    });
}

// A dialog left open by a failed test is dismissed first, while the screen that raised it still
// exists; only then does the navigator go.
void TestSupplierPotsScreen::cleanup()
{
    if (QDialog *dialog = shownDialog())
        dialog->reject();
    m_nav.reset();
}

// Uses qWaitFor() because the QTRY macros return without a value and cannot stand in a function
// that returns a pointer. A timeout is recorded as a failure, but the screen is still returned.
SupplierPotsScreen *TestSupplierPotsScreen::open(bool canManage)
{
    auto *screen = new SupplierPotsScreen(kMe, canManage);
    m_nav->push(screen);
    m_nav->show();
    if (!QTest::qWaitFor([screen] { return !SupplierPotsScreen::TestSeam::isLoading(*screen); },
                         TestTime::ceilingMs()))
        QTest::qFail("the first load did not finish", __FILE__, __LINE__);
    return screen;
}

// Returns null when the click did not bring a statement to the top, for example when no card has
// the key. Otherwise it waits for the load to end, which is no promise that it succeeded:
// statementAddresses() gets a failed one this way.
PotStatementScreen *TestSupplierPotsScreen::openStatement(SupplierPotsScreen *screen, const QString &key)
{
    // The user clicks the balance's card.
    for (QFrame *card : screen->findChildren<QFrame *>(u"potCard"_s))
        if (card->property("potKey").toString() == key)
            QTest::mouseClick(card, Qt::LeftButton);
    auto *statement = qobject_cast<PotStatementScreen *>(m_nav->top());
    if (statement &&
        !QTest::qWaitFor([statement] { return !PotStatementScreen::TestSeam::isLoading(*statement); },
                         TestTime::ceilingMs()))
        QTest::qFail("the statement did not load", __FILE__, __LINE__);
    return statement;
}

void TestSupplierPotsScreen::listAndColours()
{
    SupplierPotsScreen *screen = open();
    const QList<QFrame *> cards = screen->findChildren<QFrame *>(u"potCard"_s);
    QCOMPARE(cards.size(), 3);
    // At 0 green without the note, below 0 light red with it.
    QCOMPARE(cards[1]->findChild<QLabel *>(u"balance"_s)->palette().color(QPalette::WindowText),
             QColor(0xFF2E9E5B));
    QVERIFY(!cards[1]->findChild<QLabel *>(u"minusNote"_s));
    QCOMPARE(cards[2]->findChild<QLabel *>(u"balance"_s)->palette().color(QPalette::WindowText),
             QColor(0xFFEF6B6B));
    QVERIFY(cards[2]->findChild<QLabel *>(u"minusNote"_s));
    // The last figure on a card is the number of requests in work. The three cards cover the
    // singular form (1), the dash for none (0) and the plural form used for 5.
    QCOMPARE(texts(cards[0], u"figure"_s).last(), u"1 заявка"_s);
    QCOMPARE(texts(cards[1], u"figure"_s).last(), u"—"_s);
    QCOMPARE(texts(cards[2], u"figure"_s).last(), u"5 заявок"_s);
    // isVisibleTo() asks whether the button would show within the screen, so the result does not
    // depend on the window itself being on display.
    QVERIFY(screen->findChild<QToolButton *>(u"zeroAll"_s)->isVisibleTo(screen));

    // The default answer reads this member at request time, so emptying it is enough; no new
    // answer has to be registered.
    m_pots = {};
    reloadByServer();
    QVERIFY(screen->findChild<QLabel *>(u"empty"_s)->text().startsWith(u"Балансов пока нет.\n\n"_s));
    QVERIFY(!screen->findChild<QToolButton *>(u"zeroAll"_s)->isVisibleTo(screen));
}

void TestSupplierPotsScreen::failedLoads()
{
    // The answer says ok, but `pots` is an object where a list is expected. That must count as a
    // failed load, not as a supplier list with nothing in it.
    m_env->server.on("GET", u"/supply/pots"_s, okAnswer({{u"pots"_s, QJsonObject{}}}));
    SupplierPotsScreen *screen = open();
    QVERIFY(screen->isFailed());
    QVERIFY(screen->findChild<QLabel *>(u"offline"_s)->isVisibleTo(screen));
    // Unlike the default answer, this one is built once from the three balances, so later changes
    // to the member would not reach it.
    m_env->server.on("GET", u"/supply/pots"_s, okAnswer({{u"pots"_s, m_pots}}));
    screen->findChild<QPushButton *>(u"retry"_s)->click();
    QTRY_COMPARE(screen->pots().size(), 3);
    QVERIFY(!screen->findChild<QLabel *>(u"offline"_s)->isVisibleTo(screen));

    QVERIFY(!screen->findChild<QWidget *>(u"staleNote"_s)->isVisibleTo(screen));

    // A failed reload keeps the balances shown and says so in the title bar.
    m_env->server.on("GET", u"/supply/pots"_s, Answer::raw("<html>", "text/html", 500));
    reloadByServer();
    QVERIFY(screen->isFailed());
    QCOMPARE(screen->findChildren<QFrame *>(u"potCard"_s).size(), 3);
    QVERIFY(!screen->findChild<QLabel *>(u"offline"_s)->isVisibleTo(screen));
    // The same note widget is checked again after each later reload, so a reload must update it in
    // place and not replace it.
    QWidget *stale = screen->findChild<QWidget *>(u"staleNote"_s);
    QVERIFY(stale->isVisibleTo(screen));
    // The server answered with a page that does not read, not a lost connection.
    QCOMPARE(stale->findChildren<QLabel *>().last()->text(), u"ответ сервера не удалось прочитать"_s);
    {
        // The outage lasts as long as this block. The balances and the mark must survive a second
        // failure in a row, and only the reason changes, from an unreadable answer to a lost
        // connection.
        FailingServer down(m_env->server, "GET", u"/supply/pots"_s, Failure::Refused);
        reloadByServer();
        QCOMPARE(screen->findChildren<QFrame *>(u"potCard"_s).size(), 3);
        QVERIFY(stale->isVisibleTo(screen));
        QCOMPARE(stale->findChildren<QLabel *>().last()->text(), u"нет связи с сервером"_s);
    }
    // The next reload that comes through takes the mark away.
    m_env->server.on("GET", u"/supply/pots"_s, okAnswer({{u"pots"_s, m_pots}}));
    reloadByServer();
    QTRY_VERIFY(!screen->isFailed());
    QVERIFY(!stale->isVisibleTo(screen));
}

void TestSupplierPotsScreen::statement()
{
    SupplierPotsScreen *screen = open();
    PotStatementScreen *view = openStatement(screen, u"c"_s);
    QVERIFY(view);
    QCOMPARE(view->findChild<QLabel *>(u"supplier"_s)->text(), u"Поставщик c"_s);
    // An inflow of 0 is shown as a sum, whereas the outflow of 0 below is shown as waiting for
    // documents.
    QCOMPARE(texts(view->findChild<QWidget *>(u"inflows"_s), u"amount"_s), QStringList{u"+0,00"_s});
    // Negative sums use the typographic minus U+2212 and a decimal comma, so a plain hyphen in the
    // expected text would not match.
    QCOMPARE(texts(view->findChild<QWidget *>(u"outflows"_s), u"amount"_s),
             (QStringList{u"ждём документы"_s, u"\u2212300,00"_s}));
    QCOMPARE(texts(view, u"amount"_s).first(), u"\u2212500,00"_s); // the adjustment
    QVERIFY(
        view->findChild<QFrame *>(u"figures"_s)->styleSheet().contains(u"#ef6b6b"_s, Qt::CaseInsensitive));

    // An entry without a task opens nothing; one with a task opens its card read-only over the statement.
    const QList<QFrame *> entries = view->findChildren<QFrame *>(u"entry"_s);
    // One inflow and two outflows; the adjustment is not an entry. Index 1 is therefore the
    // outflow with task id 0, and index 2 the one with task 6.
    QCOMPARE(entries.size(), 3);
    QTest::mouseClick(entries[1], Qt::LeftButton);
    QCOMPARE(m_nav->top(), view);
    QTest::mouseClick(entries[2], Qt::LeftButton);
    auto *card = qobject_cast<TaskScreen *>(m_nav->top());
    QVERIFY(card);
    QCOMPARE(card->taskId, 6);
    QVERIFY(card->options.readOnly);
    QVERIFY(card->options.allowToPlan);
}

void TestSupplierPotsScreen::statementAddresses()
{
    // The first address unknown: the second serves, the key encoded as one path segment.
    m_env->server.on("GET", u"/supply/pot"_s, Answer::json(QJsonObject{{u"ok"_s, false}}, 404));
    m_env->server.on("GET", u"/supply/pot/ООО a/b"_s, Answer::json(statementOf(u"x"_s)));
    // Added before the screen opens, because the list is read on opening and the card has to exist
    // to be clicked.
    m_pots.append(pot(u"ООО a/b"_s, 0, 0));
    SupplierPotsScreen *screen = open();
    PotStatementScreen *view = openStatement(screen, u"ООО a/b"_s);
    QVERIFY(view->detail());

    // Both failing: the reason of the second, and "Повторить" reads again.
    m_nav->pop();
    m_env->server.on("GET", u"/supply/pot/ООО a/b"_s, Answer::raw("<html>", "text/html", 503));
    // The first address still answers 404, so the 503 expected below shows that the later failure
    // is the one put into words.
    view = openStatement(screen, u"ООО a/b"_s);
    QVERIFY(!view->detail());
    QCOMPARE(view->findChild<QLabel *>(u"reason"_s)->text(), u"Сервер ответил кодом 503."_s);
    // Only the second address recovers, so the retry has to go through both of them again.
    m_env->server.on("GET", u"/supply/pot/ООО a/b"_s, Answer::json(statementOf(u"x"_s)));
    view->findChild<QPushButton *>(u"retry"_s)->click();
    QTRY_VERIFY(view->detail());
}

void TestSupplierPotsScreen::readOnlyWithoutManage()
{
    SupplierPotsScreen *screen = open(false);
    // Without the right to manage, the button is not created at all. That differs from an empty
    // list, where it exists but is hidden.
    QVERIFY(!screen->findChild<QToolButton *>(u"zeroAll"_s));
    PotStatementScreen *view = openStatement(screen, u"a"_s);
    QVERIFY(!view->findChild<QPushButton *>(u"adjust"_s));
    QVERIFY(!view->findChild<QPushButton *>(u"zero"_s));
    // The sample statement does hold an adjustment, so the missing button comes from the lack of
    // rights and not from having nothing to remove.
    QVERIFY(!view->findChild<QToolButton *>(u"removeAdjust"_s));
}

void TestSupplierPotsScreen::changesAndRefusals()
{
    m_env->server.on("POST", u"/supply/pot/adjust"_s, okAnswer());
    m_env->server.on("POST", u"/supply/pot/adjust-delete"_s, refusal(u"not_super"_s));
    m_env->server.on("POST", u"/supply/pot/zero"_s, Answer::raw("<html>", "text/html", 502));
    SupplierPotsScreen *screen = open();
    PotStatementScreen *view = openStatement(screen, u"a"_s);
    const auto listLoads = [this] { return m_env->server.requestsTo(u"/supply/pots"_s).size(); };
    // The record of requests grows through the test, so the reload is measured against this
    // starting count.
    const auto before = listLoads();

    // An adjustment: the signed amount with two decimals; the list and the statement load again.
    QVERIFY(clickButton(view, u"adjust"_s));
    PotAdjustDialog *dialog = nullptr;
    // The extra parentheses hold an assignment: each poll looks for the dialog again, and the
    // pointer is kept once it is found.
    QTRY_VERIFY((dialog = shownDialog<PotAdjustDialog>()));
    dialog->summa()->setText(u"-5 000,50"_s);
    dialog->reason()->setText(u" сверка "_s);
    QVERIFY(pressDialogButton(dialog, u"ЗАПИСАТЬ"_s));
    QTRY_VERIFY_WITH_TIMEOUT(m_env->server.lastRequest(u"/supply/pot/adjust"_s), TestTime::ceilingMs());
    // The typed "-5 000,50" goes out as the text "-5000.50", with the space dropped and a point
    // for the comma. The comment keeps its outer spaces just as typed.
    QCOMPARE(m_env->server.lastRequest(u"/supply/pot/adjust"_s)->json(),
             (QJsonObject{{u"key"_s, u"a"_s},
                          {u"summa"_s, u"-5000.50"_s},
                          {u"comment"_s, u" сверка "_s},
                          {u"actorEmail"_s, kMe}}));
    QTRY_COMPARE(listLoads(), before + 1);

    // A zero amount sends nothing.
    QVERIFY(clickButton(view, u"adjust"_s));
    QTRY_VERIFY((dialog = shownDialog<PotAdjustDialog>()));
    dialog->summa()->setText(u"0"_s);
    QVERIFY(pressDialogButton(dialog, u"ЗАПИСАТЬ"_s));
    QTRY_COMPARE_WITH_TIMEOUT(notice(view), u"Сумма должна быть не нулевой."_s, TestTime::ceilingMs());
    // Checked only after the notice has appeared, so the press has been dealt with; the one
    // request is that of the first adjustment.
    QCOMPARE(m_env->server.requestsTo(u"/supply/pot/adjust"_s).size(), 1);

    // Removing asks nothing; a refusal is told.
    view->findChild<QToolButton *>(u"removeAdjust"_s)->click();
    QVERIFY(!shownDialog());
    QTRY_COMPARE(m_env->server.requestsTo(u"/supply/pot/adjust-delete"_s).size(), 1);
    QCOMPARE(m_env->server.lastRequest(u"/supply/pot/adjust-delete"_s)->json(),
             (QJsonObject{{u"id"_s, 77}, {u"key"_s, u"a"_s}, {u"actorEmail"_s, kMe}}));
    // The server sends only the code `not_super`; the user must see it as a sentence.
    QTRY_COMPARE(notice(view), u"Править балансы может только супер-администратор."_s);

    // Zeroing asks first.
    QVERIFY(clickButton(view, u"zero"_s));
    QDialog *question = nullptr;
    QTRY_VERIFY((question = shownDialog()));
    QVERIFY(pressDialogButton(question, u"ДА"_s));
    QTRY_COMPARE_WITH_TIMEOUT(m_env->server.requestsTo(u"/supply/pot/zero"_s).size(), 1,
                              TestTime::ceilingMs());
}

// Any word other than "adjust" and "remove" zeroes the balance. Failed checks in here by default
// return to the caller without stopping it.
void TestSupplierPotsScreen::correct(PotStatementScreen *view, const QString &which)
{
    if (which == u"adjust") {
        QVERIFY(clickButton(view, u"adjust"_s));
        PotAdjustDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = shownDialog<PotAdjustDialog>()));
        dialog->summa()->setText(u"-5 000,50"_s);
        dialog->reason()->setText(u"сверка"_s);
        QVERIFY(pressDialogButton(dialog, u"ЗАПИСАТЬ"_s));
    } else if (which == u"remove") {
        view->findChild<QToolButton *>(u"removeAdjust"_s)->click();
    } else {
        QVERIFY(clickButton(view, u"zero"_s));
        QDialog *question = nullptr;
        QTRY_VERIFY((question = shownDialog()));
        QVERIFY(pressDialogButton(question, u"ДА"_s));
    }
}

void TestSupplierPotsScreen::unansweredCorrections_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("refused");
    // Three corrections, each once dropped after being stored and once refused, make six rows.
    for (const auto &[which, path] :
         {std::pair{"adjust", "/supply/pot/adjust"}, std::pair{"remove", "/supply/pot/adjust-delete"},
          std::pair{"zero", "/supply/pot/zero"}}) {
        QTest::addRow("%s, dropped after stored", which)
            << QString::fromLatin1(which) << QString::fromLatin1(path) << false;
        QTest::addRow("%s, refused", which)
            << QString::fromLatin1(which) << QString::fromLatin1(path) << true;
    }
}

// The server stores the correction and drops the connection, or refuses it: the statement is read again
// before anything is said, and the words match what the server holds; one receipt a press.
void TestSupplierPotsScreen::unansweredCorrections()
{
    QFETCH(QString, which);
    QFETCH(QString, path);
    QFETCH(bool, refused);
    // The rows share one server, and the last check counts requests to the path, so earlier ones
    // must be cleared. The registered answers stay.
    m_env->server.clearRequests();
    // Stands for what the server has stored. Both handlers refer to this one object, so a
    // correction changes what the next reading of the statement returns.
    QJsonObject held = statementOf(u"a"_s);
    m_env->server.on("GET", u"/supply/pot"_s,
                     [&held](const LocalServer::Request &) { return Answer::json(held); });
    m_env->server.on("POST", path, [&held, refused, which](const LocalServer::Request &request) {
        if (refused)
            return refusal(u"not_super"_s);
        if (which == u"adjust") {
            // toArray() gives a copy, so the longer list has to be put back for the change to be
            // held.
            QJsonArray adjusts = held.value(u"adjusts"_s).toArray();
            adjusts.append(QJsonObject{{u"id"_s, 78},
                                       {u"summa"_s, request.json().value(u"summa"_s).toString().toDouble()},
                                       {u"comment"_s, request.json().value(u"comment"_s)}});
            held.insert(u"adjusts"_s, adjusts);
        } else if (which == u"remove") {
            held.insert(u"adjusts"_s, QJsonArray{});
        } else {
            for (const QString list : {u"inflows"_s, u"outflows"_s, u"adjusts"_s})
                held.insert(list, QJsonArray{});
            held.insert(u"balance"_s, 0);
        }
        // The correction is already in `held` when the connection drops: the client gets no
        // answer, and only a fresh statement can show that it went through.
        return Answer::cutShort({});
    });
    SupplierPotsScreen *screen = open();
    PotStatementScreen *view = openStatement(screen, u"a"_s);
    correct(view, which);
    const QString words = refused ? u"Править балансы может только супер-администратор."_s
                                  : QString::fromUtf8(Api::kActionDone);
    QTRY_COMPARE_WITH_TIMEOUT(notice(view), words, TestTime::ceilingMs());
    // Waits for the traffic to end before counting, so a repeated send would be seen, and before
    // `held`, which the handlers refer to, goes out of scope.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QCOMPARE(m_env->server.requestsTo(path).size(), 1);
}

// A correction out is not sent again, from its statement or from one opened again after it.
void TestSupplierPotsScreen::correctionOutOnce()
{
    m_env->server.clearRequests();
    m_env->server.on("POST", u"/supply/pot/zero"_s, okAnswer().held(u"zero"_s));
    SupplierPotsScreen *screen = open();
    PotStatementScreen *view = openStatement(screen, u"a"_s);
    correct(view, u"zero"_s);
    // Makes sure the first zeroing has reached the server and is unanswered before the second
    // press; otherwise the two could not overlap.
    QTRY_COMPARE(m_env->server.heldCount(u"zero"_s), 1);
    // The question is asked and confirmed again; the press is turned down only after that, with a
    // notice.
    correct(view, u"zero"_s);
    QTRY_COMPARE(notice(view), QString::fromUtf8(Api::kActionUnderWay));
    m_nav->pop(true);
    // A newly opened statement must know of the correction too, so that knowledge cannot live in
    // the statement's own widget alone.
    view = openStatement(screen, u"a"_s);
    correct(view, u"zero"_s);
    QTRY_COMPARE(notice(view), QString::fromUtf8(Api::kActionUnderWay));
    // Just one answer was waiting, which shows that neither of the two later presses reached the
    // server.
    QCOMPARE(m_env->server.release(u"zero"_s), 1);
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QCOMPARE(m_env->server.requestsTo(u"/supply/pot/zero"_s).size(), 1);
}

QTEST_MAIN(TestSupplierPotsScreen)
#include "tst_supplier_pots_screen.moc"
