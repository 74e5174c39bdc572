/*
 * Changes the user's own picture and password on the server and turns each reply into a result
 * whose failures carry a Russian sentence. Each action builds a JSON body, sends it through the
 * caller's Flight and reads the reply with readStatusWorded under its own wording. A picture
 * action that succeeds also updates the shared avatarVersions, so picture links change without a
 * new fetchAvatars. avatarShows is the check for a picture change whose answer never came: it
 * reads the server's versions again.
 */
#include "core/session/account_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/session/avatar_api.h"
#include "core/session/status_answer.h"

using namespace Qt::StringLiterals;

namespace ApiClient {
namespace {

constexpr auto kUploadTimeout = std::chrono::seconds(60);
constexpr auto kActionTimeout = std::chrono::seconds(20);
constexpr auto kVersionsTimeout = std::chrono::seconds(15);
const auto kNoServer = u"Не удалось связаться с сервером."_s;

// The account's actions are done only on status 200; a refusal without a known code is told with the status.
const StatusWording &avatarWording()
{
    // Built at the first call and kept, so the returned reference stays valid. A refusal coded
    // too_large gets its own sentence; an unlisted code under status 500 gets the general one with
    // 500 in place of %1.
    static const StatusWording wording{
        {
            {u"bad_format"_s, u"Подойдёт только картинка: JPG, PNG, WEBP или GIF."_s},
            {u"too_large"_s, u"Файл больше 8 МБ. Возьмите фото полегче."_s},
            {u"not_own_avatar"_s, u"Менять можно только своё фото."_s},
            {u"no_user"_s, u"Пользователь не найден."_s},
            {u"empty_file"_s, u"Файл пустой."_s},
            {u"disk_write_failed"_s, u"Сервер не смог сохранить файл."_s},
        },
        u"Не удалось загрузить фото (код %1)."_s,
        kNoServer,
    };
    return wording;
}

const StatusWording &passwordWording()
{
    static const StatusWording wording{
        {
            {u"wrong_old"_s, u"Текущий пароль неверный."_s},
            {u"too_short"_s, u"Новый пароль слишком короткий (минимум 3 символа)."_s},
            {u"no_user"_s, u"Пользователь не найден."_s},
            {u"no_email"_s, u"Не указан email."_s},
        },
        u"Не удалось сменить пароль (код %1)."_s,
        kNoServer,
    };
    return wording;
}

} // namespace

// The texts are taken by value because the coroutine still uses the e-mail after waiting for the
// reply. The flight is a reference and must outlive that wait.
QCoro::Task<Api::Result<>> uploadAvatar(Api::Flight &flight, QString email, QString fileName,
                                        QByteArray bytes)
{
    const Api::JsonBody body{{u"actorEmail"_s, email},
                             {u"email"_s, email},
                             {u"fileName"_s, fileName},
                             {u"base64"_s, QString::fromLatin1(bytes.toBase64())}};
    bytes = {}; // the base64 copy is in the body; the raw bytes need not live through the upload
    Api::ActionRequest request = Api::ActionRequest::post(u"/user/avatar"_s, body, kUploadTimeout);
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return readStatusWorded(reply, avatarWording()).map([&](const QJsonObject &answer) {
        // A version that is missing or not a whole number counts as 0: the upload still succeeds,
        // but avatarVersions keeps its former entry.
        const qint64 version = Api::asWhole(answer.value(u"ver")).value_or(0);
        if (version > 0)
            avatarVersions.insert(emailKey(email), version);
    });
}

QCoro::Task<Api::Result<>> deleteAvatar(Api::Flight &flight, QString email)
{
    const Api::JsonBody body{{u"actorEmail"_s, email}, {u"email"_s, email}};
    Api::ActionRequest request = Api::ActionRequest::post(u"/user/avatar/delete"_s, body, kActionTimeout);
    const Api::Reply reply = co_await flight.send(std::move(request));
    // Every failure of the removal is told in one sentence.
    const QString failed = u"Не удалось удалить фото."_s;
    // With no codes listed, each refusal falls to the general sentence, which has no %1 and so
    // shows no status.
    co_return readStatusWorded(reply, {{}, failed, failed}).map([&](const QJsonObject &) {
        avatarVersions.remove(emailKey(email));
    });
}

Api::DoneLook avatarShows(QString email, bool present, qint64 before)
{
    // The captures live in the returned function object, so it must stay alive until the task it
    // started has finished.
    return [email, present, before]() -> QCoro::Task<Api::Result<bool>> {
        const Api::Reply reply = co_await Api::get(u"/user/avatars"_s, kVersionsTimeout);
        co_return Api::readObject(reply, Api::kStatus200).map([&](const QJsonObject &read) {
            const QJsonObject versions = read.value(u"versions").toObject();
            qint64 version = 0;
            for (auto it = versions.begin(); it != versions.end(); ++it) {
                // Both sides are brought to the key form, so letter case and outer spaces do not
                // hide a match.
                if (emailKey(it.key()) == emailKey(email))
                    version = Api::asWhole(it.value()).value_or(0);
            }
            if (!present)
                return version <= 0;
            // With `before` 5, a read version 7 confirms the upload and is stored; 5 is still the
            // old picture and 0 is no picture, so both answer false.
            if (version > 0 && version != before)
                avatarVersions.insert(emailKey(email), version);
            return version > 0 && version != before;
        });
    };
}

QCoro::Task<Api::Result<>> changePassword(Api::Flight &flight, QString email, QString oldPassword,
                                          QString newPassword)
{
    const Api::JsonBody body{
        {u"email"_s, email}, {u"oldPassword"_s, oldPassword}, {u"newPassword"_s, newPassword}};
    Api::ActionRequest request =
        Api::ActionRequest::post(u"/account/change-password"_s, body, kActionTimeout);
    const Api::Reply reply = co_await flight.send(std::move(request));
    // The body of a good answer is dropped, as success alone matters. For a failure only the words
    // may be replaced: without that, an unreadable body under status 200 would be told as a change
    // failed with code 200.
    co_return readStatusWorded(reply, passwordWording())
        .map([](const QJsonObject &) {})
        .map_error([&](Api::Failure failure) {
            // An accepted status whose body does not read refused nothing: a code would say nothing either.
            if (failure.kind == Api::FailureKind::Unreadable && reply.status == 200)
                failure.words = u"Не удалось сменить пароль. "_s + QString::fromUtf8(Api::kUnreadable);
            return failure;
        });
}

} // namespace ApiClient
