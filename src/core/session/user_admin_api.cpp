#include "core/session/user_admin_api.h"

#include "core/net/answer_object.h"
#include "core/net/reply_failure.h"
#include "core/session/name_answer.h"

using namespace Qt::StringLiterals;

namespace NameApi {
namespace {

// Each action's words for its refusal codes; the words under "" stand for any other code and for a failed
// exchange.
const ErrorMessages kNameTexts{
    {u"no_permission"_s, u"Менять чужие имена может только супер-администратор."_s},
    {QString(), u"Не удалось сохранить имя."_s}};
const ErrorMessages kPasswordTexts{{u"no_permission"_s, u"Задать пароль может только супер-администратор."_s},
                                   {u"too_short"_s, u"Пароль не короче 3 знаков."_s},
                                   {u"user_deleted"_s, u"Пользователь удалён."_s},
                                   {QString(), u"Не удалось установить пароль."_s}};
const ErrorMessages kDeleteTexts{
    {u"no_permission"_s, u"Удалить пользователя может только супер-администратор."_s},
    {u"self_delete"_s, u"Себя удалить нельзя."_s},
    {u"super_delete"_s, u"Супер-администратора удалить нельзя."_s},
    {QString(), u"Не удалось удалить пользователя."_s}};

QString wordsIn(const ErrorMessages &texts, const QString &code)
{
    return texts.value(code, texts.value(QString()));
}

QString nameWords(const QString &code)
{
    return wordsIn(kNameTexts, code);
}

QString passwordWords(const QString &code)
{
    return wordsIn(kPasswordTexts, code);
}

QString deleteWords(const QString &code)
{
    return wordsIn(kDeleteTexts, code);
}

} // namespace

QCoro::Task<ActionResult> setFor(QString actorEmail, QString email, QString first, QString last)
{
    Api::JsonBody body;
    body.add(u"actorEmail"_s, actorEmail).add(u"email"_s, email).add(u"first"_s, first).add(u"last"_s, last);
    const Api::AnswerObject answer =
        co_await Api::postObject(u"/admin/user/name"_s, body, kTimeout, Api::failureText);
    co_return resultOf(answer, nameWords);
}

QCoro::Task<ActionResult> setPasswordFor(QString actorEmail, QString targetEmail, QString newPassword)
{
    Api::JsonBody body;
    body.add(u"actorEmail"_s, actorEmail)
        .add(u"targetEmail"_s, targetEmail)
        .add(u"newPassword"_s, newPassword);
    const Api::AnswerObject answer =
        co_await Api::postObject(u"/account/set-password"_s, body, kTimeout, Api::failureText);
    co_return resultOf(answer, passwordWords);
}

QCoro::Task<ActionResult> deleteUser(QString actorEmail, QString email)
{
    Api::JsonBody body;
    body.add(u"actorEmail"_s, actorEmail).add(u"email"_s, email);
    const Api::AnswerObject answer =
        co_await Api::postObject(u"/admin/user/delete"_s, body, kTimeout, Api::failureText);
    co_return resultOf(answer, deleteWords);
}

} // namespace NameApi
