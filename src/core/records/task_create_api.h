#pragma once

#include "core/net/action.h"
#include "core/net/result.h"
#include "core/records/task_detail_records.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

// What the new-task form sends to create a supply task.
struct NewSupplyTask
{
    QString assigneeId; // the chosen Employee
    QString assigneeName;
    qint64 deadline = 0; // epoch milliseconds
    QString prioritet;
    QString proekt; // the main project number
    QList<ProektShare> proekty;
    QString taskText;
    QString title;
    QString zakazchik;
};

// The task just created, as the server numbered it.
struct CreatedTask
{
    QString yougileId; // the task's id in the outside task tracker, "" when none
    qint64 savedId = 0;
    qint64 quilmoNum = 0; // the new task number
};

namespace ApiClient {

// POST /supply/create-task.
// Key: {"task.create", title|author}. A task created without an answer is told apart by its author and
// title: read the ids of his tasks of that title before sending (authoredTaskIds) and settle by
// createdTaskLook. Without that first read no read can tell, and a retry asks first.
QCoro::Task<Api::Result<CreatedTask>> createSupplyTask(Api::Flight &flight, QString actorEmail,
                                                       NewSupplyTask task);

// GET /supply-dept/tasks as the author: the ids of his tasks titled `title`.
QCoro::Task<Api::Result<QSet<qint64>>> authoredTaskIds(QString actorEmail, QString title);

// Done when the author's list holds a task titled `title` that `known` did not; `found` then holds it, as
// the answer of the creation would have.
Api::DoneLook createdTaskLook(QString actorEmail, QString title, QSet<qint64> known,
                              std::shared_ptr<std::optional<CreatedTask>> found);

// POST /supply/attach-file: one file of a task that was just created (savedId and yougileId of its result).
QCoro::Task<Api::Result<>> attachFile(Api::Flight &flight, QString actorEmail, QByteArray bytes,
                                      QString fileName, qint64 savedId, QString yougileId);

} // namespace ApiClient
