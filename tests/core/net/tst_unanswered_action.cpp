/*
 * Drives six user actions through their real screens against a local server that holds its answer
 * until the client has given up. open() brings a screen to the point of acting, start() performs
 * the action, and the POST handler queues the change, which the next read applies after taking its
 * own answer. The tests then poll the screen until it shows the change as stored or offers the
 * action again, and count the requests sent. A second test tries the action again while the first
 * is unsettled. The server's state lives in members that init() resets for every row.
 */
#include "admin/dict_edit_dialog.h"
#include "admin/dict_entry_list.h"
#include "admin/dict_manage_screen.h"
#include "core/net/action.h"
#include "core/ui/message_bars.h"
#include "core/ui/navigator.h"
#include "finance/cash_fixture.h"
#include "finance/cash_screen.h"
#include "hr/hr_employee_dialog.h"
#include "hr/hr_form_fields.h"
#include "hr/hr_tab_cell_dialog.h"
#include "hr/hr_tab_grid_model.h"
#include "hr/hr_tab_grid_seam.h"
#include "hr/hr_tab_grid_view.h"
#include "hr/hr_tab_screen.h"
#include "hr/hr_tab_screen_seam.h"
#include "procurement/supply_menu_driver.h"
#include "support/shown_dialogs.h"
#include "support/shown_toast.h"
#include "support/signature_driver.h"
#include "support/test_env.h"
#include "support/test_time.h"

#include <QDate>
#include <QJsonArray>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// The actions a person takes whose answer may never come.
enum class Action { CashPosting, CardSave, SheetDay, DictAdd, DictEdit, PaymentMove };
// Lets Action be a test data column.
Q_DECLARE_METATYPE(Action)

namespace {

// The user each screen is opened for, and also the author of the stored cash operation, so that
// operation appears as this user's own.
const auto kActor = u"finance@quilmo.local"_s;
const auto kLate = u"late"_s;   // the action's answer, held past the client's time-out
const auto kReads = u"reads"_s; // reads held while a second start is tried

// The path each action posts to. It must match the one serve() registers, because sent() counts
// requests by it.
QString actionPath(Action action)
{
    switch (action) {
    case Action::CashPosting:
        return u"/cash/add"_s;
    case Action::CardSave:
        return u"/hr/employee/update"_s;
    case Action::SheetDay:
        return u"/hr/tab/day"_s;
    case Action::DictAdd:
        return u"/dict/prioritet/add"_s;
    case Action::DictEdit:
        return u"/dict/prioritet/edit"_s;
    case Action::PaymentMove:
        return u"/supply/quilmo-to-approval"_s;
    }
    // Reached by no enumerator. The switch has no default, so a compiler that warns about
    // unhandled enumerators can point out a newly added action.
    return {};
}

// The button under root that reads text (the dictionary screen names its buttons by their words only).
QPushButton *buttonWithText(QWidget *root, const QString &text)
{
    // Searches all descendants and needs the exact text, so a button whose caption changes while
    // busy must be looked up by its current caption. Disabled buttons are found too; the result is
    // null when none matches.
    const QList<QPushButton *> buttons = root->findChildren<QPushButton *>();
    const auto found = std::find_if(buttons.cbegin(), buttons.cend(),
                                    [&text](const QPushButton *button) { return button->text() == text; });
    return found == buttons.cend() ? nullptr : *found;
}

// One payment row. The task id is what a move sends and what the server removes by; the number
// only makes the row readable, "101" giving the title "Счёт 101".
QJsonObject supplyRow(const QString &taskId, const QString &num)
{
    return QJsonObject{{u"taskId"_s, taskId},
                       {u"idTaskCommon"_s, num},
                       {u"summaKOplate"_s, 10},
                       {u"summaScheta"_s, 10},
                       {u"title"_s, u"Счёт "_s + num}};
}

} // namespace

// The server stores each action as it arrives (or, told so, does not) and answers it only after the client
// has given up; its reads show what it holds. The screen must end showing that, and send the action again
// only where the reads show it was not stored.
class TestUnansweredAction : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void endsWithWhatTheServerHolds_data();
    void endsWithWhatTheServerHolds();
    void secondStartSendsNothing_data();
    void secondStartSendsNothing();

