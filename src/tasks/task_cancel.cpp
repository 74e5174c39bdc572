/*
 * Runs the question, the request and the outcome of cancelling, restoring and deleting a task, as
 * coroutines that suspend while a dialog is open or the server is awaited. The screen may close
 * during a wait, so each flow keeps it in a QPointer and looks at it again before going on. All
 * three flows ask first, take a flight for the action's key, send the request with it, settle the
 * answer against a look at the task, and release the flight before telling the user. Cancelling
 * also runs a server check before its question, which may end in a refusal dialog instead.
 */
#include "tasks/task_cancel.h"

#include "core/records/desk_task.h"
#include "core/records/task_api.h"
#include "core/session/app_session.h"
#include "core/ui/card_dialog.h"
#include "core/ui/confirm_delete.h"
#include "core/ui/dialog_text_button.h"
#include "core/ui/dialog_wait.h"
#include "core/ui/kept_room.h"
#include "core/ui/label_style.h"
#include "core/ui/plain_text.h"
#include "core/ui/read_or_ask_again.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "shared/popup_dialog.h"
#include "shared/viewer_icons.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Serves both as the fixed width and as the width at which sizeHint() measures the wrapped texts.
// The two must stay equal, or the height is worked out for other line breaks than the ones shown.
constexpr int kDialogWidth = 460;
constexpr int kReasonLines = 3;

// The space belongs to the result, so callers glue it straight after a word: 12 turns "Удалить
// задачу" + "?" into "Удалить задачу №12?", while 0 leaves "Удалить задачу?" with no gap.
QString numberText(qint64 number)
{
    return number >= 1 ? u" №"_s + QString::number(number) : QString();
}

// The frame shared by the three questions of these flows: a heading (with the error sign for a refusal), a
// text, an optional reason field and a row of text buttons. It closes with no answer on a click outside.
class TaskFlowDialog : public CardDialog
{
public:
    // Lays out the heading and the text at once, but only prepares the button row. The row joins
    // the layout in finishLayout(), so that a reason field added in between lands above the
    // buttons.
    TaskFlowDialog(QWidget *parent, const QString &heading, const QString &text, bool refusal)
        : CardDialog(parent)
    {
        setFixedWidth(kDialogWidth);
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(24, 22, 16, 12);
        m_layout->setSpacing(12);

        auto *head = new QHBoxLayout;
        if (refusal) {
            auto *icon = new QLabel(this);
            icon->setPixmap(viewerPixmap(ViewerIcon::error, Theme::kError, 26));
            head->addWidget(icon, 0, Qt::AlignTop);
        }
        auto *headingLabel =
            styledLabel(heading, u"heading"_s, Theme::bodyFont(17, QFont::Bold), Theme::kText);
        head->addWidget(headingLabel, 1);
        m_layout->addLayout(head);
        m_layout->addWidget(styledLabel(text, u"text"_s, Theme::bodyFont(14), Theme::kTextSecondary));
        m_buttons = new QHBoxLayout;
        // The stretch goes in first and takes the spare width, so the buttons added later gather
        // at the far end in the order of the addButton() calls.
        m_buttons->addStretch();
    }

    // The reason field with its caption, focused when the dialog opens.
    void addReasonField(const QString &caption, const QString &hint)
    {
        m_layout->addWidget(styledLabel(caption, u"caption"_s, Theme::bodyFont(13), Theme::kTextSecondary));
        m_reason = new QPlainTextEdit(this);
        m_reason->setObjectName(u"reason"_s);
        m_reason->setPlaceholderText(hint);
        // Tab moves on to the buttons instead of typing a tab character into the reason.
        m_reason->setTabChangesFocus(true);
        const int lineHeight = m_reason->fontMetrics().lineSpacing();
        // Room for the text lines, the document's margin above and below, and 6 pixels more. With
        // a line spacing of 17 and a margin of 4 that is 17 * 3 + 2 * 4 + 6 = 65.
        m_reason->setFixedHeight(lineHeight * kReasonLines + 2 * int(m_reason->document()->documentMargin()) +
                                 6);
        m_layout->addWidget(m_reason);
        m_error = styledLabel(QString(), u"reasonError"_s, Theme::bodyFont(12), Theme::kError);
        // The error's line is kept while hidden: the refusal must not push the buttons from under the
        // pointer.
        m_error->setMinimumHeight(m_error->fontMetrics().lineSpacing());
        keepRoomWhileHidden(m_error);
        m_error->hide();
        m_layout->addWidget(m_error);
        m_reason->setFocus();
    }

    // The button does nothing by itself; the caller connects it to accept, reject or its own
    // handler.
    QPushButton *addButton(const QString &text, const QColor &color, QFont::Weight weight)
    {
        auto *button = dialogTextButton(this, text, color, weight);
        m_buttons->addWidget(button);
        return button;
    }

