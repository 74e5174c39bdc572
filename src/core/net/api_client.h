#pragma once

#include "core/records/right_keys.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The rights the login answer grants: the 51 flags and the super-administrator mark. Each is true only when
// the server sent the JSON literal true under its key.
struct LoginRights : RightFlags
{
    bool superAdmin = false;
};

// The outcome of a login. Built only by its two named constructors.
struct LoginResult : LoginRights
{
    bool ok = false;
    std::optional<QString> userId;       // "" when the answer had none; absent in an error result
    std::optional<QString> errorMessage; // the Russian message of an error result; absent on success

    static LoginResult success(const QString &userId, const LoginRights &rights);
    static LoginResult error(const QString &message);

private:
    LoginResult() = default;
};

namespace ApiClient {

// POST /login with the login (trimmed by the caller) and the password as typed. Never fails by raising: every
// failure is an error result with a Russian message.
QCoro::Task<LoginResult> login(QString login, QString password);

} // namespace ApiClient
