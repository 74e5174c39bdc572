#pragma once

#include "core/net/action.h"
#include "core/net/api_base.h"
#include "core/net/result.h"
#include "core/records/task_detail.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

// What a supply task needs to go to the payment plan, in the order the dialog collects it.
struct TaskToPlan
{
    QString supplier;
    QString summaScheta; // the amount texts as the dialog passes them
    QString summaKOplate;
    QString currency;
    QString deliveryDate; // yyyy-mm-dd
    bool fromBalance = false;
    bool isBalance = false;
    QString nomerScheta;
    QString otk;
    QString payer;
    QString potKey; // the supplier balance to spend from
    bool withoutFile = false;
};

// The changes of one task edit: only the ones given are sent.
struct TaskEdit
{
    std::optional<QString> prioritet;
    std::optional<qint64> deadline; // epoch milliseconds
    std::optional<QString> taskText;
    std::optional<QString> otk;
    std::optional<QList<ProektShare>> proekty;
    std::optional<QString> deliveryDate;
    std::optional<QString> paidTotal;
    std::optional<QString> supplier;
    std::optional<QString> nomerScheta;
    std::optional<QString> summaScheta;
    std::optional<QString> summaKOplate;
    std::optional<QString> currency;
    std::optional<QString> title;
    std::optional<QString> zakazchik;
    std::optional<QString> authorEmail;
    std::optional<QString> assigneeEmail;
    std::optional<QString> payer;
    std::optional<int> deliveryPercent; // 0 to 100
};

// The words a caller gives a cancel operation's refusal code.
using CancelWording = QString (*)(const QString &code);

// Reading one supply task and acting on it. Nothing here throws: each operation ends in its value or the one
// failure, in the sentence the operation is told in.
namespace ApiClient {

// GET /desk/task/<id>: the task when the answer has status 200, ok = true and is readable; otherwise the
// refusal (the task missing among them) or the failed exchange.
QCoro::Task<Api::Result<TaskDetail>> fetchTask(qint64 taskId);
// The server said there is no such task: not there, rather than not read.
bool taskMissing(const Api::Failure &failure);

// The record every action on a task is kept under in the register of actions out.
QString taskRecord(qint64 taskId);
// The check of an action whose answer never came: the task read again, and whether it shows the action done.
Api::DoneLook taskShows(qint64 taskId, std::function<bool(const TaskDetail &)> shows);
// The check of a deletion: done when the server says there is no such task.
Api::DoneLook taskGone(qint64 taskId);

// Simple actions: done only when the server answered ok = true; any failure in the one sentence the action
// is told in. Keys: {"task.take", taskRecord}, {"task.delete", taskRecord}.
QCoro::Task<Api::Result<>> taskTake(Api::Flight &flight, qint64 taskId, QString actorEmail);
Api::DoneLook taskTaken(qint64 taskId, QString actorEmail);
QCoro::Task<Api::Result<>> deleteTask(Api::Flight &flight, qint64 taskId, QString actorEmail);
// replyTo: the quoted message id, 0 for none.
// Key: {"task.chat", taskId|text}.
QCoro::Task<Api::Result<>> taskChatReply(Api::Flight &flight, qint64 taskId, QString actorEmail, QString text,
                                         qint64 replyTo);
// Whether the task's discussion holds that text from that author, sent at `sentAt` (ms since the epoch) or
// after: the check of a message whose answer never came.
Api::DoneLook taskChatHolds(qint64 taskId, QString actorEmail, QString text, qint64 sentAt);
// Key: {"task.chat-delete", taskRecord}; done when the discussion no longer holds the message.
QCoro::Task<Api::Result<>> deleteTaskMessage(Api::Flight &flight, qint64 taskId, qint64 messageId,
                                             QString actorEmail);
Api::DoneLook taskMessageGone(qint64 taskId, qint64 messageId);

// Cancellation: a refusal carries the server's code ("error" when it names none) in the words the caller's
// table gives it. Keys: {"task.cancel", taskRecord}, {"task.uncancel", taskRecord}; the look: whether the
// task reads as cancelled (`cancelled`) or not.
QCoro::Task<Api::Result<>> cancelTask(Api::Flight &flight, qint64 taskId, QString actorEmail, QString reason,
                                      CancelWording words);
QCoro::Task<Api::Result<>> uncancelTask(Api::Flight &flight, qint64 taskId, QString actorEmail,
                                        CancelWording words);
Api::DoneLook taskCancelled(qint64 taskId, bool cancelled);
// Done when the task may be cancelled; refused with the server's reason as the code when it may not (the
// answer naming it under "block" kept), and refused with its own code ("error" when none) when the check
// itself was refused.
QCoro::Task<Api::Result<>> cancelTaskCheck(qint64 taskId, QString actorEmail, CancelWording words);

// Key: {"task.to-plan", taskRecord}; done when the task reads as in the payment plan.
QCoro::Task<Api::Result<>> taskToPlan(Api::Flight &flight, qint64 taskId, QString actorEmail,
                                      TaskToPlan plan);
Api::DoneLook taskInPlan(qint64 taskId);

// Done: the server's own summary of what changed ("" when it names no change).
// Key: {"task.edit", taskRecord}; the look compares the texts the edit names with the task read again, and is
// empty (no read can tell) when the edit names none of them.
QCoro::Task<Api::Result<QString>> editTask(Api::Flight &flight, qint64 taskId, QString actorEmail,
                                           TaskEdit changes);
Api::DoneLook taskEdited(qint64 taskId, TaskEdit changes);

// A file posted to the task chat with an optional caption.
// The record of a file sent to the task chat: the task and the file's name.
QString taskFileRecord(qint64 taskId, const QString &fileName);
// Key: {"task.chat-file", taskFileRecord}; done when the discussion holds that file from that author, sent
// at `sentAt` or after.
QCoro::Task<Api::Result<>> taskChatFile(Api::Flight &flight, qint64 taskId, QString actorEmail,
                                        QString fileName, QByteArray bytes, QString text = {},
                                        Api::Progress progress = {});
Api::DoneLook taskChatFileHolds(qint64 taskId, QString actorEmail, QString fileName, qint64 sentAt);
// The link of a file attached in the task chat (no request is made).
QString chatFileUrl(qint64 taskId, qint64 fileId);
// Key: {"task.chat-edit", taskRecord}; done when the message reads with that text.
QCoro::Task<Api::Result<>> editTaskChatMessage(Api::Flight &flight, qint64 taskId, qint64 messageId,
                                               QString actorEmail, QString text);
Api::DoneLook taskMessageReads(qint64 taskId, qint64 messageId, QString text);

} // namespace ApiClient
