/*
 * Builds the journal's two GET requests and turns their answers into typed results, and holds the
 * UTC+7 day arithmetic. Each request collects query items, awaits the reply under its own timeout
 * and reads it by the shared kLogsRule, so a failure reaches the caller as an error with words.
 * JSON objects become entries through the fromJson functions.
 */
#include "admin/logs_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/net/reply_failure.h"
#include "core/records/record_id.h"
#include "core/records/record_list.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {
// A fixed shift with no daylight saving, so a day here is exactly kDayMs long; nskDayBounds relies
// on that.
constexpr qint64 kNskOffsetMs = 7LL * 3600 * 1000;
constexpr qint64 kDayMs = 86'400'000;
} // namespace

LogEntry LogEntry::fromJson(const QJsonObject &object)
{
    LogEntry entry;
    entry.id = readId(object.value(u"id"));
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

LogActor LogActor::fromJson(const QJsonObject &object)
{
    // Filled by position: the order must stay that of LogActor's fields. Two swapped strings would
    // still compile.
    return {Api::asInt32(object.value(u"count")), Api::asText(object.value(u"email")),
            Api::asText(object.value(u"name"))};
}

std::pair<qint64, qint64> nskDayBounds(const QDate &day)
{
    // Midnight is taken in UTC, so the machine's zone plays no part. For 2 January 1970 it is
    // 86,400,000; less 25,200,000 that gives 61,200,000 as the first millisecond and 147,599,999
    // as the last.
    const qint64 first = QDateTime(day, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() - kNskOffsetMs;
    return {first, first + kDayMs - 1};
}

QDateTime nskTime(qint64 ms)
{
    // The result is for display: its epoch value is 7 hours ahead of ms.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).addMSecs(kNskOffsetMs);
}

namespace ApiClient {
namespace {
constexpr auto kActorsTimeout = std::chrono::seconds(20);
constexpr auto kLogsTimeout = std::chrono::seconds(25);
// The journal's answers are read whatever their status; no answer is told as no connection.
const Api::ReadRule kLogsRule{.refusal =
                                  Api::wordedBy({{u"no_permission"_s, u"Нет права на просмотр журнала."_s}},
                                                u"Не удалось загрузить журнал."_s),
                              .failure = Api::noAnswerText};
} // namespace

QCoro::Task<Api::Result<QList<LogActor>>> logActors(QString email)
{
    Api::QueryItems query;
    query.append({u"viewer"_s, email});
    const QString path = Api::withQuery(u"/logs/actors"_s, query);
    const Api::Reply reply = co_await Api::get(path, kActorsTimeout);
    co_return readList<LogActor>(reply, u"actors", kLogsRule);
}

QCoro::Task<Api::Result<LogsPage>> logs(QString actor, qint64 from, int offset, QString q, qint64 to,
                                        QString viewer)
{
    Api::QueryItems query;
    query.append({u"viewer"_s, viewer});
    if (!actor.isEmpty())
        query.append({u"actor"_s, actor});
    if (!q.isEmpty())
        query.append({u"q"_s, q});
    // The screen passes 0 for both bounds when no day is chosen.
    if (from > 0)
        query.append({u"from"_s, QString::number(from)});
    if (to > 0)
        query.append({u"to"_s, QString::number(to)});
    query.append({u"limit"_s, QString::number(kLogsPage)});
    query.append({u"offset"_s, QString::number(offset)});
    const QString path = Api::withQuery(u"/logs"_s, query);
    const Api::Reply reply = co_await Api::get(path, kLogsTimeout);
    // The lambda runs before co_return finishes, so its reference to reply holds.
    co_return Api::readObject(reply, kLogsRule)
        .and_then([&](const QJsonObject &answer) -> Api::Result<LogsPage> {
            const QJsonValue logs = answer.value(u"logs");
            // A missing or null list is an empty page. Another type is an unreadable answer, which
            // toArray() would otherwise turn into an empty journal.
            if (!logs.isArray() && !logs.isNull() && !logs.isUndefined())
                return Api::fail(Api::unreadable(reply, kLogsRule));
            LogsPage page;
            const QJsonArray list = logs.toArray();
            page.list.reserve(list.size());
            // An entry that is not an object keeps its place as a blank line.
            for (const QJsonValue &value : list)
                page.list.append(LogEntry::fromJson(value.toObject()));
            page.list = shownOnce(std::move(page.list));
            // The count of all matches, not of this page; the screen compares it with the entries
            // held.
            page.total = Api::asInt32(answer.value(u"total"));
            return page;
        });
}

} // namespace ApiClient
