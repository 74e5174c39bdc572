#include "core/session/name_api.h"

#include "core/net/answer_verdict.h"
#include "core/net/api_base.h"
#include "core/session/name_post.h"

using namespace Qt::StringLiterals;

namespace NameApi {
namespace {

constexpr auto kNameTimeout = std::chrono::seconds(20);

MyName nameOf(const QJsonObject &answer)
{
    if (!Api::readVerdict(answer).ok)
        return {};
    return {true, Api::asText(answer.value(u"first")), Api::asText(answer.value(u"last")),
            Api::asText(answer.value(u"displayName"))};
}

} // namespace

QCoro::Task<MyName> mine(QString email)
{
    const Api::Reply reply =
        co_await Api::get(u"/me/name?actor="_s + Api::formComponent(email), kNameTimeout);
    co_return nameOf(reply.object().value_or(QJsonObject{}));
}

QCoro::Task<MyName> setMine(QString email, QString first, QString last)
{
    const Api::JsonBody body{{u"actorEmail"_s, email}, {u"first"_s, first}, {u"last"_s, last}};
    const QJsonObject answer = co_await _post(u"/me/name"_s, body);
    co_return nameOf(answer);
}

} // namespace NameApi
