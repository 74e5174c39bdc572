#include "core/session/user_admin_api.h"

#include "core/session/name_answer.h"

using namespace Qt::StringLiterals;

namespace NameApi {
namespace {

const Api::ReadRule kNameRule =
    actionRule(u"Не удалось сохранить имя."_s,
               {{u"no_permission"_s, u"Менять чужие имена может только супер-администратор."_s}});
const Api::ReadRule kPasswordRule =
    actionRule(u"Не удалось установить пароль."_s,
               {{u"no_permission"_s, u"Задать пароль может только супер-администратор."_s},
                {u"too_short"_s, u"Пароль не короче 3 знаков."_s},
                {u"user_deleted"_s, u"Пользователь удалён."_s}});
const Api::ReadRule kDeleteRule =
    actionRule(u"Не удалось удалить пользователя."_s,
               {{u"no_permission"_s, u"Удалить пользователя может только супер-администратор."_s},
                {u"self_delete"_s, u"Себя удалить нельзя."_s},
                {u"super_delete"_s, u"Супер-администратора удалить нельзя."_s}});

} // namespace

QCoro::Task<Api::Result<>> setFor(Api::Flight &flight, QString actorEmail, QString email, QString first,
                                  QString last)
{
    Api::JsonBody body;
    body.add(u"actorEmail"_s, actorEmail).add(u"email"_s, email).add(u"first"_s, first).add(u"last"_s, last);
    Api::ActionRequest request = Api::ActionRequest::post(u"/admin/user/name"_s, body, kTimeout);
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readAction(reply, kNameRule);
}

QCoro::Task<Api::Result<>> setPasswordFor(Api::Flight &flight, QString actorEmail, QString targetEmail,
                                          QString newPassword)
{
    Api::JsonBody body;
    body.add(u"actorEmail"_s, actorEmail)
        .add(u"targetEmail"_s, targetEmail)
        .add(u"newPassword"_s, newPassword);
    const Api::Reply reply =
        co_await flight.send(Api::ActionRequest::post(u"/account/set-password"_s, body, kTimeout));
    co_return Api::readAction(reply, kPasswordRule);
}

QCoro::Task<Api::Result<>> deleteUser(Api::Flight &flight, QString actorEmail, QString email)
{
    Api::JsonBody body;
    body.add(u"actorEmail"_s, actorEmail).add(u"email"_s, email);
    Api::ActionRequest request = Api::ActionRequest::post(u"/admin/user/delete"_s, body, kTimeout);
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readAction(reply, kDeleteRule);
}

} // namespace NameApi
