#include "core/net/api_client.h"

#include "core/net/api_base.h"
#include "core/net/server_config.h"
#include "core/session/status_answer.h"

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

// A login is granted only on status 200; a refusal without a known code, and an answer that does not read,
// are told with the status.
const StatusWording &loginWording()
{
    static const StatusWording wording{
        {
            {u"not_allowed"_s, u"Вход не разрешён. Обратитесь к администратору для получения доступа."_s},
            {u"invalid_credentials"_s, u"Неверный логин или пароль."_s},
            {u"server_not_ready"_s, u"Сервер ещё запускается. Попробуйте через минуту."_s},
            {u"empty"_s, u"Введите логин и пароль."_s},
        },
        u"Ошибка входа (код %1)."_s,
        QString::fromUtf8(kCannotConnect),
    };
    return wording;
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

LoginGrant grantOf(const QJsonObject &answer)
{
    LoginGrant grant;
    static_cast<LoginRights &>(grant) = readLoginRights(answer);
    grant.userId = Api::asText(answer.value(u"userId"), u""_s);
    return grant;
}

} // namespace

namespace ApiClient {

QCoro::Task<Api::Result<LoginGrant>> login(QString login, QString password)
{
    // Nothing is sent, so no answer can come.
    if (ServerConfig::isInsecureRemote(Api::url(QString::fromLatin1(kLoginPath))))
        co_return Api::fail(
            {.kind = Api::FailureKind::NoAnswer, .words = QString::fromUtf8(kInsecureServer)});
    const Api::Reply reply =
        co_await Api::postRead(QString::fromLatin1(kLoginPath), loginBody(login, password), kLoginTimeout);
    co_return readStatusWorded(reply, loginWording()).map(grantOf);
}

} // namespace ApiClient
