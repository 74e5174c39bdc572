/*
 * Drives the memo screen through its widgets against a local test server and checks both what the
 * user sees and what was sent. A test first sets the server's answers, then opens the screen in a
 * Navigator, acts through the form or a card button, and finally compares toasts, messages and
 * recorded requests. Answers that are held, delayed or cut short let the tests look at the screen
 * in the middle of an action or after a lost reply. A bump of Realtime::hrRev stands for a change
 * elsewhere and makes the screen load its list again.
 */
#include "core/net/action.h"
#include "core/net/reply_failure.h"
#include "core/realtime/realtime.h"
#include "core/ui/navigator.h"
#include "hr/hr_memo_screen.h"
#include "hr/hr_memo_screen_seam.h"
#include "hr/memo_card_delegate.h"
#include "hr/memo_form.h"
#include "hr/memo_list_model.h"
#include "hr/reason_dialog.h"
#include "support/failure_modes.h"
#include "support/shown_dialogs.h"
#include "support/shown_toast.h"
#include "support/test_env.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

// Being nested in MemoForm, this struct may call the form's private members. It lets a test choose
// the kind, employee and pay month directly, without working the drop-downs and the employee
// picker.
struct MemoForm::TestSeam
{
    static void setKind(MemoForm &form, const QString &kind) { form.setKind(kind); }
    static void setEmployee(MemoForm &form, qint64 id) { form.setEmployee(id); }
    static void setPay(MemoForm &form, int year, int month) { form.setPay(year, month); }
};

namespace {

const auto kActor = u"hr@quilmo.local"_s;
const auto kList = u"/hr/memo/list"_s;

// Builds one memo as the server would list it. The id, kind and status arguments override the same
// keys in `more`, while the employee's name and the author are filled in only when `more` lacks
// them, so a test spells out just the fields it is about.
QJsonObject memo(int id, const QString &kind, const QString &status, QJsonObject more = {})
{
    more.insert(u"id"_s, id);
    more.insert(u"kind"_s, kind);
    more.insert(u"status"_s, status);
    if (!more.contains(u"empFio"))
        more.insert(u"empFio"_s, u"Человек %1"_s.arg(id));
    if (!more.contains(u"createdBy"))
        more.insert(u"createdBy"_s, u"admin@quilmo.local"_s);
    return more;
}

// The rights travel in the same answer as the memos. By default the user may write memos but
// neither sign nor delete them, so a test that needs those buttons must ask for them.
Answer listOf(const QJsonArray &memos, bool canCreate = true, bool canSign = false, bool canDelete = false)
{
    return okAnswer({{u"memos"_s, memos},
                     {u"canCreate"_s, canCreate},
                     {u"canSign"_s, canSign},
                     {u"canDelete"_s, canDelete}});
}

// Ids 5 and 6 are the only employees the form can name; a test that uses another id gets an
// employee the form does not know.
Answer staff()
{
    return okAnswer({{u"items"_s, QJsonArray{QJsonObject{{u"id"_s, 5}, {u"fio"_s, u"Орлов Илья"_s}},
                                             QJsonObject{{u"id"_s, 6}, {u"fio"_s, u"Попов Сергей"_s}}}}});
}

} // namespace

class TestHrMemoScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The server is shared by all the tests of this class. Clearing its record first means that
    // lastRequest() and requestsTo() speak only of the current test.
    void init()
    {
        env.server.clearRequests();
        env.server.on("GET", u"/hr/employees"_s, staff());
    }
    void createChecksInOrder();
    void createSendsAndResets();
    void refusedSendKeepsForm();
    void correctionKeepsItsMonth_data();
    void correctionKeepsItsMonth();
    void actionButtonsFollowRights();
    void signAndBusy();
    void rejectAsksReason();
    void deleteDoneRateMemo();
    void search_data();
    void search();
    void failedFirstLoad();
    void failedReloadKeepsList();
    void olderAnswerDropped();
    void storedWithoutAnswer_data();
    void storedWithoutAnswer();
    void outOnAReopenedScreen();

