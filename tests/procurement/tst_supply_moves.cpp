/*
 * Exercises the context menu of the invoice grid in SupplyScreen against a local server: which
 * items it offers, what the questions say, what is posted, and which toast and list reads follow.
 * A typical test sets the answer to a POST, opens the screen in a mode, selects rows, picks a menu
 * action and confirms the dialog, then looks at the recorded request and the toast. The same six
 * rows are served in each mode, so row numbers in the tests are positions in kRows. The server
 * outlives the single test, so init() clears its requests and installs the list answers anew.
 */
#include "core/net/api_base.h"
#include "core/ui/message_bars.h"
#include "core/ui/navigator.h"
#include "procurement/supply_chat_panel.h"
#include "procurement/supply_moves.h"
#include "procurement/supply_screen.h"
#include "supply_menu_driver.h"
#include "support/shown_dialogs.h"
#include "support/shown_toast.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace SupplyMenuDriver;
using Answer = LocalServer::Answer;
using Seam = SupplyScreen::TestSeam;

// Lets an Answer travel through QVariant, which outcomes_data() needs for its "answer" column. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(LocalServer::Answer)

namespace {

const auto kEmail = u"finance@quilmo.local"_s;

// The sums are the same in all rows, so the tests can tell rows apart only by task id and number.
QJsonObject row(const QString &taskId, const QString &num)
{
    return QJsonObject{{u"taskId"_s, taskId},
                       {u"idTaskCommon"_s, num},
                       {u"summaKOplate"_s, 10},
                       {u"summaScheta"_s, 10},
                       {u"title"_s, u"Счёт "_s + num}};
}

// Own tasks 101 and 103, another's 102, and two invoices of the common number 200: another's first.
const QJsonArray kRows{row(u"quilmo_1"_s, u"101"_s), row(u"ext-2"_s, u"102"_s),
                       row(u"quilmo_3"_s, u"103"_s), row(u"ext-9"_s, u"200"_s),
                       row(u"quilmo_9"_s, u"200"_s), row(QString(), u"104"_s)};

// The order of the ids is kept, so comparisons also check the order in which they were sent.
QJsonArray bodyIds(const LocalServer::Request &request)
{
    return request.json().value(u"taskIds").toArray();
}

} // namespace

class TestSupplyMoves : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    // Dropping the navigator after each test keeps its widgets from being found among the
    // top-level widgets by the next one.
    void cleanup() { navigator.reset(); }
    void menuItems_data();
    void menuItems();
    void moveToPayCountsWhatIsSent();
    void droppedMoveIsCountedFromTheList();
    void nothingOwnLeft_data();
    void nothingOwnLeft();
    void sharedNumberActsOnClickedRow();
    void reworkReason();
    void paymentReturnAcceptsBlank();
    void orderDialog_data();
    void orderDialog();
    void orderOfSharedNumber_data();
    void orderOfSharedNumber();
    void outcomes_data();
    void outcomes();
    void clickBesideCancels();
    void enterAnswersTheQuestion_data();
    void enterAnswersTheQuestion();
    void closedScreenShowsNothing();
    void reopenedScreenSendsNothingWhileOut();

private:
    SupplyScreen *open(const QString &mode, bool canManage = true);
    void select(SupplyScreen *screen, const QList<int> &rows);
    int listLoads() const;

    // Lives as long as the test object, so handlers set by one test stay registered until another
    // call replaces them.
    TestEnv env{1500ms};
    std::unique_ptr<Navigator> navigator;
};

