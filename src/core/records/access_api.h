#pragma once

#include "core/net/answer_verdict.h"
#include "core/records/app_user.h"
#include "core/records/list_read.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

// The access screen's reads and writes of users' rights.
namespace ApiClient {

// POST /access/users: every user in the server's order. Failed without words for any failure (a status other
// than 200, "ok" not true, an answer that is no object, a "users" that is no array or holds anything but
// objects): the caller shows one text for all of them.
QCoro::Task<ListRead<AppUser>> fetchAccessUsers(QString actorEmail);

// POST /access/set: one right (or "allowed") of one user. The verdict of the answer object whatever the
// status; unreadable when no object came back (no connection, the time-out, a body that is no JSON object).
QCoro::Task<Api::Verdict> setAccess(QString actorEmail, QString userId, QString field, bool value);

} // namespace ApiClient
