#include "core/records/dict_edit_api.h"

#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"

using namespace Qt::StringLiterals;

namespace ApiClient {
namespace {

constexpr auto kEditTimeout = std::chrono::seconds(30);
const auto kNoRight = u"Нет прав на управление справочниками."_s;
const auto kDuplicateInn = u"duplicate_inn"_s;

// The codes add and edit share; each names its own duplicate text.
ErrorMessages entryErrors(const QString &duplicate)
{
    return {
        {u"no_permission"_s, kNoRight},
        {u"duplicate"_s, duplicate},
        {u"empty_name"_s, u"Введите название."_s},
        {u"too_short"_s, u"Слишком короткое название."_s},
        {u"too_long"_s, u"Слишком длинное название."_s},
        {u"empty_inn"_s, u"Укажите ИНН поставщика."_s},
        {u"empty_full"_s, u"Укажите полное наименование плательщика."_s},
        {u"bad_inn"_s, u"ИНН должен состоять из 10 цифр (организация) или 12 (предприниматель)."_s},
    };
}

const ErrorMessages &addErrors()
{
    static const ErrorMessages messages = entryErrors(u"Такая запись уже есть."_s);
    return messages;
}

const ErrorMessages &editErrors()
{
    static const ErrorMessages messages = entryErrors(u"Запись с таким названием уже есть."_s);
    return messages;
}

// The answer's text field, or "" when there is no readable answer.
QString field(const std::optional<QJsonObject> &answer, QStringView key)
{
    return answer ? Api::asText(answer->value(key)) : QString();
}

// A duplicate INN names the supplier that already holds it.
ActionResult entryResult(const Api::Reply &reply, const ErrorMessages &messages, const QString &otherwise)
{
    const auto answer = reply.object();
    if (Api::readVerdict(answer).code == kDuplicateInn) {
        const QString name = Api::asText(answer->value(u"existing").toObject().value(u"name"));
        return {false, u"Поставщик с таким ИНН уже заведён: «"_s + name + u"»."_s};
    }
    return ActionResult::from(reply, messages, otherwise);
}

QString dictPath(const QString &kind, const QString &suffix)
{
    return u"/dict/"_s + kind + suffix;
}

} // namespace

QCoro::Task<ActionResult> dictAdd(QString kind, QString name, QString actorEmail, QString fullName,
                                  QString inn)
{
    const Api::JsonBody body{
        {u"name"_s, name},
        {u"actorEmail"_s, actorEmail},
        {u"inn"_s, inn},
        {u"fullName"_s, fullName},
    };
    const Api::Reply reply = co_await Api::post(dictPath(kind, u"/add"_s), body, kEditTimeout);
    co_return entryResult(reply, addErrors(), u"Не удалось добавить."_s);
}

QCoro::Task<EditResult> dictEdit(QString kind, qint64 id, QString name, QString actorEmail, QString fullName,
                                 QString inn)
{
    const Api::JsonBody body{
        {u"id"_s, id},
        {u"name"_s, name},
        {u"inn"_s, inn},
        {u"actorEmail"_s, actorEmail},
        {u"fullName"_s, fullName},
    };
    const Api::Reply reply = co_await Api::post(dictPath(kind, u"/edit"_s), body, kEditTimeout);
    const ActionResult result = entryResult(reply, editErrors(), u"Не удалось сохранить правку."_s);
    if (!result.ok)
        co_return EditResult{result};
    co_return EditResult{result, field(reply.object(), u"details")};
}

QCoro::Task<ActionResult> dictDelete(QString kind, qint64 id, QString actorEmail)
{
    const Api::JsonBody body{{u"id"_s, id}, {u"actorEmail"_s, actorEmail}};
    const Api::Reply reply = co_await Api::post(dictPath(kind, u"/delete"_s), body, kEditTimeout);
    static const ErrorMessages messages{{u"no_permission"_s, kNoRight}};
    co_return ActionResult::from(reply, messages, u"Не удалось удалить."_s);
}

namespace {

const ErrorMessages &proektAddErrors()
{
    static const ErrorMessages messages{
        {u"no_permission"_s, kNoRight},
        {u"duplicate"_s, u"Такой номер с этим типом уже есть."_s},
        {u"empty_num"_s, u"Введите номер проекта."_s},
        {u"bad_num"_s, u"Номер — только цифры и точки (например 458.1)."_s},
        {u"bad_subtype"_s, u"Выберите тип: Основа или Доработка."_s},
        {u"too_long"_s, u"Слишком длинный номер."_s},
        {u"base_create_failed"_s, u"Не удалось завести основу. Попробуйте ещё раз."_s},
        {u"spec_super_only"_s, u"Спецпроекты заводит только супер-админ."_s},
        {u"spec_empty"_s, u"Введите название спецпроекта."_s},
        {u"spec_too_long"_s, u"Название длиннее 80 знаков — сократите."_s},
        {u"spec_looks_like_num"_s,
         u"Название спецпроекта не может состоять из одних цифр: в задаче его будет не отличить от номера "
         u"проекта. Добавьте слово."_s},
        {u"spec_reserved"_s, u"Это название занято служебной записью справочника."_s},
        {u"spec_duplicate"_s, u"Такой спецпроект уже есть (регистр букв не важен)."_s},
        {u"spec_failed"_s, u"Не удалось завести спецпроект. Попробуйте ещё раз."_s},
        {u"spec_is_client"_s, u"Так уже называется клиент сервиса. Выберите другое название."_s},
        {u"client_only_service"_s, u"Клиент сервиса заводится только в Сервисном отделе → Клиенты."_s},
    };
    return messages;
}

} // namespace

QCoro::Task<ProektAddResult> proektAdd(QString num, QString subtype, QString actorEmail,
                                       ProektAddOptions options)
{
    Api::JsonBody body{{u"num"_s, num}, {u"subtype"_s, subtype}, {u"actorEmail"_s, actorEmail}};
    body.addIf(options.confirmBase, u"confirmBase"_s, true);
    body.addIf(options.createBase, u"createBase"_s, true);
    const Api::Reply reply = co_await Api::post(u"/proekt/add"_s, body, kEditTimeout);
    const auto answer = reply.object();
    const ActionResult result = ActionResult::from(reply, proektAddErrors(), u"Не удалось добавить."_s);
    if (result.ok)
        co_return ProektAddResult{.ok = true};
    const QString code = Api::readVerdict(answer).code;
    const QString base = field(answer, u"base");
    if (code == u"base_found")
        co_return ProektAddResult{.base = base, .baseFound = true};
    if (code == u"base_missing")
        co_return ProektAddResult{.base = base, .baseMissing = true};
    co_return ProektAddResult{.error = result.error, .base = base};
}

QCoro::Task<ProektLinkResult> proektLink(qint64 id, QString actorEmail, bool createBase)
{
    Api::JsonBody body{{u"id"_s, id}, {u"actorEmail"_s, actorEmail}};
    body.addIf(createBase, u"createBase"_s, true);
    const Api::Reply reply = co_await Api::post(u"/proekt/link"_s, body, kEditTimeout);
    const auto answer = reply.object();
    static const ErrorMessages messages{{u"no_permission"_s, kNoRight}};
    const ActionResult result = ActionResult::from(reply, messages, u"Не удалось привязать."_s);
    const QString base = field(answer, u"base");
    if (result.ok)
        co_return ProektLinkResult{.ok = true, .base = base};
    if (Api::readVerdict(answer).code == u"base_missing")
        co_return ProektLinkResult{.base = base, .baseMissing = true};
    co_return ProektLinkResult{.error = result.error};
}

QCoro::Task<ProektDeleteResult> proektDelete(qint64 id, QString actorEmail, bool confirm)
{
    const Api::JsonBody body{{u"id"_s, id}, {u"actorEmail"_s, actorEmail}, {u"confirm"_s, confirm}};
    const Api::Reply reply = co_await Api::post(u"/proekt/delete"_s, body, kEditTimeout);
    const auto answer = reply.object();
    static const ErrorMessages messages{
        {u"no_permission"_s, kNoRight},
        {u"spec_super_only"_s, u"Спецпроект удаляет только супер-админ."_s},
        {u"client_no_delete"_s,
         u"Клиента сервиса удаляет только супер-админ — в его досье (Сервисный отдел → Клиенты)."_s},
    };
    const ActionResult result = ActionResult::from(reply, messages, u"Не удалось удалить."_s);
    if (result.ok)
        co_return ProektDeleteResult{.ok = true};
    if (Api::readVerdict(answer).code == u"in_use")
        co_return ProektDeleteResult{.inUse = true, .total = Api::asInt(answer->value(u"total"))};
    co_return ProektDeleteResult{.error = result.error};
}

} // namespace ApiClient