// Runs before each test and each data row. The cleared request log matters most to the tests that
// claim nothing was sent: an old POST left in it would make them fail.
void TestSupplyMoves::init()
{
    env.server.clearRequests();
    env.server.on("GET", u"/supply/dicts"_s, Answer::json(QJsonObject{}));
    env.server.on("GET", u"/dict/supplier"_s, Answer::json(QJsonObject{}));
    env.server.on("GET", u"/supply/arrived-unpaid"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    const auto list = Answer::json(QJsonObject{{u"ok"_s, true}, {u"rows"_s, kRows}, {u"taskCount"_s, 6}});
    for (const QString &path : {u"/supply/plan-oplat"_s, u"/supply/finance"_s, u"/supply/payments"_s})
        env.server.on("GET", path, list);
    // The block name is the last part of this path, so a prefix handler serves all report lists.
    // The list is captured by value because the handler outlives this function.
    env.server.onPrefix("GET", u"/supply/report-list/"_s,
                        [list](const LocalServer::Request &) { return list; });
    env.server.onPrefix("GET", u"/supply/chat/"_s, [](const LocalServer::Request &) {
        return Answer::json(QJsonObject{{u"messages"_s, QJsonArray{}}});
    });
    navigator = std::make_unique<Navigator>();
    navigator->resize(1400, 800);
}

// Turns the short mode names of the data tables into screen options. "plan" matches no branch and
// keeps the default mode; "rep:vPlane" becomes a report list with the block "vPlane", as mid(4)
// cuts off "rep:".
SupplyScreen *TestSupplyMoves::open(const QString &mode, bool canManage)
{
    SupplyScreenOptions options{.canManage = canManage, .listTitle = u"Список"_s};
    if (mode == u"approval")
        options.mode = SupplyMode::approval;
    else if (mode == u"payments")
        options.mode = SupplyMode::payments;
    else if (mode.startsWith(u"rep:")) {
        options.mode = SupplyMode::reportList;
        options.reportBlock = mode.mid(4);
    }
    auto *screen = new SupplyScreen(kEmail, options);
    navigator->push(screen);
    navigator->show();
    // Waits until all six rows are in the grid, because the tests address rows by position at
    // once. A time-out only prints a warning; the test then goes on and fails at its own checks.
    if (!QTest::qWaitFor([screen] { return grid(screen)->model()->rowCount() == kRows.size(); },
                         TestTime::ceilingMs()))
        qWarning("the list did not load");
    return screen;
}

// Adds rows to the selection one by one without clearing it, each widened from its first cell to
// the whole row. An empty list leaves the selection as it was.
void TestSupplyMoves::select(SupplyScreen *screen, const QList<int> &rows)
{
    QTableView *view = grid(screen);
    for (const int r : rows)
        view->selectionModel()->select(view->model()->index(r, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// Counts reads of the plan, finance and payments lists, whichever mode the screen is in; report
// lists are not counted. Opening a screen already reads the list, so tests take this number before
// they act and compare the difference.
int TestSupplyMoves::listLoads() const
{
    int loads = 0;
    // Each comparison gives a bool that is added as 0 or 1.
    for (const auto &request : env.server.requests())
        loads += request.path == u"/supply/plan-oplat" || request.path == u"/supply/finance" ||
                 request.path == u"/supply/payments";
    return loads;
}

// "selected" is chosen before the right click and "clicked" is the row under it. The labels show
// when a count appears: three chosen rows give "(3)", a single one gives no brackets.
void TestSupplyMoves::menuItems_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("canManage");
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QList<int>>("marked"); // the selected rows once the menu is open

    const auto view = u"Посмотреть счёт"_s;
    const auto chat = u"Открыть обсуждение"_s;
    const auto history = u"История движения"_s;
    const auto chatOff = u"Открыть обсуждение (выберите одну задачу) [off]"_s;
    const auto historyOff = u"История движения (выберите одну) [off]"_s;
    QTest::newRow("plan, one row") << u"plan"_s << true << QList<int>{} << 0
                                   << QStringList{view,
                                                  u"Установить очерёдность"_s,
                                                  u"—"_s,
                                                  u"Перенести к оплате"_s,
                                                  u"Вернуть на доработку"_s,
                                                  chat,
                                                  history}
                                   << QList<int>{0};
    // A click on a row of the selection keeps all of it. The count covers someone else's task in
    // row 1 as well; moveToPayCountsWhatIsSent() shows that the dialog then leaves that one out.
    // Chat and history work on one task only, so they are off.
    QTest::newRow("plan, inside a selection of three") << u"plan"_s << true << QList<int>{0, 1, 2} << 2
                                                       << QStringList{view,
                                                                      u"Установить очерёдность (3)"_s,
                                                                      u"—"_s,
                                                                      u"Перенести к оплате (3)"_s,
                                                                      u"Вернуть на доработку (3)"_s,
                                                                      chatOff,
                                                                      historyOff}
                                                       << QList<int>{0, 1, 2};
    // A click outside the selection gives up the three rows and acts on row 3 alone, so the counts
    // vanish and chat and history are on again.
    QTest::newRow("plan, outside the selection")
        << u"plan"_s << true << QList<int>{0, 1, 2} << 3 << QStringList{view,
                                                                        u"Установить очерёдность"_s,
                                                                        u"—"_s,
                                                                        u"Перенести к оплате"_s,
                                                                        u"Вернуть на доработку"_s,
                                                                        chat,
                                                                        history}
        << QList<int>{3};
    QTest::newRow("approval, two") << u"approval"_s << true << QList<int>{0, 1} << 1
                                   << QStringList{view, u"Согласовать (2)"_s, u"Вернуть на доработку (2)"_s,
                                                  chatOff, historyOff}
                                   << QList<int>{0, 1};
    QTest::newRow("payments, one") << u"payments"_s << true << QList<int>{} << 1
                                   << QStringList{view, u"Перенести в оплачено"_s,
                                                  u"Вернуть в согласование"_s, chat, history}
                                   << QList<int>{1};
    // A row without a task id counts no task: the moves show no count, the chat stays enabled.
    QTest::newRow("payments, row without task id")
        << u"payments"_s << true << QList<int>{} << 5
        << QStringList{view, u"Перенести в оплачено"_s, u"Вернуть в согласование"_s, chat, history}
        << QList<int>{5};
    // Without the right to manage, the three working modes shrink to the same single item, viewing
    // the invoice.
    for (const QString &mode : {u"plan"_s, u"approval"_s, u"payments"_s})
        QTest::addRow("%s without the right", qPrintable(mode))
            << mode << false << QList<int>{} << 0 << QStringList{view} << QList<int>{0};
    QTest::newRow("report list") << u"rep:vPlane"_s << false << QList<int>{} << 0
                                 << QStringList{view, u"—"_s, chat, history} << QList<int>{0};
    // This block differs from the other report list: there is no item to view an invoice, and so
    // no separator either.
    QTest::newRow("requests in work")
        << u"rep:vRabote"_s << false << QList<int>{} << 0 << QStringList{chat, history} << QList<int>{0};
}

void TestSupplyMoves::menuItems()
{
    QFETCH(QString, mode);
    QFETCH(bool, canManage);
    QFETCH(QList<int>, selected);
    QFETCH(int, clicked);
    QFETCH(QStringList, labels);
    QFETCH(QList<int>, marked);
    SupplyScreen *screen = open(mode, canManage);
    // The selection is made before the click, since the click itself decides whether to keep it or
    // to replace it.
    select(screen, selected);
    QMenu *menu = rightClick(screen, clicked);
    QCOMPARE(SupplyMenuDriver::labels(menu), labels);
    // The rows acted on are the marked ones; a row acted on alone is also the current one.
    QList<int> rows;
    for (const QModelIndex &index : grid(screen)->selectionModel()->selectedRows())
        rows << index.row();
    // The selection model promises no order for its rows, so they are sorted before the
    // comparison.
    std::sort(rows.begin(), rows.end());
    QCOMPARE(rows, marked);
    if (marked.size() == 1)
        QCOMPARE(grid(screen)->currentIndex().row(), clicked);
    // An open menu would stay on screen as a popup into the next data row.
    if (menu)
        menu->close();
}

// Follows one move from three selected rows to the toast. Row 1 is someone else's task, so the
// menu acts on three invoices while the dialog and the request speak of two.
void TestSupplyMoves::moveToPayCountsWhatIsSent()
{
    env.server.on("POST", u"/supply/quilmo-to-approval"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"moved"_s, 2}}));
    SupplyScreen *screen = open(u"plan"_s);
    select(screen, {0, 1, 2});
    // Taken after the first load, so that the check at the end sees only the reload caused by the
    // move.
    const int loads = listLoads();
    choose(rightClick(screen, 0), SupplyMenu::Action::moveToPay);
    QDialog *ask = dialog();
    QVERIFY(ask);
    // Three invoices were handed over, but only the two own tasks will move: the dialog says two.
    QCOMPARE(ask->findChild<QLabel *>(u"dialogLine"_s)->text(),
             u"Будет перенесено счетов: 2. Они уйдут из «Плана оплат» в «К оплате»."_s);
    ask->findChild<QPushButton *>(u"confirmButton"_s)->click();
    QTRY_VERIFY(env.server.lastRequest(u"/supply/quilmo-to-approval"_s));
    // "ext-2" is left out of the request and the two own tasks stay in the order of the rows.
    QCOMPARE(bodyIds(*env.server.lastRequest(u"/supply/quilmo-to-approval"_s)),
             (QJsonArray{u"quilmo_1"_s, u"quilmo_3"_s}));
    // The number in the toast is the server's "moved"; the "paid" row of outcomes_data() shows 0
    // when an answer has none.
    QTRY_COMPARE(shownToast(screen), u"Перенесено на согласование: 2"_s);
    QTRY_COMPARE(listLoads(), loads + 1);
}

