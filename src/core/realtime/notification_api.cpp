/*
 * Fetches notifications and their unread count and marks them as read, turning each server answer
 * into a typed result or an error. The fetches use Api::get, while the marks are posted through
 * the flight the caller passes in. markChosenRead() and chosenReadKey() both choose their ids
 * through chosenMark(), so a request and its key name the same target.
 */
#include "core/realtime/notification_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"
#include "core/records/record_id.h"
#include "core/records/record_list.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace {
constexpr auto kListTimeout = std::chrono::seconds(20);
constexpr auto kCountTimeout = std::chrono::seconds(15);
constexpr auto kMarkTimeout = std::chrono::seconds(15);
// Every answer is read on status 200 alone; the count's answer may leave out `ok`, the others must say it.
const Api::ReadRule &kMarkRule = Api::kOkStatus200;
const Api::ReadRule &kCountRule = Api::kStatus200;
} // namespace

AppNotification AppNotification::fromJson(const QJsonObject &json)
{
    AppNotification item;
    item.id = readId(json.value(u"id"));
    item.taskId = readId(json.value(u"taskId"));
    item.title = Api::asText(json.value(u"title"));
    item.body = Api::asText(json.value(u"body"));
    item.route = Api::asText(json.value(u"route"));
    item.isRead = Api::asFlag(json.value(u"isRead"));
    item.createdAt = Api::asInt(json.value(u"createdAt"));
    return item;
}

// The email is taken by value because the coroutine can outlive the caller's string while it is
// suspended.
QCoro::Task<Api::Result<LatestNotifications>> ApiClient::fetchNotifications(QString email, int limit)
{
    const Api::Reply reply = co_await Api::get(u"/notifications?email="_s + Api::uriComponent(email) +
                                                   u"&limit="_s + QString::number(limit),
                                               kListTimeout);
    // A malformed list fails the answer whole: a half-read list would show blank tiles.
    co_return Api::readObject(reply, kMarkRule).and_then([&](const QJsonObject &answer) {
        // Reading the items can fail in its own right, hence and_then outside; pairing them with
        // the count cannot, hence map inside.
        return recordsIn<AppNotification>(answer, u"items", reply, kMarkRule)
            .map([&](QList<AppNotification> items) {
                return LatestNotifications{std::move(items), Api::asInt32(answer.value(u"unread"))};
            });
    });
}

QCoro::Task<Api::Result<int>> ApiClient::fetchNotifUnreadCount(QString email)
{
    const Api::Reply reply =
        co_await Api::get(u"/notifications/count?email="_s + Api::uriComponent(email), kCountTimeout);
    co_return Api::readObject(reply, kCountRule).map([](const QJsonObject &answer) {
        return Api::asInt32(answer.value(u"unread"));
    });
}

// Gives back the unread count from the server's answer. An id or task id of zero or less is left
// out of the body: id 0 with task 42 sends the email and taskId alone.
QCoro::Task<Api::Result<int>> ApiClient::markNotificationRead(Api::Flight &flight, QString email, qint64 id,
                                                              qint64 taskId)
{
    Api::JsonBody body{{u"actorEmail"_s, email}};
    body.addIf(id > 0, u"id"_s, id).addIf(taskId > 0, u"taskId"_s, taskId);
    Api::ActionRequest request = Api::ActionRequest::post(u"/notifications/read"_s, body, kMarkTimeout);
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readObject(reply, kMarkRule).map([](const QJsonObject &answer) {
        return Api::asInt32(answer.value(u"unread"));
    });
}

// Both numbers go into the key in a fixed order, so notification 7 ("7 0") and task 7 ("0 7") stay
// apart.
Api::ActionKey ApiClient::readMarkKey(qint64 id, qint64 taskId)
{
    return {u"notif.read"_s, u"%1 %2"_s.arg(id).arg(taskId)};
}

// Unlike the single mark, this reports success or failure without a count.
QCoro::Task<Api::Result<>> ApiClient::markAllNotificationsRead(Api::Flight &flight, QString email)
{
    const Api::JsonBody body{{u"actorEmail"_s, email}};
    Api::ActionRequest request = Api::ActionRequest::post(u"/notifications/read-all"_s, body, kMarkTimeout);
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readAction(reply, kMarkRule);
}

namespace {

// By its task id alone when it has one, otherwise by its own id alone: {id, task id}.
std::pair<qint64, qint64> chosenMark(const AppNotification &item)
{
    // Id 7 with task 42 gives {0, 42}; id 7 with no task gives {7, 0}. The zero keeps the unused
    // field out of the request.
    const bool byTask = item.taskId >= 1;
    return {byTask ? 0 : item.id, byTask ? item.taskId : 0};
}

} // namespace

// The item is a copy, so it stays valid if the caller's list changes while the request is out.
QCoro::Task<Api::Result<int>> ApiClient::markChosenRead(Api::Flight &flight, QString email,
                                                        AppNotification item)
{
    const auto [id, taskId] = chosenMark(item);
    co_return co_await markNotificationRead(flight, email, id, taskId);
}

// Notifications of one task share a key whatever their own ids: ids 7 and 8 with task 42 both give
// "0 42".
Api::ActionKey ApiClient::chosenReadKey(const AppNotification &item)
{
    const auto [id, taskId] = chosenMark(item);
    return readMarkKey(id, taskId);
}
