#pragma once

#include "hr/hr_card_pay.h"
#include "hr/hr_tab_records.h"
#include "hr/hr_tab_review_records.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

// One write of a day cell. `leaveAction` tells the server what to do with the person's leave period on this
// date: "" nothing, "open" start one of the mark's kind, "close" end the open one, "keep" work inside it.
struct HrTabDayEdit
{
    qint64 empId = 0;
    QString ymd;
    double hours = 0;
    double nightHours = 0;
    QString mark;
    QString leaveAction;
    bool compLeave = false;
};

// The time-sheet operations; the first argument is always the acting user's e-mail. None of them throws:
// the POSTs give the answer object or the failure object, the month an HrTabMonth carrying the error.
namespace TabApi {

QCoro::Task<HrTabMonth> month(QString actorEmail, QString dept, int year, int month);
// The answer unchanged; read it with tabPlaceOf.
QCoro::Task<QJsonObject> byId(QString actorEmail, qint64 id);
QCoro::Task<QJsonObject> setDay(QString actorEmail, QString dept, HrTabDayEdit edit);
QCoro::Task<QJsonObject> ready(QString actorEmail, qint64 id);
QCoro::Task<QJsonObject> sign(QString actorEmail, qint64 id);
QCoro::Task<QJsonObject> reject(QString actorEmail, qint64 id, QString reason);
QCoro::Task<QJsonObject> reopen(QString actorEmail, qint64 id, QString reason);
QCoro::Task<QJsonObject> planFill(QString actorEmail, QString dept, int year, int month);
QCoro::Task<QJsonObject> planSet(QString actorEmail, QString dept, qint64 empId, QString ymd, double hours,
                                 bool dayOff);

// The sheets waiting for review; a 403 is "no_permission" whatever its body says.
QCoro::Task<HrTabPending> pending(QString actorEmail);
// The answer unchanged (or the failure object); the lines are its `rows`.
QCoro::Task<QJsonObject> payLines(QString actorEmail, qint64 sheetId);
// `stage` is "check", "prod" or "dir"; the answer's `count` is the number of sheets signed.
QCoro::Task<QJsonObject> signAll(QString actorEmail, int year, int month, QString stage);
// Sends the matched payout lines in sheet order; a later load for the month replaces this one.
QCoro::Task<QJsonObject> cardPayLoad(QString actorEmail, int year, int month, QString fileName,
                                     QList<CardPayRow> rows);

// The departments and those whose sheet needs a shift plan: the answer's `all` and `on` (or the failure
// object).
QCoro::Task<QJsonObject> planDepts(QString actorEmail);
// Marks or unmarks one department; the answer's `on` is the whole new set.
QCoro::Task<QJsonObject> planDeptSet(QString actorEmail, QString dept, bool on);

// Exactly HrApi::_post: the shared POST of the time-sheet operations.
QCoro::Task<QJsonObject> _post(QString path, Api::JsonBody body);

} // namespace TabApi

namespace HrApi {

// The departments whose sheet the acting user keeps (or, with `email`, that user); empty on any failure.
QCoro::Task<QStringList> tabRights(QString actorEmail, QString email = {});
QCoro::Task<QJsonObject> tabRightsSet(QString actorEmail, QString email, QStringList depts);

} // namespace HrApi