private:
    HrMemoScreen *open(Navigator &navigator)
    {
        auto *screen = new HrMemoScreen(kActor);
        navigator.push(screen);
        navigator.resize(1400, 900);
        navigator.show();
        // QTRY_VERIFY leaves the enclosing function with a bare return when it fails, which does
        // not compile in a function that returns a pointer, so it is wrapped in a lambda. After a
        // time-out the failure is recorded, but open() still goes on and returns the screen.
        [&] { QTRY_VERIFY(!HrMemoScreen::TestSeam::isLoading(*screen)); }();
        return screen;
    }

    // Clicks the card button of the memo shown in `row`; false when the card has no such button.
    static bool clickAction(HrMemoScreen *screen, int row, MemoAction action)
    {
        auto *view = screen->findChild<QListView *>(u"memos"_s);
        const QModelIndex index = screen->model()->index(row);
        // The row has to be scrolled into view before visualRect() is asked, because that
        // rectangle is in viewport coordinates and moves with the scrolling.
        view->scrollTo(index);
        const HrMemo &m = screen->model()->memo(row);
        MemoCardMetrics metrics;
        // The card's buttons are found by running the layout function again with the row's own
        // rectangle and the model's current rights. The click then goes to the viewport at the
        // centre of the computed box, as there is no button widget to look up here.
        const auto layout =
            memoCardLayout(m, memoActions(m, screen->model()->rights()), view->visualRect(index), metrics);
        const QRect box = layout.button(action);
        if (box.isEmpty())
            return false;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
        return true;
    }

    // Sets the three fields the tests vary and leaves the kind, the pay month and the rate fields
    // as they were.
    static void fill(HrMemoScreen *screen, qint64 empId, const QString &reason, const QString &amount)
    {
        MemoForm::TestSeam::setEmployee(*screen->form(), empId);
        screen->findChild<QPlainTextEdit *>(u"reason"_s)->setPlainText(reason);
        screen->findChild<QLineEdit *>(u"amount"_s)->setText(amount);
    }

    // An empty result means that the label is hidden or blank. isVisible() also needs every parent
    // to be shown, so the text of a label on a hidden page is not reported.
    static QString formMessage(HrMemoScreen *screen)
    {
        auto *label = screen->findChild<QLabel *>(u"formMessage"_s);
        return label->isVisible() ? label->text() : QString();
    }

    // click() does nothing on a disabled button, so this cannot send while the screen has the
    // button switched off.
    static void send(HrMemoScreen *screen) { screen->findChild<QPushButton *>(u"send"_s)->click(); }

    TestEnv env; // no test here waits for a time-out: the usual cap, which a loaded machine meets
};

void TestHrMemoScreen::createChecksInOrder()
{
    env.server.on("GET", kList, listOf({}));
    Navigator navigator;
    auto *screen = open(navigator);
    send(screen);
    QCOMPARE(formMessage(screen), u"Выберите сотрудника."_s);
    // The employee is now chosen, so the check moves on to the reason. Two letters are too few for
    // it, while the longer text in the next step passes and brings the amount under check.
    fill(screen, 5, u"за"_s, QString());
    send(screen);
    QCOMPARE(formMessage(screen), u"Напишите, за что."_s);
    fill(screen, 5, u"за план"_s, u"abc"_s);
    send(screen);
    QCOMPARE(formMessage(screen),
             u"Сумма набрана непонятно. Можно с пробелами и копейками: 1 500 или 1500,50"_s);
    // For a rate rise the leftover amount "abc" no longer matters. The new rate "87 500,50" is
    // readable with its space and comma, so the first thing found missing is the start date.
    MemoForm::TestSeam::setKind(*screen->form(), u"rate_up"_s);
    screen->findChild<QLineEdit *>(u"newRate"_s)->setText(u"87 500,50"_s);
    send(screen);
    QCOMPARE(formMessage(screen), u"Укажите дату, с которой действует новая ставка."_s);
    // Each of the four attempts was stopped in the form, and none reached the server.
    QVERIFY(!env.server.lastRequest(u"/hr/memo/create"_s));
    // Every load clears a check message the form was showing.
    Realtime::hrRev.bump();
    QTRY_COMPARE(formMessage(screen), QString());
}

