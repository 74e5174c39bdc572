#include "core/session/account_api.h"

#include "core/net/action_result.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/session/avatar_api.h"

using namespace Qt::StringLiterals;

namespace ApiClient {
namespace {

constexpr auto kUploadTimeout = std::chrono::seconds(60);
constexpr auto kActionTimeout = std::chrono::seconds(20);
const auto kNoServer = u"Не удалось связаться с сервером."_s;

const ErrorMessages &avatarErrors()
{
    static const ErrorMessages messages{
        {u"bad_format"_s, u"Подойдёт только картинка: JPG, PNG, WEBP или GIF."_s},
        {u"too_large"_s, u"Файл больше 8 МБ. Возьмите фото полегче."_s},
        {u"not_own_avatar"_s, u"Менять можно только своё фото."_s},
        {u"no_user"_s, u"Пользователь не найден."_s},
        {u"empty_file"_s, u"Файл пустой."_s},
        {u"disk_write_failed"_s, u"Сервер не смог сохранить файл."_s},
    };
    return messages;
}

const ErrorMessages &passwordErrors()
{
    static const ErrorMessages messages{
        {u"wrong_old"_s, u"Текущий пароль неверный."_s},
        {u"too_short"_s, u"Новый пароль слишком короткий (минимум 3 символа)."_s},
        {u"no_user"_s, u"Пользователь не найден."_s},
        {u"no_email"_s, u"Не указан email."_s},
    };
    return messages;
}

} // namespace

QCoro::Task<AccountResult> uploadAvatar(QString email, QString fileName, QByteArray bytes)
{
    const Api::JsonBody body{{u"actorEmail"_s, email},
                             {u"email"_s, email},
                             {u"fileName"_s, fileName},
                             {u"base64"_s, QString::fromLatin1(bytes.toBase64())}};
    bytes = {}; // the base64 copy is in the body; the raw bytes need not live through the upload
    const Api::Reply reply = co_await Api::post(u"/user/avatar"_s, body, kUploadTimeout);
    if (!reply.completed)
        co_return AccountResult{false, kNoServer};
    const QJsonObject answer = reply.decoded();
    const ActionResult result = ActionResult::fromStatus(reply.status, answer, avatarErrors(),
                                                         u"Не удалось загрузить фото (код %1)."_s);
    if (!result.ok)
        co_return result;
    const qint64 version = Api::asWhole(answer.value(u"ver")).value_or(0);
    if (version > 0)
        avatarVersions.insert(emailKey(email), version);
    co_return AccountResult{true, QString()};
}

QCoro::Task<bool> deleteAvatar(QString email)
{
    const Api::JsonBody body{{u"actorEmail"_s, email}, {u"email"_s, email}};
    const Api::Reply reply = co_await Api::post(u"/user/avatar/delete"_s, body, kActionTimeout);
    if (!reply.completed || !ActionResult::fromStatus(reply.status, reply.decoded(), {}, {}).ok)
        co_return false;
    avatarVersions.remove(emailKey(email));
    co_return true;
}

QCoro::Task<AccountResult> changePassword(QString email, QString oldPassword, QString newPassword)
{
    const Api::JsonBody body{
        {u"email"_s, email}, {u"oldPassword"_s, oldPassword}, {u"newPassword"_s, newPassword}};
    const Api::Reply reply = co_await Api::post(u"/account/change-password"_s, body, kActionTimeout);
    if (!reply.completed)
        co_return AccountResult{false, kNoServer};
    // An accepted status whose body does not read refused nothing: its code would say nothing either.
    if (reply.status == 200 && !reply.object())
        co_return ActionResult::failed(true, u"Не удалось сменить пароль. "_s +
                                                 QString::fromUtf8(Api::kUnreadable));
    const ActionResult result = ActionResult::fromStatus(reply.status, reply.decoded(), passwordErrors(),
                                                         u"Не удалось сменить пароль (код %1)."_s);
    co_return result;
}

} // namespace ApiClient
