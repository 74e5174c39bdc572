#pragma once

#include "core/net/action.h"
#include "core/net/api_json.h"
#include "core/records/hr_employee.h"
#include "hr/hr_api.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The staff list and what the acting user may do with it.
struct HrStaff
{
    QList<HrEmployee> items;
    bool canSeePay = false;
    bool canEdit = false;
};

// One person's card and what the acting user may do with it.
struct HrCard
{
    HrEmployee employee;
    bool canSeePay = false;
    bool canEdit = false;
};

// A person added (`id`), or, when the server asks to confirm first, the namesake already on the staff: the
// answer "duplicate_fio" to an add without `force` is a question to the person adding, not a failure.
struct HrAdded
{
    qint64 id = 0;
    std::optional<HrEmployee> namesake;
};

// The staff operations; the first argument is always the acting user's e-mail. A failure is worded by the
// staff table.
namespace HrApi {

QCoro::Task<Api::Result<HrStaff>> employees(QString actorEmail, bool withFired = false);
// For a screen that reads the staff beside its own data: the staff read's failure said as that read's.
QString staffFailure(const Api::Failure &failure);
QCoro::Task<Api::Result<HrCard>> employee(QString actorEmail, qint64 id);
// Every department, or those with people only.
QCoro::Task<Api::Result<QList<HrDept>>> depts(QString actorEmail, bool onlyWithPeople = false);
QCoro::Task<Api::Result<HrAdded>> add(Api::Flight &flight, QString actorEmail, Api::JsonBody fields,
                                      bool force = false);
QCoro::Task<Api::Result<>> update(Api::Flight &flight, QString actorEmail, qint64 id, Api::JsonBody fields);
QCoro::Task<Api::Result<>> deleteEmployee(Api::Flight &flight, QString actorEmail, qint64 id);
QCoro::Task<Api::Result<>> fire(Api::Flight &flight, QString actorEmail, qint64 id, QString fireDate);
QCoro::Task<Api::Result<>> restore(Api::Flight &flight, QString actorEmail, qint64 id);

// The ids of the people on the staff, the fired included, named `fio` (case aside).
QCoro::Task<Api::Result<QSet<qint64>>> namesakeIds(QString actorEmail, QString fio);
// The reads that settle a staff action sent without an answer: a person named `fio` not among `known` (read
// before the add); the card carrying every field the edit sent; the card reading as fired (or, `fired`
// false, as working again); the staff, the fired included, no longer holding the person.
Api::DoneLook namesakeAddedLook(QString actorEmail, QString fio, QSet<qint64> known);
Api::DoneLook carriesLook(QString actorEmail, qint64 id, QJsonObject sent);
Api::DoneLook firedLook(QString actorEmail, qint64 id, bool fired);
Api::DoneLook staffLacksLook(QString actorEmail, qint64 id);

} // namespace HrApi