void TestHrMemoScreen::createSendsAndResets()
{
    env.server.on("GET", kList, listOf({}));
    env.server.on("POST", u"/hr/memo/create"_s, okAnswer({{u"id"_s, 40}}));
    Navigator navigator;
    auto *screen = open(navigator);
    QCOMPARE(screen->findChild<QPushButton *>(u"employee"_s)->text(), u"Выбрать сотрудника"_s);
    MemoForm::TestSeam::setKind(*screen->form(), u"deduction"_s);
    MemoForm::TestSeam::setPay(*screen->form(), 2026, 3);
    fill(screen, 5, u"  опоздания  "_s, u"1 500,50"_s);
    QCOMPARE(screen->findChild<QPushButton *>(u"employee"_s)->text(), u"Орлов Илья"_s);
    // An unreadable rate must not stop a deduction, because only the amount counts for that kind.
    // The text still goes out in the request as it was typed.
    screen->findChild<QLineEdit *>(u"newRate"_s)->setText(u"abc"_s);
    // Counted before sending, so that the check after the toast proves exactly one reload of the
    // list rather than some fixed total.
    const int loads = int(env.server.requestsTo(kList).size());
    send(screen);
    QTRY_VERIFY(env.server.lastRequest(u"/hr/memo/create"_s));
    // The comparison is on bytes, so the order of the keys matters too. The reason is sent without
    // its outer spaces, but the amount stays the typed text "1 500,50" and is not turned into a
    // number.
    QCOMPARE(
        env.server.lastRequest(u"/hr/memo/create"_s)->body,
        QByteArray(R"({"actorEmail":"hr@quilmo.local","kind":"deduction","empId":5,"reason":"опоздания",)"
                   R"("amount":"1 500,50","newRate":"abc","fromDate":"","payYear":2026,"payMonth":3})"));
    QTRY_COMPARE(shownToast(screen), u"Служебная записка отправлена на согласование"_s);
    QTRY_COMPARE(env.server.requestsTo(kList).size(), loads + 1);
    // A successful send clears what belongs to one memo: the employee, the reason and the sums.
    // The kind and the pay month stay, so the next memo of the same sort starts from them.
    const MemoForm *form = screen->form();
    QCOMPARE(form->draft().empId, 0);
    QCOMPARE(form->draft().reason, QString());
    QCOMPARE(form->draft().amount, QString());
    QCOMPARE(form->draft().newRate, QString());
    QCOMPARE(form->kind(), u"deduction"_s);
    QCOMPARE(form->payMonth(), 3);
    QCOMPARE(form->payYear(), 2026);
}

// The server is set to refuse with bad_amount, and the expected sentence is the one
// createChecksInOrder gets for an unreadable sum. The employee, the typed amount and an enabled
// send button must remain, so that the user can correct the sum and try again.
void TestHrMemoScreen::refusedSendKeepsForm()
{
    env.server.on("GET", kList, listOf({}));
    env.server.on("POST", u"/hr/memo/create"_s, refusal(u"bad_amount"_s));
    Navigator navigator;
    auto *screen = open(navigator);
    fill(screen, 6, u"за план"_s, u"1e308"_s);
    send(screen);
    QTRY_COMPARE(formMessage(screen),
                 u"Сумма набрана непонятно. Можно с пробелами и копейками: 1 500 или 1500,50"_s);
    QCOMPARE(screen->form()->draft().empId, 6);
    QCOMPARE(screen->form()->draft().amount, u"1e308"_s);
    QVERIFY(screen->findChild<QPushButton *>(u"send"_s)->isEnabled());
}

void TestHrMemoScreen::correctionKeepsItsMonth_data()
{
    QTest::addColumn<int>("payYear");
    QTest::addColumn<int>("payMonth");
    QTest::addColumn<int>("sentYear");
    QTest::addColumn<int>("sentMonth");
    // The form is set to November 2025 before each correction. A memo for March 2019 replaces that
    // pair, although 2019 is not among the years normally offered.
    QTest::newRow("the memo's month, a year outside the three") << 2019 << 3 << 2019 << 3;
    // Year and month are taken together or not at all. With 2026 and 13 the valid year is dropped
    // along with the bad month, and the form keeps 2025 and 11; the next row shows the same for a
    // missing year.
    QTest::newRow("a month 13 leaves the form's own") << 2026 << 13 << 2025 << 11;
    QTest::newRow("no year leaves the form's own") << 0 << 5 << 2025 << 11;
}

