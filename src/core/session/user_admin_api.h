#pragma once

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

// A super administrator's actions on another user's account. Each answers the object of NameApi::_post: "ok"
// true when done, otherwise "error" with a code ("no_permission" for a 403).
namespace NameApi {

// POST /admin/user/name: the user's first and family name.
QCoro::Task<QJsonObject> setFor(QString actorEmail, QString email, QString first, QString last);
// POST /account/set-password: a new password for a user who forgot the own one.
QCoro::Task<QJsonObject> setPasswordFor(QString actorEmail, QString targetEmail, QString newPassword);
// POST /admin/user/delete.
QCoro::Task<QJsonObject> deleteUser(QString actorEmail, QString email);

} // namespace NameApi
