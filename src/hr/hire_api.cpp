/*
 * Reads and changes hiring requests on the server through the /hr/hire/ paths. The reads put the
 * actor in the query string and parse the answer, while the changes put the actor in a JSON body
 * and pass through sent(), so both word a refusal by kRule. The look functions only build a
 * callable: when it runs, it rereads the list or a card and tells whether a change whose answer
 * was lost took effect. Nothing is remembered between calls except the table of sentences in
 * errorText.
 */
#include "hr/hire_api.h"

#include "core/records/record_list.h"
#include "hr/hr_api.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace HireApi {

// The withDone key is sent only when it is wanted; otherwise it is absent from the query rather
// than sent as 0. The strings are taken by value, here and in the other coroutines, because the
// coroutine frame then owns them after a suspension, when a caller's reference might be gone.
QCoro::Task<Api::Result<QList<HireRequest>>> list(QString actor, bool withDone)
{
    Api::QueryItems query{{u"actor"_s, actor}};
    if (withDone)
        query.append({u"withDone"_s, u"1"_s});
    const Api::Reply reply = co_await Api::get(Api::withQuery(u"/hr/hire/list"_s, query), HrApi::kTimeout);
    co_return readList<HireRequest>(reply, u"items", kRule);
}

QCoro::Task<Api::Result<HireCard>> card(QString actor, qint64 id)
{
    const QString path = u"/hr/hire/"_s + QString::number(id);
    const Api::QueryItems query{{u"actor"_s, actor}};
    const Api::Reply reply = co_await Api::get(Api::withQuery(path, query), HrApi::kTimeout);
    // The lambda may capture reply by reference because and_then calls it at once, while this
    // frame still holds the reply. It runs only when the answer was readable; a refusal or failed
    // read passes through unchanged.
    co_return Api::readObject(reply, kRule).and_then([&](const QJsonObject &answer) {
        return HireCard::fromAnswer(answer, reply);
    });
}

namespace {

// The common end of the operations that change something. The flight is held by reference across
// the await, so the caller must keep it alive until the task has finished; the request is moved
// into the send and is not usable here afterwards.
QCoro::Task<Api::Result<>> sent(Api::Flight &flight, Api::ActionRequest request)
{
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readAction(reply, kRule);
}

// The name from the list is trimmed before comparing but the fio argument is not, so callers must
// pass it trimmed. A dayKey other than "fireDate" selects the hiring day. Cancelled requests do
// not count, so an earlier withdrawn one with the same name and day is not taken for the one just
// sent.
QCoro::Task<Api::Result<bool>> listed(QString actor, QString kind, QString fio, QString dayKey, QString day)
{
    const Api::Result<QList<HireRequest>> requests = co_await list(actor, true);
    // A failed read stays an error and is not turned into false: not knowing whether the request
    // exists differs from knowing that it does not.
    if (!requests)
        co_return Api::fail(requests.error());
    for (const HireRequest &request : *requests) {
        const QString &shownDay = dayKey == u"fireDate" ? request.fireDate : request.hireDate;
        if (request.kind == kind && request.fio.trimmed() == fio && shownDay == day && !request.isCancelled())
            co_return true;
    }
    co_return false;
}

// Fetches the card anew on each call and puts its request to the test given. As in listed(), an
// unread card is an error, not a "no".
QCoro::Task<Api::Result<bool>> cardShows(QString actor, qint64 id,
                                         std::function<bool(const HireRequest &)> shows)
{
    const Api::Result<HireCard> read = co_await card(actor, id);
    if (!read)
        co_return Api::fail(read.error());
    co_return shows(read->request);
}

} // namespace

// Tests only that the status differs: with from "approval", a card now at "exec" gives true and
// one still at "approval" gives false. The caller must therefore pass the status shown before the
// step was sent.
Api::DoneLook movedLook(QString actor, qint64 id, QString from)
{
    const std::function<bool(const HireRequest &)> shows = [from](const HireRequest &r) {
        return r.status != from;
    };
    // The closure copies its values and copies them again into the coroutine's parameters, so a
    // look can be run later, and the task it started does not depend on the closure.
    return [=] { return cardShows(actor, id, shows); };
}

Api::DoneLook rejectedLook(QString actor, qint64 id, QString reason)
{
    // Both the reason and the person must match, so a rejection by somebody else is not taken for
    // this one. The reason is trimmed because the card's text is compared as it came: " нет оклада
    // " matches a card that holds "нет оклада".
    const std::function<bool(const HireRequest &)> shows = [actor, reason](const HireRequest &r) {
        return r.rejectReason == reason.trimmed() && r.rejectBy == actor;
    };
    return [=] { return cardShows(actor, id, shows); };
}

Api::DoneLook cancelledLook(QString actor, qint64 id)
{
    const std::function<bool(const HireRequest &)> shows = [](const HireRequest &r) {
        return r.isCancelled();
    };
    return [=] { return cardShows(actor, id, shows); };
}

Api::DoneLook listedLook(QString actor, QString kind, QString fio, QString dayKey, QString day)
{
    return [=] { return listed(actor, kind, fio, dayKey, day); };
}

// The body is this function's own copy, so adding the actor does not change the fields the caller
// holds.
QCoro::Task<Api::Result<>> create(Api::Flight &flight, QString actor, Api::JsonBody fields)
{
    fields.add(u"actorEmail"_s, actor);
    co_return co_await sent(flight, Api::ActionRequest::post(u"/hr/hire/create"_s, fields, HrApi::kTimeout));
}

