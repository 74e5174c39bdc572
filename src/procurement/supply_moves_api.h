#pragma once

#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"

#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

// What came of a move: failed with its text when no answer object came back, otherwise the answer's
// verdict and the counts it carries.
struct SupplyMoveAnswer
{
    bool failed = false;
    QString error; // the failure's text
    bool accepted = false;
    QString code; // the refusal's code when not accepted ("" when the answer named none)
    int moved = 0;
    int skipped = 0;
};

// The moves of invoices along the payment road. Each reads the server's object on status 200 and fails
// with its own text otherwise; the return to approval never fails (its failures come back as refusals).
namespace ApiClient {

// POST of a JSON body whose answer object counts on status 200, judged by rule; any other status fails with
// failure followed by " (" + status + ").", and a lost connection, a time-out or a body that is no object
// with their own words.
QCoro::Task<SupplyMoveAnswer> postForAnswer(QString path, Api::JsonBody body, Api::Timeout timeout,
                                            QString failure, Api::AnswerRule rule);

QCoro::Task<SupplyMoveAnswer> setOchorodnost(QStringList nums, qint64 value, QString actorEmail);
QCoro::Task<SupplyMoveAnswer> quilmoToApproval(QStringList taskIds, QString actorEmail);
QCoro::Task<SupplyMoveAnswer> quilmoRework(QStringList taskIds, QString reason, QString actorEmail);
QCoro::Task<SupplyMoveAnswer> financeApprove(QStringList taskIds, QString actorEmail);
QCoro::Task<SupplyMoveAnswer> quilmoApprovalReturn(QStringList taskIds, QString reason, QString actorEmail);
QCoro::Task<SupplyMoveAnswer> markPaid(QStringList taskIds, QString actorEmail);
QCoro::Task<SupplyMoveAnswer> paymentReturn(QStringList taskIds, QString actorEmail, QString reason);

} // namespace ApiClient
