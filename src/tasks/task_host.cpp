#include "tasks/task_host.h"

#include "core/realtime/notification_api.h"
#include "core/records/task_api.h"
#include "core/ui/busy_controls.h"
#include "core/ui/dialog_text_button.h"
#include "core/ui/failed_list_text.h"
#include "core/ui/label_style.h"
#include "core/ui/retry_unknown.h"
#include "core/ui/run_action.h"
#include "core/ui/success_dialog.h"
#include "core/ui/theme.h"
#include "core/ui/toast.h"
#include "tasks/task_chat.h"
#include "tasks/task_docs_dialog.h"
#include "tasks/task_edit.h"
#include "tasks/to_plan_dialog.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

std::optional<qint64> numberOf(const std::optional<TaskDetail> &detail)
{
    if (!detail || detail->task.quilmoNum < 1)
        return std::nullopt;
    return detail->task.quilmoNum;
}

// A background mark: none while the same is out, and one without an answer is dropped unsaid.
QCoro::Task<> markRead(QString email, qint64 taskId)
{
    if (std::optional<Api::Flight> flight = Api::Flight::takeBackground(ApiClient::readMarkKey(0, taskId)))
        co_await ApiClient::markNotificationRead(*flight, email, 0, taskId);
}

} // namespace

TaskHost::TaskHost(qint64 taskId, TaskAccess access, bool canDeleteMessages, TaskHostPlace place,
                   QWidget *parent)
    : QWidget(parent), m_taskId(taskId), m_access(TaskAccess::withSessionRights(std::move(access)))
{
    TaskChatHost host;
    host.taskId = taskId;
    host.actorEmail = m_access.actorEmail;
    host.canDeleteMessages = canDeleteMessages;
    host.panel = place == TaskHostPlace::panel;
    host.busy = [this] { return isBusy(); };
    host.reload = [this]() -> QCoro::Task<> { return load(); };
    host.changed = [this] { changed(); };
    m_chat = new TaskChat(std::move(host), this);
    m_chat->hide();
    // An action on the task or a message of its discussion, taken or freed on any screen, shows here as
    // under way or over.
    connect(&Api::Flights::instance(), &Api::Flights::changed, this, [this](const Api::ActionKey &key) {
        if (key.record == ApiClient::taskRecord(m_taskId) || ofTheDiscussion(key))
            showBusy();
    });
}

TaskHost::~TaskHost()
{
    // An action freed while the host goes (its check ends with it) must not refresh what is already gone.
    disconnect(&Api::Flights::instance(), nullptr, this, nullptr);
}

bool TaskHost::isBusy() const
{
    return actionUnderWay() || Api::Flights::instance().anyUnderWay(
                                   [this](const Api::ActionKey &key) { return ofTheDiscussion(key); });
}

bool TaskHost::ofTheDiscussion(const Api::ActionKey &key) const
{
    // A text or a file sent to the task's discussion: "task|text", "task|file name".
    return (key.action == u"task.chat" || key.action == u"task.chat-file") &&
           key.record.startsWith(QString::number(m_taskId) + u'|');
}

void TaskHost::showBusyOn(QPushButton *button) const
{
    button->setEnabled(!isBusy());
    button->setToolTip(actionUnderWay() ? QString::fromUtf8(Api::kActionUnderWay) : QString());
}

bool TaskHost::actionUnderWay() const
{
    return Api::Flights::instance().recordUnderWay(ApiClient::taskRecord(m_taskId));
}

QCoro::Task<> TaskHost::load(bool silent)
{
    QPointer<TaskHost> self(this);
    if (!silent && !m_read.hasValue() && !reading()) {
        m_read.asked();
        refresh();
    }
    const auto ticket = m_loads.take();
    const qint64 taskId = m_taskId;
    Api::Result<TaskDetail> read = co_await ApiClient::fetchTask(taskId);
    if (!self)
        co_return;
    answered();
    // Loads overlap (an action's reload, a chat reload, a realtime one): an answer older than the one shown
    // would put back what a newer answer already replaced.
    if (ticket < m_shownTicket)
        co_return;
    if (read) {
        m_shownTicket = ticket;
        m_read.noteRead(read);
        m_detail = std::move(*read);
        refresh();
        markReadOnceShown();
        co_return;
    }
    if (!m_loads.isLatest(ticket))
        co_return;
    // No task came: a task on screen stays (a blip must not read as a deleted task) and the failure is said;
    // a first load ends on "not found" only when the server said so, else on the failed read.
    const bool wasReading = reading();
    m_read.noteRead(read);
    if (m_detail) {
        // A reload the user did not ask for (a change elsewhere) says its failure too, in the passing line
        // that replaces any other, so what is shown is not taken for fresh.
        if (!silent)
            QToast::err(this, u"Не удалось обновить задачу. "_s + read.error().words);
        else
            showRefreshFailed(this, read.error().kind);
        co_return;
    }
    if (wasReading)
        refresh();
}

QWidget *TaskHost::emptyNote(int pixelSize)
{
    const bool missing = !m_read.failed() || ApiClient::taskMissing(m_read.failure());
    QLabel *note = missing ? styledLabel(u"Задача не найдена"_s, Theme::kTextSecondary, pixelSize, false,
                                         nullptr, u"notFound"_s)
                           : styledLabel(u"Не удалось загрузить задачу. "_s + m_read.failure().words,
                                         Theme::kTextSecondary, pixelSize, false, nullptr, u"readFailed"_s);
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignCenter);
    if (missing)
        return note;
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    note->setParent(box);
    column->addWidget(note);
    auto *again = dialogTextButton(box, u"Повторить"_s, Theme::kAccent, QFont::Bold);
    again->setObjectName(u"retry"_s);
    connect(again, &QPushButton::clicked, this, [this] { load(); });
    column->addWidget(again, 0, Qt::AlignHCenter);
    return box;
}