// The server moves the task and the connection drops before its answer: the list read again no longer holds
// it, so the move is told made, counted from the list, and sent once.
void TestSupplyMoves::droppedMoveIsCountedFromTheList()
{
    // Both handlers share this local by reference, so no request may still be under way when the
    // function returns.
    bool moved = false;
    env.server.on("GET", u"/supply/plan-oplat"_s, [&moved](const LocalServer::Request &) {
        QJsonArray rows = kRows;
        // Row 0 is the invoice being moved, so the list read after the move is one row short.
        if (moved)
            rows.removeAt(0);
        return Answer::json(
            QJsonObject{{u"ok"_s, true}, {u"rows"_s, rows}, {u"taskCount"_s, int(rows.size())}});
    });
    env.server.on("POST", u"/supply/quilmo-to-approval"_s, [&moved](const LocalServer::Request &) {
        // The flag is set before the answer is cut, so the server side is done even though the
        // client never hears of it.
        moved = true;
        return Answer::cutShort({});
    });
    SupplyScreen *screen = open(u"plan"_s);
    choose(rightClick(screen, 0), SupplyMenu::Action::moveToPay);
    QDialog *ask = dialog();
    QVERIFY(ask);
    ask->findChild<QPushButton *>(u"confirmButton"_s)->click();
    // The broken answer carried no count, so the 1 in the toast can only come from comparing the
    // lists.
    QTRY_COMPARE_WITH_TIMEOUT(shownToast(screen), u"Перенесено на согласование: 1"_s, TestTime::ceilingMs());
    // Waiting for all requests to end lets a repeated POST show up before the number of requests
    // is checked.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QCOMPARE(env.server.requestsTo(u"/supply/quilmo-to-approval"_s).size(), 1);
}

