#pragma once

#include "core/net/result.h"
#include "core/records/right_keys.h"

#include <QString>

#include <QCoro/QCoroTask>

// The rights the login answer grants: the 51 flags and the super-administrator mark. Each is true only when
// the server sent the JSON literal true under its key.
struct LoginRights : RightFlags
{
    bool superAdmin = false;
};

// What a login that succeeded grants: the rights and the user's id.
struct LoginGrant : LoginRights
{
    QString userId; // "" when the answer had none
};

namespace ApiClient {

// POST /login with the login (trimmed by the caller) and the password as typed. Never fails by raising: every
// failure carries a Russian message.
QCoro::Task<Api::Result<LoginGrant>> login(QString login, QString password);

} // namespace ApiClient
