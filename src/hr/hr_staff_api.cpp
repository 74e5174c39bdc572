/*
 * Turns the staff operations into HTTP exchanges and their JSON answers into typed results. Reads
 * name the acting user as `actor` in the query; writes go through the caller's Flight and name the
 * user as `actorEmail` in the body. The Look functions at the end build deferred checks for a
 * write left without an answer: when called, they read the staff or a card again and compare it
 * with what the write should have left. A failed read stays a failure there, so a yes or no comes
 * only from data that was read.
 */
#include "hr/hr_staff_api.h"

#include "core/records/record_id.h"
#include "core/records/record_list.h"
#include "hr/hr_api.h"
#include "shared/money.h"

using namespace Qt::StringLiterals;

namespace HrApi {
namespace {

Api::QueryItems actorQuery(const QString &actorEmail)
{
    return {{u"actor"_s, actorEmail}};
}

// The same amount to the kopeck; one that did not read is the same only as the same value sent.
bool sameAmount(const Api::Read<double> &stored, const Api::Read<double> &sent)
{
    if (stored && sent)
        return kopecksOf(*stored) == kopecksOf(*sent);
    // With one side read and the other not, the amounts differ; with neither read, the raw values
    // decide.
    return !stored && !sent && stored.sent() == sent.sent();
}

// Whether the stored card carries every field the edit sent: an edit whose answer never came was made.
bool carries(const HrEmployee &stored, const QJsonObject &sent)
{
    // The sent fields go through the same reader as a stored card, so both sides of the
    // comparisons below are of the same types.
    const HrEmployee want = HrEmployee::fromJson(sent);
    const auto same = [&sent](const char *key, bool equal) {
        // A field that was not sent passes whatever is stored: for an edit with `phone` alone,
        // only the phone decides.
        return !sent.contains(QLatin1String(key)) || equal;
    };
    // A field added to the edit needs its own term here, or a look would report the edit as made
    // without checking that field. Text is trimmed on the stored side only.
    return same("fio", stored.fio.trimmed() == want.fio) &&
           same("birthDate", stored.birthDate == want.birthDate) &&
           same("position", stored.position == want.position) &&
           same("razryad", stored.razryad.trimmed() == want.razryad) &&
           same("phone", stored.phone.trimmed() == want.phone) &&
           same("hireDate", stored.hireDate == want.hireDate) &&
           same("userEmail", stored.userEmail.trimmed().compare(want.userEmail, Qt::CaseInsensitive) == 0) &&
           same("note", stored.note.trimmed() == want.note) &&
           same("payMode", stored.payMode == want.payMode) &&
           same("rate", sameAmount(stored.rate, want.rate)) &&
           same("officialSalary", sameAmount(stored.officialSalary, want.officialSalary)) &&
           same("chiefPosition", stored.chiefPosition == want.chiefPosition) &&
           same("schedule", stored.schedule == want.schedule) &&
           same("vacationStart", sameAmount(stored.vacationStart, want.vacationStart)) &&
           same("debtStart", sameAmount(stored.debtStart, want.debtStart)) &&
           same("officialDate", stored.officialDate == want.officialDate) &&
           same("official", stored.official == want.official) && same("dept", stored.dept == want.dept);
}

} // namespace

// The arguments of these coroutines are taken by value because the body goes on after a
// suspension, when a caller's temporaries may be gone.
QCoro::Task<Api::Result<HrStaff>> employees(QString actorEmail, bool withFired)
{
    Api::QueryItems query = actorQuery(actorEmail);
    if (withFired)
        query.append({u"withFired"_s, u"1"_s});
    const Api::Reply reply = co_await Api::get(Api::withQuery(u"/hr/employees"_s, query), kTimeout);
    // The callbacks may hold `reply` and `answer` by reference because they run before this
    // statement ends.
    co_return Api::readObject(reply, kRule).and_then([&](const QJsonObject &answer) {
        return recordsIn<HrEmployee>(answer, u"items", reply, kRule).map([&](QList<HrEmployee> items) {
            return HrStaff{std::move(items), Api::asFlag(answer.value(u"canSeePay")),
                           Api::asFlag(answer.value(u"canEdit"))};
        });
    });
}

QString staffFailure(const Api::Failure &failure)
{
    return u"Список сотрудников не загрузился. "_s + failure.words;
}

QCoro::Task<Api::Result<HrCard>> employee(QString actorEmail, qint64 id)
{
    const QString path = u"/hr/employee/"_s + QString::number(id);
    const Api::Reply reply = co_await Api::get(Api::withQuery(path, actorQuery(actorEmail)), kTimeout);
    co_return Api::readObject(reply, kRule).and_then([&](const QJsonObject &answer) -> Api::Result<HrCard> {
        const QJsonValue employee = answer.value(u"employee");
        // Without this check an answer lacking the person would come back as a successful card
        // with blank fields.
        if (!employee.isObject())
            return Api::fail(Api::unreadable(reply, kRule));
        return HrCard{HrEmployee::fromJson(employee.toObject()), Api::asFlag(answer.value(u"canSeePay")),
                      Api::asFlag(answer.value(u"canEdit"))};
    });
}

QCoro::Task<Api::Result<QList<HrDept>>> depts(QString actorEmail, bool onlyWithPeople)
{
    const Api::Reply reply =
        co_await Api::get(Api::withQuery(u"/hr/depts"_s, actorQuery(actorEmail)), kTimeout);
    co_return readList<HrDept>(reply, u"depts", kRule).map([&](QList<HrDept> depts) {
        // The request is the same either way; empty departments are dropped here, by their
        // `people` count.
        if (onlyWithPeople)
            depts.removeIf([](const HrDept &dept) { return dept.people <= 0; });
        return depts;
    });
}

// `flight` is held by reference across the suspension, here and in the other writes, so it must
// outlive the task.
QCoro::Task<Api::Result<HrAdded>> add(Api::Flight &flight, QString actorEmail, Api::JsonBody fields,
                                      bool force)
{
    fields.add(u"actorEmail"_s, actorEmail).add(u"force"_s, force);
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/employee/add"_s, fields, kTimeout));
    const Api::Result<QJsonObject> answer = Api::readObject(reply, kRule);
    // Only an unforced add turns this refusal into a success with id 0 and `namesake` set, so a
    // caller looks at `namesake` before using the id. With `force` the same code stays a failure.
    if (!force && !answer && answer.error().code == u"duplicate_fio") {
        const QJsonObject &refusal = answer.error().answer;
        co_return HrAdded{0, HrEmployee::fromJson(refusal.value(u"existing").toObject())};
    }
    co_return answer.map([](const QJsonObject &added) { return HrAdded{readId(added.value(u"id")), {}}; });
}

QCoro::Task<Api::Result<>> update(Api::Flight &flight, QString actorEmail, qint64 id, Api::JsonBody fields)
{
    // The id and the acting user go in beside the edited fields, at the same level of the body.
    fields.add(u"id"_s, id).add(u"actorEmail"_s, actorEmail);
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/employee/update"_s, fields, kTimeout));
    co_return Api::readAction(reply, kRule);
}

QCoro::Task<Api::Result<>> deleteEmployee(Api::Flight &flight, QString actorEmail, qint64 id)
{
    const Api::JsonBody body{{u"id"_s, id}, {u"actorEmail"_s, actorEmail}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/employee/delete"_s, body, kTimeout));
    co_return Api::readAction(reply, kRule);
}

QCoro::Task<Api::Result<>> fire(Api::Flight &flight, QString actorEmail, qint64 id, QString fireDate)
{
    const Api::JsonBody body{{u"id"_s, id}, {u"fireDate"_s, fireDate}, {u"actorEmail"_s, actorEmail}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/employee/fire"_s, body, kTimeout));
    co_return Api::readAction(reply, kRule);
}

QCoro::Task<Api::Result<>> restore(Api::Flight &flight, QString actorEmail, qint64 id)
{
    const Api::JsonBody body{{u"id"_s, id}, {u"actorEmail"_s, actorEmail}};
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/hr/employee/restore"_s, body, kTimeout));
    co_return Api::readAction(reply, kRule);
}

QCoro::Task<Api::Result<QSet<qint64>>> namesakeIds(QString actorEmail, QString fio)
{
    const Api::Result<HrStaff> staff = co_await employees(actorEmail, true);
    co_return staff.map([&fio](const HrStaff &read) {
        QSet<qint64> ids;
        for (const HrEmployee &e : read.items) {
            // Only the stored name is trimmed, so `fio` must come without outer spaces to match.
            // Ids are collected rather than names, which keeps two people of the same name apart.
            if (e.fio.trimmed().compare(fio, Qt::CaseInsensitive) == 0)
                ids.insert(e.id);
        }
        return ids;
    });
}

Api::DoneLook namesakeAddedLook(QString actorEmail, QString fio, QSet<qint64> known)
{
    // The captures live in this function object and not in the coroutine's frame, so the object
    // must stay alive until its task has finished. This goes for the other looks too.
    return [actorEmail, fio, known]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<QSet<qint64>> now = co_await namesakeIds(actorEmail, fio);
        // With `known` {3, 8} and {3, 8, 12} read now, {12} is left and the add counts as made. If
        // `known` were read after the add, it would hold 12 already and the answer would be no.
        co_return now.map([&known](const QSet<qint64> &ids) { return !(ids - known).isEmpty(); });
    };
}

Api::DoneLook carriesLook(QString actorEmail, qint64 id, QJsonObject sent)
{
    return [actorEmail, id, sent]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<HrCard> card = co_await employee(actorEmail, id);
        // Only the keys in `sent` are compared, so an empty object is satisfied by any card that
        // can be read.
        co_return card.map([&sent](const HrCard &read) { return carries(read.employee, sent); });
    };
}

Api::DoneLook firedLook(QString actorEmail, qint64 id, bool fired)
{
    return [actorEmail, id, fired]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<HrCard> card = co_await employee(actorEmail, id);
        // One look serves both dismissal and return to work; it compares the state alone, not the
        // dismissal date.
        co_return card.map([fired](const HrCard &read) { return read.employee.isFired() == fired; });
    };
}

Api::DoneLook staffLacksLook(QString actorEmail, qint64 id)
{
    return [actorEmail, id]() -> QCoro::Task<Api::Result<bool>> {
        // The fired are asked for as well, so that a person who was dismissed but not deleted is
        // not taken for a deleted one.
        const Api::Result<HrStaff> staff = co_await employees(actorEmail, true);
        co_return staff.map([id](const HrStaff &read) {
            return std::none_of(read.items.cbegin(), read.items.cend(),
                                [id](const HrEmployee &e) { return e.id == id; });
        });
    };
}

} // namespace HrApi
