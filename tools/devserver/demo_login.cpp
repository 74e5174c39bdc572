/*
 * Signs demo accounts in and lets them read and change their own name and password. The handlers
 * are plain functions with no state of their own: each finds the account through
 * Demo::findAccount, and changes are written through the returned pointer into the fields that
 * login and ownName read. A refusal carries an HTTP status and a short code.
 */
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
    // An unknown login, an account without a password and a wrong password get one and the same
    // answer; not_allowed is told after a correct password.
    const Demo::Account *user = Demo::findAccount(login);
    if (!user || user->password.isEmpty() || password != user->password)
        return fail(u"invalid_credentials"_s, 401);
    if (!user->allowed)
        return fail(u"not_allowed"_s, 403);
    QJsonObject answer{{u"ok"_s, true}, {u"userId"_s, user->id}, {u"superAdmin"_s, user->superAdmin}};
    // A right the account lacks goes out as false instead of being left out, so the client finds a
    // value for each key.
    for (const QString &right : Demo::rightKeys())
        answer.insert(right, user->rights.contains(right));
    return LocalServer::Answer::json(answer);
}

LocalServer::Answer ownName(const LocalServer::Request &request)
{
    const Demo::Account *user = Demo::findAccount(request.queryValue(u"actor"_s));
    if (!user)
        return fail(u"not_found"_s, 404);
    // Trimming removes the space that join leaves when one part is empty; with both empty,
    // realName stands in.
    const QString name = QStringList{user->firstName, user->lastName}.join(u' ').trimmed();
    return LocalServer::Answer::json(QJsonObject{{u"ok"_s, true},
                                                 {u"displayName"_s, name.isEmpty() ? user->realName : name},
                                                 {u"first"_s, user->firstName},
                                                 {u"last"_s, user->lastName}});
}

LocalServer::Answer setOwnName(const LocalServer::Request &request)
{
    const QJsonObject body = request.json();
    Demo::Account *user = Demo::findAccount(body.value(u"actorEmail").toString());
    if (!user)
        return fail(u"no_user"_s, 404);
    // A missing field reads as an empty string and clears that part of the name.
    user->firstName = body.value(u"first").toString().trimmed();
    user->lastName = body.value(u"last").toString().trimmed();
    const QString name = QStringList{user->firstName, user->lastName}.join(u' ').trimmed();
    return LocalServer::Answer::json(
        QJsonObject{{u"ok"_s, true}, {u"displayName"_s, name.isEmpty() ? user->realName : name}});
}

LocalServer::Answer changeOwnPassword(const LocalServer::Request &request)
{
    const QJsonObject body = request.json();
    const QString email = body.value(u"email").toString().trimmed();
    if (email.isEmpty())
        return fail(u"no_email"_s, 400);
    Demo::Account *user = Demo::findAccount(email);
    if (!user)
        return fail(u"no_user"_s, 404);
    if (body.value(u"oldPassword").toString() != user->password)
        return fail(u"wrong_old"_s, 403);
    // The new password is not trimmed, so spaces count towards its length: "ab" is refused, "abc"
    // is accepted.
    const QString next = body.value(u"newPassword").toString();
    if (next.size() < 3)
        return fail(u"too_short"_s, 400);
    user->password = next;
    return LocalServer::Answer::json(QJsonObject{{u"ok"_s, true}});
}

} // namespace

// The login and the own name; avatars and presence are the home panel's demo.
void Demo::installLogin(LocalServer &server)
{
    server.on("POST", u"/login"_s, login);
    server.on("GET", u"/me/name"_s, ownName);
    server.on("POST", u"/me/name"_s, setOwnName);
    server.on("POST", u"/account/change-password"_s, changeOwnPassword);
}
