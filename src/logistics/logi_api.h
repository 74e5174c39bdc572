#pragma once

#include "core/net/action.h"
#include "core/net/result.h"
#include "logistics/logi_records.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

// The fields of a created or edited request, in the order they travel.
using LogiFields = QList<std::pair<QString, QJsonValue>>;

// The logistics and map-data operations of the server. Each names the actor first, waits at most 25 s,
// never retries and never throws; the HTTP status is not looked at. Accepted only for `ok` the JSON value
// true; a failure's words are a ready Russian sentence. Those that change data are sent by the flight they
// are given.
namespace LogiApi {

QCoro::Task<Api::Result<LogiDay>> day(QString actor, QString date);
QCoro::Task<Api::Result<LogiTaskInfo>> byTask(QString actor, qint64 taskId);
// The new request's id.
QCoro::Task<Api::Result<qint64>> create(Api::Flight &flight, QString actor, LogiFields fields);
QCoro::Task<Api::Result<>> update(Api::Flight &flight, QString actor, qint64 id, LogiFields fields);
QCoro::Task<Api::Result<>> cancel(Api::Flight &flight, QString actor, qint64 id);
QCoro::Task<Api::Result<>> saveRoute(Api::Flight &flight, QString actor, QString date, QList<qint64> ids);
QCoro::Task<Api::Result<>> done(Api::Flight &flight, QString actor, qint64 id, bool done);
QCoro::Task<Api::Result<>> setPoint(Api::Flight &flight, QString actor, qint64 id, double lat, double lon);
QCoro::Task<Api::Result<>> setBase(Api::Flight &flight, QString actor, double lat, double lon);
// The road through the points: the server stores nothing for it, so a plan without an answer is never
// settled; its flight only keeps the same plan from being asked twice at once.
QCoro::Task<Api::Result<LogiPlan>> plan(Api::Flight &flight, QString actor, QList<LogiPoint> points,
                                        bool optimize);
QCoro::Task<Api::Result<QList<GeoHit>>> suggest(QString actor, QString q);

// The address of one map tile for the logged-in user.
QString tileUrl(int zoom, int column, int row);

// The day of a /logistics/list answer; nothing when its pool or route is not a list or its base not an
// object.
std::optional<LogiDay> readDay(const QJsonObject &answer);

// The sentence for a server error code.
QString errorText(const QString &code);

} // namespace LogiApi
