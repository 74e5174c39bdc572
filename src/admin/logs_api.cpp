#include "admin/logs_api.h"

#include "core/net/action_result.h"
#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {
constexpr qint64 kNskOffsetMs = 7LL * 3600 * 1000;
constexpr qint64 kDayMs = 86'400'000;
} // namespace

LogEntry LogEntry::fromJson(const QJsonObject &object)
{
    LogEntry entry;
    entry.id = Api::asInt(object.value(u"id"));
    entry.at = Api::asInt(object.value(u"at"));
    entry.actorEmail = Api::asText(object.value(u"actorEmail"));
    entry.actorName = Api::asText(object.value(u"actorName"));
    entry.method = Api::asText(object.value(u"method"));
    entry.path = Api::asText(object.value(u"path"));
    entry.action = Api::asText(object.value(u"action"));
    entry.details = Api::asText(object.value(u"details"));
    entry.status = Api::asInt32(object.value(u"status"));
    return entry;
}

std::pair<qint64, qint64> nskDayBounds(const QDate &day)
{
    const qint64 first = QDateTime(day, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() - kNskOffsetMs;
    return {first, first + kDayMs - 1};
}

QDateTime nskTime(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).addMSecs(kNskOffsetMs);
}

namespace ApiClient {
namespace {
constexpr auto kActorsTimeout = std::chrono::seconds(20);
constexpr auto kLogsTimeout = std::chrono::seconds(25);
} // namespace

QCoro::Task<QList<LogActor>> logActors(QString email)
{
    Api::QueryItems query;
    query.append({u"viewer"_s, email});
    const QString path = Api::withQuery(u"/logs/actors"_s, query);
    const Api::Reply reply = co_await Api::get(path, kActorsTimeout);
    const auto answer = reply.completed ? reply.object() : std::nullopt;
    QList<LogActor> actors;
    if (!Api::readVerdict(answer).ok)
        co_return actors;
    const QJsonArray list = answer->value(u"actors").toArray();
    actors.reserve(list.size());
    for (const QJsonValue &value : list) {
        const QJsonObject object = value.toObject();
        actors.append(LogActor{Api::asInt32(object.value(u"count")), Api::asText(object.value(u"email")),
                               Api::asText(object.value(u"name"))});
    }
    co_return actors;
}

QCoro::Task<LogsPage> logs(QString actor, qint64 from, int offset, QString q, qint64 to, QString viewer)
{
    Api::QueryItems query;
    query.append({u"viewer"_s, viewer});
    if (!actor.isEmpty())
        query.append({u"actor"_s, actor});
    if (!q.isEmpty())
        query.append({u"q"_s, q});
    if (from > 0)
        query.append({u"from"_s, QString::number(from)});
    if (to > 0)
        query.append({u"to"_s, QString::number(to)});
    query.append({u"limit"_s, QString::number(kLogsPage)});
    query.append({u"offset"_s, QString::number(offset)});
    const QString path = Api::withQuery(u"/logs"_s, query);
    const Api::Reply reply = co_await Api::get(path, kLogsTimeout);
    const auto answer = reply.object();
    static const ErrorMessages messages{{u"no_permission"_s, u"Нет права на просмотр журнала."_s}};
    const ActionResult result = ActionResult::from(answer, messages, u"Не удалось загрузить журнал."_s);
    if (!result.ok)
        co_return LogsPage{result.error, {}, 0};
    LogsPage page;
    const QJsonArray list = answer->value(u"logs").toArray();
    page.list.reserve(list.size());
    for (const QJsonValue &value : list)
        page.list.append(LogEntry::fromJson(value.toObject()));
    page.total = Api::asInt32(answer->value(u"total"));
    co_return page;
}

} // namespace ApiClient
