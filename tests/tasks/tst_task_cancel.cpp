/*
 * Tests cancelling, restoring and deleting a task: who may do it, the words for each error code,
 * and the whole flow with its dialogs, requests and toast. Each flow is a coroutine that is
 * started first and kept in `flow`; the case then finds the open dialog, clicks in it, and at the
 * end awaits the flow for its true or false outcome. The server's answers must be registered
 * before the flow starts. init() makes a fresh window with a screen inside it for every case and
 * table row, and toasts are read from the window, so they can still be looked for once the screen
 * is gone.
 */
#include "core/records/desk_task.h"
#include "core/session/app_session.h"
#include "core/ui/message_bars.h"
#include "support/failure_modes.h"
#include "support/test_env.h"
#include "task_detail_fixture.h"
#include "tasks/task_cancel.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Answer = LocalServer::Answer;

namespace {

const auto kActor = u"buyer@quilmo.local"_s;
const auto kCheckPath = u"/desk/task/7/cancel-check"_s;
const auto kCancelPath = u"/desk/task/7/cancel"_s;
const auto kNet = u"net"_s; // stands for a server nobody listens on

// Gives the first visible dialog among the top-level windows, or null, so cases can poll it until
// a flow has opened its dialog or closed it.
QDialog *openDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
            return dialog;
    }
    return nullptr;
}

// A missing label and a hidden one both read as an empty string, so an error that is not showing
// can't be taken for one that is.
QString labelText(QWidget *dialog, const QString &name)
{
    auto *label = dialog->findChild<QLabel *>(name);
    return label && label->isVisibleTo(dialog) ? label->text() : QString();
}

// The dialog is tall enough for its whole text at the width it has: nothing of the text is cut off.
bool textFits(QWidget *dialog)
{
    auto *text = dialog->findChild<QLabel *>(u"text"_s);
    return text && text->height() >= text->heightForWidth(text->width());
}

// Clicks the first button with exactly this text. QFAIL leaves only this helper: the case is
// marked as failed, but the caller runs on.
void click(QWidget *dialog, const QString &text)
{
    for (auto *button : dialog->findChildren<QPushButton *>()) {
        if (button->text() == text) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    QFAIL(qPrintable(u"no button "_s + text));
}

// All other fields keep their defaults, so the rule cases turn on the status, the assignee and the
// session alone.
DeskTask taskOf(const QString &status, const QString &assigneeEmail)
{
    DeskTask task;
    task.status = status;
    task.assigneeEmail = assigneeEmail;
    return task;
}

} // namespace

class TestTaskCancel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void cancelRules_data();
    void cancelRules();
    void uncancelRules_data();
    void uncancelRules();
    void errorTexts_data();
    void errorTexts();
    void cancelFlow_data();
    void cancelFlow();
    void checkNotRead_data();
    void checkNotRead();
    void backSendsNothing();
    void screenClosedWhileCancelling();
    void droppedCancelIsReadBack();
    void uncancelFlow_data();
    void uncancelFlow();
    void deleteFlow_data();
    void deleteFlow();

private:
    QString toast() const;
    void answer(const QString &path, const QString &code, bool isCheck);

    TestEnv env{400ms};
    std::unique_ptr<QWidget> window;
    // The screen belongs to `window`, but one case deletes it early; QPointer turns null then, so
    // nothing is left pointing at it.
    QPointer<QWidget> screen;
    // Stands in for a broken connection while it lives; resetting it lets requests reach the
    // server's own answers again.
    std::unique_ptr<FailingServer> down;
};

void TestTaskCancel::init()
{
    window = std::make_unique<QWidget>();
    window->resize(900, 700);
    // Made as a child, so the window deletes it in cleanup() unless a case has done so before.
    screen = new QWidget(window.get());
    window->show();
    // cancelFlow() checks keyboard focus, so the window has to be really on screen before a flow
    // opens a dialog.
    QVERIFY(QTest::qWaitForWindowExposed(window.get(), TestTime::ceilingMs()));
    env.server.clearRequests();
}

void TestTaskCancel::cleanup()
{
    down.reset();
    window.reset();
    AppSession::reset();
}

