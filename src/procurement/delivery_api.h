#pragma once

#include "core/net/action.h"
#include "core/net/result.h"
#include "core/records/desk_task.h"
#include "core/records/task_detail_records.h"
#include "core/records/task_docs_api.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// What adding an arrival or write-off record came to: written, with the task's records after the change, or
// not written because the server asks first.
struct WriteoffAdded
{
    QList<WriteOff> list;
    std::optional<OverSchet> over; // the record would exceed the invoice: nothing was written
};

// The deliveries screen's operations. Every read fails on a failure, so that an outage is never shown as an
// empty list.
namespace ApiClient {

// The open and closed supply tasks of the deliveries screen.
QCoro::Task<Api::Result<QList<DeskTask>>> fetchDeliveryTasks();
// Done by a 200 answer that says ok; another status, no answer or a body that is not a JSON object is a
// failure that was not refused.
QCoro::Task<Api::Result<>> setDeliveryPercent(Api::Flight &flight, qint64 taskId, int percent,
                                              QString actorEmail);
// Whether the deliveries read shows the task at that percent.
Api::DoneLook deliveryPercentLook(qint64 taskId, int percent);
QCoro::Task<Api::Result<QList<WriteOff>>> writeoffs(qint64 taskId);
// The task's remaining records.
QCoro::Task<Api::Result<QList<WriteOff>>> deleteWriteoff(Api::Flight &flight, qint64 writeoffId,
                                                         QString actorEmail);
// Whether the task's records no longer hold that one.
Api::DoneLook writeoffRemovedLook(qint64 taskId, qint64 writeoffId);
// summa: the amount in the wire form of moneyToWire.
QCoro::Task<Api::Result<WriteoffAdded>> addWriteoff(Api::Flight &flight, qint64 taskId, QString summa,
                                                    QString opisanie, QString actorEmail,
                                                    bool confirmOverSchet = false);
// Whether the task's records hold one of that sum beside those known before it was sent.
Api::DoneLook writeoffAddedLook(qint64 taskId, QList<qint64> known, qint64 kopecks);

} // namespace ApiClient