void TestHrMemoScreen::correctionKeepsItsMonth()
{
    QFETCH(int, payYear);
    QFETCH(int, payMonth);
    QFETCH(int, sentYear);
    QFETCH(int, sentMonth);
    env.server.on("GET", kList,
                  listOf({memo(9, u"premium"_s, u"returned"_s,
                               {{u"createdBy"_s, kActor},
                                {u"empId"_s, 77}, // no longer among the loaded employees
                                {u"amount"_s, 12000},
                                {u"reason"_s, u"за выходные"_s},
                                {u"payYear"_s, payYear},
                                {u"payMonth"_s, payMonth},
                                {u"rejectReason"_s, u"много"_s}})}));
    env.server.on("POST", u"/hr/memo/update"_s, okAnswer());
    Navigator navigator;
    auto *screen = open(navigator);
    // Gives the form a known month of its own, so the fallback rows do not depend on today's date.
    MemoForm::TestSeam::setPay(*screen->form(), 2025, 11);
    QVERIFY(clickAction(screen, 0, MemoAction::Edit));
    QCOMPARE(screen->form()->editingId(), 9);
    QCOMPARE(screen->findChild<QLabel *>(u"formCaption"_s)->text(), u"ПРАВКА ВОЗВРАЩЁННОЙ ЗАПИСКИ"_s);
    // Employee 77 is not in the loaded list, so the button can show no name. The id is kept all
    // the same, and the request below must still carry 77.
    QCOMPARE(screen->findChild<QPushButton *>(u"employee"_s)->text(), u"Выбрать сотрудника"_s);
    QCOMPARE(screen->findChild<QLineEdit *>(u"amount"_s)->text(), u"12 000,00"_s);
    // The drop-down must hold the year that will be sent, which for 2019 means an entry beyond the
    // usual ones.
    QVERIFY(screen->findChild<QComboBox *>(u"payYear"_s)->findData(sentYear) >= 0);
    QCOMPARE(screen->findChild<QPushButton *>(u"send"_s)->text(), u"Сохранить и отправить заново"_s);
    send(screen);
    QTRY_VERIFY(env.server.lastRequest(u"/hr/memo/update"_s));
    const QJsonObject body = env.server.lastRequest(u"/hr/memo/update"_s)->json();
    QCOMPARE(body.value(u"id").toInt(), 9);
    QCOMPARE(body.value(u"empId").toInt(), 77);
    // The number 12000 from the server was put in the field as formatted text, and it is that text
    // which goes back.
    QCOMPARE(body.value(u"amount").toString(), u"12 000,00"_s);
    QCOMPARE(body.value(u"payYear").toInt(), sentYear);
    QCOMPARE(body.value(u"payMonth").toInt(), sentMonth);
    QTRY_COMPARE(shownToast(screen), u"Записка исправлена и отправлена на согласование заново"_s);
    // Zero means that no memo is being corrected, so the next send creates a new one.
    QCOMPARE(screen->form()->editingId(), 0);
}

void TestHrMemoScreen::actionButtonsFollowRights()
{
    env.server.on("GET", kList,
                  listOf({memo(1, u"premium"_s, u"approval"_s), memo(2, u"rate_up"_s, u"done"_s),
                          memo(3, u"deduction"_s, u"returned"_s)},
                         false, true, false));
    Navigator navigator;
    auto *screen = open(navigator);
    // A signer without the right to write sees only the sentence that says so.
    QVERIFY(screen->findChild<QLabel *>(u"noRight"_s)->isVisible());
    QVERIFY(!screen->findChild<QPushButton *>(u"send"_s)->isVisible());
    MemoCardMetrics metrics;
    // Writes the buttons of a card as four signs in the order sign, reject, edit, delete, where a
    // plus stands for a button that has a box. For example, "++--" is a card that can be signed or
    // rejected and nothing else.
    const auto buttonsOf = [screen, &metrics](int row) {
        const HrMemo &m = screen->model()->memo(row);
        const auto layout =
            memoCardLayout(m, memoActions(m, screen->model()->rights()), QRect(0, 0, 800, 0), metrics);
        QString got;
        for (const auto action : {MemoAction::Sign, MemoAction::Reject, MemoAction::Edit, MemoAction::Delete})
            got += layout.button(action).isEmpty() ? u'-' : u'+';
        return got;
    };
    // The right to sign gives buttons only on the memo still in approval. The finished memo and
    // the returned one, written by somebody else, get none for this user.
    QCOMPARE(buttonsOf(0), u"++--"_s);
    QCOMPARE(buttonsOf(1), u"----"_s);
    QCOMPARE(buttonsOf(2), u"----"_s);
}