private:
    void serve();
    Answer read(const QJsonObject &answer);
    void open(Action action);
    void start(Action action);
    void startAgain(Action action);
    bool showsStored(Action action) const;
    bool offersAgain(Action action) const;
    bool showsUnderWay(Action action) const;
    // Counts the requests logged since init() cleared the log, answered or not.
    int sent(Action action) const { return int(env.server.requestsTo(actionPath(action)).size()); }

    // One server for all rows: init() clears its request log and cleanup() releases the answers it
    // still holds.
    TestEnv env{600ms};
    std::unique_ptr<Navigator> navigator;
    // Set by open() and pushed on the navigator; stays null for a card save, which uses the card
    // dialog instead.
    QWidget *screen = nullptr;
    // Only the card save fills this; it is a window of its own and not a navigator page.
    std::unique_ptr<HrEmployeeDialog> card;
    bool stores = true; // the server stores the action it gets
    // Filled by the POST handlers and run by the next read(), so a change shows from the read
    // after that one.
    QList<std::function<void()>> pendingStores;
    bool holdReads = false; // its reads wait for the test
    QJsonArray cashOps;     // the desk's operations
    QJsonObject employee;   // the card being edited
    QJsonArray sheetDays;   // the time sheet's days
    QJsonArray dictEntries; // the dictionary's entries
    QJsonArray supplyRows;  // the payment plan's rows
};

void TestUnansweredAction::init()
{
    // sent() must count this row's requests only.
    env.server.clearRequests();
    stores = true;
    pendingStores.clear();
    holdReads = false;
    cashOps = {};
    // The phone ends in 01 here; open() types 02, so the old and the new card can be told apart.
    employee = QJsonObject{{u"id"_s, 31},
                           {u"fio"_s, u"Петров Пётр Петрович"_s},
                           {u"position"_s, u"Токарь"_s},
                           {u"dept"_s, u"УТО"_s},
                           {u"schedule"_s, u"5/2"_s},
                           {u"phone"_s, u"+7 900 000-00-01"_s}};
    sheetDays = {};
    dictEntries = QJsonArray{QJsonObject{{u"id"_s, 1}, {u"name"_s, u"Обычный"_s}}};
    // Two rows, so a stored move leaves one and a move that was not stored leaves both.
    supplyRows = QJsonArray{supplyRow(u"quilmo_1"_s, u"101"_s), supplyRow(u"quilmo_3"_s, u"103"_s)};
    // The handlers look at the members when a request comes, not now, so what a test changes later
    // shows in the next answer.
    serve();
    navigator = std::make_unique<Navigator>();
    navigator->resize(1400, 800);
    navigator->push(new QWidget); // the hub the screen was opened from
    navigator->show();
}

void TestUnansweredAction::cleanup()
{
    // The windows go first, so the answers released below find no screen of this row.
    card.reset();
    navigator.reset();
    screen = nullptr;
    // Cleared before the release: an action still settling may read again, and that read must be
    // answered at once or the wait below would not end.
    holdReads = false;
    env.server.release(kReads);
    env.server.release(kLate);
    // An action still being settled outlives its screen and holds its record for every later one: the next
    // case starts once it has settled.
    QTRY_VERIFY_WITH_TIMEOUT(
        !Api::Flights::instance().anyUnderWay([](const Api::ActionKey &) { return true; }),
        TestTime::ceilingMs());
}

// A read answers what the server holds now; an action waiting to be stored is stored after it.
Answer TestUnansweredAction::read(const QJsonObject &answer)
{
    // The caller built this from the state before the waiting changes. After a cash posting, the
    // first read still shows no operation and the second shows it, so a client that trusted the
    // first one would wrongly report the action as not done.
    const Answer now = Answer::json(answer);
    // The list is emptied before the changes run, so each is applied once.
    for (const auto &store : std::exchange(pendingStores, {}))
        store();
    // A held read keeps the content it had on arrival; the waiting changes have been applied all
    // the same.
    return holdReads ? now.held(kReads) : now;
}

