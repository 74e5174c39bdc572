#include "hr/hr_employee.h"

#include "core/records/record_list.h"
#include "hr/hr_api.h"
#include "hr/hr_list_read.h"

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
    const Api::AnswerObject answer = co_await Api::getObject(path, query, kTimeout, Api::failureText);
    HrListResult result{hrListRead(ActionResult::of(answer, errorText),
                                   readRecords<HrEmployee>(answer.object.value(u"items")), errorText)};
    if (result.failed)
        co_return result;
    result.canSeePay = Api::asFlag(answer.object.value(u"canSeePay"));
    result.canEdit = Api::asFlag(answer.object.value(u"canEdit"));
    co_return result;
}

QString staffFailure(const HrListResult &staff)
{
    return staff.failed ? u"Список сотрудников не загрузился. "_s + staff.error : QString();
}

QCoro::Task<HrCardResult> employee(QString actorEmail, qint64 id)
{
    const QString path = u"/hr/employee/"_s + QString::number(id);
    const Api::QueryItems query = actorQuery(actorEmail);
    const Api::AnswerObject answer = co_await Api::getObject(path, query, kTimeout, Api::failureText);
    HrCardResult result;
    if (const ActionResult outcome = ActionResult::of(answer, errorText); !outcome.ok) {
        result.error = failureCode(outcome);
        co_return result;
    }
    const QJsonValue employee = answer.object.value(u"employee");
    if (!employee.isObject()) {
        result.error = QString::fromUtf8(Api::kUnreadable);
        co_return result;
    }
    result.ok = true;
    result.employee = HrEmployee::fromJson(employee.toObject());
    result.canSeePay = Api::asFlag(answer.object.value(u"canSeePay"));
    result.canEdit = Api::asFlag(answer.object.value(u"canEdit"));
    co_return result;
}

QCoro::Task<ListRead<HrDept>> depts(QString actorEmail, bool onlyWithPeople)
{
    const QString path = u"/hr/depts"_s;
    const Api::QueryItems query = actorQuery(actorEmail);
    const Api::AnswerObject answer = co_await Api::getObject(path, query, kTimeout, Api::failureText);
    ListRead<HrDept> read = hrListRead(ActionResult::of(answer, errorText),
                                       readRecords<HrDept>(answer.object.value(u"depts")), errorText);
    if (onlyWithPeople)
        read.items.removeIf([](const HrDept &dept) { return dept.people <= 0; });
    co_return read;
}

QCoro::Task<HrAdded> add(QString actorEmail, Api::JsonBody fields, bool force)
{
    fields.add(u"actorEmail"_s, actorEmail).add(u"force"_s, force);
    const QString path = u"/hr/employee/add"_s;
    const Api::AnswerObject answer = co_await Api::postObject(path, fields, kTimeout, Api::failureText);
    HrAdded added{{ActionResult::of(answer, errorText), Api::asInt(answer.object.value(u"id"))}};
    added.existing = HrEmployee::fromJson(answer.object.value(u"existing").toObject());
    co_return added;
}

QCoro::Task<ActionResult> update(QString actorEmail, qint64 id, Api::JsonBody fields)
{
    fields.add(u"id"_s, id).add(u"actorEmail"_s, actorEmail);
    const QString path = u"/hr/employee/update"_s;
    co_return co_await Api::postAction(path, fields, kTimeout, Api::failureText, errorText);
}

QCoro::Task<ActionResult> deleteEmployee(QString actorEmail, qint64 id)
{
    const Api::JsonBody body{{u"id"_s, id}, {u"actorEmail"_s, actorEmail}};
    const QString path = u"/hr/employee/delete"_s;
    co_return co_await Api::postAction(path, body, kTimeout, Api::failureText, errorText);
}

QCoro::Task<ActionResult> fire(QString actorEmail, qint64 id, QString fireDate)
{
    const Api::JsonBody body{{u"id"_s, id}, {u"fireDate"_s, fireDate}, {u"actorEmail"_s, actorEmail}};
    const QString path = u"/hr/employee/fire"_s;
    co_return co_await Api::postAction(path, body, kTimeout, Api::failureText, errorText);
}

QCoro::Task<ActionResult> restore(QString actorEmail, qint64 id)
{
    const Api::JsonBody body{{u"id"_s, id}, {u"actorEmail"_s, actorEmail}};
    const QString path = u"/hr/employee/restore"_s;
    co_return co_await Api::postAction(path, body, kTimeout, Api::failureText, errorText);
}

} // namespace HrApi