void TestHrMemoScreen::signAndBusy()
{
    env.server.on("GET", kList, listOf({memo(4, u"premium"_s, u"approval"_s)}, true, true));
    // Holding the answer keeps the signing under way until release(), which gives the test time to
    // look at the busy screen.
    env.server.on("POST", u"/hr/memo/sign"_s, okAnswer().held(u"sign"_s));
    Navigator navigator;
    auto *screen = open(navigator);
    QVERIFY(clickAction(screen, 0, MemoAction::Sign));
    QTRY_VERIFY(screen->isBusy());
    // The drop-downs, the boxes and the send button wait; the texts stay editable.
    QVERIFY(!screen->findChild<QComboBox *>(u"kind"_s)->isEnabled());
    QVERIFY(!screen->findChild<QComboBox *>(u"payMonth"_s)->isEnabled());
    QVERIFY(!screen->findChild<QPushButton *>(u"employee"_s)->isEnabled());
    QCOMPARE(screen->findChild<QPushButton *>(u"send"_s)->text(), u"Отправляю…"_s);
    QVERIFY(screen->findChild<QPlainTextEdit *>(u"reason"_s)->isEnabled());
    QVERIFY(screen->findChild<QLineEdit *>(u"amount"_s)->isEnabled());
    // A second click while busy does nothing.
    clickAction(screen, 0, MemoAction::Sign);
    // Waits until the request has arrived at the server, since an answer can be released only once
    // it is being held.
    QTRY_COMPARE(env.server.heldCount(u"sign"_s), 1);
    env.server.release(u"sign"_s);
    QTRY_COMPARE(shownToast(screen), u"Подписано"_s);
    // Counted after the action has finished, so a request caused by the second click would show up
    // here.
    QCOMPARE(env.server.requestsTo(u"/hr/memo/sign"_s).size(), 1);
    QCOMPARE(env.server.lastRequest(u"/hr/memo/sign"_s)->body,
             QByteArray(R"({"actorEmail":"hr@quilmo.local","id":4})"));
    QVERIFY(!screen->isBusy());
}

void TestHrMemoScreen::rejectAsksReason()
{
    env.server.on("GET", kList, listOf({memo(4, u"premium"_s, u"approval"_s)}, true, true));
    env.server.on("POST", u"/hr/memo/reject"_s, refusal(u"already_signed"_s));
    Navigator navigator;
    auto *screen = open(navigator);
    QVERIFY(clickAction(screen, 0, MemoAction::Reject));
    ReasonDialog *dialog = nullptr;
    // The dialog may open a moment after the click, so the lookup is repeated until it finds one.
    // The extra parentheses mark the assignment inside the condition as intended.
    QTRY_VERIFY((dialog = shownDialog<ReasonDialog>()));
    auto *field = dialog->findChild<QPlainTextEdit *>();
    field->setPlainText(u"не"_s);
    QVERIFY(pressDialogButton(dialog, u"Отклонить"_s));
    // A reason of two letters is refused inside the dialog, which stays open with its message, so
    // the same field can be filled again.
    QCOMPARE(dialog->message(), u"Напишите причину — автору по ней исправлять."_s);
    field->setPlainText(u"  нет акта  "_s);
    QVERIFY(pressDialogButton(dialog, u"Отклонить"_s));
    QTRY_VERIFY(env.server.lastRequest(u"/hr/memo/reject"_s));
    // The reason goes out trimmed: the two spaces on either side of the typed text are gone.
    QCOMPARE(env.server.lastRequest(u"/hr/memo/reject"_s)->body,
             QByteArray(R"({"actorEmail":"hr@quilmo.local","id":4,"reason":"нет акта"})"));
    // The refusal comes after the dialog has done its part, so it is told in a toast on the
    // screen. The code already_signed appears as a full sentence.
    QTRY_COMPARE(shownToast(screen), u"Записка уже согласована полностью."_s);
}

