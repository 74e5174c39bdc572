#pragma once

#include "core/net/api_json.h"
#include "core/records/hr_employee.h"
#include "core/records/list_read.h"
#include "hr/hr_api.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The staff list; a failure's words are the staff sentence for its code.
struct HrListResult : ListRead<HrEmployee>
{
    bool canSeePay = false;
    bool canEdit = false;
};

struct HrCardResult
{
    bool ok = false;
    std::optional<HrEmployee> employee;
    bool canSeePay = false;
    bool canEdit = false;
    QString error;
};

// A person added, or the refusal; on "duplicate_fio" the person already on the staff under that name.
struct HrAdded : HrCreated
{
    HrEmployee existing;
};

// The staff operations; the first argument is always the acting user's e-mail.
namespace HrApi {

QCoro::Task<HrListResult> employees(QString actorEmail, bool withFired = false);
// For a screen that reads the staff beside its own data: the staff read's failure said as that read's, ""
// when it read.
QString staffFailure(const HrListResult &staff);
QCoro::Task<HrCardResult> employee(QString actorEmail, qint64 id);
// Every department, or those with people only; a failure in the staff sentence for its code.
QCoro::Task<ListRead<HrDept>> depts(QString actorEmail, bool onlyWithPeople = false);
QCoro::Task<HrAdded> add(QString actorEmail, Api::JsonBody fields, bool force = false);
QCoro::Task<ActionResult> update(QString actorEmail, qint64 id, Api::JsonBody fields);
QCoro::Task<ActionResult> deleteEmployee(QString actorEmail, qint64 id);
QCoro::Task<ActionResult> fire(QString actorEmail, qint64 id, QString fireDate);
QCoro::Task<ActionResult> restore(QString actorEmail, qint64 id);

} // namespace HrApi