// Reads the bar of the window, not of the screen, so it also works after the screen was deleted;
// no bar gives an empty string.
QString TestTaskCancel::toast() const
{
    MessageBar *bar = window ? MessageBars::of(window.get()).current() : nullptr;
    return bar ? bar->message() : QString();
}

// A check answers its block under ok = true; the actions answer ok = true or their code.
void TestTaskCancel::answer(const QString &path, const QString &code, bool isCheck)
{
    // The broken connection is set up for a GET whatever `isCheck` says, so kNet fits the check
    // and not the actions. For a check an empty code means nothing stands in the way; for an
    // action it means done.
    if (code == kNet)
        down = std::make_unique<FailingServer>(env.server, "GET", path, Failure::Refused);
    else if (isCheck)
        env.server.on("GET", path, okAnswer({{u"block"_s, code}}));
    else
        env.server.on("POST", path, code.isEmpty() ? okAnswer() : refusal(code));
}

void TestTaskCancel::cancelRules_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("superAdmin");
    QTest::addColumn<QString>("login");
    QTest::addColumn<QString>("assignee");
    QTest::addColumn<bool>("can");
    QTest::newRow("assignee") << u"in_work"_s << false << kActor << kActor << true;
    // Both addresses differ from each other in case and blanks, and still have to count as the
    // same person.
    QTest::newRow("assignee in other case and blanks")
        << u"in_plan"_s << false << u" Buyer@Quilmo.local"_s << u"BUYER@quilmo.local  "_s << true;
    QTest::newRow("someone else") << u"in_work"_s << false << kActor << u"master@quilmo.local"_s << false;
    // Once trimmed, the blank login equals the empty assignee. That must not count as a match, or
    // anyone not logged in could cancel unassigned tasks.
    QTest::newRow("blank login, nobody assigned") << u"new"_s << false << u"  "_s << QString() << false;
    QTest::newRow("super administrator") << u"new"_s << true << QString() << u"master@quilmo.local"_s << true;
    // This login is both the assignee and a super administrator, so the status alone has to forbid
    // it.
    QTest::newRow("delivered, even for a super administrator")
        << u"supply_done"_s << true << kActor << kActor << false;
    QTest::newRow("already cancelled") << u"cancelled"_s << false << kActor << kActor << false;
}

void TestTaskCancel::cancelRules()
{
    QFETCH(QString, status);
    QFETCH(bool, superAdmin);
    QFETCH(QString, login);
    QFETCH(QString, assignee);
    QFETCH(bool, can);
    // canCancelTaskNow() takes only the task and reads the login and rights from the session, so
    // both are set first.
    AppSession::email = login;
    AppSession::superAdmin = superAdmin;
    QCOMPARE(canCancelTaskNow(taskOf(status, assignee)), can);
}

void TestTaskCancel::uncancelRules_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("superAdmin");
    QTest::addColumn<bool>("can");
    QTest::newRow("cancelled, super administrator") << u"cancelled"_s << true << true;
    // The assignee may cancel a task but not take the cancel back; that is left to a super
    // administrator.
    QTest::newRow("cancelled, its assignee") << u"cancelled"_s << false << false;
    QTest::newRow("not cancelled") << u"in_work"_s << true << false;
}

void TestTaskCancel::uncancelRules()
{
    QFETCH(QString, status);
    QFETCH(bool, superAdmin);
    QFETCH(bool, can);
    // The login is the assignee in every row, so only the status and the administrator flag
    // decide.
    AppSession::email = kActor;
    AppSession::superAdmin = superAdmin;
    QCOMPARE(canUncancelTaskNow(taskOf(status, kActor)), can);
}

void TestTaskCancel::errorTexts_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("paid") << u"paid"_s << u"По этой задаче прошла оплата."_s;
    QTest::newRow("not_assignee") << u"not_assignee"_s << u"Отменить задачу может только её исполнитель."_s;
    QTest::newRow("not_cancelled") << u"not_cancelled"_s << u"Задача не отменена — снимать нечего."_s;
    QTest::newRow("error") << u"error"_s << u"Не удалось выполнить действие."_s;
    // A code without words of its own gets the same general text as "error", so a new server code
    // never shows up raw.
    QTest::newRow("unknown") << u"has_payments"_s << u"Не удалось выполнить действие."_s;
}

