/*
 * Exchanges the client register with the server: it reads the list, sends saves and deletions, and
 * turns each reply into an Api::Result. Replies pass through Api::readObject with kRule, which
 * supplies the Russian words of a failure. list() is a plain read with a timeout, while save() and
 * deleteClient() go out through the Api::Flight their caller hands them. savedLook() and
 * goneLook() build reads that call list() again and judge from the register whether a change took
 * effect.
 */
#include "service/service_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/record_id.h"
#include "core/records/record_list.h"

#include <QJsonArray>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// One limit for the list read and for both changes.
constexpr auto kTimeout = std::chrono::seconds(25);

// Every text field of a client or machine is read through here, so they all follow the one
// conversion of Api::asText.
QString textOf(const QJsonObject &json, const QString &key)
{
    return Api::asText(json.value(key));
}

// kRule below is built during static initialisation and calls this function then. The table is a
// static inside the function, so it exists by the time of that first call, and the returned
// reference stays valid afterwards.
const Api::RefusalTexts &refusalTexts()
{
    static const Api::RefusalTexts texts{
        {u"no_permission"_s, u"Нет доступа к Сервисному отделу. Обратитесь к администратору."_s},
        {u"name_empty"_s, u"Заполните «Название в программе»."_s},
        {u"name_too_long"_s, u"Название в программе длиннее 80 знаков — сократите."_s},
        {u"name_looks_like_num"_s,
         u"Название не может состоять из одних цифр: в задаче его будет не отличить от номера проекта."_s},
        {u"name_reserved"_s, u"Это название занято служебной записью справочника."_s},
        {u"name_duplicate"_s, u"Клиент с таким названием уже есть (регистр букв не важен)."_s},
        {u"name_is_spec"_s, u"Так уже называется спецпроект. Выберите другое название."_s},
        {u"legal_too_long"_s, u"Юридическое название слишком длинное."_s},
        {u"inn_bad"_s, u"ИНН — только цифры, от 9 до 12."_s},
        {u"inn_duplicate"_s, u"Клиент с таким ИНН уже существует."_s},
        {u"phone_too_long"_s, u"Слишком длинный телефон."_s},
        {u"email_bad"_s, u"Проверьте e-mail: в нём должен быть знак @."_s},
        {u"lpr_too_long"_s, u"Слишком длинное имя ЛПР."_s},
        {u"city_too_long"_s, u"Слишком длинное название города."_s},
        {u"eq_name_empty"_s, u"У оборудования не заполнено наименование."_s},
        {u"eq_too_long"_s, u"Слишком длинное наименование или заводской номер."_s},
        {u"eq_date_bad"_s, u"Дата выпуска оборудования — месяц и год, например 05.2024."_s},
        {u"not_found"_s, u"Досье не найдено — возможно, список устарел. Обновите."_s},
        {u"create_failed"_s, u"Не удалось сохранить. Попробуйте ещё раз."_s},
        {u"save_failed"_s, u"Не удалось сохранить. Попробуйте ещё раз."_s},
        {u"super_only"_s, u"Удалить клиента может только супер-админ."_s},
        {u"delete_failed"_s, u"Не удалось удалить. Попробуйте ещё раз."_s},
        // Asked about before a deletion is confirmed; a confirmed one refused so did not delete.
        {u"in_use"_s, u"Не удалось удалить. Попробуйте ещё раз."_s},
    };
    return texts;
}

// An unknown code is shown as it came; an exchange without an answer reads as no connection.
const Api::ReadRule kRule{.refusal = Api::wordedBy(refusalTexts(), u"Не получилось."_s),
                          .failure = Api::noAnswerText};

