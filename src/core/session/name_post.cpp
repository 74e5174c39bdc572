#include "core/session/name_post.h"

#include "core/net/api_base.h"

using namespace Qt::StringLiterals;

namespace NameApi {

QCoro::Task<QJsonObject> _post(QString path, Api::JsonBody body)
{
    const Api::Reply reply = co_await Api::post(path, body, std::chrono::seconds(20));
    if (!reply.completed)
        co_return QJsonObject{{u"ok"_s, false}, {u"error"_s, reply.transportError}};
    if (reply.status == 403)
        co_return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"no_permission"_s}};
    if (const auto object = reply.object())
        co_return *object;
    co_return QJsonObject{{u"ok"_s, false}, {u"error"_s, u"Некорректный ответ сервера."_s}};
}

} // namespace NameApi
