#pragma once

#include "core/net/action_result.h"
#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

// What came of a move, with the counts its answer carries. A refusal keeps the server's code and no words of
// its own: each move words its refusals itself.
struct SupplyMoveResult : ActionResult
{
    int moved = 0;
    int skipped = 0;
};

// The moves of invoices along the payment road. Each reads the server's object on status 200 and fails
// with its own text otherwise; the return to approval never fails (its failures come back as refusals).
namespace ApiClient {

// POST of a JSON body whose answer object counts on status 200, judged by rule; any other status fails with
// failure followed by " (" + status + ").", a lost connection or a time-out as no connection, and a body
// that is no object as a malformed answer.
QCoro::Task<SupplyMoveResult> postMove(QString path, Api::JsonBody body, Api::Timeout timeout,
                                       QString failure, Api::AnswerRule rule);

QCoro::Task<SupplyMoveResult> setOchorodnost(QStringList nums, qint64 value, QString actorEmail);
QCoro::Task<SupplyMoveResult> quilmoToApproval(QStringList taskIds, QString actorEmail);
QCoro::Task<SupplyMoveResult> quilmoRework(QStringList taskIds, QString reason, QString actorEmail);
QCoro::Task<SupplyMoveResult> financeApprove(QStringList taskIds, QString actorEmail);
QCoro::Task<SupplyMoveResult> quilmoApprovalReturn(QStringList taskIds, QString reason, QString actorEmail);
QCoro::Task<SupplyMoveResult> markPaid(QStringList taskIds, QString actorEmail);
QCoro::Task<SupplyMoveResult> paymentReturn(QStringList taskIds, QString actorEmail, QString reason);

} // namespace ApiClient
