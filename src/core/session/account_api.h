#pragma once

#include "core/net/result.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

// The user's own account; every failure carries a sentence ready to show.
namespace ApiClient {

// POST /user/avatar with the picture in base64; a positive `ver` of the answer goes into avatarVersions.
QCoro::Task<Api::Result<>> uploadAvatar(QString email, QString fileName, QByteArray bytes);
// POST /user/avatar/delete; done drops the e-mail from avatarVersions.
QCoro::Task<Api::Result<>> deleteAvatar(QString email);
// POST /account/change-password with both passwords exactly as typed.
QCoro::Task<Api::Result<>> changePassword(QString email, QString oldPassword, QString newPassword);

} // namespace ApiClient
