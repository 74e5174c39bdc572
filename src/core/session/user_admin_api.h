#pragma once

#include "core/net/answer_verdict.h"

#include <QString>

#include <QCoro/QCoroTask>

// A super administrator's actions on another user's account. Each answers the verdict of NameApi::_post's
// object: ok when done, otherwise the code ("no_permission" for a 403, a failure's own words).
namespace NameApi {

// POST /admin/user/name: the user's first and family name.
QCoro::Task<Api::Verdict> setFor(QString actorEmail, QString email, QString first, QString last);
// POST /account/set-password: a new password for a user who forgot the own one.
QCoro::Task<Api::Verdict> setPasswordFor(QString actorEmail, QString targetEmail, QString newPassword);
// POST /admin/user/delete.
QCoro::Task<Api::Verdict> deleteUser(QString actorEmail, QString email);

} // namespace NameApi
