#include "service/service_api.h"

#include "core/net/action_result.h"
#include "core/net/answer_object.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/record_list.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kTimeout = std::chrono::seconds(25);

QString textOf(const QJsonObject &json, const QString &key)
{
    return Api::asText(json.value(key));
}

// A refusal as still in use is asked about, not worded (the card words a confirmed repeat refused so).
QString deleteWords(const QString &code)
{
    return code == u"in_use" ? QString() : ServiceApi::errorText(code);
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
    const Api::QueryItems query{{u"actor"_s, email}};
    const Api::AnswerObject answer =
        co_await Api::getObject(u"/service/clients"_s, query, kTimeout, Api::noConnectionText);
    const auto failed = [&answer](const QString &words) {
        return answeredWhen(failedRead<ListRead<ServiceClient>>(words), answer.answered);
    };
    const ActionResult outcome = ActionResult::of(answer, errorText);
    if (!outcome.ok)
        co_return failed(outcome.error);
    // A list whose shape is wrong is never shown as a shorter one.
    const QJsonValue items = answer.object.value(u"items");
    if (!items.isArray() && !items.isNull() && !items.isUndefined())
        co_return failed(QString::fromUtf8(Api::kNoConnection));
    QList<ServiceClient> clients;
    for (const QJsonValue item : items.toArray()) {
        if (!item.isObject())
            continue;
        const QJsonValue equipment = item.toObject().value(u"equipment");
        if (!equipment.isArray() && !equipment.isNull() && !equipment.isUndefined())
            co_return failed(QString::fromUtf8(Api::kNoConnection));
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
    const Api::AnswerObject answer =
        co_await Api::postObject(u"/service/client/save"_s, body, kTimeout, Api::noConnectionText);
    ServiceSaveResult result{ActionResult::of(answer, errorText)};
    if (!result.ok) {
        const QString other = textOf(answer.object, u"otherName"_s);
        if (result.code == u"inn_duplicate" && !other.isEmpty())
            result.error = u"Клиент с таким ИНН уже существует: «%1»."_s.arg(other);
        co_return result;
    }
    result.id = Api::asInt(answer.object.value(u"id"));
    result.renamed = answer.object.value(u"renamed") == QJsonValue(true);
    result.tasksMoved = Api::asInt32(answer.object.value(u"tasksMoved"));
    co_return result;
}

QCoro::Task<ServiceDeleteResult> deleteClient(QString email, qint64 id, bool confirm)
{
    Api::JsonBody body{{u"actorEmail"_s, email}, {u"id"_s, id}};
    body.addIf(confirm, u"confirm"_s, true);
    const Api::AnswerObject answer =
        co_await Api::postObject(u"/service/client/delete"_s, body, kTimeout, Api::noConnectionText);
    ServiceDeleteResult result{ActionResult::of(answer, deleteWords)};
    result.inUse = result.code == u"in_use";
    if (result.ok || result.inUse)
        result.total = Api::asInt32(answer.object.value(u"total"));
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
