#pragma once

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

namespace NameApi {

// GET /me/name: the answer object unchanged ({ok, displayName, first, last}); any failure gives
// {ok: false, error: <what went wrong>}.
QCoro::Task<QJsonObject> mine(QString email);
// POST /me/name {actorEmail, first, last} through _post: the answer object ({ok, displayName} on success).
QCoro::Task<QJsonObject> setMine(QString email, QString first, QString last);

} // namespace NameApi