    // Call it once, after addReasonField() if there is one: the layout appends in call order.
    // Until then the button row belongs to no layout and the buttons have no place in the dialog.
    void finishLayout() { m_layout->addLayout(m_buttons); }

    // Also empty when the dialog has no reason field, so a caller cannot tell that case from a
    // blank field.
    QString reason() const { return m_reason ? m_reason->toPlainText().trimmed() : QString(); }
    // Needs addReasonField() to have run, since it uses the field and the error label without
    // testing them.
    void showReasonError(const QString &text)
    {
        m_error->setText(text);
        m_error->show();
        // One line is reserved for the error, but a longer text wraps onto more, so the dialog
        // takes its height anew.
        resize(sizeHint());
        // Back where the reason is typed, not on the button that refused it.
        m_reason->setFocus();
    }

    // The height the wrapped texts need at the dialog's fixed width; the default hint measures them at their
    // natural width, and the popup then cuts a long text off.
    QSize sizeHint() const override { return {kDialogWidth, m_layout->totalHeightForWidth(kDialogWidth)}; }

private:
    // Wrapping makes a label's height depend on its width, which is why sizeHint() asks the layout
    // for a height at a given width.
    QLabel *styledLabel(const QString &text, const QString &name, const QFont &font, const QColor &color)
    {
        auto *label = plainLabel(text, this);
        label->setObjectName(name);
        label->setWordWrap(true);
        label->setFont(font);
        setTextColor(label, color);
        return label;
    }

    QVBoxLayout *m_layout = nullptr;
    QHBoxLayout *m_buttons = nullptr;
    // Stays null, like the error label, unless addReasonField() was called; reason() relies on
    // that.
    QPlainTextEdit *m_reason = nullptr;
    QLabel *m_error = nullptr;
};

// A null context passes through as null and the dialog then gets no parent window.
QWidget *windowOf(QWidget *context)
{
    return context ? context->window() : nullptr;
}

// The reason typed, trimmed; nothing when the user backed out.
QCoro::Task<std::optional<QString>> _askCancelReason(QWidget *context, QString number, QString title)
{
    QPointer<TaskFlowDialog> dialog = new TaskFlowDialog(
        windowOf(context), u"Отменить задачу"_s + number + u'?',
        u"«"_s + title +
            u"» уйдёт в архив со статусом «Отменено», где бы она сейчас ни была: в работе, в плане оплат, на "
            "согласовании или в оплате."_s,
        false);
    // The dialog deletes itself once closed, so its field cannot be read after the wait below. The
    // confirm handler therefore stores the reason in `answer` while the dialog still exists.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->addReasonField(u"Причина отмены. Она попадёт в журнал и в обсуждение задачи:"_s,
                           u"Например: позиция больше не нужна"_s);
    auto *back = dialog->addButton(u"Назад"_s, Theme::kTextSecondary, QFont::Normal);
    auto *confirm = dialog->addButton(u"Отменить задачу"_s, Theme::kAccent, QFont::Bold);
    dialog->finishLayout();
    QObject::connect(back, &QPushButton::clicked, dialog, &QDialog::reject);
    std::optional<QString> answer;
    // Capturing `answer` by reference works because it lives in the coroutine's frame, which stays
    // suspended until the dialog has closed. A reason of spaces only trims to empty: the dialog
    // then shows the error and stays open, and `answer` stays unset.
    QObject::connect(confirm, &QPushButton::clicked, dialog, [d = dialog.data(), &answer] {
        const QString reason = d->reason();
        if (reason.isEmpty()) {
            d->showReasonError(u"Без причины задачу не отменить"_s);
            return;
        }
        answer = reason;
        d->accept();
    });
    openAsPopup(dialog, context);
    const int result = co_await DialogClosed(dialog);
    // Any way out other than the confirm button ends without Accepted and gives nothing, which the
    // caller takes as backing out.
    co_return result == QDialog::Accepted ? answer : std::nullopt;
}

// Takes its texts by value, so the coroutine owns them while the dialog is open. The result of the
// dialog is not read, as there is nothing to choose.
QCoro::Task<> _cancelRefusal(QWidget *context, QString heading, QString text)
{
    QPointer<TaskFlowDialog> dialog = new TaskFlowDialog(windowOf(context), heading, text, true);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *understood = dialog->addButton(u"Понятно"_s, Theme::kAccent, QFont::Bold);
    dialog->finishLayout();
    QObject::connect(understood, &QPushButton::clicked, dialog, &QDialog::accept);
    openAsPopup(dialog, context);
    co_await DialogClosed(dialog);
}

