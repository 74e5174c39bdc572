#include "demo.h"
#include "demo_users.h"

#include "support/local_server.h"

#include <QJsonObject>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

LocalServer::Answer fail(const QString &code, int status)
{
    return LocalServer::Answer::json(QJsonObject{{u"ok"_s, false}, {u"error"_s, code}}, status);
}

LocalServer::Answer login(const LocalServer::Request &request)
{
    const QJsonObject body = request.json();
    const QString login = body.value(u"login").toString().trimmed();
    const QString password = body.value(u"password").toString();
    if (login.isEmpty() || password.isEmpty())
        return fail(u"empty"_s, 400);
    const Demo::Account *user = Demo::findAccount(login);
    if (!user || user->password.isEmpty() || password != user->password)
        return fail(u"invalid_credentials"_s, 401);
    if (!user->allowed)
        return fail(u"not_allowed"_s, 403);
    QJsonObject answer{{u"ok"_s, true}, {u"userId"_s, user->id}, {u"superAdmin"_s, user->superAdmin}};
    for (const QString &right : Demo::rightKeys())
        answer.insert(right, user->rights.contains(right));
    return LocalServer::Answer::json(answer);
}

LocalServer::Answer ownName(const LocalServer::Request &request)
{
    const Demo::Account *user = Demo::findAccount(request.queryValue(u"actor"_s));
    if (!user)
        return fail(u"not_found"_s, 404);
    const QString name = QStringList{user->firstName, user->lastName}.join(u' ').trimmed();
    return LocalServer::Answer::json(QJsonObject{{u"ok"_s, true},
                                                 {u"displayName"_s, name.isEmpty() ? user->realName : name},
                                                 {u"first"_s, user->firstName},
                                                 {u"last"_s, user->lastName}});
}

} // namespace

// The login and the own name; avatars and presence are the home panel's demo.
void Demo::installLogin(LocalServer &server)
{
    server.on("POST", u"/login"_s, login);
    server.on("GET", u"/me/name"_s, ownName);
}
