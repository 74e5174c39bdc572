#pragma once

#include "core/net/api_base.h"

#include <QJsonObject>
#include <QString>

#include <QCoro/QCoroTask>

// The request conventions every HR operation shares, and the Russian texts of the server's refusal codes.
// Nothing here throws: a lost connection, a time-out or an answer that is not a JSON object comes back as an
// object with `ok` false and the failure's own message in `error`, which callers treat like a refusal.
namespace HrApi {

// The message of an answer that is not the JSON the operation expects.
inline constexpr auto kUnreadable = "Сервер прислал ответ, который не удалось прочитать.";

// Base URL + path, then the query in the given order (form-encoded); no "?" for an empty query.
QString _u(const QString &path, const Api::QueryItems &query = {});

// One GET: the status is not examined, the body must be a UTF-8 JSON object.
QCoro::Task<QJsonObject> _get(QString path, Api::QueryItems query);
// The same GET's reply as it came, for a reader of a long list that reads the body itself.
QCoro::Task<Api::Reply> _fetch(QString path, Api::QueryItems query);
// One POST of the body as JSON: the answer object whatever the status, or the failure object.
QCoro::Task<QJsonObject> _post(QString path, Api::JsonBody body);

// The answer object of a finished exchange whatever its status, or the failure object.
QJsonObject answerOf(const Api::Reply &reply);

// The failure object: `ok` false and the message in `error`.
QJsonObject failure(const QString &message);

// `ok` holds the JSON literal true.
bool isOk(const QJsonObject &answer);
// The text form of `error`, or "error" when the answer has none.
QString errorCode(const QJsonObject &answer);

// The sentence for a refusal code; an unknown code is returned as it is, the empty code gives a general one.
QString errorText(const QString &code);

} // namespace HrApi