// These three actions are limited to own tasks, so each of them has nothing to act on when used on
// a row of somebody else.
void TestSupplyMoves::nothingOwnLeft_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<SupplyMenu::Action>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("to approval") << u"plan"_s << SupplyMenu::Action::moveToPay
                                 << u"Нет задач для переноса."_s;
    QTest::newRow("rework") << u"plan"_s << SupplyMenu::Action::returnToRework
                            << u"Нет задач для возврата."_s;
    QTest::newRow("approval return") << u"approval"_s << SupplyMenu::Action::financeRework
                                     << u"Нет задач для возврата."_s;
}

void TestSupplyMoves::nothingOwnLeft()
{
    QFETCH(QString, mode);
    QFETCH(SupplyMenu::Action, value);
    QFETCH(QString, text);
    SupplyScreen *screen = open(mode);
    choose(rightClick(screen, 1), value); // another's task alone
    QTRY_COMPARE(shownToast(screen), text);
    // A dialog of an earlier test may still exist while hidden, so only a visible one counts as
    // asked.
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(widget->objectName() != u"moveDialog" || !widget->isVisible());
    // Checks every recorded request and not one path, so a change posted anywhere would be
    // noticed.
    for (const auto &request : env.server.requests())
        QCOMPARE(request.method, QByteArray("GET"));
}

// Two invoices share the number 200, and the first of them belongs to someone else. The move and
// the chat must go by the row's task id, not by its number.
void TestSupplyMoves::sharedNumberActsOnClickedRow()
{
    env.server.on("POST", u"/supply/quilmo-to-approval"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"moved"_s, 1}}));
    SupplyScreen *screen = open(u"plan"_s);
    // Looking the number up gives the first invoice, the one that was not clicked. Had the move
    // gone by number, it would have picked the wrong task.
    QCOMPARE(Seam::taskIdByNum(*screen, u"200"_s), u"ext-9"_s);
    choose(rightClick(screen, 4),
           SupplyMenu::Action::moveToPay); // the second invoice of number 200, an own task
    QDialog *ask = dialog();
    QVERIFY(ask);
    // With a single invoice the dialog names its number instead of giving a count.
    QCOMPARE(ask->findChild<QLabel *>(u"dialogLine"_s)->text(), u"Счёт 200 будет перенесён в «К оплате»."_s);
    ask->findChild<QPushButton *>(u"confirmButton"_s)->click();
    QTRY_VERIFY(env.server.lastRequest(u"/supply/quilmo-to-approval"_s));
    QCOMPARE(bodyIds(*env.server.lastRequest(u"/supply/quilmo-to-approval"_s)), QJsonArray{u"quilmo_9"_s});
    // The chat opens on that row's own task as well.
    choose(rightClick(screen, 4), SupplyMenu::Action::openChat);
    QCOMPARE(Seam::chatPanel(*screen)->taskId(), u"quilmo_9"_s);
}

// A return for rework needs a reason. Blanks alone are refused with the dialog still open, and a
// real reason is trimmed before it is sent.
void TestSupplyMoves::reworkReason()
{
    env.server.on("POST", u"/supply/quilmo-rework"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"moved"_s, 2}}));
    SupplyScreen *screen = open(u"plan"_s);
    select(screen, {0, 1, 2});
    choose(rightClick(screen, 2), SupplyMenu::Action::returnToRework);
    QDialog *ask = dialog();
    QVERIFY(ask);
    // Three rows are selected but the title says 2, because the return covers own tasks only.
    QCOMPARE(ask->findChild<QLabel *>(u"dialogTitle"_s)->text(), u"Возврат на доработку (2)"_s);
    auto *field = ask->findChild<QPlainTextEdit *>(u"reasonField"_s);
    QCOMPARE(field->placeholderText(), u"Например: неверная сумма в счёте"_s);
    field->setPlainText(u"   "_s);
    auto *confirm = ask->findChild<QPushButton *>(u"confirmButton"_s);
    // Remembered relative to the dialog, to compare with the place of the button after the error
    // text has appeared.
    const QPoint where = confirm->mapTo(ask, QPoint());
    QTest::mouseClick(confirm, Qt::LeftButton);
    QVERIFY(ask->isVisible());
    QVERIFY(ask->findChild<QLabel *>(u"reasonError"_s)->isVisible());
    // The refusal puts the cursor back in the field and leaves "Вернуть" under the pointer.
    QCOMPARE(ask->focusWidget(), field);
    // Forces any pending layout now; otherwise the button could still be at its old place and move
    // only after the check.
    ask->layout()->activate();
    QCOMPARE(confirm->mapTo(ask, QPoint()), where);
    field->setPlainText(u"  сумма не та \n"_s);
    ask->findChild<QPushButton *>(u"confirmButton"_s)->click();
    // The reason arrives without the leading blanks and without the blank and line break at its
    // end.
    QTRY_VERIFY(env.server.lastRequest(u"/supply/quilmo-rework"_s));
    QCOMPARE(env.server.lastRequest(u"/supply/quilmo-rework"_s)->json().value(u"reason").toString(),
             u"сумма не та"_s);
    QTRY_COMPARE(shownToast(screen), u"Возвращено на доработку: 2"_s);
    QCOMPARE(MessageBars::of(screen).durationMs(), 4000);
}

