#include "core/records/register_api.h"

#include "core/net/action_result.h"
#include "core/net/api_base.h"

using namespace Qt::StringLiterals;

namespace {

const ErrorMessages &registerErrors()
{
    static const ErrorMessages messages{
        {u"no_permission"_s, u"Заводить пользователей может только супер-админ."_s},
        {u"no_name"_s, u"Заполните имя и фамилию."_s},
        {u"too_long"_s, u"Имя или фамилия длиннее 60 знаков."_s},
        {u"bad_email"_s, u"Почта введена неверно. Нужен вид %1, без пробелов."_s.arg(
                             QLatin1StringView(ApiClient::kSampleEmail))},
        {u"too_short"_s, u"Пароль слишком короткий (минимум 3 символа)."_s},
        {u"exists"_s,
         u"Пользователь с такой почтой уже есть. Пароль ему можно задать в «Настройке доступов»."_s},
        {u"no_user"_s,
         u"Пользователь создан, но пароль не сохранился. Задайте его в «Настройке доступов»."_s},
    };
    return messages;
}

Api::JsonBody registerBody(const QString &actorEmail, const QString &email, const QString &first,
                           const QString &last, const QString &password)
{
    return Api::JsonBody{{u"actorEmail"_s, actorEmail},
                         {u"first"_s, first},
                         {u"last"_s, last},
                         {u"email"_s, email},
                         {u"password"_s, password}};
}

} // namespace

namespace ApiClient {

QCoro::Task<RegisterResult> registerUser(QString actorEmail, QString email, QString first, QString last,
                                         QString password)
{
    const Api::JsonBody body = registerBody(actorEmail, email, first, last, password);
    const Api::Reply reply = co_await Api::post(u"/admin/user/register"_s, body, std::chrono::seconds(20));
    if (!reply.completed)
        co_return RegisterResult{{.error = u"Не удалось связаться с сервером."_s}};
    const QJsonObject answer = reply.decoded();
    const ActionResult result = ActionResult::fromStatus(reply.status, answer, registerErrors(),
                                                         u"Не удалось завести пользователя (код %1)."_s);
    if (result.ok)
        co_return RegisterResult{result, Api::asText(answer.value(u"displayName"))};
    co_return RegisterResult{result};
}

} // namespace ApiClient
