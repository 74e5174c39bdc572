#pragma once

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

namespace NameApi {

// GET /me/name: the answer object unchanged ({ok, displayName, first, last}); any failure gives
// {ok: false, error: <what went wrong>}.
QCoro::Task<QJsonObject> mine(QString email);

} // namespace NameApi
