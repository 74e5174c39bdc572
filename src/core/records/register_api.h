#pragma once

#include "core/net/action_result.h"

#include <QString>

#include <QCoro/QCoroTask>

// The outcome of registering a user: the display name the server formed, or the Russian sentence of the
// failure.
struct RegisterResult : ActionResult
{
    QString name;
};

namespace ApiClient {

// The address shown as the expected form of an e-mail, here and on the registration screen.
inline constexpr auto kSampleEmail = "ivan@zavod.ru";

// POST /admin/user/register. Never fails by raising: every failure is a result with its sentence.
QCoro::Task<RegisterResult> registerUser(QString actorEmail, QString email, QString first, QString last,
                                         QString password);

} // namespace ApiClient