void TestTaskCancel::errorTexts()
{
    QFETCH(QString, code);
    QFETCH(QString, text);
    QCOMPARE(cancelErrorText(code), text);
}

void TestTaskCancel::cancelFlow_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("check");  // the check's block code, or "net"
    QTest::addColumn<QString>("cancel"); // the cancel's error code, "" for done
    // Heading and text of the refusal dialog, joined by "|"; empty when no such dialog is
    // expected.
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("cancelled");
    const auto heading = u"Отменить задачу №12 нельзя"_s;
    QTest::newRow("cancelled") << qint64(12) << QString() << QString() << QString()
                               << u"Задача №12 отменена и ушла в архив"_s << true;
    // A number of 0 means the task has none, and the toast then leaves out the whole "№" part.
    QTest::newRow("cancelled, no number")
        << qint64(0) << QString() << QString() << QString() << u"Задача отменена и ушла в архив"_s << true;
    QTest::newRow("check: paid") << qint64(12) << u"paid"_s << QString()
                                 << heading + u"|По этой задаче прошла оплата."_s << QString() << false;
    // A block code the client does not know still stops the cancel; only its words fall back to
    // the general text.
    QTest::newRow("check: unknown code, no number")
        << qint64(0) << u"locked"_s << QString() << u"Отменить задачу нельзя|Не удалось выполнить действие."_s
        << QString() << false;
    // The check found nothing, but the cancel itself was refused. The reason comes in the same
    // dialog as a refusal at the check, not in a toast.
    QTest::newRow("cancel: arrived meanwhile")
        << qint64(12) << QString() << u"arrived"_s
        << heading + u"|По этой задаче были поставлены материалы/комплектующие."_s << QString() << false;
    QTest::newRow("cancel: paid meanwhile")
        << qint64(12) << QString() << u"paid"_s << heading + u"|По этой задаче прошла оплата."_s << QString()
        << false;
    // Unlike "arrived" and "paid", this code ends in a toast, so its refusal column is empty.
    QTest::newRow("cancel: no permission")
        << qint64(12) << QString() << u"no_permission"_s << QString() << u"Недостаточно прав."_s << false;
}

