#include "core/session/name_api.h"

#include "core/net/api_base.h"
#include "core/session/name_post.h"

using namespace Qt::StringLiterals;

namespace NameApi {
namespace {
constexpr auto kNameTimeout = std::chrono::seconds(20);
}

QCoro::Task<QJsonObject> mine(QString email)
{
    const Api::Reply reply =
        co_await Api::get(u"/me/name?actor="_s + Api::formComponent(email), kNameTimeout);
    if (!reply.completed)
        co_return QJsonObject{{u"ok"_s, false}, {u"error"_s, reply.transportError}};
    if (const auto object = reply.object())
        co_return *object;
    co_return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"Некорректный ответ сервера."_s}};
}

QCoro::Task<QJsonObject> setMine(QString email, QString first, QString last)
{
    const Api::JsonBody body{{u"actorEmail"_s, email}, {u"first"_s, first}, {u"last"_s, last}};
    co_return co_await _post(u"/me/name"_s, body);
}

} // namespace NameApi
