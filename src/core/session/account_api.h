#pragma once

#include "core/net/action_result.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

namespace ApiClient {

// The answer of an own-account action: success carries an empty text, a failure a sentence ready to show.
using AccountResult = ActionResult;

// POST /user/avatar with the picture in base64; a positive `ver` of the answer goes into avatarVersions.
QCoro::Task<AccountResult> uploadAvatar(QString email, QString fileName, QByteArray bytes);
// POST /user/avatar/delete; yes drops the e-mail from avatarVersions.
QCoro::Task<bool> deleteAvatar(QString email);
// POST /account/change-password with both passwords exactly as typed.
QCoro::Task<AccountResult> changePassword(QString email, QString oldPassword, QString newPassword);

} // namespace ApiClient