void TestUnansweredAction::serve()
{
    LocalServer &server = env.server;
    // The action of a server that stalled: it gets round to storing it only after it has answered the
    // next read, and answers it when the client no longer waits.
    const auto late = [this](std::function<void(const QJsonObject &)> store) {
        // Wraps a change into a POST handler. The change is captured by value because the handler
        // outlives this function.
        return [this, store](const LocalServer::Request &request) {
            // Whether to store is decided when the request arrives, so a test must set the flag
            // before it starts the action. The body is copied here because the request is only
            // lent to the handler.
            if (stores)
                pendingStores.append([store, body = request.json()] { store(body); });
            // Says "ok" even if nothing is stored. That misleads no one, as it is released only in
            // cleanup().
            return Answer::json(QJsonObject{{u"ok"_s, true}}).held(kLate);
        };
    };
    CashFixture::serveStaff(server);
    // Goes through read(), like the other answers that show changeable state, so it also triggers
    // the waiting changes.
    server.on("GET", u"/cash/state"_s, [this](const LocalServer::Request &) {
        return read(QJsonObject{
            {u"ok"_s, true}, {u"ops"_s, cashOps}, {u"sheets"_s, QJsonArray{}}, {u"canManage"_s, true}});
    });
    // Kind and reason come from the request; the employee and the amount are fixed and must match
    // what open() enters: "1234,56" there is 1234.56 here.
    server.on("POST", u"/cash/add"_s, late([this](const QJsonObject &body) {
                  cashOps.append(QJsonObject{{u"id"_s, 77},
                                             {u"kind"_s, body.value(u"kind")},
                                             {u"empFio"_s, u"Иванов Иван"_s},
                                             {u"reason"_s, body.value(u"reason")},
                                             {u"amount"_s, 1234.56},
                                             {u"createdAt"_s, QDateTime::currentMSecsSinceEpoch()},
                                             {u"createdBy"_s, kActor},
                                             {u"hasSign"_s, true}});
              }));

    // A fixed answer that bypasses read(): it neither applies a waiting change nor is held back.
    // The three positions include the card's own, and open() waits for all three.
    server.on("GET", u"/dict/dolzhnost"_s,
              Answer::json(QJsonObject{
                  {u"ok"_s, true},
                  {u"items"_s, QJsonArray{QJsonObject{{u"id"_s, 1}, {u"name"_s, u"Токарь"_s}},
                                          QJsonObject{{u"id"_s, 2}, {u"name"_s, u"Маляр"_s}},
                                          QJsonObject{{u"id"_s, 3}, {u"name"_s, u"Мастер"_s}}}}}));
    // Two departments, the card's own among them; open() waits for both.
    server.on("GET", u"/hr/depts"_s,
              Answer::json(QJsonObject{{u"ok"_s, true},
                                       {u"depts"_s, QJsonArray{QJsonObject{{u"name"_s, u"УТО"_s}},
                                                               QJsonObject{{u"name"_s, u"АСУП"_s}}}}}));
    server.on("GET", u"/hr/employee/31"_s, [this](const LocalServer::Request &) {
        return read(QJsonObject{{u"ok"_s, true}, {u"employee"_s, employee}});
    });
    // Overwrites the fields sent and leaves the rest of the card as it was.
    server.on("POST", u"/hr/employee/update"_s, late([this](const QJsonObject &body) {
                  for (auto it = body.begin(); it != body.end(); ++it)
                      employee.insert(it.key(), it.value());
              }));

    server.on("GET", u"/hr/tab/rights"_s,
              Answer::json(QJsonObject{{u"ok"_s, true}, {u"depts"_s, QJsonArray{u"Сборка"_s}}}));
    // One employee on an editable draft with no days yet, so a value in the cell can only come
    // from a stored action.
    server.on("GET", u"/hr/tab/month"_s, [this](const LocalServer::Request &) {
        return read(QJsonObject{
            {u"ok"_s, true},
            {u"sheet"_s, QJsonObject{{u"id"_s, 5}, {u"status"_s, u"draft"_s}}},
            {u"canEdit"_s, true},
            {u"employees"_s, QJsonArray{QJsonObject{{u"id"_s, 1}, {u"fio"_s, u"Иванов И. И."_s}}}},
            {u"days"_s, sheetDays}});
    });
    // Keeps the fields as they were sent, so the next read returns the day just as the client
    // described it.
    server.on("POST", u"/hr/tab/day"_s, late([this](const QJsonObject &body) {
                  sheetDays.append(QJsonObject{{u"empId"_s, body.value(u"empId")},
                                               {u"ymd"_s, body.value(u"ymd")},
                                               {u"hours"_s, body.value(u"hours")},
                                               {u"nightHours"_s, body.value(u"nightHours")},
                                               {u"mark"_s, body.value(u"mark")},
                                               {u"compLeave"_s, body.value(u"compLeave")}});
              }));

    server.on("GET", u"/dict/prioritet"_s, [this](const LocalServer::Request &) {
        return read(QJsonObject{{u"ok"_s, true}, {u"items"_s, dictEntries}});
    });
    server.on("POST", u"/dict/prioritet/add"_s, late([this](const QJsonObject &body) {
                  dictEntries.append(QJsonObject{{u"id"_s, 2}, {u"name"_s, body.value(u"name")}});
              }));
    // Replaces the only entry under the same id, so the list keeps its length and the new name
    // appears in the first row.
    server.on("POST", u"/dict/prioritet/edit"_s, late([this](const QJsonObject &body) {
                  dictEntries[0] = QJsonObject{{u"id"_s, 1}, {u"name"_s, body.value(u"name")}};
              }));

    server.on("GET", u"/supply/dicts"_s, Answer::json(QJsonObject{}));
    server.on("GET", u"/dict/supplier"_s, Answer::json(QJsonObject{}));
    server.on("GET", u"/supply/arrived-unpaid"_s, Answer::json(QJsonObject{{u"ok"_s, true}}));
    server.on("GET", u"/supply/plan-oplat"_s, [this](const LocalServer::Request &) {
        return read(
            QJsonObject{{u"ok"_s, true}, {u"rows"_s, supplyRows}, {u"taskCount"_s, supplyRows.size()}});
    });
    server.on("POST", u"/supply/quilmo-to-approval"_s, late([this](const QJsonObject &body) {
                  const QJsonArray ids = body.value(u"taskIds").toArray();
                  // Runs backwards, because removing a row shifts those after it: with both ids
                  // sent, row 1 goes first and row 0 keeps its index.
                  for (qsizetype i = supplyRows.size() - 1; i >= 0; --i)
                      if (ids.contains(supplyRows[i].toObject().value(u"taskId")))
                          supplyRows.removeAt(i);
              }));
}

