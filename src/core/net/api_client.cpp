#include "core/net/api_client.h"

#include "core/net/action_result.h"
#include "core/net/api_base.h"
#include "core/net/server_config.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kLoginPath = "/login";
constexpr auto kLoginTimeout = std::chrono::seconds(20);

constexpr auto kCannotConnect = "Не удалось связаться с сервером. Проверьте интернет-соединение.";
// Plain http would carry the password readable to anyone on the way; only this machine is exempt.
constexpr auto kInsecureServer =
    "Вход отклонён: адрес сервера начинается с http://, и пароль ушёл бы по сети "
    "незашифрованным. Укажите адрес https://.";

const ErrorMessages &loginErrors()
{
    static const ErrorMessages messages{
        {u"not_allowed"_s, u"Вход не разрешён. Обратитесь к администратору для получения доступа."_s},
        {u"invalid_credentials"_s, u"Неверный логин или пароль."_s},
        {u"server_not_ready"_s, u"Сервер ещё запускается. Попробуйте через минуту."_s},
        {u"empty"_s, u"Введите логин и пароль."_s},
    };
    return messages;
}

LoginRights readLoginRights(const QJsonObject &answer)
{
    LoginRights rights;
    readRightFlags(rights, answer);
    rights.superAdmin = Api::asFlag(answer.value(u"superAdmin"));
    return rights;
}

// Built outside the coroutine: GCC 12 cannot keep an initializer list in a coroutine frame.
Api::JsonBody loginBody(const QString &login, const QString &password)
{
    return Api::JsonBody{{u"login"_s, login}, {u"password"_s, password}};
}

// What an answer that did arrive means, whatever its status and body.
LoginResult readAnswer(const Api::Reply &reply)
{
    const QJsonObject answer = reply.decoded();
    const ActionResult result =
        ActionResult::fromStatus(reply.status, answer, loginErrors(), u"Ошибка входа (код %1)."_s);
    if (result.ok)
        return LoginResult::success(Api::asText(answer.value(u"userId"), u""_s), readLoginRights(answer));
    return LoginResult::error(result.error);
}

} // namespace

LoginResult LoginResult::success(const QString &userId, const LoginRights &rights)
{
    LoginResult result;
    static_cast<LoginRights &>(result) = rights;
    result.ok = true;
    result.userId = userId;
    return result;
}

LoginResult LoginResult::error(const QString &message)
{
    LoginResult result;
    result.errorMessage = message;
    return result;
}

namespace ApiClient {

QCoro::Task<LoginResult> login(QString login, QString password)
{
    if (ServerConfig::isInsecureRemote(Api::url(QString::fromLatin1(kLoginPath))))
        co_return LoginResult::error(QString::fromUtf8(kInsecureServer));
    const Api::Reply reply =
        co_await Api::post(QString::fromLatin1(kLoginPath), loginBody(login, password), kLoginTimeout);
    if (!reply.completed)
        co_return LoginResult::error(QString::fromUtf8(kCannotConnect));
    co_return readAnswer(reply);
}

} // namespace ApiClient
