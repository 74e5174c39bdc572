#pragma once

#include "core/net/api_base.h"
#include "procurement/supply_api.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

// The moves of invoices along the payment road. Each answers the server's object on status 200 and fails
// with its own text otherwise; the return to approval never fails (its failures come back as ok false).
namespace ApiClient {

// POST of a JSON body whose answer object counts on status 200; any other status fails with failure followed
// by " (" + status + ").", and a lost connection, a time-out or a body that is no object with their own
// words.
QCoro::Task<Fetched<QJsonObject>> postForAnswer(QString path, Api::JsonBody body, Api::Timeout timeout,
                                                QString failure);

QCoro::Task<Fetched<QJsonObject>> setOchorodnost(QStringList nums, qint64 value, QString actorEmail);
QCoro::Task<Fetched<QJsonObject>> quilmoToApproval(QStringList taskIds, QString actorEmail);
QCoro::Task<Fetched<QJsonObject>> quilmoRework(QStringList taskIds, QString reason, QString actorEmail);
QCoro::Task<Fetched<QJsonObject>> financeApprove(QStringList taskIds, QString actorEmail);
QCoro::Task<Fetched<QJsonObject>> quilmoApprovalReturn(QStringList taskIds, QString reason,
                                                       QString actorEmail);
QCoro::Task<Fetched<QJsonObject>> markPaid(QStringList taskIds, QString actorEmail);
QCoro::Task<QJsonObject> paymentReturn(QStringList taskIds, QString actorEmail, QString reason);

} // namespace ApiClient