void TestHrMemoScreen::deleteDoneRateMemo()
{
    env.server.on(
        "GET", kList,
        listOf(
            {memo(7, u"rate_up"_s, u"done"_s,
                  {{u"empFio"_s, u"Орлов Илья"_s}, {u"newRate"_s, 87500}, {u"fromDate"_s, u"2026-03-01"_s}})},
            true, false, true));
    env.server.on("POST", u"/hr/memo/delete"_s, okAnswer());
    Navigator navigator;
    auto *screen = open(navigator);
    // This user may delete but not sign, and the memo is finished, so its card has no sign button
    // to hit.
    QVERIFY(!clickAction(screen, 0, MemoAction::Sign));
    QVERIFY(clickAction(screen, 0, MemoAction::Delete));
    QDialog *question = nullptr;
    QTRY_VERIFY((question = shownDialog()));
    const QString text = questionText(question);
    // The question is built from the memo's data: the rate 87500 becomes "87 500,00 ₽" and the
    // date 2026-03-01 becomes 01.03.2026. It must also warn that deleting a finished rate memo
    // does not undo the new rate. Only the beginning and the end of the text are compared, so the
    // wording between them is free.
    QVERIFY2(text.startsWith(
                 u"Удалить служебную записку?\nСлужебная записка о повышении ставки: Орлов Илья, "
                 u"87 500,00 ₽ с 01.03.2026.\n\nЗаписка исчезнет из системы "
                 u"полностью, "
                 u"вместе "
                 u"с "
                 u"подписями, но СТАВКА ОСТАНЕТСЯ ИЗМЕНЁННОЙ"_s),
             qPrintable(text));
    QVERIFY(text.endsWith(u"Удаление безвозвратно — восстановить данные будет невозможно."_s));
    QVERIFY(pressDialogButton(question, u"Удалить"_s));
    QTRY_COMPARE(shownToast(screen), u"Записка удалена"_s);
    QCOMPARE(env.server.lastRequest(u"/hr/memo/delete"_s)->body,
             QByteArray(R"({"actorEmail":"hr@quilmo.local","id":7})"));
}

void TestHrMemoScreen::search_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<int>>("ids");
    // A query of nothing but spaces counts as empty and hides no memo.
    QTest::newRow("empty shows all in the answer's order") << u"  "_s << QList<int>{1, 2, 3, 4};
    // The three hits come from different fields: the amount 1500 of memo 1, the new rate 87500.5
    // of memo 2, and the reason of memo 3, whose own amount is 20. Memo 4 has neither a sum nor a
    // reason.
    QTest::newRow("500 in sums and reasons") << u"500"_s << QList<int>{1, 2, 3};
    // Memo 4 holds only the author's address. The name is found through the memo's `names` map,
    // and the query is trimmed and matched without regard to case.
    QTest::newRow("the author's name, any case") << u"  АННА "_s << QList<int>{4};
    QTest::newRow("status label") << u"возвращена"_s << QList<int>{4};
    QTest::newRow("nothing") << u"zzz"_s << QList<int>{};
}

void TestHrMemoScreen::search()
{
    QFETCH(QString, query);
    QFETCH(QList<int>, ids);
    env.server.on(
        "GET", kList,
        listOf({memo(1, u"premium"_s, u"approval"_s, {{u"amount"_s, 1500}}),
                memo(2, u"rate_up"_s, u"approval"_s, {{u"newRate"_s, 87500.5}}),
                memo(3, u"deduction"_s, u"done"_s, {{u"reason"_s, u"500 км"_s}, {u"amount"_s, 20}}),
                memo(4, u"premium"_s, u"returned"_s,
                     {{u"createdBy"_s, u"a@q"_s}, {u"names"_s, QJsonObject{{u"a@q"_s, u"Анна"_s}}}})}));
    Navigator navigator;
    auto *screen = open(navigator);
    screen->search()->setText(query);
    // Read straight after setText() without waiting, so the filter has to work at once on the
    // loaded list and not by a new request.
    QList<int> shown;
    for (int row = 0; row < screen->model()->rowCount(); ++row)
        shown << int(screen->model()->memo(row).id);
    QCOMPARE(shown, ids);
    auto *message = screen->findChild<QLabel *>(u"listMessage"_s);
    // The message that nothing was found belongs to an empty result and must stay hidden beside
    // any hit.
    QCOMPARE(message->isVisible(), ids.isEmpty());
    if (ids.isEmpty())
        QCOMPARE(message->text(), u"По этому запросу ничего не нашлось."_s);
}