// A client whose machines are not a list is never shown with fewer of them.
bool machinesRead(const QJsonValue &items)
{
    // toArray() gives an empty list for a value that is no array, and all_of is true for an empty
    // list. The items themselves are therefore judged by recordsIn(), and this check comes after
    // it.
    const QJsonArray list = items.toArray();
    return std::all_of(list.begin(), list.end(), [](const QJsonValue &item) {
        const QJsonValue machines = item.toObject().value(u"equipment");
        // A missing or null "equipment" means a client without machines and passes. Another type,
        // such as "equipment": "x", makes the whole answer unreadable.
        return machines.isArray() || machines.isNull() || machines.isUndefined();
    });
}

} // namespace

ServiceEquipment ServiceEquipment::fromJson(const QJsonObject &json)
{
    // The values are matched by position, so their order must follow the fields of
    // ServiceEquipment: name, serial, madeYm.
    return {textOf(json, u"name"_s), textOf(json, u"serial"_s), textOf(json, u"madeYm"_s)};
}

Api::JsonBody ServiceEquipment::toJson() const
{
    // The keys are the ones fromJson() reads, so a machine that was listed can be sent back
    // unchanged.
    return {{u"name"_s, name}, {u"serial"_s, serial}, {u"madeYm"_s, madeYm}};
}

ServiceClient ServiceClient::fromJson(const QJsonObject &json)
{
    ServiceClient client;
    client.id = readId(json.value(u"id"));
    client.name = textOf(json, u"name"_s);
    client.legalName = textOf(json, u"legalName"_s);
    client.inn = textOf(json, u"inn"_s);
    client.phone = textOf(json, u"phone"_s);
    client.email = textOf(json, u"email"_s);
    client.lpr = textOf(json, u"lpr"_s);
    client.city = textOf(json, u"city"_s);
    // Falls back to no machines when the list can't be read. The loss is not visible in the
    // returned client, which is why list() checks the raw answer with machinesRead().
    client.equipment = readRecords<ServiceEquipment>(json.value(u"equipment"), OddElements::Skip)
                           .value_or(QList<ServiceEquipment>{});
    return client;
}

