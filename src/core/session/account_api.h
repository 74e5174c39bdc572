#pragma once

#include "core/net/action.h"
#include "core/net/result.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

// The user's own account; every failure carries a sentence ready to show.
namespace ApiClient {

// POST /user/avatar with the picture in base64; a positive `ver` of the answer goes into avatarVersions.
// Key: {"account.avatar", e-mail}.
QCoro::Task<Api::Result<>> uploadAvatar(Api::Flight &flight, QString email, QString fileName,
                                        QByteArray bytes);
// POST /user/avatar/delete; done drops the e-mail from avatarVersions. Key: {"account.avatar-delete",
// e-mail}.
QCoro::Task<Api::Result<>> deleteAvatar(Api::Flight &flight, QString email);
// The read that settles a picture change sent without an answer: the server's picture versions give the
// user one other than `before` (a new picture), or none (removed: `before` is then ignored).
Api::DoneLook avatarShows(QString email, bool present, qint64 before);
// POST /account/change-password with both passwords exactly as typed. No read shows a password: a change
// without an answer is settled unknown. Key: {"account.password", e-mail}.
QCoro::Task<Api::Result<>> changePassword(Api::Flight &flight, QString email, QString oldPassword,
                                          QString newPassword);

} // namespace ApiClient
