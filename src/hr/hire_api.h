#pragma once

#include "core/net/api_json.h"
#include "hr/hire_request.h"

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

// The hiring route's operations under /hr/hire/, over the HR request conventions. None throws: the list and
// the card report failures in their results, the POSTs in the answer object (`ok` false and `error`).
namespace HireApi {

QCoro::Task<HireListResult> list(QString actor, bool withDone);
QCoro::Task<HireCardResult> card(QString actor, qint64 id);
QCoro::Task<QJsonObject> _post(QString path, Api::JsonBody body);
QCoro::Task<QJsonObject> create(QString actor, Api::JsonBody fields);
QCoro::Task<QJsonObject> update(QString actor, qint64 id, Api::JsonBody fields);
// `stage` is the status the card showed, so the server can refuse a step somebody already took.
QCoro::Task<QJsonObject> approve(QString actor, qint64 id, QString stage, double officialSalary);
QCoro::Task<QJsonObject> reject(QString actor, qint64 id, QString reason);
QCoro::Task<QJsonObject> cancel(QString actor, qint64 id);
// An empty date is left out of the body.
QCoro::Task<QJsonObject> officialDone(QString actor, qint64 id, QString officialDate);
QCoro::Task<QJsonObject> skudDone(QString actor, qint64 id);
QCoro::Task<QJsonObject> createFire(QString actor, qint64 employeeId, QString fireDate, QString note);
QCoro::Task<QJsonObject> createOform(QString actor, qint64 employeeId, QString note);

// The hiring sentences first, then the staff table of HrApi::errorText.
QString errorText(const QString &code);

} // namespace HireApi
