#pragma once

#include "core/net/result.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace ApiClient {

// The address shown as the expected form of an e-mail, here and on the registration screen.
inline constexpr auto kSampleEmail = "ivan@zavod.ru";

// POST /admin/user/register: the display name the server formed ("" when it sent none), or the failure
// with its Russian sentence.
QCoro::Task<Api::Result<QString>> registerUser(QString actorEmail, QString email, QString first, QString last,
                                               QString password);

} // namespace ApiClient
