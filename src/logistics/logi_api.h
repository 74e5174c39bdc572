#pragma once

#include "core/net/action_result.h"
#include "logistics/logi_records.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <optional>
#include <utility>

// Results of the logistics operations: ok only for the JSON value true; error a ready Russian sentence
// ("" when ok); at most one payload, none, 0 or empty on failure.
using LogiResult = ActionResult;
struct LogiDayResult : LogiResult
{
    std::optional<LogiDay> day;
};
struct LogiTaskResult : LogiResult
{
    std::optional<LogiTaskInfo> info;
};
struct LogiCreateResult : LogiResult
{
    qint64 id = 0;
};
struct LogiPlanResult : LogiResult
{
    std::optional<LogiPlan> plan;
};
struct GeoSuggestResult : LogiResult
{
    QList<GeoHit> items;
};

// The fields of a created or edited request, in the order they travel.
using LogiFields = QList<std::pair<QString, QJsonValue>>;

// The logistics and map-data operations of the server. Each names the actor first, waits at most 25 s,
// never retries and never throws; the HTTP status is not looked at.
namespace LogiApi {

QCoro::Task<LogiDayResult> day(QString actor, QString date);
QCoro::Task<LogiTaskResult> byTask(QString actor, qint64 taskId);
QCoro::Task<LogiCreateResult> create(QString actor, LogiFields fields);
QCoro::Task<LogiResult> update(QString actor, qint64 id, LogiFields fields);
QCoro::Task<LogiResult> cancel(QString actor, qint64 id);
QCoro::Task<LogiResult> saveRoute(QString actor, QString date, QList<qint64> ids);
QCoro::Task<LogiResult> done(QString actor, qint64 id, bool done);
QCoro::Task<LogiResult> setPoint(QString actor, qint64 id, double lat, double lon);
QCoro::Task<LogiResult> setBase(QString actor, double lat, double lon);
QCoro::Task<LogiPlanResult> plan(QString actor, QList<LogiPoint> points, bool optimize);
QCoro::Task<GeoSuggestResult> suggest(QString actor, QString q);

// The address of one map tile for the logged-in user.
QString tileUrl(int zoom, int column, int row);

// The day of a /logistics/list answer; nothing when its pool or route is not a list or its base not an
// object.
std::optional<LogiDay> readDay(const QJsonObject &answer);

// The sentence for a server error code.
QString errorText(const QString &code);

} // namespace LogiApi