void TestHrMemoScreen::failedFirstLoad()
{
    env.server.on("GET", kList, Answer::raw("<html>oops</html>", "text/html", 500));
    Navigator navigator;
    auto *screen = open(navigator);
    // Nothing of the page stands beside the failure (no form told it has no right), and «Повторить» reads
    // again.
    auto *message = screen->findChild<QLabel *>(u"error"_s);
    QVERIFY(message->isVisible());
    // An answer that does not read is said so, not as the memos' general refusal.
    QCOMPARE(message->text(), QString::fromUtf8(Api::kUnreadable));
    QCOMPARE(HrMemoScreen::TestSeam::loadError(*screen), QString::fromUtf8(Api::kUnreadable));
    QVERIFY(!screen->findChild<QLabel *>(u"noRight"_s)->isVisible());
    // The server's answer is replaced before the retry, so the same address now gives a readable
    // list and the screen has to recover fully.
    env.server.on("GET", kList, listOf({memo(1, u"premium"_s, u"approval"_s)}));
    screen->findChild<QPushButton *>(u"retry"_s)->click();
    QTRY_COMPARE(screen->model()->rowCount(), 1);
    QVERIFY(HrMemoScreen::TestSeam::loadError(*screen).isEmpty());
    QVERIFY(!message->isVisible());
}

void TestHrMemoScreen::failedReloadKeepsList()
{
    env.server.on("GET", kList, listOf({memo(1, u"premium"_s, u"approval"_s)}, true, true));
    Navigator navigator;
    auto *screen = open(navigator);
    screen->search()->setText(u"человек"_s);
    screen->findChild<QPlainTextEdit *>(u"reason"_s)->setPlainText(u"пишу"_s);
    // The reply succeeds but carries an object where the list of memos should be, so it must be
    // treated as unreadable and not as an empty list.
    env.server.on("GET", kList, okAnswer({{u"memos"_s, QJsonObject{}}}).after(10ms));
    Realtime::hrRev.bump();
    // With a list already on the screen the failure is told in the form's message line, and the
    // page stays in place.
    QTRY_COMPARE(formMessage(screen), QString::fromUtf8(Api::kUnreadable));
    QCOMPARE(screen->model()->rowCount(), 1);
    // The broken reply named no rights at all. The ones from the last good load must survive, or
    // the sign and send buttons would vanish.
    QVERIFY(HrMemoScreen::TestSeam::memoList(*screen).canSign);
    QVERIFY(screen->findChild<QPushButton *>(u"send"_s)->isVisible());
    QCOMPARE(screen->search()->text(), u"человек"_s);
    QCOMPARE(screen->findChild<QPlainTextEdit *>(u"reason"_s)->toPlainText(), u"пишу"_s);
}

void TestHrMemoScreen::olderAnswerDropped()
{
    env.server.on("GET", kList, listOf({memo(1, u"premium"_s, u"approval"_s)}));
    Navigator navigator;
    auto *screen = open(navigator);
    int asked = 0;
    // The first request after this point is answered with memo 2 but held, and the ones after it
    // get memo 3 at once, so the replies come back in the opposite order to the questions.
    env.server.on("GET", kList, [&asked](const LocalServer::Request &) {
        return ++asked == 1 ? listOf({memo(2, u"premium"_s, u"approval"_s)}).held(u"slow"_s)
                            : listOf({memo(3, u"premium"_s, u"approval"_s)});
    });
    auto slow = screen->load();
    await(screen->load());
    QCOMPARE(screen->model()->memo(0).id, 3);
    // A count of 1 proves that the older request really was still waiting when the newer one had
    // been shown.
    QCOMPARE(env.server.release(u"slow"_s), 1);
    // The older load has to run to its end before the checks, or they would pass merely because
    // its late reply had not been handled yet.
    await(std::move(slow));
    QCOMPARE(screen->model()->rowCount(), 1);
    QCOMPARE(screen->model()->memo(0).id, 3);
}

