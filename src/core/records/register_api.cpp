/*
 * Registers a new user on behalf of an acting one and turns the server's answer into a display
 * name or a worded failure. registerUser builds the body, sends it through the caller's Flight and
 * has readStatusWorded pick the sentence from the table below. userListed is the other half: when
 * no answer came back, it reads the access list and tells whether the new e-mail is there.
 */
#include "core/records/register_api.h"

#include "core/net/api_base.h"
#include "core/records/access_api.h"
#include "core/session/status_answer.h"

using namespace Qt::StringLiterals;

namespace {

// Built on the first call and kept until the process ends, so the reference stays valid. The %1 in
// the general sentence is left open for the code, while the one for bad_email is filled here.
const StatusWording &registerWording()
{
    static const StatusWording wording{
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
        u"Не удалось завести пользователя (код %1)."_s,
        u"Не удалось связаться с сервером."_s,
    };
    return wording;
}

// All the parameters have one type, so swapped arguments would compile without a word.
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

QCoro::Task<Api::Result<QString>> registerUser(Api::Flight &flight, QString actorEmail, QString email,
                                               QString first, QString last, QString password)
{
    const Api::JsonBody body = registerBody(actorEmail, email, first, last, password);
    Api::ActionRequest request =
        Api::ActionRequest::post(u"/admin/user/register"_s, body, std::chrono::seconds(20));
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return readStatusWorded(reply, registerWording()).map([](const QJsonObject &answer) {
        return Api::asText(answer.value(u"displayName"));
    });
}

Api::DoneLook userListed(QString actorEmail, QString email)
{
    // The captured e-mails live in the closure, so the look has to outlive the task it returns.
    return [actorEmail, email]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Result<QList<AppUser>> users = co_await fetchAccessUsers(actorEmail);
        co_return users.map([&](const QList<AppUser> &read) {
            return std::any_of(read.cbegin(), read.cend(), [&](const AppUser &user) {
                // Only the listed e-mail is trimmed, so email has to come without outer spaces;
                // case does not matter.
                return user.email.trimmed().compare(email, Qt::CaseInsensitive) == 0;
            });
        });
    };
}

} // namespace ApiClient