void TestTaskCancel::cancelFlow()
{
    QFETCH(qint64, number);
    QFETCH(QString, check);
    QFETCH(QString, cancel);
    QFETCH(QString, refusal);
    QFETCH(QString, toast);
    QFETCH(bool, cancelled);
    answer(kCheckPath, check, true);
    answer(kCancelPath, cancel, false);
    // The angle brackets in the name have to show as typed; read as markup, "<AISI>" would vanish
    // from the text checked below.
    auto flow = cancelTaskWithConfirm(screen, kActor, 7, u"Лист 3 мм <AISI>"_s, number);

    QDialog *dialog = nullptr;
    // An empty code lets the check pass, so the confirming dialog opens; with a block code the
    // flow goes straight to the refusal.
    if (check.isEmpty()) {
        QTRY_VERIFY((dialog = openDialog()));
        const QString num = number > 0 ? u" №12"_s : QString();
        QCOMPARE(labelText(dialog, u"heading"_s), u"Отменить задачу"_s + num + u'?');
        QVERIFY(labelText(dialog, u"text"_s).startsWith(u"«Лист 3 мм <AISI>» уйдёт в архив"_s));
        auto *reason = dialog->findChild<QPlainTextEdit *>(u"reason"_s);
        QVERIFY(reason->hasFocus());
        // Blanks alone are no reason: the dialog stays with its error, its buttons where they were.
        reason->setPlainText(u"  \n "_s);
        // The last button's place is noted before the error shows, to be compared once it does.
        const QPoint buttons = dialog->findChildren<QPushButton *>().constLast()->mapTo(dialog, QPoint());
        click(dialog, u"Отменить задачу"_s);
        // Forces the layout to take in the error line now. Without it the buttons could still be
        // at their old place only because nothing had been laid out yet.
        dialog->layout()->activate();
        QCOMPARE(dialog->findChildren<QPushButton *>().constLast()->mapTo(dialog, QPoint()), buttons);
        QCOMPARE(labelText(dialog, u"reasonError"_s), u"Без причины задачу не отменить"_s);
        QVERIFY(dialog->isVisible());
        QVERIFY(reason->hasFocus()); // typing goes on where the reason is missing
        // Polled, because the dialog may reach its final height only after further events.
        QTRY_VERIFY(textFits(dialog));
        QVERIFY(env.server.requestsTo(kCancelPath).isEmpty());
        // The blanks and the line break around the reason must be gone from what is sent, as the
        // request checked at the end shows.
        reason->setPlainText(u"  позиция больше не нужна \n"_s);
        click(dialog, u"Отменить задачу"_s);
    }
    if (!refusal.isEmpty()) {
        // The heading is part of the polled condition because the confirming dialog may still be
        // the one found. For "heading|text", section 0 is the heading and the rest from section 1
        // is the text.
        QTRY_VERIFY((dialog = openDialog()) &&
                    labelText(dialog, u"heading"_s) == refusal.section(u'|', 0, 0));
        QCOMPARE(labelText(dialog, u"text"_s), refusal.section(u'|', 1));
        click(dialog, u"Понятно"_s);
    }
    // Runs the event loop until the flow has ended, so the toast and the requests are looked at
    // only afterwards.
    QCOMPARE(QCoro::waitFor(std::move(flow)), cancelled);
    // The fetched `toast` hides the method of the same name, hence `this->`.
    QCOMPARE(this->toast(), toast);
    const auto sent = env.server.lastRequest(kCancelPath);
    // The cancel goes out exactly when the check passed: a refused cancel was still sent, a
    // blocked one never was.
    QCOMPARE(bool(sent), check.isEmpty());
    if (sent) {
        QCOMPARE(sent->json().value(u"reason"_s).toString(), u"позиция больше не нужна"_s);
        QCOMPARE(sent->json().value(u"actorEmail"_s).toString(), kActor);
    }
}

void TestTaskCancel::checkNotRead_data()
{
    QTest::addColumn<QString>("check"); // "net", or the code of an error answer
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("again");
    QTest::newRow("no connection, closed") << kNet << u"Нет связи с сервером."_s << false;
    QTest::newRow("no connection, read again") << kNet << u"Нет связи с сервером."_s << true;
    QTest::newRow("an error answer, closed") << u"boom"_s << u"Не удалось выполнить действие."_s << false;
}

// A check that did not come back is no refusal and no passing message: it is said with a way to check again,
// and checking again goes on with the flow.
void TestTaskCancel::checkNotRead()
{
    QFETCH(QString, check);
    QFETCH(QString, words);
    QFETCH(bool, again);
    // answer() can't give a check that fails with an error code, so that answer is registered here
    // directly, with status 500.
    if (check == kNet)
        answer(kCheckPath, kNet, true);
    else
        env.server.on("GET", kCheckPath,
                      LocalServer::Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, check}}, 500));
    auto flow = cancelTaskWithConfirm(screen, kActor, 7, u"Лист"_s, 12);
    QDialog *dialog = nullptr;
    // Looks for a label named "title", where the confirming and refusing dialogs use "heading", so
    // neither of them can be taken for this one.
    QTRY_VERIFY((dialog = openDialog()) &&
                labelText(dialog, u"title"_s) == u"Не удалось проверить задачу №12");
    QCOMPARE(dialog->findChild<QLabel *>(u"body"_s)->property("plainText").toString(), words);
    if (again) {
        // The broken connection has to go first, or the second check would fail like the first
        // one.
        down.reset();
        answer(kCheckPath, QString(), true);
        click(dialog, u"Повторить"_s);
        QTRY_VERIFY((dialog = openDialog()) && labelText(dialog, u"heading"_s) == u"Отменить задачу №12?");
        // Reaching the confirming dialog is proof enough that the flow went on; going back ends it
        // with false and without a cancel request.
        click(dialog, u"Назад"_s);
    } else {
        click(dialog, u"Закрыть"_s);
    }
    QVERIFY(!QCoro::waitFor(std::move(flow)));
    QCOMPARE(toast(), QString());
    QVERIFY(env.server.requestsTo(kCancelPath).isEmpty());
}