// Only the restore button accepts, so any other way of closing the dialog counts as a no.
QCoro::Task<bool> _confirmUncancel(QWidget *context, QString number)
{
    QPointer<TaskFlowDialog> dialog = new TaskFlowDialog(
        windowOf(context), u"Вернуть задачу"_s + number + u" из отмены?"_s,
        u"Задача вернётся в тот статус, в котором была до отмены, и снова появится в работе. В журнале "
        "останутся обе записи — и отмена, и её снятие.\n\nЕсли заявку подавал участок производства, его "
        "детали "
        "при отмене были освобождены и к задаче сами не вернутся."_s,
        false);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *back = dialog->addButton(u"Назад"_s, Theme::kTextSecondary, QFont::Normal);
    auto *restore = dialog->addButton(u"Вернуть"_s, Theme::kAccent, QFont::Bold);
    dialog->finishLayout();
    QObject::connect(back, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(restore, &QPushButton::clicked, dialog, &QDialog::accept);
    openAsPopup(dialog, context);
    co_return co_await DialogClosed(dialog) == QDialog::Accepted;
}

// Brings an e-mail to one form for comparing, so that letter case and stray spaces do not make one
// person look like two.
QString normEmail(const QString &email)
{
    return email.trimmed().toLower();
}

// The reasons the server gives for refusing a cancel or its undoing, in the words shown for them.
const QHash<QString, QString> &cancelRefusals()
{
    // Built once, on the first call. The table does double duty: it words the codes, and
    // checkRefused() takes a refusal with a code listed here as final. Adding a code therefore
    // also stops the check from offering another try for it.
    static const QHash<QString, QString> texts{
        {u"paid"_s, u"По этой задаче прошла оплата."_s},
        {u"arrived"_s, u"По этой задаче были поставлены материалы/комплектующие."_s},
        {u"already"_s, u"Задача уже отменена."_s},
        {u"not_assignee"_s, u"Отменить задачу может только её исполнитель."_s},
        {u"no_permission"_s, u"Недостаточно прав."_s},
        {u"not_found"_s, u"Задача не найдена — возможно, её удалили."_s},
        {u"no_reason"_s, u"Укажите причину отмены."_s},
        {u"not_cancelled"_s, u"Задача не отменена — снимать нечего."_s},
    };
    return texts;
}

// The check refuses by naming what blocks the task in its answer, or by a reason this flow knows; any other
// failure is no refusal but a check that did not come back.
bool checkRefused(const Api::Failure &failure)
{
    // Being refused is not enough. A refusal with the code "paid" is final, but one with an
    // unlisted code and no "block" in its answer leads to the question whether to check again.
    return failure.refused() &&
           (failure.answer.contains(u"block"_s) || cancelRefusals().contains(failure.code));
}

} // namespace

bool canCancelTaskNow(const DeskTask &task)
{
    // Tested before the administrator's right, so an archived task is closed to administrators
    // too.
    if (task.isArchived())
        return false;
    if (AppSession::superAdmin)
        return true;
    const QString me = normEmail(AppSession::email);
    // Without the test for empty, a session with no e-mail would match a task with no assignee, as
    // both sides normalise to an empty string.
    return !me.isEmpty() && me == normEmail(task.assigneeEmail);
}

bool canUncancelTaskNow(const DeskTask &task)
{
    return task.isCancelled() && AppSession::superAdmin;
}

// Handed to the check, cancel and restore requests as the function that words their codes. A code
// missing from the table gets the general sentence.
QString cancelErrorText(const QString &code)
{
    return cancelRefusals().value(code, u"Не удалось выполнить действие."_s);
}