// Opens the screen, waits for its first reads to arrive and fills in what the action needs.
// Nothing is sent for the action itself until start().
void TestUnansweredAction::open(Action action)
{
    switch (action) {
    case Action::CashPosting: {
        auto *cash = new CashScreen(kActor);
        screen = cash;
        navigator->push(cash);
        // The form shows its button only some time after the push, so the fields are filled once
        // it is there.
        QTRY_VERIFY(cash->findChild<QPushButton *>(u"submit"_s)->isVisibleTo(cash));
        QVERIFY(CashFixture::pickThrough(cash->findChild<QPushButton *>(u"employee"_s), u"Иванов Иван"_s));
        cash->findChild<QPlainTextEdit *>(u"reason"_s)->setPlainText(u"Возврат подотчёта"_s);
        cash->findChild<QLineEdit *>(u"amount"_s)->setText(u"1234,56"_s);
        return;
    }
    case Action::CardSave: {
        card = std::make_unique<HrEmployeeDialog>(kActor, HrEmployee::fromJson(employee), false);
        card->show();
        // Both lists load on their own. Waiting for the 2 departments and 3 positions that serve()
        // gives keeps the save from running on half-filled fields.
        QTRY_VERIFY(card->findChild<HrDictCombo *>(u"dept"_s)->count() >= 2);
        QTRY_VERIFY(card->findChild<HrDictCombo *>(u"position"_s)->count() >= 3);
        // The only field changed; offersAgain() expects this number to survive a failed save.
        card->findChild<QLineEdit *>(u"phone"_s)->setText(u"+7 900 000-00-02"_s);
        return;
    }
    case Action::SheetDay: {
        auto *sheet = new HrTabScreen(kActor, 0);
        screen = sheet;
        navigator->push(sheet);
        QTRY_VERIFY(!HrTabScreen::TestSeam::isLoading(*sheet));
        sheet->findChild<QPushButton *>(u"monthTab"_s)->click();
        return;
    }
    // Both dictionary actions use the same screen; the count of 1 shows that the entry set in
    // init() has arrived.
    case Action::DictAdd:
    case Action::DictEdit: {
        auto *dict = new DictManageScreen(kActor, u"prioritet"_s, u"приоритет"_s, u"Приоритеты"_s);
        screen = dict;
        navigator->push(dict);
        QTRY_COMPARE(dict->findChild<QLabel *>(u"count"_s)->text(), u"Всего: 1"_s);
        return;
    }
    case Action::PaymentMove: {
        auto *plan = new SupplyScreen(kActor, {.canManage = true, .listTitle = u"План оплат"_s});
        screen = plan;
        navigator->push(plan);
        // start() right-clicks the first row, so both rows must be in the grid by then.
        QTRY_COMPARE(SupplyMenuDriver::grid(plan)->model()->rowCount(), 2);
        return;
    }
    }
}