void TaskHost::showBusy()
{
    m_chat->refreshBusy();
    // Only the buttons change: rebuilding the view would take the focus from the chat's input.
    QList<QPushButton *> buttons;
    for (QPushButton *button : findChildren<QPushButton *>()) {
        if (button->objectName() == u"routeButton" || button->objectName() == u"editButton") {
            buttons.append(button);
            button->setToolTip(actionUnderWay() ? QString::fromUtf8(Api::kActionUnderWay) : QString());
        }
    }
    setButtonsEnabled(buttons, !isBusy(), this);
}

void TaskHost::switchTask(qint64 taskId)
{
    m_taskId = taskId;
    m_shownTicket = m_loads.take(); // every answer asked for before the switch is the old task's
    m_detail.reset();
    m_read.forget();
    m_chat->setTaskId(taskId);
    refresh();
}

void TaskHost::markReadOnceShown()
{
    // The bell counts what the person has not seen: a task is seen when it shows, not when it is asked for.
    // An answer shown is always the current task's: older ones are dropped before they show.
    if (m_readMarkedFor == m_taskId)
        return;
    m_readMarkedFor = m_taskId;
    markRead(m_access.actorEmail, m_taskId);
}

bool TaskHost::takeOffered() const
{
    return m_detail && TaskRules::takeOffered(m_access, m_detail->task);
}

bool TaskHost::canSendToPlan() const
{
    return m_detail && TaskRules::canSendToPlan(m_access, m_detail->task);
}

bool TaskHost::canEditNow() const
{
    return m_detail && TaskRules::canEditNow(m_access, m_detail->task);
}

bool TaskHost::readOnlyNow() const
{
    return !m_detail || TaskRules::readOnlyNow(m_access, m_detail->task);
}

bool TaskHost::canDocs() const
{
    return m_detail && TaskRules::canDocs(m_access, m_detail->task);
}

QCoro::Task<> TaskHost::take()
{
    if (isBusy())
        co_return;
    QPointer<TaskHost> self(this);
    const bool returned = TaskRules::isReturnedToAssignee(m_detail ? m_detail->task.status : QString());
    // Built outside the coroutine's awaited calls (GCC 12).
    const qint64 taskId = m_taskId;
    const Api::ActionKey key{u"task.take"_s, ApiClient::taskRecord(taskId)};
    std::optional<Api::Flight> flight = co_await takeRecordFlight(this, key);
    if (!self || !flight)
        co_return;
    const Api::Result<> taken = co_await ApiClient::taskTake(*flight, taskId, m_access.actorEmail);
    if (!self)
        co_return;
    const Api::DoneLook look = ApiClient::taskTaken(taskId, m_access.actorEmail);
    const Api::Result<> ran = co_await settleAction(this, *flight, taken, look);
    flight.reset();
    if (!self)
        co_return;
    if (!ran) {
        if (saysSomething(ran))
            QToast::err(this, ran.error().words);
        co_return;
    }
    co_await load();
    if (!self)
        co_return;
    changed();
    const auto number = numberOf(m_detail);
    const QString title = returned ? u"Задача вновь взята в работу"_s : u"Задача взята в работу"_s;
    co_await QSuccessDialog::success(this, number, u"Теперь она у вас в работе"_s, title);
}

QCoro::Task<> TaskHost::openToPlan()
{
    QPointer<TaskHost> self(this);
    const bool sent = co_await showToPlanDialog(this, m_taskId, m_access.actorEmail);
    if (!self || !sent)
        co_return;
    co_await load();
    if (!self)
        co_return;
    changed();
    const auto number = numberOf(m_detail);
    co_await QSuccessDialog::success(this, number, u"Задача передана на оплату"_s,
                                     u"Отправлено в план оплат"_s);
}

QCoro::Task<> TaskHost::openEdit()
{
    if (!m_detail)
        co_return;
    QPointer<TaskHost> self(this);
    const TaskDetail &shown = *m_detail;
    const DeskTask &task = shown.task;
    TaskEditFields fields;
    fields.taskId = m_taskId;
    fields.actorEmail = m_access.actorEmail;
    fields.assigneeEmail = task.assigneeEmail;
    fields.authorEmail = task.authorEmail;
    fields.currency = task.currency;
    fields.deadline = task.deadline;
    fields.paidTotal = shown.paidTotal;
    fields.summaKOplate = shown.summaKOplate;
    fields.summaScheta = shown.summaScheta;
    fields.zakazchik = task.zakazchik;
    fields.title = task.title;
    fields.taskText = shown.taskText;
    fields.supplier = shown.supplier;
    fields.hasPayments = shown.paidTotal > 0 || task.status == u"paid" || task.status == u"paid_partial";
    fields.proekty = shown.proekty;
    fields.proekt = task.proekt;
    fields.prioritet = task.prioritet;
    fields.payer = task.payer;
    fields.otk = shown.otk;
    fields.nomerScheta = task.nomerScheta;
    fields.isBalance = task.isBalance;
    fields.deliveryPercent = int(task.deliveryPercent);
    fields.deliveryDate = task.deliveryDate;
    const bool saved = co_await showTaskEditDialog(this, fields);
    if (!self || !saved)
        co_return;
    load();
    changed();
}

QCoro::Task<> TaskHost::openDocs()
{
    if (!m_detail)
        co_return;
    QPointer<TaskHost> self(this);
    const DeskTask &task = m_detail->task;
    const bool edited =
        co_await openTaskDocs(this, m_taskId, task.title, m_access.actorEmail, task.quilmoNum, canDocs());
    if (!self || !edited)
        co_return;
    load();
    changed();
}