// The return of a payment asks for a reason too but, unlike the return for rework, can be
// confirmed with the field left empty.
void TestSupplyMoves::paymentReturnAcceptsBlank()
{
    env.server.on("POST", u"/supply/quilmo-payment-return"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"moved"_s, 1}}));
    SupplyScreen *screen = open(u"payments"_s);
    choose(rightClick(screen, 1), SupplyMenu::Action::paymentReturn);
    QDialog *ask = dialog();
    QVERIFY(ask);
    QCOMPARE(ask->findChild<QLabel *>(u"dialogLine"_s)->text(), u"Задача вернётся в «Согласование оплат»."_s);
    ask->findChild<QPushButton *>(u"confirmButton"_s)->click();
    QTRY_VERIFY(env.server.lastRequest(u"/supply/quilmo-payment-return"_s));
    const QJsonObject body = env.server.lastRequest(u"/supply/quilmo-payment-return"_s)->json();
    QCOMPARE(body.value(u"reason").toString(), QString());
    // The clicked row is someone else's task and is sent all the same: this move is not limited to
    // own tasks, unlike those in nothingOwnLeft_data().
    QCOMPARE(body.value(u"taskIds").toArray(), QJsonArray{u"ext-2"_s});
    QTRY_COMPARE(shownToast(screen), u"Возвращено в согласование: 1"_s);
}

// "sent" says whether the typed text is a number worth posting. Answers without "ok" count as
// success here: the ones with "queued" or "skipped" give "Готово", and only an explicit false
// gives the error.
void TestSupplyMoves::orderDialog_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<QString>("text");

    QTest::newRow("letters") << u"abc"_s << false << QJsonObject{} << QString();
    // Blanks around the number are dropped and a negative value is accepted, so -5 is posted.
    QTest::newRow("negative between blanks")
        << u"  -5 "_s << true << QJsonObject{{u"queued"_s, 1}} << u"Готово."_s;
    // The order was written for some invoices only; the toast adds how many numbers the server did
    // not find.
    QTest::newRow("skipped") << u"3"_s << true << QJsonObject{{u"skipped"_s, 2}}
                             << u"Готово. Пропущено: 2 (задача не найдена)."_s;
    QTest::newRow("ok false") << u"3"_s << true << QJsonObject{{u"ok"_s, false}}
                              << u"Ошибка записи очерёдности."_s;
}

void TestSupplyMoves::orderDialog()
{
    QFETCH(QString, typed);
    QFETCH(bool, sent);
    QFETCH(QJsonObject, answer);
    QFETCH(QString, text);
    env.server.on("POST", u"/supply/set-ochorodnost"_s, Answer::json(answer));
    SupplyScreen *screen = open(u"plan"_s);
    select(screen, {0, 1});
    const int loads = listLoads();
    choose(rightClick(screen, 1), SupplyMenu::Action::setOrder);
    QDialog *ask = dialog();
    QVERIFY(ask);
    QCOMPARE(ask->findChild<QLabel *>(u"dialogTitle"_s)->text(), u"Очерёдность для 2 счетов"_s);
    auto *field = ask->findChild<QLineEdit *>(u"orderField"_s);
    field->setText(typed);
    // Enter in the field confirms the dialog, so no button is clicked here.
    QTest::keyClick(field, Qt::Key_Return);
    if (!sent) {
        // Letters close the dialog without a message and without a request. The wait for requests
        // to end comes before the check, so a late POST would still be seen.
        QTRY_VERIFY(!ask->isVisible());
        QTRY_VERIFY(!TestEnv::requestsUnderWay());
        QVERIFY(!env.server.lastRequest(u"/supply/set-ochorodnost"_s));
        return;
    }
    QTRY_VERIFY(env.server.lastRequest(u"/supply/set-ochorodnost"_s));
    const QJsonObject body = env.server.lastRequest(u"/supply/set-ochorodnost"_s)->json();
    // The order is sent by invoice number and not by task id, and it includes 102, which belongs
    // to someone else.
    QCOMPARE(body.value(u"nums").toArray(), (QJsonArray{u"101"_s, u"102"_s}));
    QCOMPARE(body.value(u"value").toInteger(), typed.trimmed().toLongLong());
    QTRY_COMPARE(shownToast(screen), text);
    QCOMPARE(listLoads(), loads); // the order never reloads the list
}

