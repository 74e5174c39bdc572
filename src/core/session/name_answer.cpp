#include "core/session/name_answer.h"

using namespace Qt::StringLiterals;

namespace NameApi {

QCoro::Task<Api::Result<QJsonObject>> postAnswer(QString path, Api::JsonBody body, Api::ReadRule rule)
{
    const Api::Reply reply = co_await Api::post(std::move(path), std::move(body), kTimeout);
    if (reply.completed && reply.status == 403) {
        const QJsonObject forbidden{{u"error"_s, u"no_permission"_s}};
        co_return Api::fail(Api::refusal(forbidden, reply.status, rule));
    }
    co_return Api::readObject(reply, rule);
}

} // namespace NameApi
