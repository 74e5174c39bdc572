#pragma once

#include "core/net/action.h"
#include "core/net/api_json.h"
#include "hr/hire_request.h"
#include "hr/hr_api.h"

#include <QString>

#include <QCoro/QCoroTask>

// The hiring route's operations under /hr/hire/, over the HR request conventions, refusals worded by the
// hiring table.
namespace HireApi {

QCoro::Task<Api::Result<QList<HireRequest>>> list(QString actor, bool withDone);
QCoro::Task<Api::Result<HireCard>> card(QString actor, qint64 id);
QCoro::Task<Api::Result<>> create(Api::Flight &flight, QString actor, Api::JsonBody fields);
QCoro::Task<Api::Result<>> update(Api::Flight &flight, QString actor, qint64 id, Api::JsonBody fields);
// `stage` is the status the card showed, so the server can refuse a step somebody already took.
QCoro::Task<Api::Result<>> approve(Api::Flight &flight, QString actor, qint64 id, QString stage,
                                   double officialSalary);
QCoro::Task<Api::Result<>> reject(Api::Flight &flight, QString actor, qint64 id, QString reason);
QCoro::Task<Api::Result<>> cancel(Api::Flight &flight, QString actor, qint64 id);
// An empty date is left out of the body.
QCoro::Task<Api::Result<>> officialDone(Api::Flight &flight, QString actor, qint64 id, QString officialDate);
QCoro::Task<Api::Result<>> skudDone(Api::Flight &flight, QString actor, qint64 id);
// Whether the request's card shows it past the status `from` (a step taken), sent back with that reason by
// that person, or withdrawn: how a step that got no answer is found.
Api::DoneLook movedLook(QString actor, qint64 id, QString from);
Api::DoneLook rejectedLook(QString actor, qint64 id, QString reason);
Api::DoneLook cancelledLook(QString actor, qint64 id);
QCoro::Task<Api::Result<>> createFire(Api::Flight &flight, QString actor, qint64 employeeId, QString fireDate,
                                      QString note);
// Whether the list holds a request of that kind for that person, with the field of the sent body that tells
// it apart (the day of hiring or of dismissal): how a request that got no answer is found.
Api::DoneLook listedLook(QString actor, QString kind, QString fio, QString dayKey, QString day);
// No read tells an official-employment request apart from an earlier one of the same person.
QCoro::Task<Api::Result<>> createOform(Api::Flight &flight, QString actor, qint64 employeeId, QString note);

// The hiring sentences first, then the staff table of HrApi::errorText.
QString errorText(const QString &code);
// The hiring route's reading.
inline const Api::ReadRule kRule{.refusal = Api::wordedWith(errorText)};

} // namespace HireApi
