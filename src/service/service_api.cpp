#include "service/service_api.h"

#include "core/net/action_result.h"
#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"
#include "core/records/record_list.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kTimeout = std::chrono::seconds(25);

QString textOf(const QJsonObject &json, const QString &key)
{
    return Api::asText(json.value(key));
}

// What came back, read once.
struct Answer
{
    QJsonObject object;
    Api::Verdict verdict;
};

// The answer object with its verdict, whatever the status; nothing when no object came back, which the
// result then tells as a lost connection.
template <typename Result> std::optional<Answer> answerOf(const Api::Reply &reply, Result &result)
{
    const auto object = reply.object();
    if (!object) {
        result.error = QString::fromUtf8(Api::kNoConnection);
        return std::nullopt;
    }
    return Answer{*object, Api::readVerdict(*object)};
}

} // namespace

ServiceEquipment ServiceEquipment::fromJson(const QJsonObject &json)
{
    return {textOf(json, u"name"_s), textOf(json, u"serial"_s), textOf(json, u"madeYm"_s)};
}

Api::JsonBody ServiceEquipment::toJson() const
{
    return {{u"name"_s, name}, {u"serial"_s, serial}, {u"madeYm"_s, madeYm}};
}

ServiceClient ServiceClient::fromJson(const QJsonObject &json)
{
    ServiceClient client;
    client.id = Api::asInt(json.value(u"id"));
    client.name = textOf(json, u"name"_s);
    client.legalName = textOf(json, u"legalName"_s);
    client.inn = textOf(json, u"inn"_s);
    client.phone = textOf(json, u"phone"_s);
    client.email = textOf(json, u"email"_s);
    client.lpr = textOf(json, u"lpr"_s);
    client.city = textOf(json, u"city"_s);
    client.equipment = readRecords<ServiceEquipment>(json.value(u"equipment"), OddElements::Skip)
                           .value_or(QList<ServiceEquipment>{});
    return client;
}

namespace ServiceApi {

QCoro::Task<ListRead<ServiceClient>> list(QString email)
{
    const QString path = Api::withQuery(u"/service/clients"_s, {{u"actor"_s, email}});
    const Api::Reply reply = co_await Api::get(path, kTimeout);
    auto result = failedRead<ListRead<ServiceClient>>();
    const auto answer = answerOf(reply, result);
    if (!answer)
        co_return result;
    if (!answer->verdict.ok) {
        result.error = errorText(answer->verdict.code);
        co_return result;
    }
    // A list whose shape is wrong is never shown as a shorter one.
    const QJsonValue items = answer->object.value(u"items");
    if (!items.isArray() && !items.isNull() && !items.isUndefined()) {
        result.error = QString::fromUtf8(Api::kNoConnection);
        co_return result;
    }
    QList<ServiceClient> clients;
    for (const QJsonValue item : items.toArray()) {
        if (!item.isObject())
            continue;
        const QJsonValue equipment = item.toObject().value(u"equipment");
        if (!equipment.isArray() && !equipment.isNull() && !equipment.isUndefined()) {
            result.error = QString::fromUtf8(Api::kNoConnection);
            co_return result;
        }
        clients << ServiceClient::fromJson(item.toObject());
    }
    co_return ListRead<ServiceClient>{std::move(clients)};
}

QCoro::Task<ServiceSaveResult> save(QString email, ServiceClient draft)
{
    QList<Api::JsonBody> machines;
    for (const ServiceEquipment &machine : draft.equipment)
        machines << machine.toJson();
    Api::JsonBody body{{u"actorEmail"_s, email},          {u"id"_s, draft.id},   {u"name"_s, draft.name},
                       {u"legalName"_s, draft.legalName}, {u"inn"_s, draft.inn}, {u"phone"_s, draft.phone},
                       {u"email"_s, draft.email},         {u"lpr"_s, draft.lpr}, {u"city"_s, draft.city}};
    body.add(u"equipment"_s, machines);
    const Api::Reply reply = co_await Api::post(u"/service/client/save"_s, body, kTimeout);
    ServiceSaveResult result;
    const auto answer = answerOf(reply, result);
    if (!answer)
        co_return result;
    if (!answer->verdict.ok) {
        const QString &code = answer->verdict.code;
        const QString other = textOf(answer->object, u"otherName"_s);
        result.error = code == u"inn_duplicate" && !other.isEmpty()
                           ? u"Клиент с таким ИНН уже существует: «%1»."_s.arg(other)
                           : errorText(code);
        co_return result;
    }
    result.ok = true;
    result.id = Api::asInt(answer->object.value(u"id"));
    result.renamed = answer->object.value(u"renamed") == QJsonValue(true);
    result.tasksMoved = Api::asInt32(answer->object.value(u"tasksMoved"));
    co_return result;
}

QCoro::Task<ServiceDeleteResult> deleteClient(QString email, qint64 id, bool confirm)
{
    Api::JsonBody body{{u"actorEmail"_s, email}, {u"id"_s, id}};
    body.addIf(confirm, u"confirm"_s, true);
    const Api::Reply reply = co_await Api::post(u"/service/client/delete"_s, body, kTimeout);
    ServiceDeleteResult result;
    const auto answer = answerOf(reply, result);
    if (!answer)
        co_return result;
    if (answer->verdict.ok || answer->verdict.code == u"in_use") {
        result.ok = answer->verdict.ok;
        result.inUse = !answer->verdict.ok;
        result.total = Api::asInt32(answer->object.value(u"total"));
        co_return result;
    }
    result.error = errorText(answer->verdict.code);
    co_return result;
}

QString errorText(const QString &code)
{
    static const ErrorMessages texts{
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
    };
    return refusalWords(texts, code, u"Не получилось."_s);
}

} // namespace ServiceApi
