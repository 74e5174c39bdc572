#pragma once

#include "core/net/api_json.h"

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

namespace NameApi {

// The one sender of the name and account actions: POST of the body as JSON, 20 s. Status 403 answers
// {ok: false, error: "no_permission"} unread; any other status the answer object as it came; a lost
// connection, the time-out or a body that is no JSON object {ok: false, error: <what went wrong>}.
QCoro::Task<QJsonObject> _post(QString path, Api::JsonBody body);

} // namespace NameApi