QCoro::Task<Api::Result<>> update(Api::Flight &flight, QString actor, qint64 id, Api::JsonBody fields)
{
    fields.add(u"id"_s, id).add(u"actorEmail"_s, actor);
    co_return co_await sent(flight, Api::ActionRequest::post(u"/hr/hire/update"_s, fields, HrApi::kTimeout));
}

// The salary goes into the body whatever its value, zero included; no check is made here.
QCoro::Task<Api::Result<>> approve(Api::Flight &flight, QString actor, qint64 id, QString stage,
                                   double officialSalary)
{
    const Api::JsonBody body{
        {u"id"_s, id}, {u"actorEmail"_s, actor}, {u"officialSalary"_s, officialSalary}, {u"stage"_s, stage}};
    co_return co_await sent(flight, Api::ActionRequest::post(u"/hr/hire/approve"_s, body, HrApi::kTimeout));
}

QCoro::Task<Api::Result<>> reject(Api::Flight &flight, QString actor, qint64 id, QString reason)
{
    const Api::JsonBody body{{u"id"_s, id}, {u"actorEmail"_s, actor}, {u"reason"_s, reason}};
    co_return co_await sent(flight, Api::ActionRequest::post(u"/hr/hire/reject"_s, body, HrApi::kTimeout));
}

QCoro::Task<Api::Result<>> cancel(Api::Flight &flight, QString actor, qint64 id)
{
    const Api::JsonBody body{{u"id"_s, id}, {u"actorEmail"_s, actor}};
    co_return co_await sent(flight, Api::ActionRequest::post(u"/hr/hire/cancel"_s, body, HrApi::kTimeout));
}

QCoro::Task<Api::Result<>> officialDone(Api::Flight &flight, QString actor, qint64 id, QString officialDate)
{
    Api::JsonBody body{{u"id"_s, id}, {u"actorEmail"_s, actor}};
    body.addIf(!officialDate.isEmpty(), u"officialDate"_s, officialDate);
    co_return co_await sent(flight,
                            Api::ActionRequest::post(u"/hr/hire/official-done"_s, body, HrApi::kTimeout));
}

QCoro::Task<Api::Result<>> skudDone(Api::Flight &flight, QString actor, qint64 id)
{
    const Api::JsonBody body{{u"id"_s, id}, {u"actorEmail"_s, actor}};
    co_return co_await sent(flight, Api::ActionRequest::post(u"/hr/hire/skud-done"_s, body, HrApi::kTimeout));
}

QCoro::Task<Api::Result<>> createFire(Api::Flight &flight, QString actor, qint64 employeeId, QString fireDate,
                                      QString note)
{
    const Api::JsonBody body{{u"actorEmail"_s, actor},
                             {u"employeeId"_s, employeeId},
                             {u"fireDate"_s, fireDate},
                             {u"note"_s, note}};
    co_return co_await sent(flight,
                            Api::ActionRequest::post(u"/hr/hire/fire-create"_s, body, HrApi::kTimeout));
}

// Has no look function to go with it, unlike createFire, whose request listedLook can find by its
// day.
QCoro::Task<Api::Result<>> createOform(Api::Flight &flight, QString actor, qint64 employeeId, QString note)
{
    const Api::JsonBody body{{u"actorEmail"_s, actor}, {u"employeeId"_s, employeeId}, {u"note"_s, note}};
    co_return co_await sent(flight,
                            Api::ActionRequest::post(u"/hr/hire/oform-create"_s, body, HrApi::kTimeout));
}

// A code is looked up among the hiring sentences first, so an entry here wins over one for the
// same code in HrApi::errorText, which words the rest.
QString errorText(const QString &code)
{
    // Built on the first call and kept. Being local to the function, it does not depend on when
    // the global kRule, which refers to this function, is initialised.
    static const QHash<QString, QString> texts{
        {u"already_approved"_s, u"Согласование уже произвели."_s},
        {u"oform_pending"_s, u"По этому сотруднику уже идёт заявка на официальное трудоустройство."_s},
        {u"already_official"_s, u"Сотрудник уже оформлен официально."_s},
        {u"need_position"_s, u"В карточке не заполнена должность — без неё заявку отправить нельзя."_s},
        {u"need_fio"_s, u"В карточке не заполнено ФИО."_s},
        {u"need_official_salary"_s,
         u"Укажите официальную заработную плату — без неё заявка дальше не пойдёт, так как требуется "
         u"официальное трудоустройство."_s},
        {u"need_reason"_s, u"Напишите причину отклонения — по ней автор поймёт, что исправлять."_s},
        {u"already_done"_s, u"Приём уже завершён, сотрудник заведён в реестр."_s},
        {u"already_moved"_s,
         u"Заявку уже согласовали — править её больше нельзя. Если нужны изменения, её должны отклонить с "
         u"указанием причины."_s},
        {u"wrong_stage"_s, u"Заявка сейчас на другом этапе — обновите список."_s},
        {u"not_author"_s, u"Править и отзывать заявку может только тот, кто её создал."_s},
        {u"no_permission"_s, u"Нет права на это действие."_s},
    };
    const auto found = texts.constFind(code);
    return found != texts.cend() ? *found : HrApi::errorText(code);
}

} // namespace HireApi
