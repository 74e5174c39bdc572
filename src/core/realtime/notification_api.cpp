#include "core/realtime/notification_api.h"

#include "core/net/api_base.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {
constexpr auto kListTimeout = std::chrono::seconds(20);
constexpr auto kCountTimeout = std::chrono::seconds(15);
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
    if (!answer || !Api::asFlag(answer->value(u"ok")))
        co_return NotificationsResult{};
    NotificationsResult result;
    for (const QJsonValue &item : answer->value(u"items").toArray())
        result.items.append(AppNotification::fromJson(item.toObject()));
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
