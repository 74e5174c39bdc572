/*
 * Reports the user as online or offline and reads the unread total. Both reports send the same
 * body through the caller's Flight, while the count is a plain GET. Only the ping and the count
 * hand a result back.
 */
#include "core/session/presence_api.h"

#include "core/net/answer_reader.h"
#include "core/net/api_base.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace ApiClient {
namespace {

constexpr auto kPingTimeout = std::chrono::seconds(12);
constexpr auto kOfflineTimeout = std::chrono::seconds(8);
constexpr auto kUnreadTimeout = std::chrono::seconds(15);
constexpr auto kPlatform = "windows";
// The count is read on status 200 alone; an answer that carries `ok` must say true.
const Api::ReadRule &kCountRule = Api::kStatus200;

Api::JsonBody presenceBody(const QString &email)
{
    return Api::JsonBody{{u"actorEmail"_s, email}, {u"platform"_s, QString::fromLatin1(kPlatform)}};
}

} // namespace

QCoro::Task<Api::Result<QStringList>> presencePing(Api::Flight &flight, QString email)
{
    Api::ActionRequest request =
        Api::ActionRequest::post(u"/presence/ping"_s, presenceBody(email), kPingTimeout);
    const Api::Reply reply = co_await flight.send(std::move(request));
    co_return Api::readObject(reply).and_then([&](const QJsonObject &answer) -> Api::Result<QStringList> {
        const QJsonValue online = answer.value(u"online");
        // An empty array is a good answer meaning nobody is online; a missing or differently typed
        // field is a failure, so the two are not confused.
        if (!online.isArray())
            return Api::fail(Api::unreadable(reply));
        return Api::asTexts(online);
    });
}

QCoro::Task<> presenceOffline(Api::Flight &flight, QString email)
{
    Api::ActionRequest request =
        Api::ActionRequest::post(u"/presence/offline"_s, presenceBody(email), kOfflineTimeout);
    // The reply is dropped unread, so the caller learns only that the exchange has ended.
    co_await flight.send(std::move(request));
}

QCoro::Task<Api::Result<int>> fetchUnreadCount(QString email)
{
    // The e-mail is encoded because it goes into the query text, where a plus sign or an ampersand
    // would change its meaning.
    const Api::Reply reply =
        co_await Api::get(u"/chats/unread?email="_s + Api::uriComponent(email), kUnreadTimeout);
    co_return Api::readObject(reply, kCountRule).map([](const QJsonObject &answer) {
        return Api::asInt32(answer.value(u"totalUnread"));
    });
}

} // namespace ApiClient
