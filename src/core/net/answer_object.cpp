/*
 * Reads an exchange as one object that is there even when the request failed. getObject and
 * postObject await the request and pass the reply to answerObject, and postAction reduces the
 * result to an ActionResult.
 */
#include "core/net/answer_object.h"

using namespace Qt::StringLiterals;

namespace Api {

QJsonObject refusalObject(const QString &code)
{
    return QJsonObject{{u"ok"_s, false}, {u"error"_s, code}};
}

AnswerObject answerObject(const Reply &reply, FailureCode failureCode)
{
    if (auto object = reply.object())
        return {std::move(*object), false, true, reply.status};
    // requestFailed and answered are separate: a reply that completed with an unreadable body sets
    // both, while a lost connection sets only the first. failureCode is called only on this path.
    return {refusalObject(failureCode(reply)), true, reply.completed, reply.status};
}

QCoro::Task<AnswerObject> getObject(QString path, QueryItems query, Timeout timeout, FailureCode failureCode)
{
    const QString target = withQuery(path, query);
    const Reply reply = co_await get(target, timeout);
    co_return answerObject(reply, failureCode);
}

QCoro::Task<AnswerObject> postObject(QString path, JsonBody body, Timeout timeout, FailureCode failureCode)
{
    const Reply reply = co_await post(path, body, timeout);
    co_return answerObject(reply, failureCode);
}

QCoro::Task<ActionResult> postAction(QString path, JsonBody body, Timeout timeout, FailureCode failureCode,
                                     ActionResult::Wording words, AnswerRule rule)
{
    const AnswerObject answer = co_await postObject(std::move(path), std::move(body), timeout, failureCode);
    co_return ActionResult::of(answer, words, rule);
}

} // namespace Api