namespace ServiceApi {

// The email is taken by value because the coroutine keeps its own copy while it waits for the
// reply.
QCoro::Task<Api::Result<QList<ServiceClient>>> list(QString email)
{
    const Api::QueryItems query{{u"actor"_s, email}};
    const Api::Reply reply = co_await Api::get(Api::withQuery(u"/service/clients"_s, query), kTimeout);
    co_return Api::readObject(reply, kRule).and_then([&reply](const QJsonObject &answer) {
        return recordsIn<ServiceClient>(answer, u"items", reply, kRule, OddElements::Skip)
            .and_then([&](QList<ServiceClient> clients) -> Api::Result<QList<ServiceClient>> {
                // One client with unreadable machines fails the whole list. Shown without them,
                // that client could be opened in the edit form, which sends back its full list of
                // machines, and would go out with none.
                if (!machinesRead(answer.value(u"items")))
                    return Api::fail(Api::unreadable(reply, kRule));
                return clients;
            });
    });
}

// The draft is held by value across the wait, but the flight is a reference and must outlive the
// task. An id of 0 is sent like any other and stands for a new client.
QCoro::Task<Api::Result<ServiceSaved>> save(Api::Flight &flight, QString email, ServiceClient draft)
{
    QList<Api::JsonBody> machines;
    for (const ServiceEquipment &machine : draft.equipment)
        machines << machine.toJson();
    Api::JsonBody body{{u"actorEmail"_s, email},          {u"id"_s, draft.id},   {u"name"_s, draft.name},
                       {u"legalName"_s, draft.legalName}, {u"inn"_s, draft.inn}, {u"phone"_s, draft.phone},
                       {u"email"_s, draft.email},         {u"lpr"_s, draft.lpr}, {u"city"_s, draft.city}};
    // Added whether or not there are machines, so a client whose last row was removed goes out
    // with an empty list rather than without the key.
    body.add(u"equipment"_s, machines);
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/service/client/save"_s, body, kTimeout));
    co_return Api::readObject(reply, kRule)
        .map([](const QJsonObject &answer) {
            // Only a JSON true counts as renamed: a 1 or the text "true" is of another type and
            // compares as false.
            return ServiceSaved{readId(answer.value(u"id")), answer.value(u"renamed") == QJsonValue(true),
                                Api::asInt32(answer.value(u"tasksMoved"))};
        })
        .map_error([](Api::Failure failure) {
            // When the server names the client that already holds the INN, its name goes into the
            // message. Otherwise the words from the table stay. The failure's code is left as it
            // was in both cases.
            const QString other = textOf(failure.answer, u"otherName"_s);
            if (failure.code == u"inn_duplicate" && !other.isEmpty())
                failure.words = u"Клиент с таким ИНН уже существует: «%1»."_s.arg(other);
            return failure;
        });
}

// Deletion takes up to two calls. The first goes without "confirm", and if tasks still name the
// client, the refusal comes back as a successful result with inUse set. The caller then asks the
// user and calls again with confirm true.
QCoro::Task<Api::Result<ServiceDeleted>> deleteClient(Api::Flight &flight, QString email, qint64 id,
                                                      bool confirm)
{
    Api::JsonBody body{{u"actorEmail"_s, email}, {u"id"_s, id}};
    body.addIf(confirm, u"confirm"_s, true);
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/service/client/delete"_s, body, kTimeout));
    const Api::Result<QJsonObject> answer = Api::readObject(reply, kRule);
    // Only an unconfirmed deletion can turn into the question. The same code after a confirmed one
    // stays an error, so a caller can't be sent round the question again.
    const bool asked = !answer && !confirm && answer.error().code == u"in_use";
    if (!answer && !asked)
        co_return Api::fail(answer.error());
    // The count sits in the refusal's body for the question and in the answer proper for a
    // deletion. A refusal "in_use" with total 3 gives {true, 3}.
    const QJsonObject told = asked ? answer.error().answer : *answer;
    co_return ServiceDeleted{asked, Api::asInt32(told.value(u"total"))};
}

QString errorText(const QString &code)
{
    // Uses the rule that words the replies, so a code reads the same here as in a failed exchange.
    return kRule.refusal(code, 0);
}

Api::DoneLook savedLook(QString email, ServiceClient draft)
{
    // The email and draft are copied into the lambda, and the coroutine reads them from there
    // after its wait. The returned DoneLook must therefore stay alive until its task has finished.
    return [email, draft]() -> QCoro::Task<Api::Result<bool>> {
        // A failed read is passed on as a failure, not as false: it says nothing about whether the
        // save took effect.
        const Api::Result<QList<ServiceClient>> read = co_await list(email);
        co_return read.map([&draft](const QList<ServiceClient> &clients) {
            return std::any_of(clients.cbegin(), clients.cend(), [&draft](const ServiceClient &c) {
                // A draft with id 7 is looked for as client 7, which must now carry the new name.
                // A draft with id 0 has no id to go by yet, so its name picks the client.
                return (draft.id > 0 ? c.id == draft.id : c.name == draft.name) && c.name == draft.name &&
                       c.legalName == draft.legalName && c.inn == draft.inn && c.phone == draft.phone &&
                       c.email == draft.email && c.lpr == draft.lpr && c.city == draft.city &&
                       c.equipment.size() == draft.equipment.size();
            });
        });
    };
}

Api::DoneLook goneLook(QString email, qint64 id)
{
    // As in savedLook(), the captures must live as long as the task. A failed read stays a
    // failure, so a lost connection is not taken for a deletion, while an empty register does
    // count as gone.
    return [email, id]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<QList<ServiceClient>> read = co_await list(email);
        co_return read.map([id](const QList<ServiceClient> &clients) {
            return std::none_of(clients.cbegin(), clients.cend(),
                                [id](const ServiceClient &c) { return c.id == id; });
        });
    };
}

} // namespace ServiceApi
