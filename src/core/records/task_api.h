#pragma once

#include "core/net/action_result.h"
#include "core/net/api_base.h"
#include "core/records/task_detail.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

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

// Reading one supply task and acting on it. Nothing here throws: each operation gives its neutral result, a
// flag, a code for the caller to word, or a ready Russian text.
namespace ApiClient {

// GET /desk/task/<id>: nothing unless the answer has status 200, ok = true and is readable.
QCoro::Task<std::optional<TaskDetail>> fetchTask(qint64 taskId);

// Simple actions: true only when the server answered ok = true.
QCoro::Task<bool> taskTake(qint64 taskId, QString actorEmail);
QCoro::Task<bool> deleteTask(qint64 taskId, QString actorEmail);
// replyTo: the quoted message id, 0 for none.
QCoro::Task<bool> taskChatReply(qint64 taskId, QString actorEmail, QString text, qint64 replyTo);
QCoro::Task<bool> deleteTaskMessage(qint64 taskId, qint64 messageId, QString actorEmail);

// Cancellation gives codes the caller words: "" done, the server's code, "error" (no code) or "net".
QCoro::Task<QString> cancelTask(qint64 taskId, QString actorEmail, QString reason);
QCoro::Task<QString> uncancelTask(qint64 taskId, QString actorEmail);
// "" when the task may be cancelled, else the server's reason; on a refusal of the check itself its code,
// "error" or "net".
QCoro::Task<QString> cancelTaskCheck(qint64 taskId, QString actorEmail);

QCoro::Task<ActionResult> taskToPlan(qint64 taskId, QString actorEmail, TaskToPlan plan);

QCoro::Task<EditResult> editTask(qint64 taskId, QString actorEmail, TaskEdit changes);

// A file posted to the task chat with an optional caption.
QCoro::Task<ActionResult> taskChatFile(qint64 taskId, QString actorEmail, QString fileName, QByteArray bytes,
                                       QString text = {}, Api::Progress progress = {});
// The link of a file attached in the task chat (no request is made).
QString chatFileUrl(qint64 taskId, qint64 fileId);
// "" when saved, else a ready Russian text.
QCoro::Task<QString> editTaskChatMessage(qint64 taskId, qint64 messageId, QString actorEmail, QString text);

} // namespace ApiClient
