/*
 * Sends a super administrator's changes to another user's account: a new name, a new password or a
 * removal. Each action names both the acting and the affected user in its body, waits for the
 * reply through the caller's Flight and reads it with readAction under its own rule. The rules
 * differ only in their sentences, so the actions share one flow.
 */
#include "core/session/user_admin_api.h"

#include "core/session/name_answer.h"

using namespace Qt::StringLiterals;

namespace NameApi {
namespace {

// These sentences stay above the rules: objects at this level are built from top to bottom, and
// the rules take the texts while being built.
const auto kNameFailed = u"Не удалось сохранить имя."_s;
const auto kPasswordFailed = u"Не удалось установить пароль."_s;
const auto kDeleteFailed = u"Не удалось удалить пользователя."_s;

// Each action's words for its refusal codes, its one sentence for any other code and for a failed exchange; a
// 403 refuses as a missing right whatever its body says.
const Api::ReadRule kNameRule{
    .forbiddenIsNoPermission = true,
    .refusal = Api::wordedBy(
        {{u"no_permission"_s, u"Менять чужие имена может только супер-администратор."_s}}, kNameFailed),
    .failure = Api::saying(kNameFailed)};
// A refusal coded too_short gets its own sentence, and an unlisted code gets kPasswordFailed. A
// 403 is told as no_permission, so that entry has to stay in the table.
const Api::ReadRule kPasswordRule{
    .forbiddenIsNoPermission = true,
    .refusal = Api::wordedBy({{u"no_permission"_s, u"Задать пароль может только супер-администратор."_s},
                              {u"too_short"_s, u"Пароль не короче 3 знаков."_s},
                              {u"user_deleted"_s, u"Пользователь удалён."_s}},
                             kPasswordFailed),
    .failure = Api::saying(kPasswordFailed)};
// Two refusals here depend on who is being deleted, not on the actor's rights: the actor's own
// account and a super administrator's.
const Api::ReadRule kDeleteRule{
    .forbiddenIsNoPermission = true,
    .refusal =
        Api::wordedBy({{u"no_permission"_s, u"Удалить пользователя может только супер-администратор."_s},
                       {u"self_delete"_s, u"Себя удалить нельзя."_s},
                       {u"super_delete"_s, u"Супер-администратора удалить нельзя."_s}},
                      kDeleteFailed),
    .failure = Api::saying(kDeleteFailed)};

} // namespace

QCoro::Task<Api::Result<>> setFor(Api::Flight &flight, QString actorEmail, QString email, QString first,
                                  QString last)
{
    // actorEmail is who asks and email is whose name changes; swapping them would aim the change
    // at the administrator.
    Api::JsonBody body;
    body.add(u"actorEmail"_s, actorEmail).add(u"email"_s, email).add(u"first"_s, first).add(u"last"_s, last);
    Api::ActionRequest request = Api::ActionRequest::post(u"/admin/user/name"_s, body, kTimeout);
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readAction(reply, kNameRule);
}

QCoro::Task<Api::Result<>> setPasswordFor(Api::Flight &flight, QString actorEmail, QString targetEmail,
                                          QString newPassword)
{
    // The affected user goes under targetEmail here, while the other two actions call that field
    // email.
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
    // Only success or a worded failure comes back; nothing from the answer's body is passed on.
    co_return Api::readAction(reply, kDeleteRule);
}

} // namespace NameApi
