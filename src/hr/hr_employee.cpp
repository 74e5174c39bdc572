/*
 * Sends the staff requests to the server and turns each reply into a typed result or a failure.
 * Every operation is a coroutine that puts the acting user's e-mail into the query or the body,
 * awaits one request and reads the reply through rule(). Reads go straight through Api::get(),
 * while changes go through an Api::Flight that the caller owns and must keep alive until the task
 * ends. Nothing is cached between calls.
 */
#include "hr/hr_employee.h"

#include "core/records/record_id.h"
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

// A reply that does not read as an object skips both lambdas, and its failure becomes the result.
// The two rights are therefore attached only to a list that was read.
QCoro::Task<Api::Result<HrStaff>> employees(QString actorEmail, bool withFired)
{
    Api::QueryItems query = actorQuery(actorEmail);
    if (withFired)
        query.append({u"withFired"_s, u"1"_s});
    const Api::Reply reply = co_await Api::get(Api::withQuery(u"/hr/employees"_s, query), kTimeout);
    co_return Api::readObject(reply, rule()).and_then([&](const QJsonObject &answer) {
        return recordsIn<HrEmployee>(answer, u"items", reply, rule()).map([&](QList<HrEmployee> items) {
            return HrStaff{std::move(items), Api::asFlag(answer.value(u"canSeePay")),
                           Api::asFlag(answer.value(u"canEdit"))};
        });
    });
}

// Puts the staff list's own sentence before the failure's words, so that a screen with several
// reads shows which one failed.
QString staffFailure(const Api::Failure &failure)
{
    return u"Список сотрудников не загрузился. "_s + failure.words;
}

QCoro::Task<Api::Result<HrCard>> employee(QString actorEmail, qint64 id)
{
    const QString path = u"/hr/employee/"_s + QString::number(id);
    const Api::Reply reply = co_await Api::get(Api::withQuery(path, actorQuery(actorEmail)), kTimeout);
    co_return Api::readObject(reply, rule()).and_then([&](const QJsonObject &answer) -> Api::Result<HrCard> {
        const QJsonValue employee = answer.value(u"employee");
        // An answer without an "employee" object is a failure, not a blank person: otherwise a
        // card with empty fields would look like a real record.
        if (!employee.isObject())
            return Api::fail(Api::unreadable(reply, rule()));
        return HrCard{HrEmployee::fromJson(employee.toObject()), Api::asFlag(answer.value(u"canSeePay")),
                      Api::asFlag(answer.value(u"canEdit"))};
    });
}

QCoro::Task<Api::Result<QList<HrDept>>> depts(QString actorEmail, bool onlyWithPeople)
{
    const Api::Reply reply =
        co_await Api::get(Api::withQuery(u"/hr/depts"_s, actorQuery(actorEmail)), kTimeout);
    // The filter runs here after the read; the request is the same either way. A department whose
    // count is 0 or less is dropped, and a failed read passes through unfiltered.
    co_return readList<HrDept>(reply, u"depts", rule()).map([&](QList<HrDept> depts) {
        if (onlyWithPeople)
            depts.removeIf([](const HrDept &dept) { return dept.people <= 0; });
        return depts;
    });
}

QCoro::Task<Api::Result<HrAdded>> add(Api::Flight &flight, QString actorEmail, Api::JsonBody fields,
                                      bool force)
{
    fields.add(u"actorEmail"_s, actorEmail).add(u"force"_s, force);
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/employee/add"_s, fields, kTimeout));
    const Api::Result<QJsonObject> answer = Api::readObject(reply, rule());
    // Without `force`, a "duplicate_fio" refusal comes back as a success with id 0 and the person
    // already on the staff, so a caller must look at that person before taking the result as an
    // addition. With `force` the same code stays a failure, so the question is not raised a second
    // time.
    if (!force && !answer && answer.error().code == u"duplicate_fio") {
        const QJsonObject &refusal = answer.error().answer;
        co_return HrAdded{0, HrEmployee::fromJson(refusal.value(u"existing").toObject())};
    }
    co_return answer.map([](const QJsonObject &added) { return HrAdded{readId(added.value(u"id")), {}}; });
}

// The id travels in the body beside the changed fields. Success carries no data: a caller that
// needs the new state has to read the card again.
QCoro::Task<Api::Result<>> update(Api::Flight &flight, QString actorEmail, qint64 id, Api::JsonBody fields)
{
    fields.add(u"id"_s, id).add(u"actorEmail"_s, actorEmail);
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/employee/update"_s, fields, kTimeout));
    co_return Api::readAction(reply, rule());
}

QCoro::Task<Api::Result<>> deleteEmployee(Api::Flight &flight, QString actorEmail, qint64 id)
{
    const Api::JsonBody body{{u"id"_s, id}, {u"actorEmail"_s, actorEmail}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/employee/delete"_s, body, kTimeout));
    co_return Api::readAction(reply, rule());
}

// The date goes to the server exactly as given; neither its form nor its range is checked here.
QCoro::Task<Api::Result<>> fire(Api::Flight &flight, QString actorEmail, qint64 id, QString fireDate)
{
    const Api::JsonBody body{{u"id"_s, id}, {u"fireDate"_s, fireDate}, {u"actorEmail"_s, actorEmail}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/employee/fire"_s, body, kTimeout));
    co_return Api::readAction(reply, rule());
}

QCoro::Task<Api::Result<>> restore(Api::Flight &flight, QString actorEmail, qint64 id)
{
    const Api::JsonBody body{{u"id"_s, id}, {u"actorEmail"_s, actorEmail}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/employee/restore"_s, body, kTimeout));
    co_return Api::readAction(reply, rule());
}

} // namespace HrApi
