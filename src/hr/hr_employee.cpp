#include "hr/hr_employee.h"

#include "core/records/record_list.h"
#include "hr/hr_api.h"

using namespace Qt::StringLiterals;

namespace HrApi {
namespace {

Api::QueryItems actorQuery(const QString &actorEmail)
{
    return {{u"actor"_s, actorEmail}};
}

} // namespace

QCoro::Task<HrListResult> employees(QString actorEmail, bool withFired)
{
    Api::QueryItems query = actorQuery(actorEmail);
    if (withFired)
        query.append({u"withFired"_s, u"1"_s});
    const QString path = u"/hr/employees"_s;
    const QJsonObject answer = co_await _get(path, query);
    HrListResult result;
    if (!result.take(outcomeOf(answer, kNamedRefusal), readRecords<HrEmployee>(answer.value(u"items")),
                     errorText))
        co_return result;
    result.canSeePay = Api::asFlag(answer.value(u"canSeePay"));
    result.canEdit = Api::asFlag(answer.value(u"canEdit"));
    co_return result;
}

QCoro::Task<HrCardResult> employee(QString actorEmail, qint64 id)
{
    const QString path = u"/hr/employee/"_s + QString::number(id);
    const Api::QueryItems query = actorQuery(actorEmail);
    const QJsonObject answer = co_await _get(path, query);
    HrCardResult result;
    if (const HrOutcome outcome = outcomeOf(answer, kNamedRefusal); !outcome.ok) {
        result.error = outcome.code;
        co_return result;
    }
    const QJsonValue employee = answer.value(u"employee");
    if (!employee.isObject()) {
        result.error = QString::fromUtf8(kUnreadable);
        co_return result;
    }
    result.ok = true;
    result.employee = HrEmployee::fromJson(employee.toObject());
    result.canSeePay = Api::asFlag(answer.value(u"canSeePay"));
    result.canEdit = Api::asFlag(answer.value(u"canEdit"));
    co_return result;
}

QCoro::Task<QList<HrDept>> depts(QString actorEmail, bool onlyWithPeople)
{
    const QString path = u"/hr/depts"_s;
    const Api::QueryItems query = actorQuery(actorEmail);
    const QJsonObject answer = co_await _get(path, query);
    if (!outcomeOf(answer).ok)
        co_return QList<HrDept>{};
    auto read = readRecords<HrDept>(answer.value(u"depts"));
    if (!read)
        co_return QList<HrDept>{};
    if (onlyWithPeople)
        read->removeIf([](const HrDept &dept) { return dept.people <= 0; });
    co_return *read;
}

QCoro::Task<HrAdded> add(QString actorEmail, Api::JsonBody fields, bool force)
{
    fields.add(u"actorEmail"_s, actorEmail).add(u"force"_s, force);
    const QString path = u"/hr/employee/add"_s;
    const QJsonObject answer = co_await _post(path, fields);
    HrAdded added{{outcomeOf(answer), Api::asInt(answer.value(u"id"))}};
    added.existing = HrEmployee::fromJson(answer.value(u"existing").toObject());
    co_return added;
}

QCoro::Task<HrOutcome> update(QString actorEmail, qint64 id, Api::JsonBody fields)
{
    fields.add(u"id"_s, id).add(u"actorEmail"_s, actorEmail);
    const QString path = u"/hr/employee/update"_s;
    co_return co_await _act(path, fields);
}

QCoro::Task<HrOutcome> deleteEmployee(QString actorEmail, qint64 id)
{
    const Api::JsonBody body{{u"id"_s, id}, {u"actorEmail"_s, actorEmail}};
    const QString path = u"/hr/employee/delete"_s;
    co_return co_await _act(path, body);
}

QCoro::Task<HrOutcome> fire(QString actorEmail, qint64 id, QString fireDate)
{
    const Api::JsonBody body{{u"id"_s, id}, {u"fireDate"_s, fireDate}, {u"actorEmail"_s, actorEmail}};
    const QString path = u"/hr/employee/fire"_s;
    co_return co_await _act(path, body);
}

QCoro::Task<HrOutcome> restore(QString actorEmail, qint64 id)
{
    const Api::JsonBody body{{u"id"_s, id}, {u"actorEmail"_s, actorEmail}};
    const QString path = u"/hr/employee/restore"_s;
    co_return co_await _act(path, body);
}

} // namespace HrApi