// "asked" tells whether the warning about a shared number appears, and "agreed" whether the order
// is set in the end. The warning is due only if another invoice of the same number is left out of
// the selection.
void TestSupplyMoves::orderOfSharedNumber_data()
{
    QTest::addColumn<QList<int>>("selected");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("agreed");
    QTest::addColumn<QJsonArray>("nums"); // empty: nothing sent

    // Rows 3 and 4 are two invoices of number 200.
    QTest::newRow("one of two, cancelled") << QList<int>{} << true << false << QJsonArray{};
    QTest::newRow("one of two, agreed") << QList<int>{} << true << true << QJsonArray{u"200"_s};
    // With both invoices selected nothing outside the choice would change, so there is no warning,
    // and the two equal numbers are merged into one.
    QTest::newRow("both chosen: no question, the number once")
        << QList<int>{3, 4} << false << true << QJsonArray{u"200"_s};
    QTest::newRow("a number of its own: no question")
        << QList<int>{2} << false << true << QJsonArray{u"103"_s};
}

// The order is set by number: an invoice that shares the chosen one's number would change too, so the person
// is told which before anything is sent.
void TestSupplyMoves::orderOfSharedNumber()
{
    QFETCH(QList<int>, selected);
    QFETCH(bool, asked);
    QFETCH(bool, agreed);
    QFETCH(QJsonArray, nums);
    env.server.on("POST", u"/supply/set-ochorodnost"_s, Answer::json(QJsonObject{{u"queued"_s, 1}}));
    SupplyScreen *screen = open(u"plan"_s);
    select(screen, selected);
    // With nothing selected, row 4 is clicked and acted on alone. Otherwise the click lands on the
    // last selected row, which is inside the selection and so keeps it.
    choose(rightClick(screen, selected.isEmpty() ? 4 : selected.last()), SupplyMenu::Action::setOrder);
    if (asked) {
        QDialog *question = nullptr;
        // The question is polled for because it may open after the menu call returns. The cast
        // gives null for no modal widget or one that is not a dialog, and the name is then not
        // read.
        QTRY_VERIFY((question = qobject_cast<QDialog *>(QApplication::activeModalWidget())) &&
                    question->objectName() == u"question");
        const QString body = question->findChild<QLabel *>(u"body"_s)->property("plainText").toString();
        // Both invoices of the number, each by its own line.
        QCOMPARE(body.count(u"• 200 · "_s), 2);
        // The warning comes before the dialog with the number field, so it has to be answered and
        // gone before that dialog is looked for.
        QVERIFY(pressDialogButton(question, agreed ? u"Изменить у всех"_s : u"Отмена"_s));
        QTRY_VERIFY(!question->isVisible());
    }
    if (agreed) {
        QDialog *ask = dialog();
        QVERIFY(ask);
        auto *field = ask->findChild<QLineEdit *>(u"orderField"_s);
        field->setText(u"4"_s);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_VERIFY(env.server.lastRequest(u"/supply/set-ochorodnost"_s));
        // For rows 3 and 4 together the request holds "200" once, not twice.
        QCOMPARE(env.server.lastRequest(u"/supply/set-ochorodnost"_s)->json().value(u"nums").toArray(), nums);
        return;
    }
    // After a refusal the number field must not appear at all; the checks wait for open dialogs
    // and requests to end before claiming that nothing was sent.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    for (QWidget *widget : QApplication::topLevelWidgets())
        QVERIFY(widget->objectName() != u"moveDialog" || !widget->isVisible());
    QVERIFY(!env.server.lastRequest(u"/supply/set-ochorodnost"_s));
}