void TestTaskCancel::backSendsNothing()
{
    answer(kCheckPath, QString(), true);
    auto flow = cancelTaskWithConfirm(screen, kActor, 7, u"Лист"_s, 12);
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog()));
    // The reason is filled in, so it is the button alone that keeps the request from being sent.
    dialog->findChild<QPlainTextEdit *>(u"reason"_s)->setPlainText(u"не нужна"_s);
    click(dialog, u"Назад"_s);
    QCOMPARE(QCoro::waitFor(std::move(flow)), false);
    QVERIFY(env.server.requestsTo(kCancelPath).isEmpty());
    QCOMPARE(toast(), QString());
}

// The screen goes away while the server is cancelling: no toast anywhere, yet the outcome is answered.
void TestTaskCancel::screenClosedWhileCancelling()
{
    answer(kCheckPath, QString(), true);
    // The answer stays on the server until released, which leaves time to remove the screen in the
    // middle of the request.
    env.server.on("POST", kCancelPath, okAnswer().held(u"cancel"_s));
    auto flow = cancelTaskWithConfirm(screen, kActor, 7, u"Лист"_s, 12);
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog()));
    dialog->findChild<QPlainTextEdit *>(u"reason"_s)->setPlainText(u"не нужна"_s);
    click(dialog, u"Отменить задачу"_s);
    QTRY_VERIFY(!openDialog());
    // The closed dialog does not prove that the request arrived; one held answer does, and only
    // then may the screen go.
    QTRY_COMPARE(env.server.heldCount(u"cancel"_s), 1);
    // Only the screen is deleted. The window stays, so the empty toast below means that none was
    // shown, not that there was nowhere to look.
    delete screen;
    env.server.release(u"cancel"_s);
    // The server did cancel the task, so the outcome is true although nobody is left to be told.
    QCOMPARE(QCoro::waitFor(std::move(flow)), true);
    QCOMPARE(toast(), QString());
}

// The server cancels the task and the connection drops before its answer: the task is read again, reads as
// cancelled, and the cancel is said done, never as failed; it went out once.
void TestTaskCancel::droppedCancelIsReadBack()
{
    answer(kCheckPath, QString(), true);
    // Shared by both handlers, which stay registered on the server after this method returns; a
    // captured local variable would be gone by then.
    auto stored = std::make_shared<bool>(false);
    env.server.on("POST", kCancelPath, [stored](const LocalServer::Request &) {
        *stored = true;
        // The flag is set before the connection is cut, so the task is cancelled on the server
        // while the client gets no answer.
        return Answer::cutShort({});
    });
    env.server.on("GET", u"/desk/task/7"_s, [stored](const LocalServer::Request &) {
        // Reads as cancelled only once the cancel has arrived, so the true outcome can't come from
        // a fixed answer.
        const QString status = *stored ? u"cancelled"_s : u"in_work"_s;
        return Answer::json(TaskFixture::detail(7, {{u"status"_s, status}}));
    });
    auto flow = cancelTaskWithConfirm(screen, kActor, 7, u"Лист"_s, 12);
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog()));
    dialog->findChild<QPlainTextEdit *>(u"reason"_s)->setPlainText(u"не нужна"_s);
    click(dialog, u"Отменить задачу"_s);
    QCOMPARE(QCoro::waitFor(std::move(flow)), true);
    QCOMPARE(toast(), u"Задача №12 отменена и ушла в архив"_s);
    QCOMPARE(env.server.requestsTo(kCancelPath).size(), 1);
}

void TestTaskCancel::uncancelFlow_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("choice");
    // The server's error code for the restore; empty when it succeeds.
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<bool>("restored");
    QTest::newRow("restored") << qint64(12) << u"Вернуть"_s << QString()
                              << u"Отмена снята, задача №12 снова в работе"_s << true;
    QTest::newRow("restored, no number")
        << qint64(0) << u"Вернуть"_s << QString() << u"Отмена снята, задача снова в работе"_s << true;
    QTest::newRow("not cancelled meanwhile") << qint64(12) << u"Вернуть"_s << u"not_cancelled"_s
                                             << u"Задача не отменена — снимать нечего."_s << false;
    // The server would agree here, so the false outcome and the empty toast come from the button
    // alone.
    QTest::newRow("back") << qint64(12) << u"Назад"_s << QString() << QString() << false;
}