void TestHrMemoScreen::storedWithoutAnswer_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QJsonArray>("before");
    QTest::addColumn<QJsonArray>("after");
    QTest::addColumn<QString>("toast");
    const QJsonObject shown = memo(4, u"premium"_s, u"approval"_s, {{u"empId"_s, 5}});
    QTest::newRow("create") << u"/hr/memo/create"_s << QJsonArray{}
                            << QJsonArray{memo(40, u"premium"_s, u"approval"_s,
                                               {{u"empId"_s, 5}, {u"reason"_s, u"за план"_s}})}
                            << u"Служебная записка отправлена на согласование"_s;
    // The signed state differs from the first one only in approveBy, which now names the acting
    // user. That is the trace by which the screen can tell that its signing went through.
    QJsonObject signedMemo = shown;
    signedMemo.insert(u"approveBy"_s, kActor);
    QTest::newRow("sign") << u"/hr/memo/sign"_s << QJsonArray{shown} << QJsonArray{signedMemo}
                          << u"Подписано"_s;
}

// The server stores the memo and the connection drops before its answer: the list read after a pause shows
// it, so the screen says it was done, once, and nothing invites a second one.
void TestHrMemoScreen::storedWithoutAnswer()
{
    QFETCH(QString, path);
    QFETCH(QJsonArray, before);
    QFETCH(QJsonArray, after);
    QFETCH(QString, toast);
    // Turned on by the POST handler and read by the list handler, so a list asked for before the
    // action shows `before` and one asked for later shows `after`.
    bool stored = false;
    env.server.on("GET", kList,
                  [&](const LocalServer::Request &) { return listOf(stored ? after : before, true, true); });
    env.server.on("POST", path, [&stored](const LocalServer::Request &) {
        stored = true;
        return Answer::cutShort({});
    });
    Navigator navigator;
    auto *screen = open(navigator);
    // An empty starting list marks the "create" row, which goes through the form; the other row
    // signs the memo already shown.
    if (before.isEmpty()) {
        fill(screen, 5, u"за план"_s, u"1000"_s);
        send(screen);
    } else {
        QVERIFY(clickAction(screen, 0, MemoAction::Sign));
    }
    QTRY_COMPARE(shownToast(screen), toast);
    // The lost reply must be settled by reading the list and not by posting again, which could
    // store the memo twice.
    QCOMPARE(env.server.requestsTo(path).size(), 1);
    QVERIFY(formMessage(screen).isEmpty());
}

// A memo's signing still out is started by no screen: a second one opened meanwhile sends nothing and says
// so.
void TestHrMemoScreen::outOnAReopenedScreen()
{
    env.server.on("GET", kList, listOf({memo(4, u"premium"_s, u"approval"_s)}, true, true));
    env.server.on("POST", u"/hr/memo/sign"_s, okAnswer().held(u"sign"_s));
    Navigator first;
    auto *screen = open(first);
    QVERIFY(clickAction(screen, 0, MemoAction::Sign));
    // The second screen is opened only when the first signing has reached the server, so the two
    // are sure to overlap.
    QTRY_COMPARE(env.server.heldCount(u"sign"_s), 1);
    Navigator second;
    auto *again = open(second);
    QVERIFY(clickAction(again, 0, MemoAction::Sign));
    QTRY_COMPARE(shownToast(again), QString::fromUtf8(Api::kActionUnderWay));
    QCOMPARE(env.server.requestsTo(u"/hr/memo/sign"_s).size(), 1);
    env.server.release(u"sign"_s);
    QTRY_COMPARE(shownToast(screen), u"Подписано"_s);
    // Counted again after the release, since the refused click must not have been queued to go out
    // once the first signing was done.
    QCOMPARE(env.server.requestsTo(u"/hr/memo/sign"_s).size(), 1);
}

QTEST_MAIN(TestHrMemoScreen)
#include "tst_hr_memo_screen.moc"
