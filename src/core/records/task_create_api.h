#pragma once

#include "core/net/action.h"
#include "core/net/result.h"
#include "core/records/task_detail_records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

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
// Key: {"task.create", title|author}. No read tells a task created without an answer from another of the
// same title: such a creation is unknown, and a retry asks first.
QCoro::Task<Api::Result<CreatedTask>> createSupplyTask(Api::Flight &flight, QString actorEmail,
                                                       NewSupplyTask task);

// POST /supply/attach-file: one file of a task that was just created (savedId and yougileId of its result).
QCoro::Task<Api::Result<>> attachFile(Api::Flight &flight, QString actorEmail, QByteArray bytes,
                                      QString fileName, qint64 savedId, QString yougileId);

} // namespace ApiClient