void TestTaskCancel::uncancelFlow()
{
    QFETCH(qint64, number);
    QFETCH(QString, choice);
    QFETCH(QString, result);
    QFETCH(QString, toast);
    QFETCH(bool, restored);
    const auto path = u"/desk/task/7/uncancel"_s;
    answer(path, result, false);
    auto flow = uncancelTaskWithConfirm(screen, kActor, 7, number);
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog()));
    // With number 0 the heading closes up without a gap, as the blank belongs to the "№" part.
    QCOMPARE(labelText(dialog, u"heading"_s),
             u"Вернуть задачу"_s + (number > 0 ? u" №12"_s : QString()) + u" из отмены?"_s);
    QVERIFY(labelText(dialog, u"text"_s).contains(u"\n\nЕсли заявку подавал участок производства"_s));
    QTRY_VERIFY(textFits(dialog));
    click(dialog, choice);
    QCOMPARE(QCoro::waitFor(std::move(flow)), restored);
    QCOMPARE(this->toast(), toast);
    // A refused restore was sent as well, so the count follows the button and not the outcome; it
    // also shows that nothing was sent twice.
    QCOMPARE(env.server.requestsTo(path).size(), choice == u"Вернуть" ? 1 : 0);
}

void TestTaskCancel::deleteFlow_data()
{
    QTest::addColumn<qint64>("number");
    QTest::addColumn<QString>("choice");
    QTest::addColumn<bool>("serverOk");
    QTest::addColumn<QString>("toast");
    QTest::newRow("deleted") << qint64(12) << u"Удалить"_s << true << u"Задача удалена"_s;
    QTest::newRow("refused") << qint64(0) << u"Удалить"_s << false << u"Не удалось удалить задачу"_s;
    // The server would delete the task, so only the unconfirmed dialog can explain the false
    // outcome.
    QTest::newRow("not confirmed") << qint64(12) << u"Отмена"_s << true << QString();
}

void TestTaskCancel::deleteFlow()
{
    QFETCH(qint64, number);
    QFETCH(QString, choice);
    QFETCH(bool, serverOk);
    QFETCH(QString, toast);
    const auto path = u"/desk/task/7/delete"_s;
    env.server.on("POST", path, serverOk ? okAnswer() : refusal(u"no_permission"_s));
    // Quotes, an ampersand and angle brackets in the name have to reach the dialog unchanged,
    // neither escaped nor read as markup.
    auto flow = deleteTaskWithConfirm(screen, kActor, 7, u"Лист \"3\" & <мм>"_s, number);
    QDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = openDialog()));
    // A label may hold its words as text or in its "plainText" property, so both are gathered, and
    // the case does not depend on which label uses which.
    const QStringList texts = [dialog] {
        QStringList all;
        for (auto *label : dialog->findChildren<QLabel *>())
            all << label->text() + label->property("plainText").toString();
        return all;
    }();
    const QString title = u"Удалить задачу"_s + (number > 0 ? u" №12"_s : QString()) + u'?';
    // On failure all gathered texts are printed, as the bare condition would not say what the
    // dialog did show.
    QVERIFY2(texts.contains(title), qPrintable(texts.join(u" / "_s)));
    QVERIFY(texts.join(u' ').contains(
        u"Задача «Лист \"3\" & <мм>» и всё обсуждение будут удалены.\n\nВместе с ней "
        "уйдут платежи, поступления и документы.\n\nУдаление безвозвратно"_s));
    click(dialog, choice);
    const bool confirmed = choice == u"Удалить";
    // True needs both the confirming click and the server's consent: "refused" has only the first,
    // "not confirmed" only the second.
    QCOMPARE(QCoro::waitFor(std::move(flow)), confirmed && serverOk);
    QCOMPARE(this->toast(), toast);
    QCOMPARE(env.server.requestsTo(path).size(), confirmed ? 1 : 0);
}

QTEST_MAIN(TestTaskCancel)
#include "tst_task_cancel.moc"
