#pragma once

#include "core/net/answer_verdict.h"
#include "core/records/desk_task.h"
#include "core/records/list_read.h"
#include "core/records/task_detail_records.h"
#include "core/records/task_docs_api.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// What adding an arrival or write-off record answers.
struct WriteoffResult
{
    bool ok = false;
    QList<WriteOff> list;          // the task's records after the change
    QString error;                 // empty when there is nothing to show
    std::optional<OverSchet> over; // the server asks first: the record would exceed the invoice
};

// The deliveries screen's operations. Every read is marked failed on a failure, so that an outage is never
// shown as an empty list.
namespace ApiClient {

// The open and closed supply tasks of the deliveries screen.
QCoro::Task<ListRead<DeskTask>> fetchDeliveryTasks();
// The verdict of a 200 answer; unreadable for another status, no answer or a body that is not a JSON object.
QCoro::Task<Api::Verdict> setDeliveryPercent(qint64 taskId, int percent, QString actorEmail);
QCoro::Task<ListRead<WriteOff>> writeoffs(qint64 taskId);
// The task's remaining records.
QCoro::Task<ListRead<WriteOff>> deleteWriteoff(qint64 writeoffId, QString actorEmail);
// summa: the amount in the wire form of moneyToWire.
QCoro::Task<WriteoffResult> addWriteoff(qint64 taskId, QString summa, QString opisanie, QString actorEmail,
                                        bool confirmOverSchet = false);

} // namespace ApiClient
