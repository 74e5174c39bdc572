#pragma once

#include "core/net/action.h"
#include "core/net/result.h"
#include "core/records/app_user.h"

#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// The access screen's reads and writes of users' rights.
namespace ApiClient {

// POST /access/users: every user in the server's order. Fails for a status other than 200, "ok" not true,
// an answer that is no object, a "users" that is no array or holds anything but objects; the screen shows
// one text for all of them.
QCoro::Task<Api::Result<QList<AppUser>>> fetchAccessUsers(QString actorEmail);

// POST /access/set: one right (or "allowed") of one user, decided by the answer object whatever the status;
// the screen words a refusal by its code.
QCoro::Task<Api::Result<>> setAccess(Api::Flight &flight, QString actorEmail, QString userId, QString field,
                                     bool value);

// The reads that settle a change of a user sent without an answer: the users' list read again shows the
// right (or "allowed", the login) holding the value, the user with that first and last name, or no user with
// that e-mail.
Api::DoneLook rightHoldsLook(QString actorEmail, QString userId, QString key, bool value);
Api::DoneLook userNamedLook(QString actorEmail, QString userEmail, QString first, QString last);
Api::DoneLook userGoneLook(QString actorEmail, QString userEmail);

} // namespace ApiClient
