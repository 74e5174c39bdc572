#include "core/session/presence_api.h"

#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"

#include <QJsonArray>

using namespace Qt::StringLiterals;

namespace ApiClient {
namespace {

constexpr auto kPingTimeout = std::chrono::seconds(12);
constexpr auto kOfflineTimeout = std::chrono::seconds(8);
constexpr auto kUnreadTimeout = std::chrono::seconds(15);
constexpr auto kPlatform = "windows";

Api::JsonBody presenceBody(const QString &email)
{
    return Api::JsonBody{{u"actorEmail"_s, email}, {u"platform"_s, QString::fromLatin1(kPlatform)}};
}

} // namespace

QCoro::Task<std::optional<QStringList>> presencePing(QString email)
{
    const Api::Reply reply = co_await Api::post(u"/presence/ping"_s, presenceBody(email), kPingTimeout);
    const QJsonObject answer = reply.decoded();
    const QJsonValue online = answer.value(u"online");
    if (!reply.completed || !Api::readVerdict(answer).ok || !online.isArray())
        co_return std::nullopt;
    co_return Api::asTexts(online);
}

QCoro::Task<> presenceOffline(QString email)
{
    co_await Api::post(u"/presence/offline"_s, presenceBody(email), kOfflineTimeout);
}

QCoro::Task<std::optional<int>> fetchUnreadCount(QString email)
{
    const Api::Reply reply =
        co_await Api::get(u"/chats/unread?email="_s + Api::uriComponent(email), kUnreadTimeout);
    const auto answer = reply.object200();
    if (!answer)
        co_return std::nullopt;
    co_return Api::asInt32(answer->value(u"totalUnread"));
}

} // namespace ApiClient
