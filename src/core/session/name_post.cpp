/*
 * Posts a name or account action and answers with a JSON object in failure too.
 */
#include "core/session/name_post.h"

#include "core/net/answer_object.h"
#include "core/net/reply_failure.h"

using namespace Qt::StringLiterals;

namespace NameApi {
namespace {

QString failureCode(const Api::Reply &reply)
{
    // A completed exchange gets here for its body; otherwise the transport's own error is the
    // code.
    return reply.completed ? QString::fromUtf8(Api::kMalformed) : reply.transportError;
}

} // namespace

QCoro::Task<QJsonObject> _post(QString path, Api::JsonBody body)
{
    const Api::Reply reply = co_await Api::post(path, body, std::chrono::seconds(20));
    // Checked before the body is read.
    if (reply.completed && reply.status == 403)
        co_return Api::refusalObject(u"no_permission"_s);
    co_return Api::answerObject(reply, failureCode).object;
}

} // namespace NameApi
