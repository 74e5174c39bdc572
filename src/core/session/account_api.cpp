#include "core/session/account_api.h"

#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"
#include "core/session/avatar_api.h"

using namespace Qt::StringLiterals;

namespace ApiClient {
namespace {

constexpr auto kUploadTimeout = std::chrono::seconds(60);
constexpr auto kActionTimeout = std::chrono::seconds(20);
const auto kNoServer = u"Не удалось связаться с сервером."_s;

QString avatarMessage(const QString &error, int status)
{
    if (error == u"bad_format")
        return u"Подойдёт только картинка: JPG, PNG, WEBP или GIF."_s;
    if (error == u"too_large")
        return u"Файл больше 8 МБ. Возьмите фото полегче."_s;
    if (error == u"not_own_avatar")
        return u"Менять можно только своё фото."_s;
    if (error == u"no_user")
        return u"Пользователь не найден."_s;
    if (error == u"empty_file")
        return u"Файл пустой."_s;
    if (error == u"disk_write_failed")
        return u"Сервер не смог сохранить файл."_s;
    return u"Не удалось загрузить фото (код %1)."_s.arg(status);
}

QString passwordMessage(const QString &error, int status)
{
    if (error == u"wrong_old")
        return u"Текущий пароль неверный."_s;
    if (error == u"too_short")
        return u"Новый пароль слишком короткий (минимум 3 символа)."_s;
    if (error == u"no_user")
        return u"Пользователь не найден."_s;
    if (error == u"no_email")
        return u"Не указан email."_s;
    return u"Не удалось сменить пароль (код %1)."_s.arg(status);
}

bool succeeded(const Api::Reply &reply, const QJsonObject &answer)
{
    return reply.ok200() && Api::readVerdict(answer).ok;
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
    if (!succeeded(reply, answer))
        co_return AccountResult{false, avatarMessage(Api::asText(answer.value(u"error")), reply.status)};
    const qint64 version = Api::asWhole(answer.value(u"ver")).value_or(0);
    if (version > 0)
        avatarVersions.insert(emailKey(email), version);
    co_return AccountResult{true, QString()};
}

QCoro::Task<bool> deleteAvatar(QString email)
{
    const Api::JsonBody body{{u"actorEmail"_s, email}, {u"email"_s, email}};
    const Api::Reply reply = co_await Api::post(u"/user/avatar/delete"_s, body, kActionTimeout);
    if (!succeeded(reply, reply.decoded()))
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
    const QJsonObject answer = reply.decoded();
    if (!succeeded(reply, answer))
        co_return AccountResult{false, passwordMessage(Api::asText(answer.value(u"error")), reply.status)};
    co_return AccountResult{true, QString()};
}

} // namespace ApiClient
