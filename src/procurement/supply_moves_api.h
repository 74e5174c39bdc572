#pragma once

#include "core/net/action.h"
#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/result.h"
#include "procurement/supply_api.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

// What a move's answer counts. A refusal keeps the server's code and no words of its own: each move words
// its refusals itself.
struct SupplyMoved
{
    int moved = 0;
    int skipped = 0;
};

// The moves of invoices along the payment road. Each reads the server's object on status 200 and fails
// with its own text otherwise; the return to approval reads the body whatever the status.
namespace ApiClient {

// Whether a move's answer without `ok` counts as done (most moves: only an explicit refusal refuses).
enum class OkMayBeAbsent { No, Yes };

// The move sent through its flight; an answer whose answer object counts on status 200, judged by `ok`; any
// other status fails with failure followed by " (" + status + ").", a lost connection or a time-out as no
// connection, and a body that is no object as a malformed answer; a refusal carries its code and no words.
QCoro::Task<Api::Result<SupplyMoved>> postMove(Api::Flight &flight, Api::ActionRequest request,
                                               QString failure, OkMayBeAbsent okMayBeAbsent);

QCoro::Task<Api::Result<SupplyMoved>> setOchorodnost(Api::Flight &flight, QStringList nums, qint64 value,
                                                     QString actorEmail);
QCoro::Task<Api::Result<SupplyMoved>> quilmoToApproval(Api::Flight &flight, QStringList taskIds,
                                                       QString actorEmail);
QCoro::Task<Api::Result<SupplyMoved>> quilmoRework(Api::Flight &flight, QStringList taskIds, QString reason,
                                                   QString actorEmail);
QCoro::Task<Api::Result<SupplyMoved>> financeApprove(Api::Flight &flight, QStringList taskIds,
                                                     QString actorEmail);
QCoro::Task<Api::Result<SupplyMoved>> quilmoApprovalReturn(Api::Flight &flight, QStringList taskIds,
                                                           QString reason, QString actorEmail);
QCoro::Task<Api::Result<SupplyMoved>> markPaid(Api::Flight &flight, QStringList taskIds, QString actorEmail);
QCoro::Task<Api::Result<SupplyMoved>> paymentReturn(Api::Flight &flight, QStringList taskIds,
                                                    QString actorEmail, QString reason);

// The record a move holds for a task while it is out (`key`: its task id, or its invoice number where the
// grid has none): no two moves of one task are out at once, from any screen.
QString supplyTaskRecord(const QString &key);

// The list of the payments grid a screen shows, read again and shown nowhere.
using SupplyListRead = std::function<QCoro::Task<Api::Result<SupplyList>>()>;
// The reads that settle a move sent without an answer, on that list: some of the tasks gone from it (`found`
// gets how many); every row of those invoice numbers showing that payment order.
Api::DoneLook tasksGoneLook(SupplyListRead read, QStringList taskIds, std::shared_ptr<SupplyMoved> found);
Api::DoneLook orderShownLook(SupplyListRead read, QStringList nums, qint64 value);

} // namespace ApiClient