// Goes through the same steps as a person, up to the last click that sends the action. Dialogs on
// the way may open a little later and are polled for.
void TestUnansweredAction::start(Action action)
{
    switch (action) {
    case Action::CashPosting: {
        screen->findChild<QPushButton *>(u"submit"_s)->click();
        QWidget *pad = nullptr;
        // The assignment is intended: each try stores the pointer, and the check passes once it is
        // not null.
        QTRY_VERIFY((pad = SignatureDriver::openPad()));
        SignatureDriver::sign(pad);
        return;
    }
    case Action::CardSave:
        card->findChild<QPushButton *>(u"save"_s)->click();
        return;
    case Action::SheetDay: {
        // The same cell that showsStored() reads back.
        HrTabGridView::TestSeam::clickCell(*screen->findChild<HrTabGridView *>(), 1, 2);
        HrTabCellDialog *cell = nullptr;
        QTRY_VERIFY((cell = shownDialog<HrTabCellDialog>()));
        cell->findChild<QLineEdit *>(u"day"_s)->setText(u"7,5"_s);
        cell->findChild<QPushButton *>(u"save"_s)->click();
        return;
    }
    case Action::DictAdd:
        screen->findChild<QLineEdit *>(u"name"_s)->setText(u"Срочно"_s);
        buttonWithText(screen, u"Добавить"_s)->click();
        return;
    case Action::DictEdit: {
        auto *list = screen->findChild<QListView *>(u"entries"_s);
        const QRect row = list->visualRect(list->model()->index(0, 0));
        // The delegate paints the edit button, so there is no widget to find: its rectangle is
        // worked out from the row's, in viewport coordinates, and clicked in the middle.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          DictEntryDelegate::buttonRect(row, DictEntryDelegate::Button::Edit).center());
        DictEditDialog *edit = nullptr;
        QTRY_VERIFY((edit = shownDialog<DictEditDialog>()));
        edit->findChild<QLineEdit *>(u"Название"_s)->setText(u"Срочный"_s);
        QVERIFY(pressDialogButton(edit, u"Сохранить"_s));
        return;
    }
    case Action::PaymentMove: {
        auto *plan = static_cast<SupplyScreen *>(screen);
        // Row 0 is the task quilmo_1. The menu only asks for confirmation; the button below sends
        // the move.
        SupplyMenuDriver::choose(SupplyMenuDriver::rightClick(plan, 0), SupplyMenu::Action::moveToPay);
        QDialog *ask = SupplyMenuDriver::dialog();
        QVERIFY(ask);
        ask->findChild<QPushButton *>(u"confirmButton"_s)->click();
        return;
    }
    }
}

// The same action tried again while the first is out, as a person would: what is greyed out is clicked
// all the same.
void TestUnansweredAction::startAgain(Action action)
{
    switch (action) {
    case Action::CashPosting:
        QTest::mouseClick(screen->findChild<QPushButton *>(u"submit"_s), Qt::LeftButton);
        // A second posting must stop before the signature pad, not after a person has signed
        // again.
        QVERIFY(!SignatureDriver::openPad());
        return;
    case Action::CardSave:
        QTest::mouseClick(card->findChild<QPushButton *>(u"save"_s), Qt::LeftButton);
        return;
    case Action::SheetDay:
        HrTabGridView::TestSeam::clickCell(*screen->findChild<HrTabGridView *>(), 1, 2);
        // While the first day is being saved, the cell must not open for editing.
        QVERIFY(!shownDialog<HrTabCellDialog>());
        return;
    case Action::DictAdd:
        QTest::mouseClick(buttonWithText(screen, u"Добавить"_s), Qt::LeftButton);
        return;
    case Action::DictEdit:
        // The dialog is still open, but its button now reads "Сохранение…" where start() pressed
        // "Сохранить".
        QVERIFY(pressDialogButton(shownDialog<DictEditDialog>(), u"Сохранение…"_s));
        return;
    case Action::PaymentMove:
        // The menu entry can still be chosen; the refusal comes as a toast, which showsUnderWay()
        // checks.
        SupplyMenuDriver::choose(SupplyMenuDriver::rightClick(static_cast<SupplyScreen *>(screen), 0),
                                 SupplyMenu::Action::moveToPay);
        return;
    }
}