// Pairs each kind of answer with its toast, whether the list is reloaded, and how often the list
// is read to find out what happened. A readable refusal is final and needs no such reads; a 500, a
// body that is not JSON and a missing answer leave the outcome open and need at least three.
void TestSupplyMoves::outcomes_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<SupplyMenu::Action>("value");
    QTest::addColumn<QString>("path");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("reloads");
    // Reads of the list that look for a move whose answer never came or did not read (shown nowhere): spaced
    // until past the longest the server may take, three with every time shrunk alike.
    QTest::addColumn<int>("looks");

    // Lets the rows below write an answer as a braced object, with status 200 unless they give
    // another.
    const auto json = [](const QJsonObject &object, int status = 200) {
        return Answer::json(object, status);
    };
    // An approval answered without "ok" counts as accepted, and the list is not reloaded for it.
    QTest::newRow("approve") << u"approval"_s << SupplyMenu::Action::financeApprove
                             << u"/supply/finance-approve"_s << json({{u"queued"_s, 1}}) << u"Готово."_s
                             << false << 0;
    QTest::newRow("approve ok false")
        << u"approval"_s << SupplyMenu::Action::financeApprove << u"/supply/finance-approve"_s
        << json({{u"ok"_s, false}}) << u"Ошибка согласования."_s << false << 0;
    QTest::newRow("approve 500") << u"approval"_s << SupplyMenu::Action::financeApprove
                                 << u"/supply/finance-approve"_s << json({}, 500) << u"Ошибка согласования."_s
                                 << false << 3;
    // The only row that reloads the list. The answer has no "moved", so the toast reports 0.
    QTest::newRow("paid") << u"payments"_s << SupplyMenu::Action::paymentDone << u"/supply/quilmo-mark-paid"_s
                          << json({{u"ok"_s, true}}) << u"Отмечено оплаченными: 0"_s << true << 0;
    // This error code gets a text of its own, in place of the general one in the next row.
    QTest::newRow("paid without right")
        << u"payments"_s << SupplyMenu::Action::paymentDone << u"/supply/quilmo-mark-paid"_s
        << json({{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}}) << u"Нет права на отметку оплаты."_s
        << false << 0;
    // Marking as paid insists on "ok": without it the answer is a failure even though "moved" is
    // 1, whereas an approval without "ok" passes.
    QTest::newRow("paid without ok") << u"payments"_s << SupplyMenu::Action::paymentDone
                                     << u"/supply/quilmo-mark-paid"_s << json({{u"moved"_s, 1}})
                                     << u"Не удалось отметить оплату."_s << false << 0;
    QTest::newRow("paid 500") << u"payments"_s << SupplyMenu::Action::paymentDone
                              << u"/supply/quilmo-mark-paid"_s << json({}, 500) << u"Ошибка отметки оплаты."_s
                              << false << 3;
    QTest::newRow("paid non-json") << u"payments"_s << SupplyMenu::Action::paymentDone
                                   << u"/supply/quilmo-mark-paid"_s << Answer::raw("oops", "text/plain")
                                   << u"Ошибка отметки оплаты."_s << false << 3;
    // A false "ok" outweighs the "moved" beside it, so the toast tells of an error and not of one
    // moved invoice.
    QTest::newRow("to approval ok false")
        << u"plan"_s << SupplyMenu::Action::moveToPay << u"/supply/quilmo-to-approval"_s
        << json({{u"ok"_s, false}, {u"moved"_s, 1}}) << u"Ошибка переноса."_s << false << 0;
    // The server takes the request and never answers, so the client's own time limit ends it.
    QTest::newRow("to approval time-out")
        << u"plan"_s << SupplyMenu::Action::moveToPay << u"/supply/quilmo-to-approval"_s << Answer::none()
        << u"Ошибка переноса."_s << false << 3;
}

// Runs one action on row 0, an own task, and checks the toast, the reads of the list and the place
// of the message bar.
void TestSupplyMoves::outcomes()
{
    QFETCH(QString, mode);
    QFETCH(SupplyMenu::Action, value);
    QFETCH(QString, path);
    QFETCH(Answer, answer);
    QFETCH(QString, text);
    QFETCH(bool, reloads);
    QFETCH(int, looks);
    env.server.on("POST", path, answer);
    SupplyScreen *screen = open(mode);
    const int loads = listLoads();
    choose(rightClick(screen, 0), value);
    QDialog *ask = dialog();
    QVERIFY(ask);
    ask->findChild<QPushButton *>(u"confirmButton"_s)->click();
    QTRY_COMPARE(shownToast(screen), text);
    // The reads that look for a lost move may still be running when the toast shows, so they have
    // to end before they are counted.
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    // A move without an answer is settled by reading the list again until past the server's longest time; a
    // read that itself brings no answer within the time (a slow sanitised run) is read once more, so those
    // rows make at least their reads. A move that was answered reads nothing beyond its reload.
    const int made = listLoads() - loads - (reloads ? 1 : 0);
    if (looks == 0)
        QCOMPARE(made, 0);
    else
        QVERIFY2(made >= looks,
                 qPrintable(u"%1 reads of the list, %2 expected at least"_s.arg(made).arg(looks)));
    // The bar covers no row: the grid ends where it begins.
    const MessageBar *bar = MessageBars::of(screen).current();
    const auto *grid = screen->findChild<QWidget *>(u"supplyGrid"_s);
    // The lower edge of the grid is mapped into the bar's parent, because the two heights can be
    // compared only in the same coordinates. It is polled since the grid may shrink after the bar
    // appears.
    QTRY_VERIFY(grid->mapTo(bar->parentWidget(), QPoint(0, grid->height())).y() <= bar->y());
}

void TestSupplyMoves::clickBesideCancels()
{
    SupplyScreen *screen = open(u"approval"_s);
    choose(rightClick(screen, 0), SupplyMenu::Action::financeApprove);
    QDialog *ask = dialog();
    QVERIFY(ask);
    QCOMPARE(ask->findChild<QLabel *>(u"dialogTitle"_s)->text(), u"Согласовать?"_s);
    // The point is counted from the dialog's upper left corner, so -40, -40 lies outside it, up
    // and to the left.
    QTest::mouseClick(ask, Qt::LeftButton, {}, QPoint(-40, -40));
    QTRY_VERIFY(!ask || !ask->isVisible());
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    // A click beside the question has to count as a refusal: the dialog closes and no approval is
    // posted.
    QVERIFY(!env.server.lastRequest(u"/supply/finance-approve"_s));
}

