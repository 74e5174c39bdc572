#pragma once

#include "core/net/action.h"
#include "core/net/result.h"

#include <QString>

#include <QCoro/QCoroTask>

// A super administrator's actions on another user's account. Each is done, or fails with the refusal's code
// ("no_permission" for a 403) and the words shown for it; a failed exchange is worded as the action's general
// failure.
namespace NameApi {

// POST /admin/user/name: the user's first and family name. Key: {"admin.user.name", the user's e-mail}.
QCoro::Task<Api::Result<>> setFor(Api::Flight &flight, QString actorEmail, QString email, QString first,
                                  QString last);
// POST /account/set-password: a new password for a user who forgot the own one.
QCoro::Task<Api::Result<>> setPasswordFor(Api::Flight &flight, QString actorEmail, QString targetEmail,
                                          QString newPassword);
// POST /admin/user/delete. Key: {"admin.user.delete", the user's e-mail}.
QCoro::Task<Api::Result<>> deleteUser(Api::Flight &flight, QString actorEmail, QString email);

} // namespace NameApi