// Tells whether the screen has settled on "stored": the new state is visible and the input is
// finished with. It looks once and changes nothing, so it can be polled.
bool TestUnansweredAction::showsStored(Action action) const
{
    switch (action) {
    case Action::CashPosting:
        // The cleared amount matters as much as the new row: a form still filled in would invite a
        // second posting.
        return shownToast(screen) == u"Приход проведён" &&
               screen->findChild<QListView *>(u"feed"_s)->model()->rowCount() == 1 &&
               screen->findChild<QLineEdit *>(u"amount"_s)->text().isEmpty() &&
               screen->findChild<QPushButton *>(u"submit"_s)->isEnabled();
    case Action::CardSave:
        // The dialog must have closed as accepted; merely being hidden could also mean it was
        // cancelled.
        return !card->isVisible() && card->result() == QDialog::Accepted;
    case Action::SheetDay: {
        const QAbstractItemModel *grid = screen->findChild<HrTabGridView *>()->model();
        return grid->index(1, 2).data().toString() == u"7,5" && !static_cast<HrTabScreen *>(screen)->isBusy();
    }
    case Action::DictAdd:
        return screen->findChild<QLabel *>(u"count"_s)->text() == u"Всего: 2" &&
               screen->findChild<QLineEdit *>(u"name"_s)->text().isEmpty() &&
               shownToast(screen) == u"Добавлено: Срочно";
    case Action::DictEdit:
        return !shownDialog<DictEditDialog>() && shownToast(screen) == u"Сохранено: Срочный" &&
               screen->findChild<QListView *>(u"entries"_s)->model()->index(0, 0).data().toString() ==
                   u"Срочный";
    case Action::PaymentMove:
        // One of the two rows is left, and the toast counts the one that moved.
        return shownToast(screen) == u"Перенесено на согласование: 1" &&
               SupplyMenuDriver::grid(static_cast<SupplyScreen *>(screen))->model()->rowCount() == 1;
    }
    return false;
}

// Tells whether the screen has settled on "not stored": it says so, is usable again and, where the
// action has a form, still holds what was typed.
bool TestUnansweredAction::offersAgain(Action action) const
{
    switch (action) {
    case Action::CashPosting: {
        auto *submit = screen->findChild<QPushButton *>(u"submit"_s);
        return submit->isEnabled() && submit->text() == u"Провести приход" &&
               screen->findChild<QLabel *>(u"message"_s)->text() == QString::fromUtf8(Api::kActionNotDone) &&
               screen->findChild<QLineEdit *>(u"amount"_s)->text() == u"1234,56";
    }
    case Action::CardSave:
        return card->isVisible() && card->findChild<QPushButton *>(u"save"_s)->isEnabled() &&
               card->errorText() == QString::fromUtf8(Api::kActionNotDone) &&
               card->findChild<QLineEdit *>(u"phone"_s)->text() == u"+7 900 000-00-02";
    case Action::SheetDay:
        return !static_cast<HrTabScreen *>(screen)->isBusy() &&
               shownToast(screen) == QString::fromUtf8(Api::kActionNotDone);
    case Action::DictAdd:
        return screen->findChild<QLineEdit *>(u"name"_s)->text() == u"Срочно" &&
               shownToast(screen) == QString::fromUtf8(Api::kActionNotDone) &&
               screen->findChild<QLabel *>(u"count"_s)->text() == u"Всего: 1";
    case Action::DictEdit: {
        auto *edit = shownDialog<DictEditDialog>();
        // The dialog must still be open with the new name in it, so a missing dialog counts as not
        // yet settled.
        return edit && edit->error() == QString::fromUtf8(Api::kActionNotDone) &&
               edit->findChild<QLineEdit *>(u"Название"_s)->text() == u"Срочный";
    }
    case Action::PaymentMove:
        // This screen has words of its own for the failure in place of the common message; both
        // rows must still be there.
        return shownToast(screen) == u"Ошибка переноса." &&
               SupplyMenuDriver::grid(static_cast<SupplyScreen *>(screen))->model()->rowCount() == 2;
    }
    return false;
}

