#include "core/records/register_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"

using namespace Qt::StringLiterals;

namespace {

const auto kNotRegistered = u"Не удалось завести пользователя (код %1)."_s;

// Refusals by their code, else with the status; an answer that does not read is told with its status too,
// and none at all as no connection.
const Api::ReadRule &registerRule()
{
    static const Api::ReadRule rule{
        .needs200 = true,
        .refusal = Api::wordedBy(
            {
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
            },
            kNotRegistered),
        .failure =
            [](const Api::Reply &reply) {
                return reply.completed ? kNotRegistered.arg(reply.status)
                                       : u"Не удалось связаться с сервером."_s;
            },
    };
    return rule;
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

QCoro::Task<Api::Result<QString>> registerUser(QString actorEmail, QString email, QString first, QString last,
                                               QString password)
{
    const Api::JsonBody body = registerBody(actorEmail, email, first, last, password);
    const Api::Reply reply = co_await Api::post(u"/admin/user/register"_s, body, std::chrono::seconds(20));
    co_return Api::readObject(reply, registerRule()).map([](const QJsonObject &answer) {
        return Api::asText(answer.value(u"displayName"));
    });
}

} // namespace ApiClient