// Answers true only when the cancellation settled as done. Backing out, a refusal, a failure and a
// screen closed before the request was sent all give false.
QCoro::Task<bool> cancelTaskWithConfirm(QWidget *context, QString actorEmail, qint64 taskId, QString title,
                                        qint64 number)
{
    QPointer<QWidget> screen(context);
    const QString num = numberText(number);
    // Whether the task may be cancelled is read first; a check that did not come back is said, with a way to
    // check again.
    Api::Result<> check;
    // The loop ends with a final answer, either a pass or a refusal. A failed check asks the user
    // whether to try again; declining, or a closed screen, ends the whole flow.
    for (;;) {
        check = co_await ApiClient::cancelTaskCheck(taskId, actorEmail, cancelErrorText);
        if (!screen)
            co_return false;
        if (check || checkRefused(check.error()))
            break;
        const bool again =
            co_await askReadAgain(screen, u"Не удалось проверить задачу"_s + num, check.error());
        if (!again || !screen)
            co_return false;
    }
    const QString refusalHeading = u"Отменить задачу"_s + num + u" нельзя"_s;
    // The loop lets only one kind of failure through, so a check that failed here is a refusal and
    // its words are the reason to show.
    if (!check) {
        co_await _cancelRefusal(screen, refusalHeading, check.error().words);
        co_return false;
    }
    const std::optional<QString> reason = co_await _askCancelReason(screen, num, title);
    if (!reason || !screen)
        co_return false;
    // Built outside the coroutine's awaited calls (GCC 12).
    const Api::ActionKey key{u"task.cancel"_s, ApiClient::taskRecord(taskId)};
    // Without a flight nothing has been sent, so the flow can end with "not changed".
    std::optional<Api::Flight> flight = co_await takeRecordFlight(screen, key);
    if (!flight || !screen)
        co_return false;
    const Api::Result<> result =
        co_await ApiClient::cancelTask(*flight, taskId, actorEmail, *reason, cancelErrorText);
    // The state that shows the cancellation took effect: the task reads as cancelled.
    // settleAction() gets it together with the server's answer.
    const Api::DoneLook look = ApiClient::taskCancelled(taskId, true);
    const Api::Result<> ran = co_await settleAction(screen, *flight, result, look);
    // The action is settled by now. Releasing the flight here keeps it from being held while the
    // refusal dialog below waits for the user.
    flight.reset();
    // With the screen gone there is nowhere to show the outcome, but the caller still learns
    // whether the task changed.
    if (!screen)
        co_return ran.has_value();
    if (ran) {
        QToast::ok(screen, u"Задача"_s + num + u" отменена и ушла в архив"_s);
        co_return true;
    }
    const Api::Failure &failure = ran.error();
    // A payment or a delivery may be recorded after the check passed and while the user types the
    // reason. The late refusal then gets the same dialog as an early one; other failures get a
    // toast.
    if (failure.refused() && (failure.code == u"paid" || failure.code == u"arrived"))
        co_await _cancelRefusal(screen, refusalHeading, failure.words);
    else if (saysSomething(ran))
        QToast::err(screen, failure.words);
    co_return false;
}

// Runs no check beforehand, unlike cancelling: a task that cannot be restored is found out from
// the request itself and told in a toast.
QCoro::Task<bool> uncancelTaskWithConfirm(QWidget *context, QString actorEmail, qint64 taskId, qint64 number)
{
    QPointer<QWidget> screen(context);
    const QString num = numberText(number);
    const bool confirmed = co_await _confirmUncancel(screen, num);
    if (!confirmed || !screen)
        co_return false;
    const Api::ActionKey key{u"task.uncancel"_s, ApiClient::taskRecord(taskId)};
    std::optional<Api::Flight> flight = co_await takeRecordFlight(screen, key);
    if (!flight || !screen)
        co_return false;
    const Api::Result<> result =
        co_await ApiClient::uncancelTask(*flight, taskId, actorEmail, cancelErrorText);
    // The opposite look to cancelling: the restore counts as done when the task no longer reads as
    // cancelled.
    const Api::DoneLook look = ApiClient::taskCancelled(taskId, false);
    const Api::Result<> ran = co_await settleAction(screen, *flight, result, look);
    flight.reset();
    // Both messages need the screen, the returned value does not: it reports the settled result
    // even after the screen has closed.
    if (screen && ran)
        QToast::ok(screen, u"Отмена снята, задача"_s + num + u" снова в работе"_s);
    else if (screen && saysSomething(ran))
        QToast::err(screen, ran.error().words);
    co_return ran.has_value();
}

// mentionPayments changes only the question. The request sent to the server is the same either
// way.
QCoro::Task<bool> deleteTaskWithConfirm(QWidget *context, QString actorEmail, qint64 taskId, QString title,
                                        qint64 number, bool mentionPayments)
{
    QPointer<QWidget> screen(context);
    const QString num = numberText(number);
    const ConfirmDeleteOptions options{
        mentionPayments ? u"Вместе с ней уйдут платежи, поступления и документы."_s : QString(), true};
    const QString heading = u"Удалить задачу"_s + num + u'?';
    const QString text = u"Задача «"_s + title + u"» и всё обсуждение будут удалены."_s;
    const bool confirmed = co_await confirmDelete(screen, heading, text, options);
    if (!confirmed || !screen)
        co_return false;
    const Api::ActionKey key{u"task.delete"_s, ApiClient::taskRecord(taskId)};
    std::optional<Api::Flight> flight = co_await takeRecordFlight(screen, key);
    if (!flight || !screen)
        co_return false;
    const Api::Result<> deleted = co_await ApiClient::deleteTask(*flight, taskId, actorEmail);
    // Here the proof of success is that the task can no longer be found.
    const Api::DoneLook look = ApiClient::taskGone(taskId);
    const Api::Result<> ran = co_await settleAction(screen, *flight, deleted, look);
    flight.reset();
    if (screen && ran)
        QToast::ok(screen, u"Задача удалена"_s);
    else if (screen && saysSomething(ran))
        QToast::err(screen, ran.error().words);
    co_return ran.has_value();
}