// Each screen shows a running action in its own way: a changed caption, a busy state or a disabled
// button. The payment move shows it only in reply to a second try, so this is to be called after
// startAgain().
bool TestUnansweredAction::showsUnderWay(Action action) const
{
    switch (action) {
    case Action::CashPosting:
        return screen->findChild<QPushButton *>(u"submit"_s)->text() == u"Провожу…";
    case Action::CardSave:
        return card->findChild<QPushButton *>(u"save"_s)->text() == u"Сохраняю…";
    case Action::SheetDay:
        return static_cast<HrTabScreen *>(screen)->isBusy();
    case Action::DictAdd:
        // This button keeps its caption while busy and is only disabled.
        return !buttonWithText(screen, u"Добавить"_s)->isEnabled();
    case Action::DictEdit:
        return !buttonWithText(shownDialog<DictEditDialog>(), u"Сохранение…"_s)->isEnabled();
    case Action::PaymentMove:
        return shownToast(screen).startsWith(u"По этим счетам ещё ждём ответа");
    }
    return false;
}

void TestUnansweredAction::endsWithWhatTheServerHolds_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("stored");
    // Every action runs twice, which makes 12 rows with names such as "cash posting, stored".
    const QList<std::pair<const char *, Action>> actions{
        {"cash posting", Action::CashPosting}, {"card save", Action::CardSave},
        {"sheet day", Action::SheetDay},       {"dictionary add", Action::DictAdd},
        {"dictionary edit", Action::DictEdit}, {"payment move", Action::PaymentMove}};
    for (const auto &[name, action] : actions) {
        QTest::addRow("%s, stored", name) << action << true;
        QTest::addRow("%s, not stored", name) << action << false;
    }
}

void TestUnansweredAction::endsWithWhatTheServerHolds()
{
    QFETCH(Action, action);
    QFETCH(bool, stored);
    // Set before the action starts, because the server looks at it when the request arrives.
    stores = stored;
    open(action);
    start(action);
    // The request has reached the server and its answer is held. Only cleanup() releases it, so
    // the screen can learn the outcome from reads alone.
    QTRY_COMPARE(env.server.heldCount(kLate), 1);
    if (stored)
        QTRY_VERIFY(showsStored(action));
    else
        QTRY_VERIFY(offersAgain(action));
    // Checked once the screen has settled, so a repeat sent while settling would be counted. Where
    // nothing was stored, the screen offers the action but does not send it by itself.
    QCOMPARE(sent(action), 1);
}

void TestUnansweredAction::secondStartSendsNothing_data()
{
    QTest::addColumn<Action>("action");
    QTest::newRow("cash posting") << Action::CashPosting;
    QTest::newRow("card save") << Action::CardSave;
    QTest::newRow("sheet day") << Action::SheetDay;
    QTest::newRow("dictionary add") << Action::DictAdd;
    QTest::newRow("dictionary edit") << Action::DictEdit;
    QTest::newRow("payment move") << Action::PaymentMove;
}

void TestUnansweredAction::secondStartSendsNothing()
{
    QFETCH(Action, action);
    // open() waits for its reads to be answered, so it has to finish before they are held.
    open(action);
    // From here every read waits: however long the machine takes, the first action stays unsettled.
    holdReads = true;
    start(action);
    // The second try makes sense only once the first request is out.
    QTRY_COMPARE(env.server.heldCount(kLate), 1);
    startAgain(action);
    // Not polled: the screen must show the first action as running right after the second try.
    QVERIFY(showsUnderWay(action));
    // The first action's time-out asks the server what became of it: by then a second sending would have
    // reached the server.
    QTRY_VERIFY(env.server.heldCount(kReads) >= 1);
    QCOMPARE(sent(action), 1);
}

// The screens are widgets, so the tests need an application object and its event loop.
QTEST_MAIN(TestUnansweredAction)
#include "tst_unanswered_action.moc"
