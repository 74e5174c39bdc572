#include "core/session/user_admin_api.h"

#include "core/session/name_post.h"

using namespace Qt::StringLiterals;

namespace NameApi {

QCoro::Task<Api::Verdict> setFor(QString actorEmail, QString email, QString first, QString last)
{
    Api::JsonBody body;
    body.add(u"actorEmail"_s, actorEmail).add(u"email"_s, email).add(u"first"_s, first).add(u"last"_s, last);
    const QJsonObject answer = co_await _post(u"/admin/user/name"_s, body);
    co_return Api::readVerdict(answer);
}

QCoro::Task<Api::Verdict> setPasswordFor(QString actorEmail, QString targetEmail, QString newPassword)
{
    Api::JsonBody body;
    body.add(u"actorEmail"_s, actorEmail)
        .add(u"targetEmail"_s, targetEmail)
        .add(u"newPassword"_s, newPassword);
    const QJsonObject answer = co_await _post(u"/account/set-password"_s, body);
    co_return Api::readVerdict(answer);
}

QCoro::Task<Api::Verdict> deleteUser(QString actorEmail, QString email)
{
    Api::JsonBody body;
    body.add(u"actorEmail"_s, actorEmail).add(u"email"_s, email);
    const QJsonObject answer = co_await _post(u"/admin/user/delete"_s, body);
    co_return Api::readVerdict(answer);
}

} // namespace NameApi