// A move's question opens with its answer in focus: Enter, pressed where the focus stands, sends the move.
void TestSupplyMoves::enterAnswersTheQuestion_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<SupplyMenu::Action>("value");
    QTest::addColumn<QString>("path");
    QTest::newRow("to approval") << u"plan"_s << SupplyMenu::Action::moveToPay
                                 << u"/supply/quilmo-to-approval"_s;
    QTest::newRow("approve") << u"approval"_s << SupplyMenu::Action::financeApprove
                             << u"/supply/finance-approve"_s;
    QTest::newRow("paid") << u"payments"_s << SupplyMenu::Action::paymentDone
                          << u"/supply/quilmo-mark-paid"_s;
}

void TestSupplyMoves::enterAnswersTheQuestion()
{
    QFETCH(QString, mode);
    QFETCH(SupplyMenu::Action, value);
    QFETCH(QString, path);
    env.server.on("POST", path, Answer::json(QJsonObject{{u"ok"_s, true}, {u"moved"_s, 1}}));
    SupplyScreen *screen = open(mode);
    choose(rightClick(screen, 0), value);
    QDialog *ask = dialog();
    QVERIFY(ask);
    // Asks the dialog itself which widget has its focus, which does not need the window to be
    // active. A null result becomes an empty name, so the comparison fails before the key press
    // could use the pointer.
    QWidget *focused = ask->focusWidget();
    QCOMPARE(focused ? focused->objectName() : QString(), u"confirmButton"_s);
    // The key goes to the focused widget and not to a button looked up by name, so the test fails
    // if the dialog opens with its focus elsewhere.
    QTest::keyClick(focused, Qt::Key_Return);
    QTRY_VERIFY(env.server.lastRequest(path));
}

// The answer to a move comes after its screen has been left and deleted. It must be taken in
// without a message on the page that is shown by then.
void TestSupplyMoves::closedScreenShowsNothing()
{
    env.server.on("POST", u"/supply/quilmo-mark-paid"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"moved"_s, 1}}).held(u"paid"_s));
    navigator->push(new QWidget); // the screen it was opened from
    SupplyScreen *screen = open(u"payments"_s);
    choose(rightClick(screen, 0), SupplyMenu::Action::paymentDone);
    dialog()->findChild<QPushButton *>(u"confirmButton"_s)->click();
    // Makes sure the request has reached the server before the screen is left; otherwise the test
    // could close the screen before anything was sent.
    QTRY_COMPARE(env.server.heldCount(u"paid"_s), 1);
    // Kept now because the screen is gone by the time the toast is looked for.
    QWidget *window = screen->window();
    const QPointer guard(screen);
    navigator->pop();
    // The pointer turns null when the screen is deleted, which may take some turns of the event
    // loop after pop().
    QTRY_VERIFY(!guard);
    // Set up before the answer is released, so that the reply cannot be missed.
    QSignalSpy replies(&Api::network(), &QNetworkAccessManager::finished);
    env.server.release(u"paid"_s);
    QTRY_COMPARE(replies.size(), 1);
    // Gives handlers queued by the reply a turn; without it a toast shown a little later would
    // escape the check.
    QCoreApplication::processEvents();
    QCOMPARE(shownToast(window), QString());
}

// The approval is out when the screen is left: opened again, the same invoice is told under way and nothing
// is sent for it.
void TestSupplyMoves::reopenedScreenSendsNothingWhileOut()
{
    env.server.on("POST", u"/supply/finance-approve"_s,
                  Answer::json(QJsonObject{{u"ok"_s, true}, {u"moved"_s, 1}}).held(u"approve"_s));
    navigator->push(new QWidget); // the screen it was opened from
    SupplyScreen *screen = open(u"approval"_s);
    choose(rightClick(screen, 0), SupplyMenu::Action::financeApprove);
    dialog()->findChild<QPushButton *>(u"confirmButton"_s)->click();
    // The first approval is known to be out before the screen is left, so the second attempt
    // really meets one under way.
    QTRY_COMPARE(env.server.heldCount(u"approve"_s), 1);
    const QPointer guard(screen);
    navigator->pop();
    // The old screen has to be deleted first. The refusal below then shows that the record of what
    // is under way does not live in the screen.
    QTRY_VERIFY(!guard);
    SupplyScreen *again = open(u"approval"_s);
    choose(rightClick(again, 0), SupplyMenu::Action::financeApprove);
    // The second attempt ends with this text instead of the question, so there is no dialog to
    // confirm.
    QTRY_COMPARE(shownToast(again), u"По этим счетам ещё ждём ответа сервера. Повторить можно после него."_s);
    // Exactly one answer was being held, so the second attempt had not reached the server. The
    // count of requests at the end confirms that it was not sent after the release either.
    QCOMPARE(env.server.release(u"approve"_s), 1);
    QTRY_VERIFY(!TestEnv::requestsUnderWay());
    QCOMPARE(env.server.requestsTo(u"/supply/finance-approve"_s).size(), 1);
}

QTEST_MAIN(TestSupplyMoves)
#include "tst_supply_moves.moc"
