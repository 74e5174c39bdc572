#include "core/realtime/notification_api.h"

#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"
#include "core/records/record_list.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {
constexpr auto kListTimeout = std::chrono::seconds(20);
constexpr auto kCountTimeout = std::chrono::seconds(15);
constexpr auto kMarkTimeout = std::chrono::seconds(15);
} // namespace

AppNotification AppNotification::fromJson(const QJsonObject &json)
{
    AppNotification item;
    item.id = Api::asInt(json.value(u"id"));
    item.taskId = Api::asInt(json.value(u"taskId"));
    item.title = Api::asText(json.value(u"title"));
    item.body = Api::asText(json.value(u"body"));
    item.route = Api::asText(json.value(u"route"));
    item.isRead = Api::asFlag(json.value(u"isRead"));
    item.createdAt = Api::asInt(json.value(u"createdAt"));
    return item;
}

QCoro::Task<NotificationsResult> ApiClient::fetchNotifications(QString email, int limit)
{
    const Api::Reply reply = co_await Api::get(u"/notifications?email="_s + Api::uriComponent(email) +
                                                   u"&limit="_s + QString::number(limit),
                                               kListTimeout);
    const auto answer = reply.object200();
    // A malformed list fails the answer whole: a half-read list would show blank tiles.
    auto items = acceptedRecords<AppNotification>(answer, u"items");
    if (!items)
        co_return NotificationsResult{};
    NotificationsResult result;
    result.items = std::move(*items);
    result.unread = Api::asInt32(answer->value(u"unread"));
    co_return result;
}

QCoro::Task<std::optional<int>> ApiClient::fetchNotifUnreadCount(QString email)
{
    const Api::Reply reply =
        co_await Api::get(u"/notifications/count?email="_s + Api::uriComponent(email), kCountTimeout);
    const auto answer = reply.object200();
    if (!answer)
        co_return std::nullopt;
    co_return Api::asInt32(answer->value(u"unread"));
}

QCoro::Task<std::optional<int>> ApiClient::markNotificationRead(QString email, qint64 id, qint64 taskId)
{
    Api::JsonBody body{{u"actorEmail"_s, email}};
    body.addIf(id > 0, u"id"_s, id).addIf(taskId > 0, u"taskId"_s, taskId);
    const Api::Reply reply = co_await Api::post(u"/notifications/read"_s, body, kMarkTimeout);
    const auto answer = reply.object200();
    if (!Api::readVerdict(answer).ok)
        co_return std::nullopt;
    co_return Api::asInt32(answer->value(u"unread"));
}

QCoro::Task<bool> ApiClient::markAllNotificationsRead(QString email)
{
    const Api::JsonBody body{{u"actorEmail"_s, email}};
    const Api::Reply reply = co_await Api::post(u"/notifications/read-all"_s, body, kMarkTimeout);
    const auto answer = reply.object200();
    co_return Api::readVerdict(answer).ok;
}

QCoro::Task<std::optional<int>> ApiClient::markChosenRead(QString email, AppNotification item)
{
    const bool byTask = item.taskId >= 1;
    const qint64 id = byTask ? 0 : item.id;
    const qint64 taskId = byTask ? item.taskId : 0;
    const std::optional<int> unread = co_await markNotificationRead(email, id, taskId);
    co_return unread;
}
