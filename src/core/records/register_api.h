#pragma once

#include "core/net/action.h"
#include "core/net/result.h"

#include <QString>

#include <QCoro/QCoroTask>

namespace ApiClient {

// The address shown as the expected form of an e-mail, here and on the registration screen.
inline constexpr auto kSampleEmail = "ivan@zavod.ru";

// POST /admin/user/register: the display name the server formed ("" when it sent none), or the failure
// with its Russian sentence. Key: {"admin.user.register", the new user's e-mail in lower case}.
QCoro::Task<Api::Result<QString>> registerUser(Api::Flight &flight, QString actorEmail, QString email,
                                               QString first, QString last, QString password);
// The read that settles a registration sent without an answer: the users' list holds the e-mail.
Api::DoneLook userListed(QString actorEmail, QString email);

} // namespace ApiClient
